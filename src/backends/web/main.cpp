// The editor in a web page. The page (index.html, page.js, store.js) has made the
// sprite folder the current folder before this runs; the folder is written through
// to where it is kept (the browser's storage or a folder of the computer) after
// every save, and brought up to date with it before every search.
#include "backends/web/platform_web.h"
#include "machine/file_services.h"
#include "program/program.h"

extern "C" int grf_web_store();
extern "C" void grf_web_look();

namespace {
int StoreFolderInBrowser() { return grf_web_store(); }
void LookAtFolderInBrowser() { grf_web_look(); }
}   // namespace

int main() {
  // The machine lives until the page ends.
  auto* platform = new WebPlatform;
  SetFolderStoreAction(StoreFolderInBrowser);
  SetFolderLookAction(LookAtFolderInBrowser);
  RunProgram(*platform);
}

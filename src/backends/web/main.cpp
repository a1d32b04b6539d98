// The editor in a web page. The page (index.html, page.js) has mounted the sprite
// folder as the current folder before this runs; the folder is written through to
// the browser's storage after every save.
#include "backends/web/platform_web.h"
#include "machine/file_services.h"
#include "program/program.h"

extern "C" int grf_web_store();

namespace {
int StoreFolderInBrowser() { return grf_web_store(); }
}   // namespace

int main() {
  // The machine lives until the page ends.
  auto* platform = new WebPlatform;
  SetFolderStoreAction(StoreFolderInBrowser);
  RunProgram(*platform);
}

// grftool new: a sprite file as the editor's "NEW FILE" followed by "SAVE" makes it.

#include <cstdio>

#include "arguments.h"
#include "commands.h"
#include "machine/host_files.h"
#include "tool_files.h"

namespace {

// Creates a sprite file with starting contents under a name not yet in use. RunNew goes through
// its checks in order, command line, file name, then existence, and only after them fills the
// contents and saves, so a refusal at any check leaves the disk as it was.
const char NewHelp[] =
    "usage: grftool new NAME.GRF\n"
    "\n"
    "Makes a new sprite file as the editor's NEW FILE and SAVE make it: 42 sprites of\n"
    "colour 0, the 16 default colours in entries 0..15 and the editor's starting\n"
    "palette in 16..255 (the pointer white, black and grey over every colour). An\n"
    "existing NAME.GRF is never replaced.\n";

}   // namespace

int RunNew(const std::vector<std::string>& words) {
  Arguments arguments;
  std::string problem;
  if (!ParseArguments(words, {}, {}, &arguments, &problem)) return ShowHelp(NewHelp, problem);
  if (arguments.Help) return ShowHelp(NewHelp, "");
  if (arguments.Files.size() != 1) return ShowHelp(NewHelp, "new takes one sprite file name");
  const std::string& path = arguments.Files[0];
  if (!CheckSpriteFileName(path, &problem)) return ReportFailure(path, problem, ExitCannotRead);
  // This must come before the save, which would replace an existing file and keep the old one only
  // as the backup. An existing file gives ExitProblems, a bad name ExitCannotRead.
  if (FileExists(SpriteFileOnDisk(path))) {
    return ReportFailure(path, "exists already; grftool new does not replace a file", ExitProblems);
  }
  static SpriteFileContents contents;
  MakeNewFileContents(&contents);
  if (!SaveSpriteFileAt(path, contents)) return ExitCannotRead;
  std::printf("%s: a new sprite file\n", PrintableText(path).c_str());
  return ExitOk;
}

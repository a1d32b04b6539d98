// grftool palette: the sprite colours (or all 256) out to a GIMP palette, or in
// from one.

#include <cstdio>
#include <filesystem>

#include "arguments.h"
#include "commands.h"
#include "gimp_palette.h"
#include "tool_files.h"

namespace {

const char PaletteHelp[] =
    "usage: grftool palette FILE.GRF OUT.gpl [--all]\n"
    "       grftool palette FILE.GRF --from IN.gpl [--all]\n"
    "\n"
    "The first form writes the 16 sprite colours (entries 0..15; with --all all 256)\n"
    "as a GIMP palette, each 6-bit component v as (v << 2) | (v >> 4). The second sets\n"
    "them from a GIMP palette of exactly 16 colours (256 with --all), each component\n"
    "brought back to the nearest 6-bit value, and saves FILE.GRF as the editor's SAVE\n"
    "does: the previous file becomes FILE.BAK. Entries 64..255 are the pointer's\n"
    "colours over each picture colour.\n";

}   // namespace

int RunPalette(const std::vector<std::string>& words) {
  Arguments arguments;
  std::string problem;
  if (!ParseArguments(words, {"--all"}, {"--from"}, &arguments, &problem)) return ShowHelp(PaletteHelp, problem);
  if (arguments.Help) return ShowHelp(PaletteHelp, "");
  const std::string* from = OptionValue(arguments, "--from");
  if (arguments.Files.size() != (from ? 1u : 2u)) {
    return ShowHelp(PaletteHelp, "palette takes a sprite file and either a .gpl name or --from IN.gpl");
  }
  const std::string& path = arguments.Files[0];
  const int count = HasFlag(arguments, "--all") ? 256 : 16;
  if (from && !CheckSpriteFileName(path, &problem)) return ReportFailure(path, problem, ExitCannotRead);

  static DecodedSpriteFile decoded;
  int status = ExitOk;
  if (!LoadWholeSpriteFile(path, &decoded, &status)) return status;

  if (!from) {
    const std::string& target = arguments.Files[1];
    std::vector<RgbColour> colours;
    for (int i = 0; i < count; i++) {
      const PaletteEntry& entry = decoded.Contents.Colours[i];
      colours.push_back({ExpandComponent(entry.R), ExpandComponent(entry.G), ExpandComponent(entry.B)});
    }
    for (const std::string& line : decoded.Problems) ReportWarning(path, line);
    std::string error;
    const std::string name = std::filesystem::path(path).stem().string();
    if (!WriteGimpPalette(target, name, colours, &error)) return ReportFailure(target, error, ExitCannotRead);
    std::printf("%s: %d colours of %s\n", target.c_str(), count, path.c_str());
    return ExitOk;
  }

  std::vector<RgbColour> colours;
  std::string error;
  if (!ReadGimpPalette(*from, &colours, &error)) return ReportFailure(*from, error, ExitCannotRead);
  if (static_cast<int>(colours.size()) != count) {
    return ReportFailure(*from,
                         "holds " + std::to_string(colours.size()) + " colours; it must hold exactly " +
                             std::to_string(count) + (count == 16 ? " (or 256, with --all)" : "") + "; nothing written",
                         ExitProblems);
  }
  for (const std::string& line : decoded.Problems) ReportWarning(path, line);
  int changedEntries = 0;
  for (int i = 0; i < count; i++) {
    const PaletteEntry entry = {ReduceComponent(colours[i].R), ReduceComponent(colours[i].G),
                                ReduceComponent(colours[i].B)};
    PaletteEntry& old = decoded.Contents.Colours[i];
    if (old.R != entry.R || old.G != entry.G || old.B != entry.B) changedEntries++;
    old = entry;
  }
  if (!SaveSpriteFileAt(path, decoded.Contents)) return ExitCannotRead;
  std::printf("%s: palette entries 0..%d set from %s, %d of them changed; the previous version is now the .BAK\n",
              path.c_str(), count - 1, from->c_str(), changedEntries);
  return ExitOk;
}

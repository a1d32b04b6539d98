// grftool palette: the sprite colours (or all 256) out to a GIMP palette, or in
// from one.

#include <cstdio>
#include <filesystem>

#include "arguments.h"
#include "commands.h"
#include "gimp_palette.h"
#include "machine/host_files.h"
#include "tool_files.h"

namespace {

// Copies sprite colours between a sprite file and a GIMP palette, in a direction chosen by --from.
// Both directions load the whole sprite file first. Without --from the 6-bit entries are widened
// to 8 bits and written out; with it the palette is read, its size checked, each colour reduced to
// 6 bits and put into the loaded contents, which are then saved. The sprites and the entries not
// set go back as they were loaded.
const char PaletteHelp[] =
    "usage: grftool palette FILE.GRF OUT.gpl [--all]\n"
    "       grftool palette FILE.GRF --from IN.gpl [--all]\n"
    "\n"
    "The first form writes the 16 sprite colours (entries 0..15; with --all all 256)\n"
    "as a GIMP palette, each 6-bit component v as (v << 2) | (v >> 4). The palette is\n"
    "written under a temporary name and renamed over OUT.gpl once whole; a sprite\n"
    "file, or a name ending in .GRF or .BAK, is never written over.\n"
    "\n"
    "The second sets them from a GIMP palette of exactly 16 colours (256 with --all),\n"
    "each component brought back to the nearest 6-bit value (grftool notes the colours\n"
    "that changed), and saves FILE.GRF as the editor's SAVE does: the previous file\n"
    "becomes FILE.BAK. Entries beyond 15 colour the editor's own screens and pointer\n"
    "(64..255 are the pointer's colours over each picture colour): only --all sets them.\n";

}   // namespace

int RunPalette(const std::vector<std::string>& words) {
  Arguments arguments;
  std::string problem;
  if (!ParseArguments(words, {"--all"}, {"--from"}, &arguments, &problem)) return ShowHelp(PaletteHelp, problem);
  if (arguments.Help) return ShowHelp(PaletteHelp, "");
  const std::string* from = OptionValue(arguments, "--from");
  // With --from the palette name belongs to the option, so one file name is left; without it there
  // are two, source and target.
  if (arguments.Files.size() != (from ? 1u : 2u)) {
    return ShowHelp(PaletteHelp, "palette takes a sprite file and either a .gpl name or --from IN.gpl");
  }
  // Only the --from form saves to this path, so only then is it resolved to the name on disk and
  // checked as a sprite file name.
  const std::string path = from ? SpriteFileOnDisk(arguments.Files[0]) : arguments.Files[0];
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
      // Widening repeats the top bits at the bottom so that the full range is reached: 63 becomes
      // 252 + 3 = 255, and 32 becomes 128 + 2 = 130.
      colours.push_back({ExpandComponent(entry.R), ExpandComponent(entry.G), ExpandComponent(entry.B)});
    }
    for (const std::string& line : decoded.Problems) ReportWarning(path, line);
    std::string error;
    const std::string name = std::filesystem::path(path).stem().string();
    if (!WriteGimpPalette(target, name, colours, &error)) return ReportFailure(target, error, ExitCannotRead);
    std::printf("%s: %d colours of %s\n", PrintableText(target).c_str(), count, PrintableText(path).c_str());
    return ExitOk;
  }

  std::vector<RgbColour> colours;
  std::string error;
  if (!ReadGimpPalette(*from, &colours, &error)) return ReportFailure(*from, error, ExitCannotRead);
  // The count must match exactly, since the loop below reads colours[i] for every i below count.
  // Nothing has been altered yet at this point.
  if (static_cast<int>(colours.size()) != count) {
    return ReportFailure(*from,
                         "holds " + std::to_string(colours.size()) + " colours; it must hold exactly " +
                             std::to_string(count) + (count == 16 ? " (or 256, with --all)" : "") + "; nothing written",
                         ExitProblems);
  }
  for (const std::string& line : decoded.Problems) ReportWarning(path, line);
  int changedEntries = 0;
  int rounded = 0;
  std::string first;
  for (int i = 0; i < count; i++) {
    // The colour as it will come back from the file, reduced to 6 bits and widened again. A
    // difference means rounding: 250 is stored as 62 and returns as 251.
    const RgbColour back = {ExpandComponent(ReduceComponent(colours[i].R)),
                            ExpandComponent(ReduceComponent(colours[i].G)),
                            ExpandComponent(ReduceComponent(colours[i].B))};
    // The increment comes last, so it runs only for a colour that differs. It keeps counting past
    // 3, while only the first three are spelled out.
    if ((back.R != colours[i].R || back.G != colours[i].G || back.B != colours[i].B) && ++rounded <= 3) {
      char text[80];
      std::snprintf(text, sizeof text, "%s%d,%d,%d -> %d,%d,%d (entry %d)", rounded > 1 ? ", " : "", colours[i].R,
                    colours[i].G, colours[i].B, back.R, back.G, back.B, i);
      first += text;
    }
    const PaletteEntry entry = {ReduceComponent(colours[i].R), ReduceComponent(colours[i].G),
                                ReduceComponent(colours[i].B)};
    PaletteEntry& old = decoded.Contents.Colours[i];
    // Compared in 6 bits, so rounding alone is no change: 250 over a stored 62 is noted as rounded
    // but not counted here.
    if (old.R != entry.R || old.G != entry.G || old.B != entry.B) changedEntries++;
    old = entry;
  }
  if (!SaveSpriteFileAt(path, decoded.Contents)) return ExitCannotRead;
  std::printf("%s: palette entries 0..%d set from %s, %d of them changed; the previous version is now the backup\n",
              PrintableText(path).c_str(), count - 1, PrintableText(*from).c_str(), changedEntries);
  if (rounded) {
    // The string built for the "more" part is a temporary that lasts until the whole printf call
    // ends, so its c_str() is valid while printing.
    std::printf("note: colours rounded to the 6 bits a sprite file holds: %s%s\n", first.c_str(),
                rounded > 3
                    ? (" and " + std::to_string(rounded - 3) + " more (" + std::to_string(rounded) + " in all)").c_str()
                    : "");
  }
  return ExitOk;
}

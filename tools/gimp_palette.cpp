// Reading and writing GIMP palettes.

#include "gimp_palette.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "machine/host_files.h"
#include "output_file.h"

// Writes and reads GIMP palettes as text, one line of three numbers 0..255 for each colour.
// Writing goes through an OutputFile, which is finished only if every line was written and
// abandoned otherwise. Reading takes the whole text at once, insists on the header line, then
// collects up to 256 colours. Both return false with a reason in *error.
bool WriteGimpPalette(const std::string& path, const std::string& name, const std::vector<RgbColour>& colours,
                      std::string* error) {
  OutputFile output;
  if (!BeginOutputFile(path, &output, error)) return false;
  FILE* out = output.Stream;
  bool written = std::fprintf(out, "GIMP Palette\nName: %s\nColumns: 16\n#\n", name.c_str()) > 0;
  for (size_t i = 0; i < colours.size() && written; i++) {
    written = std::fprintf(out, "%3d %3d %3d\tIndex %zu\n", colours[i].R, colours[i].G, colours[i].B, i) > 0;
  }
  if (!written) {
    AbandonOutputFile(&output);
    *error = "cannot be written: " + std::string(std::strerror(errno)) + "; any previous file is untouched";
    return false;
  }
  return FinishOutputFile(&output, error);
}

namespace {

// getline takes off the line feed but leaves the carriage return of a CRLF file, which would make
// the header comparison fail.
std::string WithoutLineEnd(std::string line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
  return line;
}

bool IsBlank(const std::string& line) { return line.find_first_not_of(" \t") == std::string::npos; }

}   // namespace

// After a failure *colours may hold the lines read before the bad one, so use it only on true. A
// palette without colours is accepted; the caller checks the count.
bool ReadGimpPalette(const std::string& path, std::vector<RgbColour>* colours, std::string* error) {
  colours->clear();
  // A palette of 256 colours is a few kilobytes; a megabyte is no palette.
  std::string text;
  std::string reason;
  if (!ReadOrdinaryFile(path, size_t{1} << 20, &text, &reason)) {
    *error = "cannot be read: " + reason;
    return false;
  }
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line)) {
    *error = "is empty, not a GIMP palette";
    return false;
  }
  line = WithoutLineEnd(line);
  if (line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);   // a byte-order mark some editors add
  if (line != "GIMP Palette") {
    *error = "does not begin with the line \"GIMP Palette\"";
    return false;
  }
  int number = 1;
  while (std::getline(in, line)) {
    number++;
    line = WithoutLineEnd(line);
    // The blank test comes first: it also catches an empty line, so line[0] exists when it is
    // read.
    if (IsBlank(line) || line[0] == '#' || line.rfind("Name:", 0) == 0 || line.rfind("Columns:", 0) == 0) continue;
    std::istringstream fields(line);
    int rgb[3] = {-1, -1, -1};
    // Leading spaces are skipped and text after the third number is ignored, such as a colour's
    // name. "12 34" fails for lack of a third.
    fields >> rgb[0] >> rgb[1] >> rgb[2];
    if (fields.fail() || rgb[0] < 0 || rgb[0] > 255 || rgb[1] < 0 || rgb[1] > 255 || rgb[2] < 0 || rgb[2] > 255) {
      *error =
          "line " + std::to_string(number) + " is no colour: expected three numbers 0..255, found \"" + line + "\"";
      return false;
    }
    // Tested before adding, so 256 colours fit and the 257th is refused.
    if (colours->size() == 256) {
      *error = "holds more than 256 colours";
      return false;
    }
    colours->push_back({static_cast<uint8_t>(rgb[0]), static_cast<uint8_t>(rgb[1]), static_cast<uint8_t>(rgb[2])});
  }
  return true;
}

// libFuzzer target for grfedit-script's script parser: any bytes parse without a
// fault; a script that parses has its lines in order, each due at least 2 frames
// after the one before and carrying what its kind needs; a script that does not
// parse is reported as "line N: ..." with nothing unprintable in the message.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "backends/script/script_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<ScriptLine> lines;
  std::string error;
  if (!ParseScript(text, &lines, &error)) {
    if (error.rfind("line ", 0) != 0) std::abort();
    for (char ch : error) {
      if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F) std::abort();
    }
    return 0;
  }
  if (!error.empty()) std::abort();
  int64_t due = 0;
  int number = 0;
  for (const ScriptLine& line : lines) {
    if (line.Due < due + 2 || line.Number < number || line.Number < 1) std::abort();
    due = line.Due;
    number = line.Number;
    switch (line.What) {
      case ScriptLine::Kind::Keys:
        if (line.Keys.empty()) std::abort();
        break;
      case ScriptLine::Kind::Shot:
      case ScriptLine::Kind::Dump:
        if (line.File.empty()) std::abort();
        break;
      case ScriptLine::Kind::CtrlKey:
        if (line.Letter < 'A' || line.Letter > 'Z') std::abort();
        break;
      case ScriptLine::Kind::Fail:
        if (line.Code < 1 || line.Code > 255 || line.Skip < -1000000 || line.Times < -1000000) std::abort();
        break;
      default: break;
    }
  }
  return 0;
}

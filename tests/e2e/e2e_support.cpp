#include "e2e/e2e_support.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

namespace e2e {

namespace {

// Runs `runner`; `scriptPath`, when given, receives the name of the script file.
ScriptRun RunScriptWith(const char* runner, const std::filesystem::path& folder, const std::string& script,
                        const std::string& arguments, std::string* scriptPath = nullptr) {
  static std::atomic<int> counter{0};
  const std::string name = "run" + std::to_string(counter++);
  // The script and its output live beside the folder, so listings of the folder
  // see only what the program wrote.
  const std::filesystem::path scriptFile = folder.string() + "." + name + ".script";
  const std::filesystem::path outFile = folder.string() + "." + name + ".out";
  const std::filesystem::path errFile = folder.string() + "." + name + ".err";
  { std::ofstream(scriptFile) << script; }
  if (scriptPath) *scriptPath = scriptFile.string();
  const std::string command = "cd '" + folder.string() + "' && '" + runner + "' '" + scriptFile.string() + "' " +
                              arguments + " >'" + outFile.string() + "' 2>'" + errFile.string() + "'";
  const int raw = std::system(command.c_str());
  ScriptRun run;
  run.Status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.Out = ReadText(outFile);
  run.Err = ReadText(errFile);
  std::error_code ignored;
  for (const auto& f : {scriptFile, outFile, errFile}) std::filesystem::remove(f, ignored);
  return run;
}

#ifdef GRFEDIT_SCRIPT_TWIN
// The files of a folder and its folders, by name, with their bytes; PNG files by name only, since
// two PNG encoders may pack the same picture differently.
std::map<std::string, std::vector<uint8_t>> FolderContents(const std::filesystem::path& folder) {
  std::map<std::string, std::vector<uint8_t>> contents;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    const std::string name = std::filesystem::relative(entry.path(), folder).string();
    // (.png or .PNG: the screenshot key writes SCREENnn.PNG)
    const bool png = name.size() > 4 && (name.compare(name.size() - 4, 4, ".png") == 0 ||
                                         name.compare(name.size() - 4, 4, ".PNG") == 0);
    // Folders (and anything else not an ordinary file) count by name.
    contents[name] = png || !entry.is_regular_file() ? std::vector<uint8_t>() : ReadBytes(entry.path());
  }
  return contents;
}

// Messages name the script file, whose name differs between the two runs.
std::string WithoutName(std::string text, const std::string& name) {
  for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at))
    text.replace(at, name.size(), "SCRIPT");
  return text;
}
#endif

}   // namespace

ScriptRun RunScript(const std::filesystem::path& folder, const std::string& script, const std::string& arguments) {
#ifdef GRFEDIT_SCRIPT_TWIN
  // Built against a second runner (the browser edition's, under node): the script
  // also runs with the twin runner on a copy of the folder, and both runs must give
  // the same status, output and files, byte for byte.
  TempFolder twin;
  std::filesystem::copy(folder, twin.Path(), std::filesystem::copy_options::recursive);
  std::string expectedScript, runScript;
  const ScriptRun expected = RunScriptWith(GRFEDIT_SCRIPT_TWIN, twin.Path(), script, arguments, &expectedScript);
  ScriptRun run = RunScriptWith(GRFEDIT_SCRIPT, folder, script, arguments, &runScript);
  EXPECT_EQ(run.Status, expected.Status) << script;
  EXPECT_EQ(run.Out, expected.Out) << script;
  EXPECT_EQ(WithoutName(run.Err, runScript), WithoutName(expected.Err, expectedScript)) << script;
  EXPECT_TRUE(FolderContents(folder) == FolderContents(twin.Path())) << "the runners left different files:\n" << script;
  return run;
#else
  return RunScriptWith(GRFEDIT_SCRIPT, folder, script, arguments);
#endif
}

ScreenDump LoadDump(const std::filesystem::path& file) {
  ScreenDump dump;
  const std::vector<uint8_t> bytes = ReadBytes(file);
  if (bytes.size() != 64000 + 768) {
    ADD_FAILURE() << "dump " << file << " has " << bytes.size() << " bytes";
    dump.Pixels.assign(64000, 0);
    return dump;
  }
  dump.Pixels.assign(bytes.begin(), bytes.begin() + 64000);
  for (int i = 0; i < 256; ++i)
    for (int c = 0; c < 3; ++c) dump.Dac[i][c] = bytes[64000 + 3 * i + c];
  return dump;
}

std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<uint8_t> ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

SpriteFileBytes::SpriteFileBytes() : Bytes(21031, 0) {
  const char signature[] = "VASKSPR";
  for (int i = 0; i < 7; ++i) Bytes[i] = static_cast<uint8_t>(signature[i]);
  for (int k = 0; k < 42; ++k) {
    const int at = 1543 + 464 * k;
    Bytes[at] = 19;
    Bytes[at + 2] = 22;
  }
}

void SpriteFileBytes::SetPalette(int index, int r, int g, int b) {
  const int at = 7 + 6 * index;
  const int words[3] = {r, g, b};
  for (int c = 0; c < 3; ++c) {
    Bytes[at + 2 * c] = static_cast<uint8_t>(words[c] & 0xFF);
    Bytes[at + 2 * c + 1] = static_cast<uint8_t>(words[c] >> 8);
  }
}

void SpriteFileBytes::SetPixel(int sprite, int x, int y, uint8_t value) {
  Bytes[1543 + 464 * sprite + 4 + 20 * y + x] = value;
}

void SpriteFileBytes::FillSprite(int sprite, uint8_t value) {
  for (int i = 0; i < 460; ++i) Bytes[1543 + 464 * sprite + 4 + i] = value;
}

void SpriteFileBytes::Save(const std::filesystem::path& file) const { WriteBytes(file, Bytes); }

}   // namespace e2e

// grftool and grfedit-script given what no user means to give them: pipes, devices
// and folders where files belong, a small PNG that claims a huge picture, binary
// bytes in names and lines. Each is refused at once, with a message that shows
// unprintable bytes escaped, without allocating for a picture it will not read, and
// without touching the folder.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/e2e_support.h"
#include "tools/tool_support.h"

extern char** environ;

namespace {

using e2e::TempFolder;

struct BoundedRun {
  int Status = -1;   // -1: it had to be killed after the time allowed
  long PeakKilobytes = 0;
  std::string Err;
};

// Runs a program in `folder` for at most 20 seconds and tells its peak memory.
BoundedRun RunBounded(const std::filesystem::path& folder, std::vector<std::string> arguments) {
  const std::filesystem::path errFile = folder.string() + ".err";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 1);
  for (std::string& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t child = -1;
  BoundedRun run;
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return run;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  int status = 0;
  struct rusage usage {};
  for (;;) {
    const pid_t done = ::wait4(child, &status, WNOHANG, &usage);
    if (done == child) break;
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(child, SIGKILL);
      ::wait4(child, &status, 0, &usage);
      run.Err = e2e::ReadText(errFile);
      return run;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -2;
  run.PeakKilobytes = usage.ru_maxrss;
  run.Err = e2e::ReadText(errFile);
  std::filesystem::remove(errFile);
  return run;
}

uint32_t Crc(const std::vector<uint8_t>& bytes, size_t from) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = from; i < bytes.size(); i++) {
    crc ^= bytes[i];
    for (int k = 0; k < 8; k++) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return crc ^ 0xFFFFFFFFu;
}

void PutWord(std::vector<uint8_t>* bytes, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) bytes->push_back(static_cast<uint8_t>(value >> shift));
}

void PutChunk(std::vector<uint8_t>* png, const char* type, const std::vector<uint8_t>& data) {
  PutWord(png, static_cast<uint32_t>(data.size()));
  const size_t start = png->size();
  png->insert(png->end(), type, type + 4);
  png->insert(png->end(), data.begin(), data.end());
  PutWord(png, Crc(*png, start));
}

// A valid PNG header for an RGBA picture of width x height, a scrap of image data
// and the end: about a hundred bytes.
std::vector<uint8_t> PngClaiming(uint32_t width, uint32_t height) {
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  PutWord(&header, width);
  PutWord(&header, height);
  header.insert(header.end(), {8, 6, 0, 0, 0});
  PutChunk(&png, "IHDR", header);
  PutChunk(&png, "IDAT", {0x78, 0x9C, 0x63, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01});
  PutChunk(&png, "IEND", {});
  return png;
}

e2e::SpriteFileBytes SomeFile() {
  e2e::SpriteFileBytes file;
  file.FillSprite(3, 7);
  return file;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(HostileInput, PipesDevicesAndFoldersAreRefusedAtOnce) {
  const struct {
    const char* Name;
    std::vector<std::string> Arguments;   // after the program
    const char* Reason;
  } cases[] = {
      {"pipe as sprite file", {"info", "PIPE"}, "pipe"},
      {"pipe as PNG sheet", {"import", "PIPE", "OLD.GRF"}, "pipe"},
      {"pipe as GIMP palette", {"palette", "OLD.GRF", "--from", "PIPE"}, "pipe"},
      {"pipe as PNG output", {"export", "OLD.GRF", "PIPE"}, "pipe"},
      {"pipe as palette output", {"palette", "OLD.GRF", "PIPE"}, "pipe"},
      {"device as PNG sheet", {"import", "/dev/zero", "OLD.GRF"}, "device"},
      {"device as sprite file", {"info", "/dev/zero"}, "device"},
      {"device as PNG output", {"export", "OLD.GRF", "/dev/null"}, "device"},
      {"folder as PNG sheet", {"import", "DIR", "OLD.GRF"}, "folder"},
      {"folder as PNG output", {"export", "OLD.GRF", "DIR"}, "folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TempFolder folder;
    SomeFile().Save(folder / "OLD.GRF");
    ASSERT_EQ(::mkfifo((folder / "PIPE").c_str(), 0666), 0);
    std::filesystem::create_directory(folder / "DIR");
    const auto before = tools::FolderState(folder.Path());
    std::vector<std::string> arguments{GRFTOOL};
    arguments.insert(arguments.end(), c.Arguments.begin(), c.Arguments.end());
    const BoundedRun run = RunBounded(folder.Path(), arguments);
    EXPECT_EQ(run.Status, 2) << run.Err;
    EXPECT_TRUE(Contains(run.Err, c.Reason)) << run.Err;
    EXPECT_TRUE(tools::FolderState(folder.Path()) == before);
  }
}

TEST(HostileInput, ASmallPngClaimingAHugePictureIsRefusedBeforeAllocating) {
  for (uint32_t side : {16384u, 1u << 20}) {
    SCOPED_TRACE(side);
    TempFolder folder;
    SomeFile().Save(folder / "OLD.GRF");
    e2e::WriteBytes(folder / "huge.png", PngClaiming(side, side));
    const auto before = tools::FolderState(folder.Path());
    const BoundedRun run = RunBounded(folder.Path(), {GRFTOOL, "import", "huge.png", "OLD.GRF"});
    EXPECT_EQ(run.Status, side == 16384u ? 1 : 2) << run.Err;
    if (side == 16384u) {
      EXPECT_TRUE(Contains(run.Err, "is 16384 x 16384 pixels")) << run.Err;
    }
    // A picture that size would take a gigabyte; the refusal takes what any run does.
    EXPECT_LT(run.PeakKilobytes, 200 * 1024);
    EXPECT_TRUE(tools::FolderState(folder.Path()) == before);
  }
}

TEST(HostileInput, MessagesShowUnprintableBytesEscaped) {
  TempFolder folder;
  SomeFile().Save(folder / "OLD.GRF");
  { std::ofstream(folder / "p.gpl", std::ios::binary) << "GIMP Palette\n1 2 \x1b[31m\x01\n"; }
  BoundedRun run = RunBounded(folder.Path(), {GRFTOOL, "palette", "OLD.GRF", "--from", "p.gpl"});
  EXPECT_EQ(run.Status, 2);
  EXPECT_TRUE(Contains(run.Err, "\"1 2 \\x1b[31m\\x01\"")) << run.Err;
  run = RunBounded(folder.Path(), {GRFTOOL, "info", "NO\x07\xff\xc3\xa9.GRF"});
  EXPECT_EQ(run.Status, 2);
  // The bell and the stray byte are escaped; the letter \u00e9 in UTF-8 stays as it is.
  EXPECT_TRUE(Contains(run.Err, "NO\\x07\\xff\xc3\xa9.GRF:")) << run.Err;
  run = RunBounded(folder.Path(), {GRFTOOL, "\x1b]0;title\x07"});
  EXPECT_EQ(run.Status, 2);
  EXPECT_TRUE(Contains(run.Err, "\"\\x1b]0;title\\x07\"")) << run.Err;
  for (const std::string& text : {run.Err}) {
    for (char ch : text) EXPECT_TRUE(ch == '\n' || static_cast<unsigned char>(ch) >= 0x20);
  }
}

TEST(HostileInput, AOneColourPaletteHasOneEntry) {
  TempFolder folder;
  SomeFile().Save(folder / "OLD.GRF");
  tools::IndexedPng png;
  png.Width = 189;
  png.Height = 168;
  png.Indices.assign(189 * 168, 0);
  png.Indices[189 * 2 + 2] = 5;
  png.Colours = {{0, 0, 0}};
  tools::WriteIndexed(folder / "one.png", png);
  const BoundedRun run = RunBounded(folder.Path(), {GRFTOOL, "import", "one.png", "OLD.GRF"});
  EXPECT_EQ(run.Status, 1);
  EXPECT_TRUE(Contains(run.Err, "has only 1 entry")) << run.Err;
  EXPECT_FALSE(Contains(run.Err, "1 entries")) << run.Err;
}

TEST(HostileInput, TheScriptRunnerReadsOnlyAnOrdinaryScriptOfBoundedSize) {
  TempFolder folder;
  ASSERT_EQ(::mkfifo((folder / "PIPE").c_str(), 0666), 0);
  std::filesystem::create_directory(folder / "DIR");
  const struct {
    const char* Script;
    const char* Reason;
  } cases[] = {{"DIR", "folder"}, {"PIPE", "pipe"}, {"/dev/zero", "device"}, {"NONE", "No such file"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Script);
    const BoundedRun run = RunBounded(folder.Path(), {GRFEDIT_SCRIPT, c.Script});
    EXPECT_EQ(run.Status, 2) << run.Err;
    EXPECT_TRUE(Contains(run.Err, c.Reason)) << run.Err;
  }
  // A line of binary bytes is rejected with its number, the bytes escaped, and so
  // is a shot or dump that names a pipe: the run does not wait on it.
  { std::ofstream(folder / "bad", std::ios::binary) << "# ok\nfr\x01\x1b[2Job 1\n"; }
  BoundedRun run = RunBounded(folder.Path(), {GRFEDIT_SCRIPT, "bad"});
  EXPECT_EQ(run.Status, 2);
  EXPECT_TRUE(Contains(run.Err, "line 2: unknown command 'fr\\x01\\x1b[2Job'")) << run.Err;
  { std::ofstream(folder / "dumps") << "dump PIPE\nshot PIPE\ndump DIR\n"; }
  run = RunBounded(folder.Path(), {GRFEDIT_SCRIPT, "dumps"});
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_TRUE(Contains(run.Err, "line 1: cannot write PIPE")) << run.Err;
  EXPECT_TRUE(Contains(run.Err, "line 2: cannot write PIPE")) << run.Err;
  EXPECT_TRUE(Contains(run.Err, "line 3: cannot write DIR")) << run.Err;
}

}   // namespace

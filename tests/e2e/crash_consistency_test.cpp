// SAVE survives a crash at any moment: grfedit-script saves over and over and is
// killed with SIGKILL at random moments; after each kill A.GRF must be a whole
// version and A.BAK a whole version too (absent only before the first backup).
// Run once with hard links and once with links refused, so that the backup is
// prepared as a copy.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <set>
#include <thread>

#include "e2e/e2e_support.h"
#include "e2e/editor_support.h"

namespace {

using namespace editor_e2e;
using Clock = std::chrono::steady_clock;

constexpr int KillsPerRun = 150;
constexpr int SavesPerScript = 12;
constexpr uint8_t FirstColour = 4;

std::vector<uint8_t> OriginalFile() {
  e2e::SpriteFileBytes f;
  f.FillSprite(0, FirstColour);
  return f.Bytes;
}

// A whole version: the original file with sprite 0 filled with one colour value.
bool IsWholeVersion(const std::vector<uint8_t>& bytes) {
  static const std::vector<uint8_t> original = OriginalFile();
  if (bytes.size() != original.size()) return false;
  const int first = PixelOffset(0, 0, 0);
  const int last = PixelOffset(0, 19, 22);
  for (size_t i = 0; i < bytes.size(); ++i) {
    const bool inSprite = static_cast<int>(i) >= first && static_cast<int>(i) <= last;
    if (!inSprite && bytes[i] != original[i]) return false;
    if (inSprite && (bytes[i] != bytes[first] || bytes[i] > 15)) return false;
  }
  return true;
}

// Starts grfedit-script on `script` in `folder`, output thrown away. Spawned, not
// forked: copying this big test process for every run would cost more than the run.
pid_t StartRunner(const std::filesystem::path& folder, const std::filesystem::path& script) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  // A killed run never gets to the leak check; the runs to their end skip it too,
  // so that they take as long as the killed ones would have.
  std::vector<std::string> environment{"ASAN_OPTIONS=detect_leaks=0"};
  for (char** e = environ; *e; ++e) {
    if (std::string(*e).rfind("ASAN_OPTIONS=", 0) != 0) environment.push_back(*e);
  }
  std::vector<char*> envp;
  envp.reserve(environment.size() + 1);
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string program = GRFEDIT_SCRIPT;
  std::string scriptName = script.string();
  char* argv[] = {program.data(), scriptName.data(), nullptr};
  pid_t child = -1;
  const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return spawned == 0 ? child : -1;
}

double SecondsToRun(const std::filesystem::path& folder, const std::filesystem::path& script) {
  const Clock::time_point start = Clock::now();
  const pid_t child = StartRunner(folder, script);
  ::waitpid(child, nullptr, 0);
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The middle of three runs: one run on a busy machine may be far off.
double TypicalSecondsToRun(const std::filesystem::path& folder, const std::filesystem::path& script) {
  double runs[3];
  for (double& run : runs) run = SecondsToRun(folder, script);
  std::sort(runs, runs + 3);
  return runs[1];
}

std::vector<std::string> TemporaryNames(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name != "A.GRF" && name != "A.BAK") names.push_back(name);
  }
  return names;
}

void KillAtRandomMoments(bool links) {
  e2e::TempFolder dir;
  e2e::WriteBytes(dir / "A.GRF", OriginalFile());
  const std::string refuseLinks = links ? "" : "fail link 5 0 1000000\n";
  std::string saves;
  for (int i = 0; i < SavesPerScript; ++i)
    saves += ClickColour(i % 16) + ClickButton(RegionClear) + ClickButton(RegionSave);
  // The scripts live beside the folder, so that the folder holds only the files.
  const std::filesystem::path script = dir.Path().string() + ".saves";
  const std::filesystem::path start = dir.Path().string() + ".start";
  { std::ofstream(script) << refuseLinks << EnterEditor << saves; }
  { std::ofstream(start) << refuseLinks << EnterEditor; }

  // Kills fall between the end of start-up and the end of the last save.
  const double startUp = TypicalSecondsToRun(dir.Path(), start);
  const double whole = std::max(TypicalSecondsToRun(dir.Path(), script), 1.5 * startUp);
  ASSERT_TRUE(IsWholeVersion(e2e::ReadBytes(dir / "A.GRF")));
  ASSERT_TRUE(IsWholeVersion(e2e::ReadBytes(dir / "A.BAK")));
  std::printf("start-up %.3f s, whole run %.3f s\n", startUp, whole);
  std::mt19937 random(links ? 1 : 2);
  std::uniform_real_distribution<double> moment(0.9 * startUp, whole);

  int losses = 0;
  int cutShort = 0;   // kills that left a save's temporary file behind
  std::set<std::vector<uint8_t>> versionsSeen;
  for (int kill = 0; kill < KillsPerRun; ++kill) {
    const pid_t child = StartRunner(dir.Path(), script);
    ASSERT_GT(child, 0);
    std::this_thread::sleep_for(std::chrono::duration<double>(moment(random)));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    const std::vector<uint8_t> grf = e2e::ReadBytes(dir / "A.GRF");
    const std::vector<uint8_t> bak = e2e::ReadBytes(dir / "A.BAK");
    const bool bothWhole = IsWholeVersion(grf) && IsWholeVersion(bak);
    if (!bothWhole) {
      ++losses;
      ADD_FAILURE() << "after kill " << kill << ": A.GRF " << grf.size() << " bytes, A.BAK " << bak.size() << " bytes, "
                    << (IsWholeVersion(grf) ? "the backup" : "the file") << " is not whole";
    }
    if (!TemporaryNames(dir.Path()).empty()) ++cutShort;
    versionsSeen.insert(grf);
  }
  // A last run to its end removes what the killed saves left, once nobody has
  // written them for minutes (as if these were those minutes later).
  for (const std::string& name : TemporaryNames(dir.Path())) {
    const auto file = dir / name;
    std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) - std::chrono::minutes(10));
  }
  const pid_t last = StartRunner(dir.Path(), script);
  int status = 0;
  ::waitpid(last, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(TemporaryNames(dir.Path()), std::vector<std::string>{});
  std::filesystem::remove(script);
  std::filesystem::remove(start);

  std::printf(
      "crash test (%s): %d kills, %d of them inside a save (a temporary file left), %zu different "
      "versions of A.GRF seen, %d losses\n",
      links ? "hard links" : "links refused, copies", KillsPerRun, cutShort, versionsSeen.size(), losses);
  EXPECT_EQ(losses, 0);
  // The kills did land inside saves, and saves went on between them.
  EXPECT_GT(cutShort, 0);
  EXPECT_GE(versionsSeen.size(), 3u);
}

TEST(CrashConsistency, KilledSavesWithHardLinksLoseNothing) { KillAtRandomMoments(true); }

TEST(CrashConsistency, KilledSavesWithCopiedBackupsLoseNothing) { KillAtRandomMoments(false); }

}   // namespace

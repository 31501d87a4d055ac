// How the cost of many names and large packs grows: the real binary's --dump of 10000
// files named one by one, of a 20000-member zip and of a 10000-member tar.gz; one member
// of a 10000-member zip against `unzip -p` side by side; and, in-process, each step
// forward and back through that zip's playlist as N and P take it.
//   pack_scale MERISKAD [TIMEOUT_SECONDS]

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "art/ArtLoader.hpp"
#include "art/RecordTable.hpp"
#include "playlist/Playlist.hpp"
#include "tests/support/PackBuilder.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using meriskad::testing::PackFile;
using meriskad::testing::PackKind;

double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Runs argv with its output thrown away; the wall time in ms, or a negative number when
// it had to be killed after `timeout` seconds or failed.
double timeRun(const std::vector<std::string>& args, int timeout) {
  std::vector<char*> argv;
  for (const std::string& arg : args)
    argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  const Clock::time_point start = Clock::now();
  pid_t child = 0;
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  for (;;) {
    if (waitpid(child, &status, WNOHANG) == child) break;
    if (millisecondsSince(start) > timeout * 1000.0) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      return -2;
    }
    usleep(200);
  }
  const double elapsed = millisecondsSince(start);
  return WIFEXITED(status) && WEXITSTATUS(status) <= 1 ? elapsed : -1;
}

void report(const char* what, double ms, int timeout) {
  if (ms == -2)
    std::printf("%-44s killed after %d s\n", what, timeout);
  else if (ms < 0)
    std::printf("%-44s failed\n", what);
  else
    std::printf("%-44s %10.1f ms\n", what, ms);
}

double medianOf(std::vector<double> runs) {
  std::sort(runs.begin(), runs.end());
  return runs[runs.size() / 2];
}

std::string artNumber(int i) {
  return "\x1b[1;3" + std::to_string(i % 8) + "mART " + std::to_string(i) + "\r\n";
}

// `members` in all, the last named LAST.ANS.
std::string writePack(const fs::path& path, PackKind kind, int members) {
  std::vector<PackFile> files;
  for (int i = 0; i + 1 < members; ++i)
    files.push_back({"ART" + std::to_string(i) + ".ANS", artNumber(i)});
  files.push_back({"LAST.ANS", artNumber(members)});
  std::ofstream(path, std::ios::binary) << meriskad::testing::buildPack(kind, files);
  return path.string();
}

// Each step of the playlist the viewer takes on N (forward) and P (back), in ms.
void stepThrough(const std::string& pack) {
  const std::vector<meriskad::PlaylistEntry> entries = meriskad::entriesNamed(pack, false);
  std::vector<double> forward, back;
  for (std::size_t i = 0; i < entries.size(); i += 97) {
    for (std::vector<double>* times : {&forward, &back}) {
      const std::size_t at = times == &forward ? i : entries.size() - 1 - i;
      meriskad::RecordTable table;
      const Clock::time_point start = Clock::now();
      meriskad::loadEntry(table, entries[at]);
      times->push_back(millisecondsSince(start));
    }
  }
  std::sort(forward.begin(), forward.end());
  std::sort(back.begin(), back.end());
  std::printf("N through %zu members: median %.3f ms, max %.3f ms (%zu steps)\n", entries.size(),
              forward[forward.size() / 2], forward.back(), forward.size());
  std::printf("P through %zu members: median %.3f ms, max %.3f ms\n", entries.size(),
              back[back.size() / 2], back.back());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: pack_scale MERISKAD [TIMEOUT_SECONDS]\n");
    return 2;
  }
  const std::string viewer = fs::absolute(argv[1]).string();
  const int timeout = argc > 2 ? std::atoi(argv[2]) : 60;
  const fs::path dir = fs::temp_directory_path() / ("pack_scale." + std::to_string(getpid()));
  fs::create_directories(dir / "names");

  std::vector<std::string> named{viewer, "--dump", "--plain"};
  for (int i = 0; i < 10000; ++i) {
    const fs::path file = dir / "names" / ("ART" + std::to_string(i) + ".ANS");
    std::ofstream(file, std::ios::binary) << artNumber(i);
    named.push_back(file.string());
  }
  report("--dump of 10000 full names", timeRun(named, timeout), timeout);

  const std::string zip20000 = writePack(dir / "big.zip", PackKind::zip, 20000);
  report("--dump of a 20000-member zip", timeRun({viewer, "--dump", "--plain", zip20000}, timeout),
         timeout);
  const std::string tarGz = writePack(dir / "big.tar.gz", PackKind::tarGz, 10000);
  report("--dump of a 10000-member tar.gz", timeRun({viewer, "--dump", "--plain", tarGz}, timeout),
         timeout);

  const std::string zip10000 = writePack(dir / "ten.zip", PackKind::zip, 10000);
  std::vector<double> ours, unzip;
  for (int run = 0; run < 21; ++run) {
    ours.push_back(timeRun({viewer, "--dump", "--plain", zip10000 + "/LAST.ANS"}, timeout));
    unzip.push_back(timeRun({"/usr/bin/unzip", "-p", zip10000, "LAST.ANS"}, timeout));
  }
  report("--dump PACK/LAST.ANS, 10000 members (median)", medianOf(ours), timeout);
  report("unzip -p PACK LAST.ANS, the same (median)", medianOf(unzip), timeout);

  stepThrough(zip10000);
  fs::remove_all(dir);
  return 0;
}

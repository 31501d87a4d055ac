// Peak memory of the whole viewer process: each file named is loaded by the real binary
// in a pseudo-terminal, past the title, and finished at once with Enter, so the whole
// picture is in the canvas; a second later, at the end menu, VmHWM is read. Then the same
// file is loaded again from the load prompt, over the table that holds it, finished the
// same way, and VmHWM is read a second later.
//
// The largest pictures are measured too, in the viewer as above and through --dump and
// --png (the peak resident set of the finished process): a 4 MiB BIN, the largest a
// picture file may be; an XBin of the most cells a picture holds; that BIN as a zip's
// member and a tar.gz's; the most ANSI text a member may be; and a 5 MB BIN, which is
// refused. Last, the
// viewer's --list of the pack of those two members.
//
//   peak_memory VIEWER [FILE...]   (no files: the largest corpus file, files of 10000
//                                   records of 255 and of 250 bytes, and the pictures)

#include <fcntl.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "art/ArtLoader.hpp"
#include "art/RecordTable.hpp"
#include "bench/support/BenchCorpus.hpp"
#include "formats/TextImage.hpp"
#include "playlist/Playlist.hpp"
#include "tests/pty/ProcessStats.hpp"
#include "tests/pty/PtyRunner.hpp"
#include "tests/support/PackBuilder.hpp"
#include "tests/support/RandomBytes.hpp"

namespace {

using namespace meriskad::bench;
using namespace std::chrono_literals;

using meriskad::testing::PtyOptions;
using meriskad::testing::PtyRunner;
using meriskad::testing::randomBytes;

// Reads until `text` has come since the call.
void readUntil(PtyRunner& child, std::string_view text) {
  const std::size_t from = child.transcript().size();
  child.pumpUntil([&] { return child.transcript().find(text, from) != std::string::npos; }, 30s);
}

struct Peaks {
  long loaded = -1;    // a second into the first replay
  long reloaded = -1;  // a second into the replay after loading the file again
};

Peaks peaksOf(const std::string& viewer, const std::string& file) {
  PtyOptions options;
  options.program = viewer;
  options.arguments = {file};
  PtyRunner child(options, nullptr);
  Peaks peaks;
  readUntil(child, "Continue");
  // The space ends the title's wait; each Enter waits for the replay's first key poll.
  child.send(" \r");
  child.pump(1s);
  peaks.loaded = child.peakResidentKb();
  child.send("L");
  readUntil(child, "Filename?");
  child.send(file + "\r\r");
  child.pump(1s);
  peaks.reloaded = child.peakResidentKb();
  child.send("\x1b");
  child.waitExit(5s);
  return peaks;
}

// VmHWM a second after `viewer --list PACK` shows the pack's list, every member's record
// read from its end for its row.
long listPeakKb(const std::string& viewer, const std::string& pack) {
  PtyOptions options;
  options.program = viewer;
  options.arguments = {"--no-title", "--list", pack};
  PtyRunner child(options, nullptr);
  readUntil(child, "Name");
  child.pump(1s);
  const long peak = child.peakResidentKb();
  child.send("\x1b");
  child.waitExit(5s);
  return peak;
}

// The peak resident set of `viewer ARGUMENTS...` run to its end with no terminal, in kB:
// its VmHWM read as it exits, stopped there under ptrace. (A forked child's ru_maxrss
// counts the copy of this process it was before its exec, which is larger than a small
// export.) Standard input is `input`.
long exportPeakKb(const std::string& viewer, const std::vector<std::string>& arguments,
                  const std::string& input = "/dev/null") {
  std::vector<std::string> words{viewer};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words)
    argv.push_back(word.data());
  argv.push_back(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(::open(input.c_str(), O_RDONLY), 0);
    ::dup2(null, 1);
    ::dup2(null, 2);
    ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  long peak = -1;
  bool started = false;
  int status = 0;
  // Stopped at its exec first, then at its exit; any other stop hands its signal on.
  while (::waitpid(child, &status, 0) == child && !WIFEXITED(status) && !WIFSIGNALED(status)) {
    int handOn = 0;
    if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
      peak = meriskad::testing::procField(child, "status", "VmHWM").value_or(-1);
    } else if (!started && WSTOPSIG(status) == SIGTRAP) {
      started = true;
      ::ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACEEXIT);
    } else {
      handOn = WSTOPSIG(status);
    }
    ::ptrace(PTRACE_CONT, child, nullptr, handOn);
  }
  // A figure of a run that failed is no figure of the work: said beside the table.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    std::fprintf(stderr, "(%s %s ended with status %d)\n", arguments.front().c_str(),
                 arguments.back().c_str(), WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  return peak;
}

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// An uncompressed XBin of `width` x `height` cells, no palette or font.
std::string xbinOf(int width, int height) {
  std::string bytes = "XBIN\x1a";
  bytes += static_cast<char>(width & 0xFF);
  bytes += static_cast<char>(width >> 8);
  bytes += static_cast<char>(height & 0xFF);
  bytes += static_cast<char>(height >> 8);
  bytes += '\x10';  // font height
  bytes += '\0';    // no flags
  return bytes + randomBytes(static_cast<std::size_t>(width * height) * 2, 3);
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s VIEWER [FILE...]\n", argv[0]);
    return 2;
  }
  const std::string viewer = std::filesystem::absolute(argv[1]).string();
  std::vector<std::string> files(argv + 2, argv + argc);
  const std::filesystem::path full =
      std::filesystem::temp_directory_path() / ("meriskad-full-" + std::to_string(getpid()));
  const std::filesystem::path nearFull =
      std::filesystem::temp_directory_path() / ("meriskad-near-" + std::to_string(getpid()));
  if (files.empty()) {
    const auto corpus = largestAndTypical(loadCorpus());
    if (!corpus.empty())
      files.push_back((std::filesystem::path(MERISKAD_CORPUS_DIR) / corpus.front().name).string());
    // The most a table can hold: 10000 records at the length limit; and 10000 records a
    // few bytes short of it, which a table reserved for the limits does not fit exactly.
    const auto writeRecords = [](const std::filesystem::path& path, std::size_t length) {
      std::ofstream out(path, std::ios::binary);
      const std::string line(length - 2, '\xdb');
      for (std::size_t i = 0; i < meriskad::kMaxRecords; ++i)
        out << line << "\r\n";
    };
    writeRecords(full, meriskad::kMaxRecordLength);
    writeRecords(nearFull, meriskad::kMaxRecordLength - 5);
    files.push_back(full.string());
    files.push_back(nearFull.string());
  }
  const std::filesystem::path pictures =
      std::filesystem::temp_directory_path() / ("meriskad-pictures-" + std::to_string(getpid()));
  std::filesystem::create_directories(pictures);
  struct Picture {
    std::string label;
    std::string name;  // as the viewer is given it
    bool refused = false;
  };
  std::vector<Picture> largest;
  if (argc < 3) {
    const std::string bin = randomBytes(meriskad::kMostImageBytes, 1);
    writeFile(pictures / "BIG.BIN", bin);
    writeFile(pictures / "CELLS.XB", xbinOf(100, static_cast<int>(meriskad::kMaxImageCells / 100)));
    // The most a member may be, of ANSI text: its table fills at 2.55 MB and the rest is
    // never read.
    std::string text;
    while (text.size() < meriskad::kMaxMemberBytes)
      text += "\x1b[1;3" + std::to_string(text.size() % 7 + 1) + "m" + std::string(240, '\xdb') +
              "\r\n";
    text.resize(meriskad::kMaxMemberBytes);
    writeFile(pictures / "TEXT.ANS", text);
    writeFile(pictures / "PACK.ZIP",
              meriskad::testing::buildPack(meriskad::testing::PackKind::zip,
                                           {{"BIG.BIN", bin}, {"TEXT.ANS", text}}));
    writeFile(pictures / "PACK.TGZ",
              meriskad::testing::buildPack(meriskad::testing::PackKind::tarGz, {{"BIG.BIN", bin}}));
    writeFile(pictures / "REFUSED.BIN", randomBytes(5'000'000, 2));
    largest = {{"4 MiB BIN", (pictures / "BIG.BIN").string()},
               {"XBin of 1000000 cells (2 MB)", (pictures / "CELLS.XB").string()},
               {"4 MiB BIN as a zip member", (pictures / "PACK.ZIP" / "BIG.BIN").string()},
               {"8 MiB ANSI as a zip member", (pictures / "PACK.ZIP" / "TEXT.ANS").string()},
               {"4 MiB BIN as a tar.gz member", (pictures / "PACK.TGZ" / "BIG.BIN").string()},
               {"5 MB BIN (refused)", (pictures / "REFUSED.BIN").string(), true}};
  }
  std::printf("%-50s %10s %14s %14s\n", "file", "bytes", "loaded HWM kB", "reload HWM kB");
  for (const std::string& file : files) {
    const Peaks peaks = peaksOf(viewer, file);
    std::printf("%-50s %10ju %14ld %14ld\n", file.c_str(),
                static_cast<std::uintmax_t>(std::filesystem::file_size(file)), peaks.loaded,
                peaks.reloaded);
  }
  if (!largest.empty()) {
    std::printf("\n%-34s %10s %10s %10s\n", "the largest pictures, peak kB", "viewer", "--dump",
                "--png");
    for (std::size_t i = 0; i < largest.size(); ++i) {
      const Picture& picture = largest[i];
      // A file's picture goes to a file of its own, a pack's member (one piece of a
      // collection) into a folder of its own: a folder for a file is refused, and a picture
      // already in the folder from an earlier run is taken as up to date and not drawn.
      const std::filesystem::path out = pictures / ("png-" + std::to_string(i));
      std::string png = "--png=" + out.string();
      if (std::filesystem::is_regular_file(picture.name)) {
        png += ".png";
      } else {
        std::filesystem::create_directories(out);
        png += "/";
      }
      const long viewed = picture.refused ? -1 : peaksOf(viewer, picture.name).loaded;
      std::printf("%-34s %10ld %10ld %10ld\n", picture.label.c_str(), viewed,
                  exportPeakKb(viewer, {"--dump", picture.name}),
                  exportPeakKb(viewer, {png, picture.name}));
    }
  }
  if (!largest.empty()) {
    // Standard input is read to its end before the load, a file there as a pipe.
    std::printf("%-34s %10s %10ld\n", "8 MiB ANSI on standard input", "",
                exportPeakKb(viewer, {"--dump", "-"}, (pictures / "TEXT.ANS").string()));
  }
  if (!largest.empty())
    std::printf("\n%-34s %10ld\n", "--list of the pack of both members",
                listPeakKb(viewer, (pictures / "PACK.ZIP").string()));
  std::filesystem::remove_all(pictures);
  std::filesystem::remove(full);
  std::filesystem::remove(nearFull);
  return 0;
}

// How long the list of a large collection takes to open: in-process, each step the viewer
// takes the first time F is struck (the pack's listing, every member's SAUCE read from its
// end, the rows built and drawn, a search over all of them) for a 10000-member zip, a
// 10000-member tar.gz and a --recursive folder tree of 10000 files; and the real binary's
// `--list` of the zip in a pseudo-terminal, from its start to the list on the screen.
//   list_scale MERISKAD [RUNS]

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "playlist/PieceSummaries.hpp"
#include "playlist/Playlist.hpp"
#include "screens/PieceList.hpp"
#include "tests/pty/PtyRunner.hpp"
#include "tests/support/PackBuilder.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using meriskad::testing::PackFile;
using meriskad::testing::PackKind;

// Other code leans on this number: binaryOpensList waits for "1/10000", and the search in openList
// expects one hit because 9999 is the highest index. With 100000 pieces "author 9999" would also
// fit Author 99990.
constexpr int kPieces = 10000;

double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Takes a copy, so the caller's runs keep their order. An even count gives the upper of the two
// middle values: of 4 runs, the third smallest. There must be at least one run.
double medianOf(std::vector<double> runs) {
  std::sort(runs.begin(), runs.end());
  return runs[runs.size() / 2];
}

// A piece of about 2 KB, as small art is, with a record naming its author.
std::string piece(int i) {
  std::string art = "\x1b[0;1;3" + std::to_string(i % 8) + "m";
  // 24 rows of 78 letters and CR LF make 1920 bytes; with 9 bytes of colour sequence, the 0x1A and
  // the 128-byte record, piece 0 comes to 2058.
  for (int row = 0; row < 24; ++row)
    art += std::string(78, static_cast<char>('A' + (i + row) % 26)) + "\r\n";
  std::string record = "SAUCE00";
  // Pads with spaces or cuts to the exact size, since a SAUCE reader finds each field by its
  // offset: one byte too many here would shift everything after it.
  const auto field = [&](std::string text, std::size_t size) {
    text.resize(size, ' ');
    record += text;
  };
  field("Piece " + std::to_string(i), 35);
  field("Author " + std::to_string(i), 20);
  field("Group " + std::to_string(i % 40), 20);
  field("19960810", 8);
  record.append(4, '\0');
  record += '\x01';  // character
  record += '\x01';  // ANSi
  // The length is given because the zero bytes would otherwise end the literal early.
  // Little-endian 80 columns and 24 rows.
  record += std::string("\x50\x00\x18\x00", 4);
  record.append(4 + 1 + 1 + 22, '\0');
  // The record has to be the last 128 bytes, where a SAUCE reader looks for it.
  return art + '\x1a' + record;
}

std::vector<PackFile> pieces() {
  std::vector<PackFile> files;
  for (int i = 0; i < kPieces; ++i)
    files.push_back({std::string("P").append(std::to_string(i)).append(".ANS"), piece(i)});
  return files;
}

struct Steps {
  double listing, summaries, rows, search;
};

// Takes the steps in the viewer's order, each fed by the one before and timed from a restarted
// clock, so no step's time includes another's.
Steps openList(const std::string& name, bool recursive) {
  Steps steps{};
  Clock::time_point start = Clock::now();
  const meriskad::Playlist playlist(meriskad::entriesNamed(name, recursive), false);
  steps.listing = millisecondsSince(start);
  start = Clock::now();
  const std::vector<meriskad::ArtSummary> summaries = meriskad::summariesOf(playlist);
  steps.summaries = millisecondsSince(start);
  start = Clock::now();
  std::vector<meriskad::ListedPiece> listed;
  for (std::size_t i = 0; i < summaries.size(); ++i)
    listed.push_back({playlist.entries()[i].name, summaries[i]});
  meriskad::PieceList list(listed, 0, false);
  static_cast<void>(list.box());
  steps.rows = millisecondsSince(start);
  start = Clock::now();
  // One key at a time, as typed, so the figure covers eleven narrowings of the list and one
  // drawing.
  for (const char c : std::string("author 9999"))
    list.take(meriskad::KeyString(c));
  static_cast<void>(list.box());
  steps.search = millisecondsSince(start);
  // A wrong count is only reported; the times are still returned.
  if (list.matches().size() != 1)
    std::fprintf(stderr, "the search found %zu\n", list.matches().size());
  return steps;
}

void report(const char* what, const std::string& name, bool recursive, int runs) {
  std::vector<double> listing, summaries, rows, search, total;
  for (int run = 0; run < runs; ++run) {
    const Steps steps = openList(name, recursive);
    listing.push_back(steps.listing);
    summaries.push_back(steps.summaries);
    rows.push_back(steps.rows);
    search.push_back(steps.search);
    // Summed per run, so the median printed is of whole openings and may differ from the sum of
    // the three medians. The search is not part of opening.
    total.push_back(steps.listing + steps.summaries + steps.rows);
  }
  std::printf("%-32s listing %7.1f  records %7.1f  rows %5.1f  open %7.1f ms  search %5.1f ms\n",
              what, medianOf(listing), medianOf(summaries), medianOf(rows), medianOf(total),
              medianOf(search));
}

// The real binary: from its start to the list's header on the terminal, in ms.
double binaryOpensList(const std::string& viewer, const std::string& pack) {
  meriskad::testing::PtyOptions options;
  options.program = viewer;
  options.arguments = {"--no-title", "--list", pack};
  std::string seen;
  const Clock::time_point start = Clock::now();
  // Output is gathered in one string because a read may end in the middle of a word. The clock is
  // already running, so starting the process counts.
  meriskad::testing::PtyRunner pty(options, [&](std::string_view bytes) { seen += bytes; });
  const bool shown = pty.pumpUntil(
      [&] {
        return seen.find("Author") != std::string::npos &&
               seen.find("1/10000") != std::string::npos;
      },
      std::chrono::seconds(30));
  // Taken before Escape is sent, so the viewer's exit is not counted.
  const double elapsed = millisecondsSince(start);
  pty.send("\x1b");
  static_cast<void>(pty.waitExit(std::chrono::seconds(10)));
  // -1 means the list did not appear within 30 seconds.
  return shown ? elapsed : -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: list_scale MERISKAD [RUNS]\n");
    return 2;
  }
  const std::string viewer = fs::absolute(argv[1]).string();
  // Text that is not a number gives 0, raised to 1 because medianOf needs a run.
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  const fs::path dir = fs::temp_directory_path() / ("list_scale." + std::to_string(getpid()));
  fs::create_directories(dir);
  const std::vector<PackFile> files = pieces();
  const std::string zip = (dir / "big.zip").string();
  // The temporary stream closes at the end of the statement, so the pack is complete on disk
  // before anything reads it.
  std::ofstream(zip, std::ios::binary) << meriskad::testing::buildPack(PackKind::zip, files);
  const std::string tarGz = (dir / "big.tar.gz").string();
  std::ofstream(tarGz, std::ios::binary) << meriskad::testing::buildPack(PackKind::tarGz, files);
  for (int i = 0; i < kPieces; ++i) {
    // Spreads the files over 100 folders of 7 subfolders each: piece 1234 goes to f12/g2.
    const fs::path folder = dir / "tree" / std::string("f").append(std::to_string(i / 100)) /
                            std::string("g").append(std::to_string(i % 7));
    fs::create_directories(folder);
    std::ofstream(folder / files[static_cast<std::size_t>(i)].name, std::ios::binary)
        << files[static_cast<std::size_t>(i)].bytes;
  }
  std::printf("the list of %d pieces of %zu bytes, median of %d runs\n", kPieces,
              files.front().bytes.size(), runs);
  report("zip", zip, false, runs);
  report("tar.gz (solid)", tarGz, false, runs);
  report("folder tree, --recursive", (dir / "tree").string(), true, runs);
  std::vector<double> binary;
  for (int run = 0; run < runs; ++run)
    binary.push_back(binaryOpensList(viewer, zip));
  std::printf("%-32s %7.1f ms from the start to the list shown\n", "meriskad --list big.zip",
              medianOf(binary));
  fs::remove_all(dir);
  return 0;
}

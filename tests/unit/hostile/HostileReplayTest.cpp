// Hostile art through the whole viewer on the simulated platform: each file is
// replayed or refused with the one fixed message, the terminal gets only the
// renderer's own bytes, and it is given back whole.

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "app/ExitStatus.hpp"
#include "app/Viewer.hpp"
#include "art/ArtLoader.hpp"
#include "console/Console.hpp"
#include "console/ConsoleDevice.hpp"
#include "screens/ArtReplay.hpp"
#include "screens/PaceValue.hpp"
#include "tests/support/SimulatedPlatform.hpp"
#include "tests/support/TempFiles.hpp"
#include "tests/vterm/TerminalVocabulary.hpp"

namespace meriskad::testing {
namespace {

using namespace std::chrono_literals;

constexpr std::string_view kGoodbye = "Any comments or suggestions?";
constexpr std::string_view kLoadError = "ERROR: Incorrect Filename.";

std::size_t occurrences(std::string_view text, std::string_view word) {
  std::size_t count = 0;
  for (std::size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1))
    ++count;
  return count;
}

std::string everyByteValue() {
  std::string bytes;
  for (int b = 0; b < 256; ++b)
    if (b != 26) bytes.push_back(static_cast<char>(b));
  return bytes + "\x1a";  // 26 last: it ends the data
}

std::string garbage(std::size_t size) {
  std::mt19937 rng(99);
  std::string bytes(size, '\0');
  for (char& b : bytes)
    b = static_cast<char>(rng() & 0xFF);
  return bytes;
}

struct HostileCase {
  const char* name;
  std::string path;
  bool replays;  // false: refused with the fatal message
};

class HostileReplay : public ::testing::Test {
 protected:
  TempDirectory dir;
  std::string file(std::string_view name, std::string_view bytes) { return dir.write(name, bytes); }
};

TEST_F(HostileReplay, EachFileReplaysOrIsRefusedWithTheOneMessage) {
  std::filesystem::create_directory(dir.path() / "dir.ans");
  const std::string sparse = file("sparse.ans", "");
  ASSERT_EQ(::truncate(sparse.c_str(), off_t{1} << 30), 0);
  std::string manyParameters = "\x1b[";
  for (int i = 0; i < 10000; ++i)
    manyParameters += "1;";
  const std::vector<HostileCase> cases = {
      {"1 GB sparse file", sparse, true},
      {"/dev/zero", "/dev/zero", true},
      {"a directory", (dir.path() / "dir.ans").string(), false},
      {"an empty file", file("empty.ans", ""), false},
      {"binary garbage", file("garbage.ans", garbage(1 << 20)), true},
      {"10000 lines of 300 bytes", file("lines.ans", std::string(10000 * 302, 'x')), true},
      {"every byte value", file("bytes.ans", everyByteValue()), true},
      {"10000 parameters", file("params.ans", manyParameters + "31mred\r\n"), true},
      {"a parameter of 10^30",
       file("huge.ans",
            "\x1b[1000000000000000000000000000000Cx"
            "\x1b[1000000000000000000000000000000;2Hy\r\n"),
       true},
      {"ends in ESC", file("esc.ans", "art\x1b"), true},
      {"ends in CSI", file("csi.ans", "art\x1b[12;"), true},
      {"ends in OSC", file("osc.ans", "art\x1b]0;title"), true},
      {"ends in a quoted string", file("quote.ans", "art\x1b[0;\"dir"), true},
  };
  for (const HostileCase& c : cases) {
    if (!std::filesystem::exists(c.path)) continue;  // no /dev/zero here
    SimulatedPlatform platform;
    platform.typeAt(20s, " ");     // after the title, which waits for any key
    platform.typeAt(40s, "\x1b");  // quits the replay, or the end menu
    {
      Console console(platform);
      EXPECT_EQ(runViewer(c.path, console), c.replays ? kExitSuccess : kExitFailure) << c.name;
    }
    const std::string& out = platform.output();
    EXPECT_EQ(platform.modesRestored(), 1) << c.name;
    EXPECT_EQ(test::findForeignSequence(out), std::nullopt) << c.name;
    EXPECT_EQ(occurrences(out, kGoodbye), c.replays ? 1u : 0u) << c.name;
    EXPECT_EQ(occurrences(out, kLoadError), c.replays ? 0u : 1u) << c.name;
    if (c.replays) {
      // Given back as found: auto-wrap and the cursor on again at the very end.
      EXPECT_NE(out.rfind("\x1b[?7h\x1b[?25h"), std::string::npos) << c.name;
      EXPECT_GT(platform.elapsed(), 40s) << c.name;  // the replay ran until the Escape
    }
  }
}

// A sequence left open at the end of the art must not eat the start of the next pass:
// the second pass draws what the first one drew.
TEST_F(HostileReplay, ASequenceLeftOpenAtTheEndDoesNotReachTheNextPass) {
  const std::string_view tails[] = {"\x1b",         "\x1b[",        "\x1b[12;",
                                    "\x1b]0;title", "\x1b]0;x\x1b", "\x1bP1$q",
                                    "\x1b[0;\"dir", "\x1b(",        "\x1b[?"};
  for (const std::string_view tail : tails) {
    const RecordTable table = splitIntoRecords("\x1b[31mHello\r\nthere" + std::string(tail));
    SimulatedPlatform platform;
    Console console(platform);
    PaceValue pace(PaceValue::kStart);
    ASSERT_EQ(replayArt(console, table, pace), PassOutcome::completed);
    const ScreenCells first = console.screen();
    console.closeConsoleStream();
    ASSERT_EQ(replayArt(console, table, pace), PassOutcome::completed);
    EXPECT_EQ(console.screen().rowText(2).substr(0, 5), "Hello");
    EXPECT_EQ(console.screen().rowText(3).substr(0, 5), "there");
    EXPECT_TRUE(console.screen() == first) << "tail " << ::testing::PrintToString(tail);
  }
}

// Parameters without end, strings without end, escapes without end: the interpreter's
// work per byte stays small, so megabytes of them take time in proportion.
TEST_F(HostileReplay, EndlessSequencesCostTimeInProportion) {
  const auto repeated = [](std::string_view unit) {
    std::string bytes;
    while (bytes.size() < (4u << 20))
      bytes += unit;
    return bytes;
  };
  const std::string shapes[] = {
      "\x1b[" + repeated("99999999999999999999;"),
      "\x1b]0;" + repeated("title "),
      repeated("\x1b"),
      repeated("\x1b[0;\"a"),
  };
  for (const std::string& bytes : shapes) {
    ScreenCells cells;
    ConsoleDevice device(cells);
    const auto started = std::chrono::steady_clock::now();
    device.write(bytes);
    device.write("\x1b[0m\x1b[2JZ");
    // Linear work is well under a second here even with sanitizers; quadratic would be hours.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
    EXPECT_EQ(cells.at(1, 1).glyph, 'Z');  // the next sequence was read as one
  }
}

}  // namespace
}  // namespace meriskad::testing

// Recordings as asciicast v2: every line a strict JSON value, the bytes sent coming
// back exactly from the events, in time order, with no character split between events.

#include "export/Asciicast.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "console/Renderer.hpp"
#include "export/CastRecordingPlatform.hpp"
#include "tests/support/Json.hpp"
#include "tests/support/SimulatedPlatform.hpp"

namespace meriskad {
namespace {

using namespace std::chrono_literals;
using testing::JsonValue;
using testing::parseJson;

// Splits a recording at its newlines and puts each line through the strict parser, so element 0 is
// the header object and the events begin at index 1: a size of 4 means three events. The newline
// that ends the last line adds no element, but a blank line in between would reach the parser as
// empty text.
std::vector<JsonValue> lines(const std::string& cast) {
  std::vector<JsonValue> out;
  std::istringstream in(cast);
  for (std::string line; std::getline(in, line);)
    out.push_back(parseJson(line));
  return out;
}

// The text of every output event, joined.
std::string replayed(const std::vector<JsonValue>& cast) {
  std::string text;
  // Starts at 1 to pass over the header, which is an object and not an array. An event is time,
  // code and text, so at(2) is the text.
  for (std::size_t i = 1; i < cast.size(); ++i)
    text += cast[i].array().at(2).string();
  return text;
}

TEST(JsonString, EscapesWhatJsonNeedsAndKeepsTheRest) {
  // In the malformed inputs each byte gets its own U+FFFD, not each sequence: the cut E2 96 gives
  // two, ED A0 80 gives three. The row that begins with a NUL needs its length spelled out, or the
  // string would end up empty.
  const struct {
    std::string in;
    std::string out;
  } cases[] = {
      {"plain", "\"plain\""},
      {"\"\\", R"("\"\\")"},
      {"\x1b[0;5m\r\n\t\b\f", R"("\u001b[0;5m\r\n\t\b\f")"},
      {std::string("\0\x07\x7f", 3), R"("\u0000\u0007\u007f")"},
      {"█▀ é €", "\"█▀ é €\""},                                      // UTF-8 as it is
      {"\xff", "\"\xEF\xBF\xBD\""},                                  // no character: U+FFFD
      {"a\xE2\x96", "\"a\xEF\xBF\xBD\xEF\xBF\xBD\""},                // cut short
      {"\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},                  // overlong
      {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},  // a surrogate
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(jsonString(c.in), c.out);
    // Parses the expected text, not the result, so a table entry that is not JSON fails even where
    // jsonString agrees with it.
    EXPECT_NO_THROW(parseJson(c.out));
  }
}

TEST(JsonString, EveryByteComesBackFromAStrictParser) {
  std::string all;
  // Stops at 127 because a byte from 128 up is no character by itself and would come back as
  // U+FFFD; the box-drawing text added below brings in such bytes as whole UTF-8 characters.
  for (int b = 0; b < 128; ++b)
    all.push_back(static_cast<char>(b));
  all += "░▒▓│┤╡";
  EXPECT_EQ(parseJson(jsonString(all)).string(), all);
}

TEST(AsciicastWriter, HeaderAndEvents) {
  std::ostringstream out;
  {
    // The enclosing block ends the writer's life before the text is read, with no call to finish()
    // as in the other tests.
    AsciicastWriter cast(out, {80, 25, 1700000000, "Harbour \"at\" night ☼"});
    cast.output(0ns, "\x1b[2J");
    cast.output(4'000'500ns, "A");
    cast.output(1'234'567'891ns, "\x1b[0;93mB\r\n");
  }
  const std::vector<JsonValue> cast = lines(out.str());
  ASSERT_EQ(cast.size(), 4u);
  EXPECT_EQ(cast[0]["version"].number(), 2);
  EXPECT_EQ(cast[0]["width"].number(), 80);
  EXPECT_EQ(cast[0]["height"].number(), 25);
  EXPECT_EQ(cast[0]["timestamp"].number(), 1700000000);
  EXPECT_EQ(cast[0]["title"].string(), "Harbour \"at\" night ☼");
  for (std::size_t i = 1; i < cast.size(); ++i) {
    ASSERT_EQ(cast[i].array().size(), 3u);
    EXPECT_EQ(cast[i].array()[1].string(), "o");
  }
  EXPECT_EQ(cast[1].array()[0].number(), 0.0);
  EXPECT_EQ(cast[2].array()[0].number(), 0.004);  // microseconds, rounded down
  // 1,234,567,891 ns is 1,234,567.891 microseconds; rounding to the nearest would give 1.234568.
  EXPECT_EQ(cast[3].array()[0].number(), 1.234567);
  // Looks at the raw text, because a parsed number no longer shows how many decimals were written.
  EXPECT_NE(out.str().find("[1.234567, \"o\", "), std::string::npos);
  EXPECT_EQ(replayed(cast), "\x1b[2JA\x1b[0;93mB\r\n");
}

TEST(AsciicastWriter, HeaderWithoutTitleOrTimestamp) {
  std::ostringstream out;
  AsciicastWriter cast(out, {});
  cast.finish();
  // With no event written the whole output is the header line, so it is parsed without being
  // split.
  const JsonValue header = parseJson(out.str());
  EXPECT_FALSE(header.has("title"));
  EXPECT_FALSE(header.has("timestamp"));
  EXPECT_EQ(header.object().size(), 3u);
}

TEST(AsciicastWriter, CharacterSplitBetweenWritesWaitsForItsEnd) {
  std::ostringstream out;
  AsciicastWriter cast(out, {});
  const std::string block = "█";  // E2 96 88
  // The x goes out at 1 ms while E2 is held back. The next write adds only 96 and so makes no
  // event; 88 completes the character at 3 ms.
  cast.output(1ms, "x" + block.substr(0, 1));
  cast.output(2ms, block.substr(1, 1));
  cast.output(3ms, block.substr(2) + "y");
  cast.output(4ms, block.substr(0, 2));
  cast.finish();  // the end comes while a character is cut: what is left cannot be one
  const std::vector<JsonValue> events = lines(out.str());
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[1].array()[2].string(), "x");
  // The character takes the time of the write that completed it, not of the one that began it.
  EXPECT_EQ(events[2].array()[0].number(), 0.003);
  EXPECT_EQ(events[2].array()[2].string(), block + "y");
  EXPECT_EQ(events[3].array()[2].string(), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(AsciicastWriter, TimeNeverRunsBackwards) {
  std::ostringstream out;
  AsciicastWriter cast(out, {});
  cast.output(5ms, "a");
  cast.output(3ms, "b");
  cast.finish();
  const std::vector<JsonValue> events = lines(out.str());
  // The second event asked for 3 ms and is held at the 5 ms of the one before it.
  EXPECT_EQ(events[2].array()[0].number(), 0.005);
}

TEST(CastRecordingPlatform, RecordsEachWriteAtItsTimeAndPassesItOn) {
  testing::SimulatedPlatform terminal;
  terminal.sleepUntil(terminal.now() + 10s);  // the recording starts later than the clock
  terminal.setTrueColour(true);
  std::ostringstream out;
  AsciicastWriter cast(out, {});
  CastRecordingPlatform recorder(terminal, cast);
  recorder.writeOutput("one");
  recorder.sleepUntil(recorder.now() + 250ms);
  recorder.writeOutput("\x1b[2;3Htwo");
  cast.finish();
  EXPECT_EQ(terminal.output(), "one\x1b[2;3Htwo");
  EXPECT_TRUE(recorder.terminalProfile().trueColour);
  const std::vector<JsonValue> events = lines(out.str());
  ASSERT_EQ(events.size(), 3u);
  // The clock stood at 10 s when the recorder was built, yet the first event is at 0: times count
  // from the start of the recording.
  EXPECT_EQ(events[1].array()[0].number(), 0.0);
  EXPECT_EQ(events[2].array()[0].number(), 0.25);
  EXPECT_EQ(replayed(events), terminal.output());
}

TEST(CastRecordingPlatform, LeavesTheMouseReportsToTheLiveTerminal) {
  testing::SimulatedPlatform terminal;
  std::ostringstream out;
  AsciicastWriter cast(out, {});
  CastRecordingPlatform recorder(terminal, cast);
  recorder.writeOutput(Renderer::mouseWheelOn);
  recorder.writeOutput("menu");
  // The reports stand on both sides of the text in one write, so they have to be cut out of it;
  // dropping the whole write would lose "bye".
  recorder.writeOutput(std::string(Renderer::mouseWheelOff) + "bye" +
                       std::string(Renderer::mouseWheelOff));
  cast.finish();
  EXPECT_EQ(terminal.output(), std::string(Renderer::mouseWheelOn) + "menu" +
                                   std::string(Renderer::mouseWheelOff) + "bye" +
                                   std::string(Renderer::mouseWheelOff));
  const std::vector<JsonValue> events = lines(out.str());
  EXPECT_EQ(events.size(), 3u);  // no event for a write of nothing else
  EXPECT_EQ(replayed(events), "menubye");
}

}  // namespace
}  // namespace meriskad

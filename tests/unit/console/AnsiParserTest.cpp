/*
 * Feeds byte strings to AnsiParser and compares the handler calls it makes with an expected text
 * log. Recorder turns those calls into text, and one table of inputs and logs is run twice, once
 * with each input whole and once a byte at a time, against the same expected strings. The tests
 * after that cover what the table cannot show: how glyphs are grouped into calls, splits at every
 * position, recovery after an oversized sequence, and the fallback for absent parameters.
 */
#include "console/AnsiParser.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace meriskad {
namespace {

// Writes every event as text: P"run" for glyphs (runs that arrive back to back
// merged, so split and whole input read alike), X13 for a control, and
// C?h(7,-) for a sequence: marker, intermediate, final, then its parameters,
// '-' for an empty one.
class Recorder final : public AnsiHandler {
 public:
  void print(std::string_view run) override {
    // The quote opens only on the first of several adjacent runs and stays open until endPrint, so
    // "abc" arriving as three one-byte calls still logs one P"abc".
    if (!printing_) log_ += "P\"";
    printing_ = true;
    for (char c : run)
      appendByte(c);
  }
  void execute(std::uint8_t control) override {
    endPrint();
    log_ += "X" + std::to_string(control) + " ";
  }
  void csiDispatch(const CsiSequence& s) override {
    endPrint();
    log_ += "C";
    // The key packs marker, intermediate and final byte from high to low, eight bits each. A zero
    // byte means that part is absent and is skipped, so ESC [ ? 7 h logs as C?h(7) and ESC [ m as
    // Cm().
    for (std::uint32_t shift : {16U, 8U}) {
      const auto byte = static_cast<char>((s.key >> shift) & 0xFF);
      if (byte != 0) log_ += byte;
    }
    log_ += static_cast<char>(s.key & 0xFF);
    log_ += "(";
    for (std::size_t i = 0; i < s.count; ++i) {
      // The separator shows how a parameter was introduced: 1:2 logs with a colon and 1;2 with a
      // comma.
      if (i > 0) log_ += s.isSubParameter(i) ? ":" : ",";
      // An omitted parameter must stay distinct from an explicit zero: ESC [ ; 5 H gives (-,5),
      // while ESC [ 0 J gives (0).
      log_ += s.params[i] == CsiSequence::kOmitted ? "-" : std::to_string(s.params[i]);
    }
    log_ += ") ";
  }
  // Closes a quote that is still open, so call it once all input has been fed. A later run would
  // start a new P" entry.
  std::string log() {
    endPrint();
    return log_;
  }

 private:
  void appendByte(char c) {
    // Plain char may be signed. Without the conversion, bytes from 0x80 up could be negative,
    // failing the range test and indexing outside kHex.
    const auto byte = static_cast<unsigned char>(c);
    // Backslash and double quote are written in hex as well, so neither can be mistaken for an
    // escape or for the end of a run.
    if (byte >= 0x20 && byte < 0x7F && c != '\\' && c != '"') {
      log_ += c;
    } else {
      static constexpr char kHex[] = "0123456789abcdef";
      log_ += "\\x";
      log_ += kHex[byte >> 4];
      log_ += kHex[byte & 0xF];
    }
  }
  void endPrint() {
    if (printing_) log_ += "\" ";
    printing_ = false;
  }
  std::string log_;
  // True while a P" entry lacks its closing quote.
  bool printing_ = false;
};

std::string parseWhole(std::string_view bytes) {
  AnsiParser parser;
  Recorder recorder;
  parser.advance(recorder, bytes);
  return recorder.log();
}

std::string parseByteByByte(std::string_view bytes) {
  AnsiParser parser;
  Recorder recorder;
  for (std::size_t i = 0; i < bytes.size(); ++i)
    parser.advance(recorder, bytes.substr(i, 1));
  return recorder.log();
}

struct ParseCase {
  const char* name;
  std::string input;
  std::string expected;
};

// Keeps the literal's length. Built from a bare pointer, a string starting with \x00 would end
// there and the case would test empty input.
std::string operator""_b(const char* text, std::size_t length) {
  return {text, length};
}

const std::vector<ParseCase>& parseCases() {
  // Some literals are cut in two because a hex escape takes every hex digit that follows: "\x1b"
  // and "A" joined would read as one escape. In the length cases, ESC, [, 61 digits and m make 64
  // bytes and dispatch; with 62 digits the limit is reached before the m, which is then printed as
  // text.
  static const std::vector<ParseCase> cases = {
      {"text", "abc", R"(P"abc" )"},
      {"controls", "\r\n\b\t\a", "X13 X10 X8 X9 X7 "},
      // DOS art draws every other control byte, and 0x80-0x9F are glyphs, not C1.
      {"other control bytes are glyphs", "\x00\x01\x0f\x1a\x7f\x80\x9b\xff"_b,
       R"(P"\x00\x01\x0f\x1a\x7f\x80\x9b\xff" )"},
      {"no parameters", "\x1b[m", "Cm() "},
      {"leading empty parameter", "\x1b[;5H", "CH(-,5) "},
      {"trailing empty parameter", "\x1b[5;H", "CH(5,-) "},
      {"only separators", "\x1b[;;m", "Cm(-,-,-) "},
      {"explicit zero", "\x1b[0J", "CJ(0) "},
      {"several parameters", "\x1b[1;31;44m", "Cm(1,31,44) "},
      {"question mark marker", "\x1b[?7h", "C?h(7) "},
      {"equals marker", "\x1b[=7l", "C=l(7) "},
      {"greater-than marker", "\x1b[>c", "C>c() "},
      {"intermediate", "\x1b[1 q", "C q(1) "},
      {"two intermediates are dropped", "\x1b[1  qz", R"(P"z" )"},
      {"huge number clamps to 9999", "\x1b[1000000000000000000000000000000m", "Cm(9999) "},
      {"9999 exactly", "\x1b[9999;10000C", "CC(9999,9999) "},
      {"sub-parameters are kept apart", "\x1b[1:2mz", R"(Cm(1:2) P"z" )"},
      {"24-bit colour with colons", "\x1b[0;38:2::255:128:0;48:5:17m",
       "Cm(0,38:2:-:255:128:0,48:5:17) "},
      {"a colon first", "\x1b[:5;1m", "Cm(-:5,1) "},
      {"marker after a digit is dropped", "\x1b[1?mz", R"(P"z" )"},
      {"parameter after intermediate is dropped", "\x1b[ 1mz", R"(P"z" )"},
      {"OSC ended by BEL", "\x1b]0;title\x07z", R"(P"z" )"},
      {"OSC ended by ESC backslash", "\x1b]0;title\x1b\\z", R"(P"z" )"},
      {"DCS swallowed", "\x1bPq#0;1\x1b\\z", R"(P"z" )"},
      {"SOS, PM and APC swallowed", "\x1bXa\x1b\\\x1b^b\x1b\\\x1b_c\x1b\\z", R"(P"z" )"},
      {"string payload keeps controls", "\x1b]a\r\n\x80\x1b\\z", R"(P"z" )"},
      {"ESC ends a string and starts a sequence", "\x1b]0;t\x1b[2J", "CJ(2) "},
      {"ESC then a letter prints the letter",
       "\x1b"
       "A",
       R"(P"A" )"},
      {"ESC then a control runs the control", "\x1b\r", "X13 "},
      {"ESC then a glyph byte", "\x1b\x80", R"(P"\x80" )"},
      {"second ESC restarts", "\x1b\x1b[A", "CA() "},
      {"ESC inside CSI restarts", "\x1b[12\x1b[3B", "CB(3) "},
      {"charset designation swallowed", "\x1b(Bz", R"(P"z" )"},
      {"controls act inside a sequence", "\x1b[1\r2A", "X13 CA(12) "},
      {"glyph byte abandons a sequence",
       "\x1b[1\x80"
       "A",
       R"(P"\x80A" )"},
      {"key reassignment with quoted text", "\x1b[0;68;\"dir\";13pz", R"(Cp(0,68,-,13) P"z" )"},
      {"C1 CSI byte is only a glyph",
       "\x9b"
       "2J",
       R"(P"\x9b2J" )"},
      {"sixteen parameters kept", "\x1b[1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17;18;19;20m",
       "Cm(1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16) "},
      // A sequence ends at the latest with its 64th byte, ESC included.
      {"64-byte sequence completes", "\x1b[" + std::string(61, '1') + "m", "Cm(9999) "},
      {"65-byte sequence is abandoned", "\x1b[" + std::string(62, '1') + "m", R"(P"m" )"},
      // A control string has no such limit: a sixel image is one.
      {"long OSC swallowed to its BEL", "\x1b]" + std::string(1000, 'x') + "\az", R"(P"z" )"},
      {"long DCS, SOS, PM and APC swallowed",
       "\x1bPq" + std::string(5000, '~') + "\x1b\\\x1bX" + std::string(100, 'a') + "\x1b\\\x1b^" +
           std::string(100, 'b') + "\x1b\\\x1b_" + std::string(100, 'c') + "\x1b\\z",
       R"(P"z" )"},
      {"unterminated quote is abandoned", "\x1b[\"" + std::string(61, 'x') + "z", R"(P"z" )"},
  };
  return cases;
}

TEST(AnsiParser, ParsesEachCase) {
  for (const ParseCase& c : parseCases()) {
    EXPECT_EQ(parseWhole(c.input), c.expected) << c.name;
  }
}

TEST(AnsiParser, EachCaseFedOneByteAtATimeParsesAlike) {
  for (const ParseCase& c : parseCases()) {
    EXPECT_EQ(parseByteByByte(c.input), c.expected) << c.name;
  }
}

TEST(AnsiParser, HandsOverAWholeRunOfGlyphsAtOnce) {
  // Recorder merges adjacent runs and would hide needless splitting, so this handler stores each
  // print call separately.
  struct RunCounter final : AnsiHandler {
    std::vector<std::string> runs;
    void print(std::string_view run) override { runs.emplace_back(run); }
    void execute(std::uint8_t) override {}
    void csiDispatch(const CsiSequence&) override {}
  } counter;
  AnsiParser parser;
  parser.advance(counter, "hello, world\r\nbye\x1b[1mnow");
  EXPECT_EQ(counter.runs, (std::vector<std::string>{"hello, world", "bye", "now"}));
}

TEST(AnsiParser, StateCarriesOverBetweenCallsAtEverySplitPoint) {
  const std::string stream =
      "ab\x1b[1;31mcd\x1b]0;x\x07"
      "e\x1b[?7l\x1b[10;20Hf\x1b(0g\x1b[0;\"k\";13ph\x1b[2J";
  const std::string whole = parseWhole(stream);
  // Both halves are non-empty, and the cuts fall inside parameters, the OSC payload, the charset
  // designation and the quoted text. Parser and recorder are new for each split, so no state leaks
  // between rounds.
  for (std::size_t split = 1; split < stream.size(); ++split) {
    AnsiParser parser;
    Recorder recorder;
    parser.advance(recorder, std::string_view(stream).substr(0, split));
    parser.advance(recorder, std::string_view(stream).substr(split));
    EXPECT_EQ(recorder.log(), whole) << "split at " << split;
  }
}

TEST(AnsiParser, TenThousandParametersNeverOverflowAndTheParserRecovers) {
  // The flood is 20003 bytes. Its first 64 hold ESC, [ and 31 pairs of "1;", already more than the
  // sixteen parameters kept, and the other 19939 bytes come out as text.
  std::string flood = "\x1b[";
  for (int i = 0; i < 10000; ++i)
    flood += "1;";
  flood += "m";
  AnsiParser parser;
  Recorder recorder;
  parser.advance(recorder, flood);
  // The first 64 bytes are dropped with the abandoned sequence; the rest is text.
  const std::string rest = flood.substr(AnsiParser::kMaxSequenceLength);
  EXPECT_EQ(recorder.log(), "P\"" + rest + "\" ");
  EXPECT_TRUE(parser.inGround());
  // A new recorder leaves the flood's text out of the log, while the same parser is reused to show
  // that it still reads sequences.
  Recorder after;
  parser.advance(after, "\x1b[2J");
  EXPECT_EQ(after.log(), "CJ(2) ");
}

TEST(AnsiParser, ReportsWhetherASequenceIsHalfRead) {
  AnsiParser parser;
  Recorder recorder;
  parser.advance(recorder, "\x1b[1;");
  EXPECT_FALSE(parser.inGround());
  parser.advance(recorder, "2H");
  EXPECT_TRUE(parser.inGround());
  EXPECT_EQ(recorder.log(), "CH(1,2) ");
}

TEST(CsiSequence, ParamFallsBackWhenMissingOrEmpty) {
  CsiSequence s;
  s.params[0] = CsiSequence::kOmitted;
  s.params[1] = 0;
  s.count = 2;
  EXPECT_EQ(s.param(0, 1), 1);
  // An explicit zero is returned as it is; the fallback replaces only omitted values.
  EXPECT_EQ(s.param(1, 1), 0);
  // Index 2 equals count, so the fallback applies whatever the array holds there.
  EXPECT_EQ(s.param(2, 5), 5);
}

}  // namespace
}  // namespace meriskad

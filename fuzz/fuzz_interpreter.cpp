// The console interpreter, bytes to model: the cursor stays inside the grid, every
// cell and the pen stay valid colours, a write split anywhere acts as one write, the
// parser does at most one thing per byte, and no sequence but a control string swallows the
// art after it.

#include <string>

#include "console/AnsiParser.hpp"
#include "console/ConsoleDevice.hpp"
#include "console/ScreenCells.hpp"
#include "fuzz/FuzzSupport.hpp"

namespace meriskad::fuzz {
namespace {

constexpr std::size_t kLongestInput = 1 << 20;
constexpr std::size_t kLongestPiece = 96;

bool isControl(char byte) {
  return byte == '\r' || byte == '\n' || byte == '\b' || byte == '\t' || byte == '\a';
}

// Records what the parser hands on and checks each call as it comes.
class CheckingHandler final : public AnsiHandler {
 public:
  void print(std::string_view run) override {
    check(!run.empty(), "empty print run");
    for (const char byte : run)
      check(!isControl(byte) && byte != '\x1b', "control or ESC printed as a glyph");
    ++calls_;
    printed_ += run.size();
    lastRun_ = run;
  }
  void execute(std::uint8_t control) override {
    check(isControl(static_cast<char>(control)), "execute of a byte that is no control");
    ++calls_;
  }
  void csiDispatch(const CsiSequence& sequence) override {
    check(sequence.count <= CsiSequence::kMaxParams, "too many parameters");
    for (std::size_t i = 0; i < sequence.count; ++i) {
      const std::uint16_t p = sequence.params[i];
      check(p <= CsiSequence::kMaxValue || p == CsiSequence::kOmitted, "parameter not clamped");
    }
    ++calls_;
  }

  std::size_t calls() const { return calls_; }
  std::size_t printed() const { return printed_; }
  const std::string& lastRun() const { return lastRun_; }

 private:
  std::size_t calls_ = 0;
  std::size_t printed_ = 0;
  std::string lastRun_;
};

void checkParser(std::string_view data) {
  AnsiParser parser;
  CheckingHandler handler;
  parser.advance(handler, data);
  check(handler.calls() <= data.size(), "more parser calls than bytes");
  check(handler.printed() <= data.size(), "more glyphs than bytes");
  // Whatever was left half read, a sequence is dropped by kMaxSequenceLength bytes, and a
  // control string, which has no longest length, ends at a BEL (a control elsewhere).
  parser.advance(handler, std::string(AnsiParser::kMaxSequenceLength, 'x'));
  parser.advance(handler, "\a");
  check(parser.inGround(), "a sequence ran past its longest length");
  parser.advance(handler, "ZZZ");
  check(handler.lastRun() == "ZZZ", "text after a sequence was not drawn");
}

void checkModel(const ConsoleDevice& device, const ScreenCells& cells) {
  const Position cursor = device.cursor();
  check(cursor.row >= 1 && cursor.row <= kScreenRows, "cursor row outside the grid");
  check(cursor.column >= 1 && cursor.column <= kScreenColumns, "cursor column outside the grid");
  check(device.pen().foreground <= 7 && device.pen().background <= 7, "pen colour out of range");
  for (int row = 1; row <= kScreenRows; ++row) {
    for (const Cell& cell : cells.row(row))
      check(cell.foreground <= 15 && cell.background <= 7, "cell colour out of range");
  }
}

struct Interpreted {
  ScreenCells cells;
  ConsoleDevice device{cells};
  int bells = 0;
  Interpreted() {
    device.setBellHandler([this] { ++bells; });
  }
};

void checkSame(const Interpreted& split, const Interpreted& whole, const char* how) {
  const bool same = split.cells == whole.cells && split.device.cursor() == whole.device.cursor() &&
                    split.device.pen() == whole.device.pen() &&
                    split.device.wrapEnabled() == whole.device.wrapEnabled() &&
                    split.bells == whole.bells;
  if (!same) {
    std::fprintf(stderr, "%s: ", how);
    fail("cells, cursor, pen, wrap or bells differ from one whole write");
  }
}

}  // namespace

void interpreterOneInput(std::string_view data) {
  data = data.substr(0, kLongestInput);
  checkParser(data);

  Interpreted whole;
  whole.device.write(data);
  checkModel(whole.device, whole.cells);

  Interpreted pieces;
  SplitMix sizes(data);
  for (std::string_view rest = data; !rest.empty();) {
    const std::string_view piece = rest.substr(0, 1 + sizes.below(kLongestPiece));
    pieces.device.write(piece);
    rest.remove_prefix(piece.size());
    const Position cursor = pieces.device.cursor();
    check(cursor.row >= 1 && cursor.row <= kScreenRows && cursor.column >= 1 &&
              cursor.column <= kScreenColumns,
          "cursor outside the grid between writes");
  }
  checkModel(pieces.device, pieces.cells);
  checkSame(pieces, whole, "split writes");

  // The replay writes one byte at a time, which takes a path of its own.
  Interpreted single;
  for (const char byte : data)
    single.device.write(std::string_view(&byte, 1));
  checkSame(single, whole, "writes of one byte");
}

}  // namespace meriskad::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  meriskad::fuzz::interpreterOneInput(meriskad::fuzz::asText({data, size}));
  return 0;
}

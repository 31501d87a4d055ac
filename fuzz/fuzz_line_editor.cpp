// The line editor, driven through a Console on the simulated platform with fuzzed
// keys at fuzzed times: it returns exactly what a plain model of its keys says, the
// screen shows the prompt and that text, and the terminal is left whole, also when
// Ctrl+C (byte 3, which the terminal turns into SIGINT) cuts the entry short.

#include <algorithm>
#include <vector>

#include "console/Console.hpp"
#include "console/Cp437.hpp"
#include "fuzz/FuzzSupport.hpp"
#include "screens/LineEditor.hpp"
#include "tests/support/SimulatedPlatform.hpp"
#include "tests/vterm/TerminalVocabulary.hpp"
#include "tests/vterm/VtermScreen.hpp"

namespace meriskad::fuzz {
namespace {

using std::chrono::seconds;
using testing::SimulatedPlatform;

constexpr std::size_t kLongestInput = 2048;
constexpr std::string_view kPrompt = "Filename? ";
constexpr std::string_view kCtrlC = "\x03";

// What the editor must return for these keys: printable ASCII appended up to the
// longest entry, Backspace or Left drops one, Escape drops all, Enter ends.
std::string modelAnswer(const std::vector<KeyString>& keys) {
  std::string held;
  for (const KeyString& key : keys) {
    if (key.isOrdinary() && key.character() >= 32 && key.character() <= 126) {
      if (held.size() < kLongestEntry) held.push_back(key.character());
    } else if (key == "\b" || key == keys::kLeftArrow) {
      if (!held.empty()) held.pop_back();
    } else if (key == "\x1b") {
      held.clear();
    } else if (key == "\r") {
      break;
    }
  }
  return held;
}

// The keys a decoder makes of the typed bytes, read as they arrive.
std::vector<KeyString> decodedKeys(const std::vector<TypedChunk>& typed) {
  KeyDecoder decoder;
  std::vector<KeyString> keys;
  TimePoint now{};
  for (const TypedChunk& chunk : typed) {
    now += chunk.gap;
    decoder.feed(chunk.bytes, now);
    decoder.expire(now);
    while (auto key = decoder.take())
      keys.push_back(*key);
  }
  return keys;
}

// Rows 1 to 24 in reading order must be blanks, the prompt line (its two leading
// blanks included) with the answer, and blanks, the line starting on a row boundary.
// Returns the row below the one where the cursor stood when Enter came: where
// newLine leaves it, the screen having scrolled if that was row 24.
int checkScreen(const ScreenCells& cells, const std::string& answer) {
  std::string rows;
  for (int row = 1; row <= 24; ++row)
    rows += cells.rowText(row);
  const std::string line = "  " + std::string(kPrompt) + answer;
  const std::size_t at = rows.rfind(line);
  check(at != std::string::npos && at % kScreenColumns == 0, "prompt and answer not on screen");
  const auto blank = [](char c) { return c == ' '; };
  check(std::all_of(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(at), blank) &&
            std::all_of(rows.begin() + static_cast<std::ptrdiff_t>(at + line.size()), rows.end(),
                        blank),
        "stray cells beside the prompt");
  check(cells.rowText(25) == std::string(kScreenColumns, ' '), "row 25 written");
  return static_cast<int>((at + line.size()) / kScreenColumns) + 2;
}

void checkTerminal(const SimulatedPlatform& platform, const ScreenCells& cells) {
  check(platform.modesRestored() == 1, "terminal modes not restored exactly once");
  if (const auto foreign = test::findForeignSequence(platform.output())) fail(foreign->c_str());
  test::VtermScreen term;
  term.feed(platform.output());
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column)
      check(term.cellText(row, column) == cp437ToUtf8(cells.at(row, column).glyph),
            "terminal shows other text than the model");
  }
  check(term.autoWrap() && term.cursorVisible(), "terminal left without auto-wrap or cursor");
  check(term.scrolledRows() == 0, "the terminal scrolled");
}

}  // namespace

void lineEditorOneInput(std::string_view data) {
  std::vector<TypedChunk> typed = readTypedChunks(data.substr(0, kLongestInput));
  // Enter, long after everything else, so the entry always ends.
  typed.push_back({seconds(1), "\r"});

  SimulatedPlatform platform;
  Nanoseconds at{};
  bool interrupted = false;
  std::vector<TypedChunk> reaching;  // what the program reads: the terminal keeps Ctrl+C
  for (const TypedChunk& chunk : typed) {
    at += chunk.gap;
    std::string bytes = chunk.bytes;
    for (std::size_t c = bytes.find(kCtrlC); c != std::string::npos; c = bytes.find(kCtrlC)) {
      platform.signalAt(at, SimulatedPlatform::Signal::interrupt);
      bytes.erase(c, 1);
      interrupted = true;
    }
    platform.typeAt(at, bytes);
    reaching.push_back({chunk.gap, bytes});
  }

  Console console(platform);
  console.clearScreen();
  console.setColour(15, 0);
  console.moveCursor(24, 3);
  bool ended = false;
  std::string answer;
  try {
    answer = readLine(console, kPrompt);
  } catch (const ProgramEnded&) {
    ended = true;
  }
  check(!ended || interrupted, "the entry ended the program without Ctrl+C");
  if (!ended) {
    check(answer == modelAnswer(decodedKeys(reaching)), "answer differs from the typed keys");
    check(answer.size() <= kLongestEntry, "answer longer than the longest entry");
    const int rowAfter = checkScreen(console.screen(), answer);
    check(console.textScreen().cursor() == (Position{rowAfter, 1}), "cursor not below the entry");
    check(!console.textScreen().cursorVisible(), "cursor left visible after the entry");
    try {
      console.endProgram();
    } catch (const ProgramEnded&) {
    }
  }
  checkTerminal(platform, console.screen());
}

}  // namespace meriskad::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  meriskad::fuzz::lineEditorOneInput(meriskad::fuzz::asText({data, size}));
  return 0;
}

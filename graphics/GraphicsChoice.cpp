/*
 * Turns the bytes a terminal sent back into a choice of kitty graphics, sixel or text, with the
 * reason in words. readGraphicsAnswers picks the known replies out of the stream, whatever their
 * order, and chooseGraphics weighs them against the request. terminalPixels works out cell sizes
 * from the same answers. No state is kept between calls: a reply that is missing or malformed
 * leaves its fields at false or zero, which the later steps take as not known.
 */
#include "graphics/GraphicsChoice.hpp"

#include <charconv>
#include <vector>

#include "graphics/KittyGraphics.hpp"

namespace meriskad {
namespace {

// The numbers of every reply "CSI <lead> n ; n ... <final>" in `replies`.
std::vector<std::vector<int>> repliesOf(std::string_view replies, std::string_view lead,
                                        char final) {
  std::vector<std::vector<int>> found;
  const std::string start = std::string("\x1b[") + std::string(lead);
  // The search goes on one byte past the last match, not past the parsed reply, so a broken reply
  // cannot hide the next one.
  for (std::size_t at = replies.find(start); at != std::string_view::npos;
       at = replies.find(start, at + 1)) {
    // Starting from one zero makes an omitted number read as 0: "6;;8" gives 6, 0, 8.
    std::vector<int> numbers(1, 0);
    std::size_t i = at + start.size();
    for (; i < replies.size(); ++i) {
      const char c = replies[i];
      if (c >= '0' && c <= '9') {
        numbers.back() = numbers.back() * 10 + (c - '0');
        // Stops long before an int could overflow. The loop ends on a digit, which is not the
        // final character, so the whole reply is dropped.
        if (numbers.back() > 100000) break;
      } else if (c == ';') {
        numbers.push_back(0);
      } else {
        break;
      }
    }
    // A reply cut off by the end of the input, or ending in another letter, is left out.
    if (i < replies.size() && replies[i] == final) found.push_back(std::move(numbers));
  }
  return found;
}

}  // namespace

std::optional<GraphicsRequest> graphicsRequestNamed(std::string_view name) {
  if (name == "auto") return GraphicsRequest::automatic;
  if (name == "kitty") return GraphicsRequest::kitty;
  if (name == "sixel") return GraphicsRequest::sixel;
  if (name == "off") return GraphicsRequest::off;
  return std::nullopt;
}

GraphicsAnswers readGraphicsAnswers(std::string_view replies) {
  GraphicsAnswers answers;
  answers.kitty = kittyQueryReplyOk(replies);
  answers.kittyFrames = kittyFramesReplyOk(replies);
  for (const auto& attributes : repliesOf(replies, "?", 'c')) {
    answers.answered = true;
    // The first number is the terminal's class, not a feature, so the scan starts at the second:
    // "?62;4c" means sixel, "?4c" does not.
    for (std::size_t i = 1; i < attributes.size(); ++i)
      answers.sixel = answers.sixel || attributes[i] == 4;
  }
  // The empty lead also matches replies that begin with "?", but their '?' stops the parse at once
  // and they are dropped.
  for (const auto& sizes : repliesOf(replies, "", 't')) {
    if (sizes.size() != 3) continue;
    if (sizes[0] == 6) {
      // Height comes before width: "6;16;8t" is a cell 8 wide and 16 high. If a reply repeats, the
      // last one stands.
      answers.cellHeight = sizes[1];
      answers.cellWidth = sizes[2];
    } else if (sizes[0] == 4) {
      answers.windowHeight = sizes[1];
      answers.windowWidth = sizes[2];
    }
  }
  for (const auto& registers : repliesOf(replies, "?", 'S')) {
    // The second number is the status, 0 for success; after any other the registers stay 0.
    if (registers.size() == 3 && registers[0] == 1 && registers[1] == 0)
      answers.colourRegisters = registers[2];
    if (registers.size() == 4 && registers[0] == 2 && registers[1] == 0) {
      answers.sixelWidth = registers[2];
      answers.sixelHeight = registers[3];
    }
  }
  return answers;
}

TerminalPixels terminalPixels(const GraphicsAnswers& answers, int columns, int rows) {
  TerminalPixels pixels{columns, rows, answers.cellWidth, answers.cellHeight};
  pixels.largestWidth = answers.sixelWidth;
  pixels.largestHeight = answers.sixelHeight;
  // Without a full cell size both sides come from the window, rounded down: 1283 pixels over 80
  // columns give 16. If the window is unknown too, the cell stays 0 and layoutFor returns an empty
  // picture.
  if ((pixels.cellWidth <= 0 || pixels.cellHeight <= 0) && columns > 0 && rows > 0) {
    pixels.cellWidth = answers.windowWidth / columns;
    pixels.cellHeight = answers.windowHeight / rows;
  }
  return pixels;
}

GraphicsChoice chooseGraphics(GraphicsRequest request, const GraphicsAnswers& answers,
                              bool multiplexer) {
  if (request == GraphicsRequest::off) return {std::nullopt, "text: --graphics=off"};
  // Either size will do, since terminalPixels can derive the cell from the window.
  const bool sized = (answers.cellWidth > 0 && answers.cellHeight > 0) ||
                     (answers.windowWidth > 0 && answers.windowHeight > 0);
  // One named result, built in place: GCC 12's -Warray-bounds takes the move of a
  // string made by operator+ (or of a second result) for an overrun in the optimised build.
  const auto wanted = [&](GraphicsProtocol protocol, bool can, std::string_view name) {
    GraphicsChoice choice;
    if (!can) {
      choice.reason.append("text: the terminal did not say it takes ").append(name);
    } else if (!sized) {
      choice.reason = "text: the terminal did not give its size in pixels";
    } else {
      choice.protocol = protocol;
      choice.reason.append(name).append(": the terminal takes it");
    }
    return choice;
  };
  // A protocol asked for by name skips the multiplexer and colour register checks below, but still
  // needs the terminal's yes and a size.
  if (request == GraphicsRequest::kitty)
    return wanted(GraphicsProtocol::kitty, answers.kitty, "kitty graphics");
  if (request == GraphicsRequest::sixel)
    return wanted(GraphicsProtocol::sixel, answers.sixel, "sixel graphics");
  if (multiplexer) return {std::nullopt, "text: inside tmux or screen"};
  if (!answers.answered) return {std::nullopt, "text: the terminal did not answer"};
  // kitty's protocol sends each change's pixels exactly; sixel is the older way.
  if (answers.kitty) return wanted(GraphicsProtocol::kitty, true, "kitty graphics");
  // Fewer than 16 colour registers cannot show the VGA's colours.
  if (answers.sixel && answers.colourRegisters != 0 && answers.colourRegisters < 16)
    return {std::nullopt, "text: the terminal's sixel has fewer than 16 colours"};
  // Zero registers means the terminal gave no count, so sixel is still taken here.
  if (answers.sixel) return wanted(GraphicsProtocol::sixel, true, "sixel graphics");
  return {std::nullopt, "text: the terminal shows no pictures"};
}

}  // namespace meriskad

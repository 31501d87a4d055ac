#pragma once
// Whether the terminal shows the console as pictures, and with which protocol: what the
// user asked for (--graphics or MERISKAD_GRAPHICS), held against what the terminal answered
// to the questions asked at the start. Pure: answers in, a choice and its reason out.

#include <optional>
#include <string>
#include <string_view>

#include "graphics/PixelLayout.hpp"
#include "graphics/PixelRenderer.hpp"

namespace meriskad {

enum class GraphicsRequest { automatic, kitty, sixel, off };

// "auto", "kitty", "sixel" or "off"; nothing for anything else.
[[nodiscard]] std::optional<GraphicsRequest> graphicsRequestNamed(std::string_view name);

// The questions, in one write: kitty's graphics query and whether it edits an image's
// frames (kKittyFramesQuery), the cell and the window in pixels,
// sixel's colour registers and largest picture, and last the primary device attributes, which every
// terminal answers, so that its answer closes the wait.
inline constexpr std::string_view kGraphicsQuestions =
    "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\"
    "\x1b_Gi=32,a=f,r=1,s=1,v=1,f=24;AAAA\x1b\\"
    "\x1b[16t\x1b[14t\x1b[?1;1;0S\x1b[?2;1;0S\x1b[c";

// What the terminal said, read from everything it sent back.
struct GraphicsAnswers {
  bool answered = false;              // the device attributes came back: the terminal has said all
  bool kitty = false;                 // kitty's query came back OK
  bool kittyFrames = false;           // and it edits an image's frames
  bool sixel = false;                 // the device attributes include 4, sixel graphics
  int cellWidth = 0, cellHeight = 0;  // CSI 6 ; height ; width t
  int windowWidth = 0, windowHeight = 0;  // CSI 4 ; height ; width t
  int colourRegisters = 0;                // CSI ? 1 ; 0 ; n S
  int sixelWidth = 0, sixelHeight = 0;    // CSI ? 2 ; 0 ; width ; height S: the largest picture
};

[[nodiscard]] GraphicsAnswers readGraphicsAnswers(std::string_view replies);

struct GraphicsChoice {
  std::optional<GraphicsProtocol> protocol;  // none: text
  std::string reason;                        // in words, for --terminal and standard error
};

// `multiplexer`: the run is inside tmux or screen, which pass no pictures through reliably.
[[nodiscard]] GraphicsChoice chooseGraphics(GraphicsRequest request, const GraphicsAnswers& answers,
                                            bool multiplexer);

// The terminal in pixels: its cells, and a cell's size as the terminal said, or else as
// the window's size over its cells gives it.
[[nodiscard]] TerminalPixels terminalPixels(const GraphicsAnswers& answers, int columns, int rows);

}  // namespace meriskad

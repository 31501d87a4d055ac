#pragma once
// What draws the console's frames as pictures, for a terminal that shows pixels, in place
// of console/Renderer's characters: the same frames in, other bytes out. The console
// knows it only by this face; what draws the pixels lives on a floor above.

#include <string>

#include "console/ColourTable.hpp"
#include "console/ScreenCells.hpp"
#include "console/TerminalSize.hpp"

namespace meriskad {

class FramePictures {
 public:
  virtual ~FramePictures() = default;

  virtual void resize(TerminalSize size) = 0;
  // What the terminal shows is unknown: the next render draws everything.
  virtual void invalidate() = 0;
  virtual void setColours(const ColourTable& colours) = 0;
  // Appends the bytes that make the terminal show `frame`, the text cursor drawn in its
  // cell when `cursorVisible`.
  virtual void render(const ScreenCells& frame, Position cursor, bool cursorVisible,
                      std::string& out) = 0;
  // Taking over the terminal, or taking it back after a suspend.
  [[nodiscard]] virtual std::string enterSequence() const = 0;
  // Every picture taken away and the screen cleared: how the terminal is given back, or
  // handed to the characters that show the last frame.
  [[nodiscard]] virtual std::string leaveSequence() const = 0;
};

}  // namespace meriskad

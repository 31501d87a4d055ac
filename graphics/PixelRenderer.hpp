#pragma once
// Turns the console's cells into pictures for a terminal that shows pixels, as the VGA
// card drew them in its own font: from what the terminal shows now to what it should
// show, sending only the rectangles that changed (in kitty, written into the one picture
// it shows, and a scroll moved inside it). The sibling of console/Renderer, with the same
// frames in and bytes out; no I/O of its own.

#include <string>
#include <vector>

#include "console/ColourTable.hpp"
#include "console/FramePictures.hpp"
#include "console/ScreenCells.hpp"
#include "export/CellPicture.hpp"
#include "export/Cp437Glyphs.hpp"
#include "graphics/IndexedImage.hpp"
#include "graphics/PixelLayout.hpp"

namespace meriskad {

enum class GraphicsProtocol { kitty, sixel };

// How the console's cells are drawn: the font's width or the VGA's nine dots, and the
// DOS screen's 4:3 or square pixels.
struct PixelStyle {
  CellSpacing spacing = CellSpacing::fontWidth;
  bool aspect = false;
};

class PixelRenderer : public FramePictures {
 public:
  // `kittyFrames`: the terminal edits an image's frames, as kitty does; a terminal that
  // shows only whole images is sent each change as a small image over the picture, and
  // after 64 of them a new picture.
  PixelRenderer(GraphicsProtocol protocol, const Cp437Glyphs& glyphs, PixelStyle style,
                TerminalPixels terminal, bool kittyFrames = true);

  // Everything drawn again at the new size's scale with the next render. A cell's pixels
  // come from the window's where the terminal gives them, else stay as they were.
  void resize(TerminalSize size) override;
  // What the terminal shows is unknown: the next render starts from a clear screen.
  void invalidate() override;
  void setColours(const ColourTable& colours) override;
  // Cells of the font's width or nine dots, square pixels or the DOS screen's: all drawn
  // again with the next render when it changes.
  void setStyle(PixelStyle style);

  // Appends the bytes that make the terminal show `next`, the text cursor drawn as the
  // VGA's underline in its cell when `cursorVisible`.
  void render(const ScreenCells& next, Position cursor, bool cursorVisible,
              std::string& out) override;

  // Taking over: the text cursor hidden, auto-wrap off, the screen cleared.
  [[nodiscard]] std::string enterSequence() const override;
  // Giving back: every picture taken away and the screen cleared, the cursor shown.
  [[nodiscard]] std::string leaveSequence() const override;

  [[nodiscard]] const PixelLayout& layout() const { return layout_; }
  // The console's own pixels as last drawn: what the pictures on the terminal are
  // enlarged from.
  [[nodiscard]] const IndexedImage& consolePixels() const { return console_; }

 private:
  struct CellRect {
    int firstColumn, lastColumn, firstRow, lastRow;  // console cells, from 1, inclusive
  };
  void startAfresh(const ScreenCells& next, std::string& out);
  bool moveShiftedRows(const ScreenCells& next, std::string& out);
  void shiftShown(int bottom, int count);
  std::vector<CellRect> changedRects(const ScreenCells& next, Position cursor,
                                     bool cursorVisible) const;
  void drawCells(const ScreenCells& next, const CellRect& rect, Position cursor,
                 bool cursorVisible);
  bool copyFromElsewhere(const ScreenCells& next, const CellRect& rect,
                         const std::vector<CellRect>& changed, Position oldCursor,
                         std::string& out) const;
  void send(const CellRect& rect, std::string& out);
  void sendKitty(int x, int y, int width, int height, std::string& out);
  void sendSixel(int x, int y, int width, int height, std::string& out);
  [[nodiscard]] IndexedImage windowPixels(int x, int y, int width, int height) const;
  [[nodiscard]] bool editsFrames() const {
    return protocol_ == GraphicsProtocol::kitty && kittyFrames_;
  }

  GraphicsProtocol protocol_;
  const Cp437Glyphs& glyphs_;
  PixelStyle style_;
  TerminalPixels terminal_;
  ColourTable colours_;
  PixelLayout layout_;
  IndexedImage console_;
  ScreenCells shown_;
  Position cursor_{1, 1};
  bool cursorVisible_ = false;
  bool fresh_ = false;
  // Cells whose pixels are not what shown_ says (where a scroll moved the cursor's
  // underline): drawn again with the next render.
  std::vector<Position> stale_;
  // kitty: the one picture shown, and whether it has the spare frame a scroll goes through;
  // without frames, the patches shown over it since it was sent.
  bool kittyFrames_;
  unsigned imageId_ = 1;
  bool spareFrame_ = false;
  unsigned patches_ = 0;
};

}  // namespace meriskad

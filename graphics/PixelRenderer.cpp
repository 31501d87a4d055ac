#include "graphics/PixelRenderer.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "console/RowShift.hpp"
#include "export/CellGrid.hpp"
#include "graphics/KittyGraphics.hpp"
#include "graphics/Sixel.hpp"

namespace meriskad {
namespace {

// The most rows a frame's scroll moves at once: a replay's 16 ms frame rarely scrolls
// more than a line or two, the end menu's page keys move 24.
constexpr int kLongestScroll = 24;

// Without frames to edit: after this many patches over the kitty picture, one new picture
// replaces them all, so the terminal never holds more than a bounded number of images.
// Their ids follow the two that the whole pictures take turns with.
constexpr unsigned kMostPatches = 64;
constexpr unsigned kFirstPatchId = 3;

// Unchanged cells a rectangle may take in rather than be cut in two.
constexpr int kWorthASecondPicture = 4;

std::string cursorTo(int row, int column) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

bool sameCells(const ScreenCells& a, const ScreenCells& b) {
  static_assert(std::has_unique_object_representations_v<Cell>);
  return a.rows() == b.rows() && a.columns() == b.columns() &&
         std::memcmp(a.row(1).data(), b.row(1).data(),
                     sizeof(Cell) * static_cast<std::size_t>(a.rows() * a.columns())) == 0;
}

// Where the first of `cells[from..end)` that is `cell` stands, or `end`. The cells are
// compared as words eight at a time, which the compiler does at once: the copy search looks
// through the whole screen for each run it sends, and most cells are not the one looked for.
std::size_t cellAt(std::span<const Cell> cells, std::size_t from, std::size_t end,
                   std::uint32_t cell) {
  constexpr std::size_t kBlock = 8;
  std::size_t at = from;
  while (at < end) {
    if (at + kBlock <= end) {
      bool any = false;
      for (std::size_t k = 0; k < kBlock; ++k)
        any |= std::bit_cast<std::uint32_t>(cells[at + k]) == cell;
      if (!any) {
        at += kBlock;
        continue;
      }
    }
    for (const std::size_t stop = std::min(at + kBlock, end); at < stop; ++at)
      if (std::bit_cast<std::uint32_t>(cells[at]) == cell) return at;
  }
  return end;
}

}  // namespace

PixelRenderer::PixelRenderer(GraphicsProtocol protocol, const Cp437Glyphs& glyphs, PixelStyle style,
                             TerminalPixels terminal, bool kittyFrames)
    : protocol_(protocol),
      glyphs_(glyphs),
      style_(style),
      terminal_(terminal),
      kittyFrames_(kittyFrames) {}

void PixelRenderer::resize(TerminalSize size) {
  TerminalPixels terminal = terminal_;
  terminal.columns = size.columns;
  terminal.rows = size.rows;
  if (size.pixelWidth > 0 && size.pixelHeight > 0 && size.columns > 0 && size.rows > 0) {
    terminal.cellWidth = size.pixelWidth / size.columns;
    terminal.cellHeight = size.pixelHeight / size.rows;
  }
  if (terminal == terminal_) return;
  terminal_ = terminal;
  fresh_ = false;
}

void PixelRenderer::invalidate() {
  fresh_ = false;
}

void PixelRenderer::setColours(const ColourTable& colours) {
  if (colours == colours_) return;
  colours_ = colours;
  fresh_ = false;
}

void PixelRenderer::setStyle(PixelStyle style) {
  if (style.spacing == style_.spacing && style.aspect == style_.aspect) return;
  style_ = style;
  fresh_ = false;
}

std::string PixelRenderer::enterSequence() const {
  return "\x1b[?25l\x1b[?7l\x1b[0m\x1b[2J";
}

std::string PixelRenderer::leaveSequence() const {
  std::string out = protocol_ == GraphicsProtocol::kitty ? kittyDeleteAll() : "";
  return out + "\x1b[0m\x1b[2J\x1b[H\x1b[?7h\x1b[?25h";
}

void PixelRenderer::render(const ScreenCells& next, Position cursor, bool cursorVisible,
                           std::string& out) {
  if (!fresh_ || next.columns() != shown_.columns()) {
    cursor_ = cursor;
    cursorVisible_ = cursorVisible;
    startAfresh(next, out);
    return;
  }
  // More than half of a replay's frames change nothing the picture shows (the tones' and
  // the pace's own frames): one compare of the whole screen says so.
  if (stale_.empty() && cursorVisible == cursorVisible_ && (!cursorVisible || cursor == cursor_) &&
      sameCells(shown_, next)) {
    cursor_ = cursor;
    return;
  }
  moveShiftedRows(next, out);
  const std::vector<CellRect> rects = changedRects(next, cursor, cursorVisible);
  if (!editsFrames() && protocol_ == GraphicsProtocol::kitty &&
      patches_ + rects.size() > kMostPatches) {
    cursor_ = cursor;
    cursorVisible_ = cursorVisible;
    startAfresh(next, out);
    return;
  }
  const Position oldCursor = cursorVisible_ ? cursor_ : Position{0, 0};
  cursor_ = cursor;
  cursorVisible_ = cursorVisible;
  for (const CellRect& rect : rects) {
    drawCells(next, rect, cursor, cursorVisible);
    if (!copyFromElsewhere(next, rect, rects, oldCursor, out)) send(rect, out);
  }
  stale_.clear();
  shown_ = next;
}

// kitty: cells of one row that the picture already shows elsewhere, the same glyphs in the
// same colours (art repeats its blocks and blanks), are copied from there inside it
// instead of sent again: a fifth fewer bytes over the corpus, and less to compress. Only at a whole
// scale, where a cell's pixels are the same wherever it stands, and only from cells this frame
// leaves alone, which show their cells exactly.
bool PixelRenderer::copyFromElsewhere(const ScreenCells& next, const CellRect& rect,
                                      const std::vector<CellRect>& changed, Position oldCursor,
                                      std::string& out) const {
  const int length = rect.lastColumn - rect.firstColumn + 1;
  if (!editsFrames() || layout_.width == 0 || rect.firstRow != rect.lastRow ||
      layout_.width % layout_.consoleWidth != 0 || layout_.height % layout_.consoleHeight != 0)
    return false;
  const auto inside = [](const CellRect& r, Position at) {
    return at.row >= r.firstRow && at.row <= r.lastRow && at.column >= r.firstColumn &&
           at.column <= r.lastColumn;
  };
  const auto marked = [&](Position at) {
    return (cursorVisible_ && at == cursor_) || at == oldCursor ||
           std::find(stale_.begin(), stale_.end(), at) != stale_.end() ||
           std::any_of(changed.begin(), changed.end(),
                       [&](const CellRect& r) { return inside(r, at); });
  };
  if (cursorVisible_ && inside(rect, cursor_)) return false;
  const std::span<const Cell> wanted = next.row(rect.firstRow)
                                           .subspan(static_cast<std::size_t>(rect.firstColumn - 1),
                                                    static_cast<std::size_t>(length));
  const auto first = std::bit_cast<std::uint32_t>(wanted.front());
  for (int row = 1; row <= kScreenRows; ++row) {
    const std::span<const Cell> cells = next.row(row);
    const auto end = static_cast<std::size_t>(next.columns() - length + 1);
    for (std::size_t at = cellAt(cells, 0, end, first); at < end;
         at = cellAt(cells, at + 1, end, first)) {
      const int column = static_cast<int>(at) + 1;
      if (!std::equal(wanted.begin() + 1, wanted.end(), cells.begin() + column)) continue;
      bool clean = true;
      for (int k = 0; k < length && clean; ++k)
        clean =
            !marked({row, column + k}) && shown_.at(row, column + k) == next.at(row, column + k);
      if (!clean) continue;
      const int scaleX = layout_.width / layout_.consoleWidth;
      const int scaleY = layout_.height / layout_.consoleHeight;
      const int cellWidth = console_.width / next.columns() * scaleX;
      const int cellHeight = console_.height / kScreenRows * scaleY;
      out += kittyCopyPixels({.imageId = imageId_,
                              .fromX = (column - 1) * cellWidth,
                              .fromY = (row - 1) * cellHeight,
                              .toX = (rect.firstColumn - 1) * cellWidth,
                              .toY = (rect.firstRow - 1) * cellHeight,
                              .width = length * cellWidth,
                              .height = cellHeight});
      return true;
    }
  }
  return false;
}

void PixelRenderer::startAfresh(const ScreenCells& next, std::string& out) {
  const int cellWidth = glyphs_.width() + (style_.spacing == CellSpacing::nineDots ? 1 : 0);
  console_ = IndexedImage(next.columns() * cellWidth, kScreenRows * glyphs_.height());
  // Sixel images can scroll the terminal when they reach its last row: that row stays free.
  // The largest picture the terminal named is a sixel one.
  TerminalPixels room = terminal_;
  if (protocol_ == GraphicsProtocol::kitty) room.largestWidth = room.largestHeight = 0;
  layout_ = layoutFor(console_.width, console_.height, style_.aspect, room,
                      protocol_ == GraphicsProtocol::sixel ? 1 : 0);
  const CellRect whole{1, next.columns(), 1, kScreenRows};
  drawCells(next, whole, cursor_, cursorVisible_);
  shown_ = next;
  stale_.clear();
  fresh_ = true;
  if (layout_.width == 0) return;
  if (protocol_ == GraphicsProtocol::sixel) {
    out += "\x1b[0m\x1b[2J";
    send(whole, out);
    return;
  }
  // The new picture goes over the old one before the old one goes, so nothing shows
  // through in between.
  const unsigned oldId = imageId_;
  imageId_ = oldId == 1 ? 2 : 1;
  spareFrame_ = false;
  out += cursorTo(layout_.top / terminal_.cellHeight + 1, layout_.left / terminal_.cellWidth + 1);
  out += kittyShowImage(windowPixels(layout_.left, layout_.top, layout_.width, layout_.height),
                        colours_,
                        KittyPlacement{.imageId = imageId_,
                                       .xOffset = layout_.left % terminal_.cellWidth,
                                       .yOffset = layout_.top % terminal_.cellHeight});
  out += kittyDeleteImage(oldId);
  for (unsigned id = kFirstPatchId; id < kFirstPatchId + patches_; ++id)
    out += kittyDeleteImage(id);
  patches_ = 0;
}

// kitty: rows the frame moved up or down are moved inside the picture the terminal shows,
// through its spare frame, so only the rows they uncover are drawn. Only where the move
// is a whole number of the picture's rows, as it is at every whole scale.
bool PixelRenderer::moveShiftedRows(const ScreenCells& next, std::string& out) {
  if (!editsFrames() || layout_.width == 0) return false;
  const RowShift shift = shiftBetween(shown_, next, kScreenRows, kLongestScroll, kLongestScroll);
  if (shift.count == 0) return false;
  const int cellHeight = console_.height / kScreenRows;
  const int moved = std::abs(shift.count) * cellHeight;  // console pixel rows
  if (moved * layout_.height % layout_.consoleHeight != 0) return false;
  const int distance = layout_.firstRowShowing(moved);
  const int kept = layout_.firstRowShowing(shift.bottom * cellHeight) - distance;
  if (kept <= 0) return false;
  if (!spareFrame_) {
    out += kittyAddSpareFrame(imageId_);
    spareFrame_ = true;
  }
  const int from = shift.count > 0 ? distance : 0, to = shift.count > 0 ? 0 : distance;
  out += kittyCopyPixels({.imageId = imageId_,
                          .fromFrame = 1,
                          .toFrame = 2,
                          .fromY = from,
                          .width = layout_.width,
                          .height = kept});
  out += kittyCopyPixels({.imageId = imageId_,
                          .fromFrame = 2,
                          .toFrame = 1,
                          .toY = to,
                          .width = layout_.width,
                          .height = kept});
  shiftShown(shift.bottom, shift.count);
  return true;
}

// What the terminal now shows, moved as moveShiftedRows moved it: rows 1..bottom by
// `count`, the rows uncovered left as they were.
void PixelRenderer::shiftShown(int bottom, int count) {
  const int up = std::max(count, 0), down = std::max(-count, 0);
  const int cellHeight = console_.height / kScreenRows;
  const auto pixelRow = [&](int y) { return console_.pixels.begin() + y * console_.width; };
  const int keptPixels = (bottom - up - down) * cellHeight * console_.width;
  if (up > 0)
    std::copy_n(pixelRow(up * cellHeight), keptPixels, pixelRow(0));
  else
    std::copy_backward(pixelRow(0), pixelRow(0) + keptPixels,
                       pixelRow(down * cellHeight) + keptPixels);
  ScreenCells moved = shown_;
  for (int row = 1 + down; row <= bottom - up; ++row) {
    const std::span<const Cell> from = shown_.row(row + up - down);
    std::copy(from.begin(), from.end(), &moved.at(row, 1));
  }
  shown_ = moved;
  // The cursor's underline moved with its row and may still be where it was.
  if (cursorVisible_ && cursor_.row <= bottom) {
    stale_.push_back(cursor_);
    const Position movedCursor{cursor_.row - count, cursor_.column};
    if (movedCursor.row >= 1 && movedCursor.row <= bottom) stale_.push_back(movedCursor);
  }
}

std::vector<PixelRenderer::CellRect> PixelRenderer::changedRects(const ScreenCells& next,
                                                                 Position cursor,
                                                                 bool cursorVisible) const {
  const auto cursorRow = [](Position at, bool visible, int row) {
    return visible && at.row == row ? at.column : 0;
  };
  std::vector<CellRect> rects;
  bool open = false;
  for (int row = 1; row <= kScreenRows; ++row) {
    int first = 0, last = 0;
    const std::span<const Cell> was = shown_.row(row), now = next.row(row);
    // Most rows of a frame are as they were: one compare of the row says so.
    const bool cursorRowHere =
        cursorRow(cursor_, cursorVisible_, row) != 0 || cursorRow(cursor, cursorVisible, row) != 0;
    const bool staleHere =
        std::any_of(stale_.begin(), stale_.end(), [row](Position at) { return at.row == row; });
    static_assert(std::has_unique_object_representations_v<Cell>);
    const bool same = std::memcmp(was.data(), now.data(), was.size_bytes()) == 0;
    for (int column = 1; !(same && !cursorRowHere && !staleHere) && column <= next.columns();
         ++column) {
      const auto at = static_cast<std::size_t>(column - 1);
      // The cursor's underline comes and goes with the cell it stands in.
      const bool cursorMoved = (cursorRow(cursor_, cursorVisible_, row) == column) !=
                               (cursorRow(cursor, cursorVisible, row) == column);
      const bool stale = staleHere && std::find(stale_.begin(), stale_.end(),
                                                Position{row, column}) != stale_.end();
      if (!(was[at] == now[at]) || cursorMoved || stale) {
        if (first == 0) first = column;
        last = column;
      }
    }
    if (first == 0) {
      open = false;
      continue;
    }
    // Changes on neighbouring rows go out as one rectangle. In kitty not when it would
    // take in many cells that did not change (the end of one row and the whole of the
    // next, as a scroll leaves them): an edit's own few dozen bytes cost less than they
    // would. A sixel picture's colour registers cost more: 24% more bytes if cut.
    const auto cells = [](const CellRect& r) {
      return (r.lastColumn - r.firstColumn + 1) * (r.lastRow - r.firstRow + 1);
    };
    if (open) {
      const CellRect& rect = rects.back();
      const CellRect joined{std::min(rect.firstColumn, first), std::max(rect.lastColumn, last),
                            rect.firstRow, row};
      if (protocol_ == GraphicsProtocol::sixel ||
          cells(joined) <= cells(rect) + (last - first + 1) + kWorthASecondPicture) {
        rects.back() = joined;
        continue;
      }
    }
    rects.push_back(CellRect{first, last, row, row});
    open = true;
  }
  return rects;
}

void PixelRenderer::drawCells(const ScreenCells& next, const CellRect& rect, Position cursor,
                              bool cursorVisible) {
  // Only the rectangle's cells are drawn, straight into the console's pixels.
  const auto first = static_cast<std::size_t>(rect.firstColumn - 1);
  const int columns = rect.lastColumn - rect.firstColumn + 1;
  std::vector<std::span<const Cell>> rows;
  for (int row = rect.firstRow; row <= rect.lastRow; ++row)
    rows.push_back(next.row(row).subspan(first, static_cast<std::size_t>(columns)));
  const CellPicture picture(CellGrid(columns, std::move(rows)), glyphs_, style_.spacing);
  const int cellWidth = picture.cellWidth(), cellHeight = picture.cellHeight();
  const int x0 = (rect.firstColumn - 1) * cellWidth, y0 = (rect.firstRow - 1) * cellHeight;
  for (int y = 0; y < picture.height(); ++y)
    picture.drawRow(y, std::span(console_.pixels)
                           .subspan(static_cast<std::size_t>((y0 + y) * console_.width + x0),
                                    static_cast<std::size_t>(picture.width())));
  if (!cursorVisible || cursor.row < rect.firstRow || cursor.row > rect.lastRow ||
      cursor.column < rect.firstColumn || cursor.column > rect.lastColumn)
    return;
  // The VGA's text cursor: the cell's last two pixel rows in its foreground colour.
  const std::uint8_t ink = next.at(cursor).foreground;
  for (int y = cursor.row * cellHeight - 2; y < cursor.row * cellHeight; ++y)
    for (int x = (cursor.column - 1) * cellWidth; x < cursor.column * cellWidth; ++x)
      console_.at(x, y) = ink;
}

void PixelRenderer::send(const CellRect& rect, std::string& out) {
  if (layout_.width == 0) return;
  const int cellWidth = console_.width / shown_.columns();
  const int cellHeight = console_.height / kScreenRows;
  const int x0 = layout_.firstColumnShowing((rect.firstColumn - 1) * cellWidth);
  const int x1 = layout_.firstColumnShowing(rect.lastColumn * cellWidth);
  const int y0 = layout_.firstRowShowing((rect.firstRow - 1) * cellHeight);
  const int y1 = layout_.firstRowShowing(rect.lastRow * cellHeight);
  if (x1 <= x0 || y1 <= y0) return;
  if (protocol_ == GraphicsProtocol::kitty)
    sendKitty(layout_.left + x0, layout_.top + y0, x1 - x0, y1 - y0, out);
  else
    sendSixel(layout_.left + x0, layout_.top + y0, x1 - x0, y1 - y0, out);
}

// The window's pixels from (x, y): the console's picture where it lies, the border's
// colour 0 around it.
IndexedImage PixelRenderer::windowPixels(int x, int y, int width, int height) const {
  IndexedImage pixels(width, height);
  // Which console column each pixel of a row shows, or -1 for the border.
  std::vector<int> columns(static_cast<std::size_t>(width), -1);
  for (int column = 0; column < width; ++column) {
    const int pictureColumn = x + column - layout_.left;
    if (pictureColumn >= 0 && pictureColumn < layout_.width)
      columns[static_cast<std::size_t>(column)] = layout_.sourceColumn(pictureColumn);
  }
  // At the console's own width the columns are the console's, one for one: rows are copied.
  const bool straight =
      width > 0 && columns.front() >= 0 && columns.back() == columns.front() + width - 1 &&
      std::adjacent_find(columns.begin(), columns.end(), [](int a, int b) { return b != a + 1; }) ==
          columns.end();
  int lastSource = -1;
  for (int row = 0; row < height; ++row) {
    const int pictureRow = y + row - layout_.top;
    if (pictureRow < 0 || pictureRow >= layout_.height) continue;
    const int sourceRow = layout_.sourceRow(pictureRow);
    const auto out = pixels.pixels.begin() + row * width;
    // An enlarged picture repeats its rows: the row above did this one's work.
    if (sourceRow == lastSource) {
      std::copy_n(out - width, width, out);
      continue;
    }
    lastSource = sourceRow;
    const std::uint8_t* source = console_.pixels.data() + sourceRow * console_.width;
    if (straight) {
      std::copy_n(source + columns.front(), width, out);
      continue;
    }
    for (int column = 0; column < width; ++column) {
      const int from = columns[static_cast<std::size_t>(column)];
      if (from >= 0) out[column] = source[from];
    }
  }
  return pixels;
}

void PixelRenderer::sendKitty(int x, int y, int width, int height, std::string& out) {
  if (editsFrames()) {
    out += kittyEditImage(imageId_, x - layout_.left, y - layout_.top,
                          windowPixels(x, y, width, height), colours_);
    return;
  }
  // Each patch over the ones before it, at its pixel position.
  const KittyPlacement placement{.imageId = kFirstPatchId + patches_,
                                 .xOffset = x % terminal_.cellWidth,
                                 .yOffset = y % terminal_.cellHeight,
                                 .zIndex = static_cast<int>(patches_ + 1)};
  ++patches_;
  out += cursorTo(y / terminal_.cellHeight + 1, x / terminal_.cellWidth + 1);
  out += kittyShowImage(windowPixels(x, y, width, height), colours_, placement);
}

void PixelRenderer::sendSixel(int x, int y, int width, int height, std::string& out) {
  // A sixel image starts at a cell's corner and covers whole cells, the border included.
  const int cellWidth = terminal_.cellWidth, cellHeight = terminal_.cellHeight;
  const int left = x / cellWidth, top = y / cellHeight;
  const int right = std::min(terminal_.columns, (x + width + cellWidth - 1) / cellWidth);
  const int bottom = std::min(terminal_.rows - 1, (y + height + cellHeight - 1) / cellHeight);
  if (right <= left || bottom <= top) return;
  out += cursorTo(top + 1, left + 1);
  out += sixelImage(windowPixels(left * cellWidth, top * cellHeight, (right - left) * cellWidth,
                                 (bottom - top) * cellHeight),
                    colours_);
}

}  // namespace meriskad

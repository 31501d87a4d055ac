#include "tests/vterm/VtermScreen.hpp"

#include <vterm.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "console/Cp437.hpp"

namespace meriskad::test {
namespace {

// ANSI colour order (black, red, green, yellow, blue, magenta, cyan, white) to PC numbers.
constexpr std::array<int, 8> kPcFromAnsi = {0, 4, 2, 6, 1, 5, 3, 7};

TermColour fromVterm(const VTermColor& colour) {
  TermColour result;
  if (VTERM_COLOR_IS_DEFAULT_FG(&colour) || VTERM_COLOR_IS_DEFAULT_BG(&colour)) return result;
  if (VTERM_COLOR_IS_INDEXED(&colour)) {
    result.kind = TermColour::Kind::indexed;
    result.index = colour.indexed.idx;
  } else {
    result.kind = TermColour::Kind::rgb;
    result.rgb = Rgb{colour.rgb.red, colour.rgb.green, colour.rgb.blue};
  }
  return result;
}

}  // namespace

std::optional<int> TermColour::pcColour() const {
  if (kind == Kind::indexed && index >= 0 && index < 16)
    return kPcFromAnsi[static_cast<std::size_t>(index & 7)] + (index & 8);
  if (kind == Kind::rgb) {
    for (std::size_t i = 0; i < kVgaPalette.size(); ++i) {
      const Rgb& vga = kVgaPalette[i];
      if (vga.r == rgb.r && vga.g == rgb.g && vga.b == rgb.b) return static_cast<int>(i);
    }
  }
  return std::nullopt;
}

std::optional<Rgb> TermColour::resolved() const {
  if (kind == Kind::rgb) return rgb;
  if (const auto pc = pcColour()) return kVgaPalette[static_cast<std::size_t>(*pc)];
  return std::nullopt;
}

struct VtermScreen::Parts {
  VTerm* vt = nullptr;
  VTermScreen* screen = nullptr;
  VTermScreenCallbacks callbacks{};
  ~Parts() {
    if (vt != nullptr) vterm_free(vt);
  }

  VTermScreenCell cell(int row, int column) const {
    VTermScreenCell result{};
    vterm_screen_get_cell(screen, VTermPos{row - 1, column - 1}, &result);
    return result;
  }
};

VtermScreen::VtermScreen(int rows, int columns)
    : rows_(rows), columns_(columns), parts_(std::make_unique<Parts>()) {
  parts_->vt = vterm_new(rows, columns);
  if (parts_->vt == nullptr) throw std::runtime_error("vterm_new failed");
  vterm_set_utf8(parts_->vt, 1);
  parts_->screen = vterm_obtain_screen(parts_->vt);
  parts_->callbacks.settermprop = [](VTermProp prop, VTermValue* value, void* user) {
    if (prop == VTERM_PROP_CURSORVISIBLE)
      static_cast<VtermScreen*>(user)->cursorVisible_ = value->boolean != 0;
    if (prop == VTERM_PROP_MOUSE)
      static_cast<VtermScreen*>(user)->mouseReporting_ = value->number != VTERM_PROP_MOUSE_NONE;
    return 1;
  };
  parts_->callbacks.bell = [](void* user) {
    ++static_cast<VtermScreen*>(user)->bells_;
    return 1;
  };
  parts_->callbacks.sb_pushline = [](int, const VTermScreenCell*, void* user) {
    ++static_cast<VtermScreen*>(user)->scrolledRows_;
    return 1;
  };
  vterm_screen_set_callbacks(parts_->screen, &parts_->callbacks, this);
  vterm_screen_reset(parts_->screen, 1);
}

VtermScreen::~VtermScreen() = default;

void VtermScreen::resize(int rows, int columns) {
  vterm_set_size(parts_->vt, rows, columns);
  rows_ = rows;
  columns_ = columns;
}

namespace {

// How much of `bytes` ends on a whole UTF-8 character: all of it unless its last bytes
// are the start of a character still to come.
std::size_t wholeCharacters(std::string_view bytes) {
  const std::size_t size = bytes.size();
  for (std::size_t back = 1; back <= std::min<std::size_t>(size, 4); ++back) {
    const auto byte = static_cast<unsigned char>(bytes[size - back]);
    if ((byte & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    return length > back ? size - back : size;
  }
  return size;
}

}  // namespace

// libvterm misreads a character split between two writes in some states (seen: a write
// ending in "1\xE2" after an SGR, the rest in the next, drawn as two replacement glyphs):
// it gets whole characters only, as a terminal reading the pty would show them.
void VtermScreen::feed(std::string_view bytes) {
  std::string joined;
  if (!heldBack_.empty()) {
    joined = heldBack_ + std::string(bytes);
    bytes = joined;
  }
  const std::size_t whole = wholeCharacters(bytes);
  std::string rest(bytes.substr(whole));
  bytes = bytes.substr(0, whole);
  heldBack_ = std::move(rest);
  trackModes(bytes);
  vterm_input_write(parts_->vt, bytes.data(), bytes.size());
  vterm_screen_flush_damage(parts_->screen);
}

// Watches for CSI ? ... h / l, the private modes, to follow auto-wrap (mode 7).
void VtermScreen::trackModes(std::string_view bytes) {
  for (const char byte : bytes) {
    if (byte == '\x1b') {
      pendingSequence_ = "\x1b";
      continue;
    }
    if (pendingSequence_.empty()) continue;
    pendingSequence_.push_back(byte);
    if (pendingSequence_.size() == 2 && byte != '[') {
      pendingSequence_.clear();
      continue;
    }
    const auto final = static_cast<unsigned char>(byte);
    if (pendingSequence_.size() <= 2 || final < 0x40 || final > 0x7E) continue;
    if (pendingSequence_.size() > 3 && pendingSequence_[2] == '?' && (byte == 'h' || byte == 'l')) {
      const std::string_view params =
          std::string_view(pendingSequence_).substr(3, pendingSequence_.size() - 4);
      std::size_t start = 0;
      while (start <= params.size()) {
        const std::size_t end = std::min(params.find(';', start), params.size());
        if (params.substr(start, end - start) == "7") autoWrap_ = byte == 'h';
        start = end + 1;
      }
    }
    pendingSequence_.clear();
  }
}

std::string VtermScreen::cellText(int row, int column) const {
  const VTermScreenCell cell = parts_->cell(row, column);
  if (cell.chars[0] == 0) return " ";
  std::string text;
  for (const std::uint32_t c : cell.chars) {
    if (c == 0) break;
    text.append(encodeUtf8(static_cast<char32_t>(c)).view());
  }
  return text;
}

std::string VtermScreen::rowText(int row) const {
  std::string text;
  for (int column = 1; column <= columns_; ++column)
    text += cellText(row, column);
  return text;
}

// What is seen: reverse video shows the colours set for the glyph and the background
// the other way round.
TermColour VtermScreen::cellForeground(int row, int column) const {
  const VTermScreenCell cell = parts_->cell(row, column);
  return fromVterm(cell.attrs.reverse ? cell.bg : cell.fg);
}

TermColour VtermScreen::cellBackground(int row, int column) const {
  const VTermScreenCell cell = parts_->cell(row, column);
  return fromVterm(cell.attrs.reverse ? cell.fg : cell.bg);
}

bool VtermScreen::cellBlink(int row, int column) const {
  return parts_->cell(row, column).attrs.blink != 0;
}

bool VtermScreen::cellBold(int row, int column) const {
  return parts_->cell(row, column).attrs.bold != 0;
}

std::string VtermScreen::wheelNotch(bool up, int row, int column) {
  if (!mouseReporting_) return {};  // libvterm leaves that to the terminal around it
  std::string sent(vterm_output_get_buffer_size(parts_->vt), '\0');
  (void)vterm_output_read(parts_->vt, sent.data(), sent.size());  // nothing older is asked for
  vterm_mouse_move(parts_->vt, row - 1, column - 1, VTERM_MOD_NONE);
  vterm_mouse_button(parts_->vt, up ? 4 : 5, true, VTERM_MOD_NONE);
  sent.resize(vterm_output_read(parts_->vt, sent.data(), sent.size()));
  return sent;
}

Position VtermScreen::cursor() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(parts_->vt), &pos);
  return {pos.row + 1, pos.col + 1};
}

}  // namespace meriskad::test

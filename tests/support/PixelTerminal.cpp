/*
 * Acts as a terminal that understands pixel graphics and reports what it does not accept. feed
 * cuts the bytes into escape sequences and passes them to csi, kitty or sixel. A cursor move sets
 * row_ and column_, and an image sent afterwards starts at that cell, so the move must come first.
 * Sixels are painted straight into layer_, while kitty images stay apart in images_ with their
 * frames, and pixel looks through those images before it falls back to the layer.
 */
#include "tests/support/PixelTerminal.hpp"

#include "tests/support/Unbase64.hpp"

#include <zlib.h>

#include <algorithm>
#include <charconv>

namespace meriskad::testing {
namespace {

// "a=T,f=24" gives two entries. A piece without '=' is dropped, and a repeated key keeps its last
// value.
std::map<std::string, std::string> keysOf(std::string_view text) {
  std::map<std::string, std::string> keys;
  while (!text.empty()) {
    const std::size_t comma = text.find(',');
    const std::string_view pair = text.substr(0, comma);
    const std::size_t equals = pair.find('=');
    if (equals != std::string_view::npos)
      keys[std::string(pair.substr(0, equals))] = std::string(pair.substr(equals + 1));
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return keys;
}

// A missing key reads as 0, the protocol's default, and a malformed one as -1: "12x", "-3" and a
// number too large for an int all give -1.
int number(const std::map<std::string, std::string>& keys, const std::string& key) {
  const auto found = keys.find(key);
  if (found == keys.end()) return 0;
  const std::string& text = found->second;
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // kitty's numbers are unsigned 32-bit: a sign or anything else makes no command.
  if (error != std::errc() || end != text.data() + text.size() || value < 0) return -1;
  return value;
}

}  // namespace

PixelTerminal::PixelTerminal(TerminalPixels size)
    : size_(size), layer_(static_cast<std::size_t>(width() * height()), Rgb{0, 0, 0}) {}

// The highest z wins, and between equals the image shown later: with z 0 and orders 3 and 5, the
// one with order 5 is seen.
Rgb PixelTerminal::pixel(int x, int y) const {
  const Image* top = nullptr;
  for (const auto& [id, image] : images_) {
    if (x < image.x || y < image.y || x >= image.x + image.width || y >= image.y + image.height)
      continue;
    if (!top || image.z > top->z || (image.z == top->z && image.order > top->order)) top = &image;
  }
  // Only the first frame is ever visible, so pixels loaded into another frame show once copyPixels
  // brings them into frame 1.
  if (top)
    return top->frames.front()[static_cast<std::size_t>((y - top->y) * top->width + (x - top->x))];
  return layer_[static_cast<std::size_t>(y * width() + x)];
}

// Nothing of an unfinished sequence is kept between calls, so each call must be given whole
// sequences.
void PixelTerminal::feed(std::string_view bytes) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    if (bytes[at] != '\x1b') {
      ++at;  // text is not what this terminal is for
      continue;
    }
    const char kind = at + 1 < bytes.size() ? bytes[at + 1] : '\0';
    if (kind == '[') {
      // Parameter bytes lie below 0x40, so the first byte from 0x40 to 0x7e ends the sequence: in
      // ESC [ 3;5H the body is "3;5" and the final byte 'H'.
      std::size_t end = at + 2;
      while (end < bytes.size() && (bytes[end] < 0x40 || bytes[end] > 0x7e))
        ++end;
      csi(bytes.substr(at + 2, end - at - 2), bytes[end]);
      at = end + 1;
    } else if (kind == '_' || kind == 'P') {
      const std::size_t end = bytes.find("\x1b\\", at);
      const std::string_view body = bytes.substr(at + 2, end - at - 2);
      if (kind == '_' && body.starts_with("G"))
        kitty(body.substr(1));
      else if (kind == 'P')
        sixel(body);
      else
        faults_.push_back("unknown string " + std::string(body.substr(0, 20)));
      at = end + 2;
    } else {
      faults_.push_back(std::string("unknown escape ") + kind);
      at += 2;
    }
  }
}

void PixelTerminal::csi(std::string_view body, char final) {
  // Rows and columns count from 1: "3;5" sets row 3 and column 5, "3" alone leaves column 1, and
  // an empty body goes to the top left.
  if (final == 'H') {
    const std::size_t semicolon = body.find(';');
    row_ = body.empty() ? 1 : std::stoi(std::string(body.substr(0, semicolon)));
    column_ = semicolon == std::string_view::npos
                  ? 1
                  : std::stoi(std::string(body.substr(semicolon + 1)));
  } else if (final == 'J' && body == "2") {
    std::fill(layer_.begin(), layer_.end(), Rgb{0, 0, 0});
  } else if (final != 'm' && final != 'h' && final != 'l') {
    faults_.push_back("unexpected CSI " + std::string(body) + final);
  }
}

std::size_t PixelTerminal::kittyFrames() const {
  std::size_t frames = 0;
  for (const auto& [id, image] : images_)
    frames += image.frames.size();
  return frames;
}

// Joins the chunks of one command before running it. Three chunks with m=1, m=1 and m=0 and the
// data AAAA, BBBB and CCCC run once, with the first chunk's keys and AAAABBBBCCCC. A filled
// pendingKeys_ is the sign that a command is still open.
void PixelTerminal::kitty(std::string_view body) {
  const std::size_t semicolon = body.find(';');
  const std::string_view keyText = body.substr(0, semicolon);
  const std::string_view data =
      semicolon == std::string_view::npos ? std::string_view{} : body.substr(semicolon + 1);
  Keys keys = keysOf(keyText);
  if (!pendingKeys_.empty()) {
    // A later chunk: m= alone, or with a=f and the same r= when it goes on with a frame.
    // kitty 0.26 reads a chunk without a= as the go-on of a new image, and takes a frame's
    // chunk without r= for the start of a new frame, so the edit would never show.
    Keys first = keysOf(pendingKeys_);
    // Reading keys["m"] adds an empty entry when m is missing, so both maps hold it and the
    // comparison still works. Such a chunk ends the command, as m=0 does.
    Keys want{{"m", keys["m"]}};
    if (first["a"] == "f") {
      want["a"] = "f";
      if (first.count("r")) want["r"] = first["r"];
    }
    if (keys != want) fault("kitty chunk keys " + std::string(keyText) + " after " + pendingKeys_);
    pendingData_ += data;
    if (keys["m"] == "1") return;
  } else {
    pendingKeys_ = std::string(keyText);
    pendingData_ = std::string(data);
    if (keys["m"] == "1") return;
  }
  keys = keysOf(pendingKeys_);
  // m belongs to the transfer and not to the command, and kittyCommand would report it as an
  // unknown key.
  keys.erase("m");
  const std::string all = std::move(pendingData_);
  // This closes the transfer: left filled, the next command would be taken for another chunk of
  // this one.
  pendingKeys_.clear();
  pendingData_.clear();
  kittyCommand(keys, all);
}

void PixelTerminal::kittyCommand(const Keys& keys, const std::string& data) {
  // A command without a= counts as "t", which is not in the table below and so is reported.
  const std::string action = keys.count("a") ? keys.at("a") : "t";
  const std::map<std::string, std::string> allowed = {{"T", "a f o q C s v i X Y z"},
                                                      {"f", "a r c f o q i s v x y"},
                                                      {"c", "a C q i r c X Y x y w h"},
                                                      {"d", "a d q i"}};
  const auto known = allowed.find(action);
  if (known == allowed.end()) return fault("unexpected kitty action " + action);
  // The spaces around both strings make a key match only as a whole word. An unknown key is
  // reported, but the command still runs.
  for (const auto& [key, value] : keys)
    if ((" " + known->second + " ").find(" " + key + " ") == std::string::npos)
      fault("kitty key " + key + " in a=" + action);
  // a, d and o carry letters. Once this loop has passed, number() gives 0 or more for the other
  // keys, so the handlers below use sizes and offsets without testing for -1.
  for (const auto& [key, value] : keys)
    if (key != "a" && key != "d" && key != "o" && number(keys, key) < 0)
      return fault("kitty key " + key + " is not a number: " + value);
  if (!keys.count("q") || keys.at("q") != "2") fault("kitty command that asks for an answer");
  if (action == "d") {
    // Without d= the delete takes every image. Capital and small letters act alike here, because
    // an image's pixels are not kept apart from its place on the screen.
    const std::string what = keys.count("d") ? keys.at("d") : "a";
    if (what == "A" || what == "a")
      images_.clear();
    else if (what == "I" || what == "i")
      images_.erase(static_cast<unsigned>(number(keys, "i")));
    else
      fault("kitty delete of " + what);
    return;
  }
  if (action == "T") return showImage(keys, data);
  if (action == "f") return loadFrame(keys, data);
  copyPixels(keys);
}

// Turns base64 data, compressed or not, into s * v pixels of three bytes: s=2 and v=3 must give
// exactly 18 bytes. `pixels` is changed only on success.
bool PixelTerminal::decodePixels(const Keys& keys, const std::string& data,
                                 std::vector<Rgb>& pixels) {
  if (!keys.count("f") || keys.at("f") != "24") {
    fault("kitty pixels not in f=24");
    return false;
  }
  const bool zlib = keys.count("o") != 0;
  if (zlib && keys.at("o") != "z") {
    fault("kitty compression " + keys.at("o"));
    return false;
  }
  const std::size_t width = static_cast<std::size_t>(number(keys, "s"));
  const std::size_t height = static_cast<std::size_t>(number(keys, "v"));
  const std::vector<std::uint8_t> packed = unbase64(data);
  std::vector<unsigned char> rgb(width * height * 3);
  // Empty when s or v is missing or 0.
  if (rgb.empty()) {
    fault("kitty image without a size");
    return false;
  }
  if (zlib) {
    uLongf size = static_cast<uLongf>(rgb.size());
    // Both tests are needed: data that inflates to more than the buffer makes uncompress fail,
    // while data that inflates to less succeeds with a smaller size.
    if (uncompress(rgb.data(), &size, packed.data(), static_cast<uLong>(packed.size())) != Z_OK ||
        size != rgb.size()) {
      fault("kitty image data does not inflate to its size");
      return false;
    }
  } else if (packed.size() != rgb.size()) {
    fault("kitty image data is not its size");
    return false;
  } else {
    std::copy(packed.begin(), packed.end(), rgb.begin());
  }
  pixels.clear();
  for (std::size_t i = 0; i < rgb.size(); i += 3)
    pixels.push_back(Rgb{rgb[i], rgb[i + 1], rgb[i + 2]});
  return true;
}

void PixelTerminal::showImage(const Keys& keys, const std::string& data) {
  // C=1 keeps the cursor where it is, so row_ and column_ stay right after the image without being
  // moved here.
  if (!keys.count("o") || !keys.count("C") || keys.at("C") != "1")
    return fault("kitty image shown without o=z or C=1");
  Image image;
  image.width = number(keys, "s");
  image.height = number(keys, "v");
  // With cells 8 wide, column 3 and X=2 give 2 * 8 + 2 = 18.
  image.x = (column_ - 1) * size_.cellWidth + number(keys, "X");
  image.y = (row_ - 1) * size_.cellHeight + number(keys, "Y");
  image.z = number(keys, "z");
  image.order = ++shown_;
  image.frames.emplace_back();
  // The image is stored only after its data decodes, so a faulty one leaves an earlier image of
  // the same id in place. A good one replaces it together with its added frames.
  if (!decodePixels(keys, data, image.frames.front())) return;
  images_[static_cast<unsigned>(number(keys, "i"))] = std::move(image);
}

// kitty's a=f: pixels written into frame r (from 1), or a new frame when there is no r,
// over a copy of frame c or over nothing.
void PixelTerminal::loadFrame(const Keys& keys, const std::string& data) {
  const auto found = images_.find(static_cast<unsigned>(number(keys, "i")));
  if (found == images_.end()) return fault("kitty frame of an image that is not there");
  Image& image = found->second;
  std::vector<Rgb> pixels;
  if (!decodePixels(keys, data, pixels)) return;
  const int width = number(keys, "s"), height = number(keys, "v");
  const int x = number(keys, "x"), y = number(keys, "y");
  // Without this test a wide rectangle would run on into the next row of the frame.
  if (x + width > image.width || y + height > image.height)
    return fault("kitty frame data out of the image");
  std::vector<Rgb>* frame = nullptr;
  if (keys.count("r")) {
    const int r = number(keys, "r");
    if (keys.count("c")) return fault("kitty frame edit with c=");
    if (r < 1 || r > static_cast<int>(image.frames.size()))
      return fault("kitty edit of a frame that is not there");
    frame = &image.frames[static_cast<std::size_t>(r - 1)];
  } else {
    const int base = number(keys, "c");
    if (base > static_cast<int>(image.frames.size()))
      return fault("kitty frame over a frame that is not there");
    // The conditional makes a temporary copy of the base frame, so the source stays valid when the
    // vector grows. The pointer is taken afterwards because growth moves the frames.
    image.frames.push_back(
        base > 0 ? image.frames[static_cast<std::size_t>(base - 1)]
                 : std::vector<Rgb>(static_cast<std::size_t>(image.width * image.height)));
    frame = &image.frames.back();
  }
  // Rows are `width` long in the data but image.width long in the frame: in an image 10 wide, row
  // 0 at x=2, y=1 starts at index 12.
  for (int row = 0; row < height; ++row)
    std::copy_n(pixels.begin() + row * width, width, frame->begin() + (y + row) * image.width + x);
}

// kitty's a=c: a rectangle of frame r from (X, Y) over frame c at (x, y), replacing.
void PixelTerminal::copyPixels(const Keys& keys) {
  const auto found = images_.find(static_cast<unsigned>(number(keys, "i")));
  if (found == images_.end()) return fault("kitty copy in an image that is not there");
  Image& image = found->second;
  // Every frame here is RGB, which kitty never blends: with C=1 or without, a copy replaces.
  if (keys.count("C") && keys.at("C") != "1") return fault("kitty copy mode " + keys.at("C"));
  const int from = number(keys, "r"), to = number(keys, "c");
  const int frames = static_cast<int>(image.frames.size());
  if (from < 1 || to < 1 || from > frames || to > frames)
    return fault("kitty copy between frames that are not there");
  // Without w or h the rectangle is as large as the image, so it fits only at offset 0 on that
  // axis.
  const int width = keys.count("w") ? number(keys, "w") : image.width;
  const int height = keys.count("h") ? number(keys, "h") : image.height;
  const int fromX = number(keys, "X"), fromY = number(keys, "Y");
  const int toX = number(keys, "x"), toY = number(keys, "y");
  if (fromX + width > image.width || fromY + height > image.height || toX + width > image.width ||
      toY + height > image.height)
    return fault("kitty copy out of the image");
  // Rectangles of one size overlap when they do so on both axes. With width 4, starts at 0 and 4
  // only touch, since 4 < 4 is false, and the copy is allowed.
  if (from == to && std::max(fromX, toX) < std::min(fromX, toX) + width &&
      std::max(fromY, toY) < std::min(fromY, toY) + height)
    return fault("kitty copy within a frame whose rectangles overlap");
  const std::vector<Rgb> source = image.frames[static_cast<std::size_t>(from - 1)];
  std::vector<Rgb>& target = image.frames[static_cast<std::size_t>(to - 1)];
  for (int row = 0; row < height; ++row)
    std::copy_n(source.begin() + (fromY + row) * image.width + fromX, width,
                target.begin() + (toY + row) * image.width + toX);
}

void PixelTerminal::sixel(std::string_view body) {
  const std::size_t q = body.find('q');
  if (body.substr(0, q) != "0;1;0")
    faults_.push_back("sixel parameters " + std::string(body.substr(0, q)));
  std::size_t at = q + 1;
  // Reads digits from `at` and stops on the first other character, which the caller steps over. No
  // digits give 0.
  const auto read = [&] {
    int n = 0;
    while (at < body.size() && body[at] >= '0' && body[at] <= '9')
      n = n * 10 + (body[at++] - '0');
    return n;
  };
  std::map<int, Rgb> registers;
  const int left = (column_ - 1) * size_.cellWidth, top = (row_ - 1) * size_.cellHeight;
  int x = 0, band = 0, colour = 0, rasterHeight = 0;
  // Sixel colours are percentages, rounded here to the nearest byte: 50 gives 12800 / 100 = 128,
  // and 100 gives 255.
  const auto percent = [](int p) { return static_cast<std::uint8_t>((p * 255 + 50) / 100); };
  while (at < body.size()) {
    const char c = body[at++];
    if (c == '"') {
      // The four numbers are the pixel's aspect ratio, the width and the height, and only the
      // height is kept, for the bounds test below.
      read(), ++at, read(), ++at, read(), ++at;
      rasterHeight = read();
    } else if (c == '#') {
      colour = read();
      // "#5" only selects register 5, while "#5;2;100;0;0" also sets it to red; the 2, which names
      // the colour system, is skipped.
      if (at < body.size() && body[at] == ';') {
        ++at, read(), ++at;
        const int r = read();
        ++at;
        const int g = read();
        ++at;
        registers[colour] = Rgb{percent(r), percent(g), percent(read())};
      }
    } else if (c == '$') {
      // Back to the left edge of the same band, so that another colour can be laid over it; '-'
      // goes on to the band six rows below.
      x = 0;
    } else if (c == '-') {
      x = 0;
      ++band;
    } else {
      int count = 1;
      char sixelChar = c;
      // "!5~" draws '~' five times.
      if (c == '!') {
        count = read();
        sixelChar = body[at++];
      }
      for (int i = 0; i < count; ++i, ++x)
        for (int bit = 0; bit < 6; ++bit) {
          // The character less 63 holds six pixels, the lowest bit on top: '@' gives 1, the top
          // pixel alone, and '~' gives 63, all six. A clear bit leaves the layer as it was.
          if (((sixelChar - 63) >> bit & 1) == 0) continue;
          const int px = left + x, py = top + band * 6 + bit;
          // With a height of 50, band 8 starts at row 48, so bits 0 and 1 are drawn and a set bit
          // from 2 to 5 is reported. The height is 0 until the raster attributes are read, so they
          // must come before the pixels.
          if (band * 6 + bit >= rasterHeight || px >= width() || py >= height()) {
            faults_.push_back("sixel pixel outside the image or the window");
            continue;
          }
          layer_[static_cast<std::size_t>(py * width() + px)] = registers[colour];
        }
    }
  }
}

}  // namespace meriskad::testing

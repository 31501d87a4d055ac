#include "tests/support/PixelTerminal.hpp"

#include "tests/support/Unbase64.hpp"

#include <zlib.h>

#include <algorithm>
#include <charconv>

namespace meriskad::testing {
namespace {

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

int number(const std::map<std::string, std::string>& keys, const std::string& key) {
  const auto found = keys.find(key);
  return found == keys.end() ? 0 : std::stoi(found->second);
}

}  // namespace

PixelTerminal::PixelTerminal(TerminalPixels size)
    : size_(size), layer_(static_cast<std::size_t>(width() * height()), Rgb{0, 0, 0}) {}

Rgb PixelTerminal::pixel(int x, int y) const {
  const Image* top = nullptr;
  for (const auto& [id, image] : images_) {
    if (x < image.x || y < image.y || x >= image.x + image.width || y >= image.y + image.height)
      continue;
    if (!top || image.z > top->z || (image.z == top->z && image.order > top->order)) top = &image;
  }
  if (top) return top->pixels[static_cast<std::size_t>((y - top->y) * top->width + (x - top->x))];
  return layer_[static_cast<std::size_t>(y * width() + x)];
}

void PixelTerminal::feed(std::string_view bytes) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    if (bytes[at] != '\x1b') {
      ++at;  // text is not what this terminal is for
      continue;
    }
    const char kind = at + 1 < bytes.size() ? bytes[at + 1] : '\0';
    if (kind == '[') {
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

void PixelTerminal::kitty(std::string_view body) {
  const std::size_t semicolon = body.find(';');
  const std::string_view keyText = body.substr(0, semicolon);
  const std::string_view data =
      semicolon == std::string_view::npos ? std::string_view{} : body.substr(semicolon + 1);
  if (!pendingKeys_.empty()) {
    // A later chunk: only m= in its keys.
    pendingData_ += data;
    if (keysOf(keyText)["m"] == "1") return;
  } else {
    pendingKeys_ = std::string(keyText);
    pendingData_ = std::string(data);
    if (keysOf(keyText)["m"] == "1") return;
  }
  const std::map<std::string, std::string> keys = keysOf(pendingKeys_);
  const std::string all = pendingData_;
  pendingKeys_.clear();
  pendingData_.clear();
  const std::string action = keys.count("a") ? keys.at("a") : "t";
  if (action == "d") {
    const std::string what = keys.count("d") ? keys.at("d") : "a";
    if (what == "A" || what == "a")
      images_.clear();
    else
      images_.erase(static_cast<unsigned>(number(keys, "i")));
    return;
  }
  if (action != "T" || keys.at("f") != "24" || keys.at("o") != "z" || keys.at("C") != "1") {
    faults_.push_back("unexpected kitty keys " + std::string(pendingKeys_));
    return;
  }
  Image image;
  image.width = number(keys, "s");
  image.height = number(keys, "v");
  image.x = (column_ - 1) * size_.cellWidth + number(keys, "X");
  image.y = (row_ - 1) * size_.cellHeight + number(keys, "Y");
  image.z = number(keys, "z");
  image.order = ++shown_;
  const std::vector<std::uint8_t> packed = unbase64(all);
  std::vector<unsigned char> rgb(static_cast<std::size_t>(image.width * image.height * 3));
  uLongf size = static_cast<uLongf>(rgb.size());
  if (uncompress(rgb.data(), &size, packed.data(), static_cast<uLong>(packed.size())) != Z_OK ||
      size != rgb.size()) {
    faults_.push_back("kitty image data does not inflate to its size");
    return;
  }
  for (std::size_t i = 0; i < rgb.size(); i += 3)
    image.pixels.push_back(Rgb{rgb[i], rgb[i + 1], rgb[i + 2]});
  images_[static_cast<unsigned>(number(keys, "i"))] = std::move(image);
}

void PixelTerminal::sixel(std::string_view body) {
  const std::size_t q = body.find('q');
  if (body.substr(0, q) != "0;1;0")
    faults_.push_back("sixel parameters " + std::string(body.substr(0, q)));
  std::size_t at = q + 1;
  const auto read = [&] {
    int n = 0;
    while (at < body.size() && body[at] >= '0' && body[at] <= '9')
      n = n * 10 + (body[at++] - '0');
    return n;
  };
  std::map<int, Rgb> registers;
  const int left = (column_ - 1) * size_.cellWidth, top = (row_ - 1) * size_.cellHeight;
  int x = 0, band = 0, colour = 0, rasterHeight = 0;
  const auto percent = [](int p) { return static_cast<std::uint8_t>((p * 255 + 50) / 100); };
  while (at < body.size()) {
    const char c = body[at++];
    if (c == '"') {
      read(), ++at, read(), ++at, read(), ++at;
      rasterHeight = read();
    } else if (c == '#') {
      colour = read();
      if (at < body.size() && body[at] == ';') {
        ++at, read(), ++at;
        const int r = read();
        ++at;
        const int g = read();
        ++at;
        registers[colour] = Rgb{percent(r), percent(g), percent(read())};
      }
    } else if (c == '$') {
      x = 0;
    } else if (c == '-') {
      x = 0;
      ++band;
    } else {
      int count = 1;
      char sixelChar = c;
      if (c == '!') {
        count = read();
        sixelChar = body[at++];
      }
      for (int i = 0; i < count; ++i, ++x)
        for (int bit = 0; bit < 6; ++bit) {
          if (((sixelChar - 63) >> bit & 1) == 0) continue;
          const int px = left + x, py = top + band * 6 + bit;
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

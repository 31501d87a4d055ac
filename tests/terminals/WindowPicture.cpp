/*
 * Photographs an X window by piping xwd into ImageMagick's convert, either to a PNG file or to a
 * PPM on standard output that is parsed into RGB bytes. Failure comes back as nullopt or false.
 */
#include "tests/terminals/WindowPicture.hpp"

#include <cctype>
#include <cstdlib>

#include "tests/terminals/ChildProcesses.hpp"

namespace meriskad::testing {

std::optional<RgbPicture> readPpm(const std::string& bytes) {
  // The header's four words, each after blanks and "#" comments (ImageMagick writes the
  // window's name as one), then one blank before the pixels.
  std::size_t at = 0;
  // Calls share `at` and leave it on the blank ending the word; an empty word means the bytes ran
  // out.
  const auto word = [&]() -> std::string {
    for (;;) {
      while (at < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[at])))
        ++at;
      if (at >= bytes.size() || bytes[at] != '#') break;
      at = bytes.find('\n', at);
      if (at == std::string::npos) return {};
    }
    const std::size_t start = at;
    while (at < bytes.size() && !std::isspace(static_cast<unsigned char>(bytes[at])))
      ++at;
    return bytes.substr(start, at - start);
  };
  // Declarators initialise left to right, so the words are read in header order.
  const std::string magic = word(), width = word(), height = word(), maxval = word();
  if (magic != "P6" || maxval != "255" || width.empty() || height.empty()) return std::nullopt;
  RgbPicture picture{std::atoi(width.c_str()), std::atoi(height.c_str()), {}};
  // Skips exactly one blank, since a pixel byte may itself equal a blank. For "P6\n2 1\n255\n",
  // `at` is 10, pixels start at 11 and 6 bytes must follow.
  const std::size_t offset = at + 1;
  const std::size_t size =
      3 * static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height);
  if (picture.width <= 0 || picture.height <= 0 || bytes.size() < offset + size)
    return std::nullopt;
  picture.bytes.assign(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                       bytes.begin() + static_cast<std::ptrdiff_t>(offset + size));
  return picture;
}

std::optional<RgbPicture> photographWindow(const std::string& display,
                                           const std::string& windowId) {
  // The id arrives as the script's $0, so the shell never parses it as code.
  const CommandResult shot = runCommand(
      {"sh", "-c", "xwd -silent -nobdrs -id \"$0\" | convert xwd:- -depth 8 ppm:-", windowId},
      {"DISPLAY=" + display});
  if (shot.status != 0) return std::nullopt;
  return readPpm(shot.output);
}

bool saveWindowPng(const std::string& display, const std::string& windowId,
                   const std::string& path) {
  // The "png:" prefix fixes the format whatever the path's extension.
  return runCommand({"sh", "-c", "xwd -silent -nobdrs -id \"$0\" | convert xwd:- \"$1\"", windowId,
                     "png:" + path},
                    {"DISPLAY=" + display})
             .status == 0;
}

}  // namespace meriskad::testing

#pragma once
// SAUCE records built field by field, for tests that need a file with one.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace meriskad::testing {

struct SauceFields {
  std::string title = "Harbour Lights";
  std::string author = "tester";
  std::string group = "test group";
  std::string date = "19960810";
  std::uint32_t fileSize = 0;
  std::uint8_t dataType = 1;  // character
  std::uint8_t fileType = 1;  // ANSi
  std::uint16_t width = 80;
  std::uint16_t height = 25;
  std::uint8_t flags = 0;
  std::string fontName = "IBM VGA";
  std::vector<std::string> comments;
  char padding = ' ';  // what fills the text fields after their text
  // The comment count written in the record; -1 writes comments.size().
  int commentCount = -1;
};

inline void appendField(std::string& out, std::string_view text, std::size_t size, char pad) {
  out.append(text.substr(0, size));
  out.append(size - std::min(size, text.size()), pad);
}

inline void appendLittleEndian(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i)
    out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// The comment block (when there are comments) and the 128-byte record, as they end a file.
inline std::string sauceBlock(const SauceFields& f) {
  std::string out;
  if (!f.comments.empty()) {
    out.append("COMNT");
    for (const std::string& line : f.comments)
      appendField(out, line, 64, ' ');
  }
  out.append("SAUCE00");
  appendField(out, f.title, 35, f.padding);
  appendField(out, f.author, 20, f.padding);
  appendField(out, f.group, 20, f.padding);
  appendField(out, f.date, 8, ' ');
  appendLittleEndian(out, f.fileSize, 4);
  out.push_back(static_cast<char>(f.dataType));
  out.push_back(static_cast<char>(f.fileType));
  appendLittleEndian(out, f.width, 2);
  appendLittleEndian(out, f.height, 2);
  appendLittleEndian(out, 0, 4);  // TInfo3, TInfo4
  const int count = f.commentCount < 0 ? static_cast<int>(f.comments.size()) : f.commentCount;
  out.push_back(static_cast<char>(count));
  out.push_back(static_cast<char>(f.flags));
  appendField(out, f.fontName, 22, '\0');
  return out;
}

}  // namespace meriskad::testing

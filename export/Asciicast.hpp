#pragma once
// Recordings in asciinema's asciicast v2 format: a JSON header line, then one
// [seconds, "o", text] line for each write to the terminal.

#include <chrono>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace meriskad {

// `text` as a JSON string, quotes included. Bytes that are not UTF-8 become U+FFFD,
// since a JSON string holds characters, not bytes.
std::string jsonString(std::string_view text);

struct AsciicastHeader {
  int width = 80;
  int height = 25;
  std::optional<std::int64_t> timestamp;  // seconds since 1970
  std::optional<std::string> title;       // UTF-8
};

class AsciicastWriter {
 public:
  // Writes the header line at once.
  AsciicastWriter(std::ostream& out, const AsciicastHeader& header);
  ~AsciicastWriter();
  AsciicastWriter(const AsciicastWriter&) = delete;
  AsciicastWriter& operator=(const AsciicastWriter&) = delete;

  // One output event `elapsed` after the start. A UTF-8 character cut at the end of
  // `bytes` waits for the rest in the next event, so no character is ever split.
  void output(std::chrono::nanoseconds elapsed, std::string_view bytes);
  // Writes out what is waiting for the rest of a character, and flushes.
  void finish();

 private:
  void writeEvent(std::chrono::nanoseconds elapsed, std::string_view text);

  std::ostream& out_;
  std::string pending_;
  std::chrono::nanoseconds last_{0};
  bool finished_ = false;
};

}  // namespace meriskad

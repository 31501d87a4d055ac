#include "title/TitleSequence.hpp"

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "console/Cp437.hpp"

namespace meriskad {
namespace {

using namespace std::chrono_literals;

// The chunks are written as UTF-8 with the real glyphs so they read like the
// picture; ␛ stands for ESC, and ☼ is code page 437's own glyph for the byte 15.
inline constexpr char32_t kEscapeSymbol = U'␛';

template <std::size_t N>
struct Utf8Literal {
  std::array<char, N> text{};
  consteval Utf8Literal(const char (&literal)[N]) { std::copy_n(literal, N, text.begin()); }
  consteval std::size_t size() const { return N - 1; }  // without the closing NUL
};

struct DecodedCharacter {
  char32_t value;
  std::size_t length;
};

constexpr DecodedCharacter decodeUtf8(const char* text, std::size_t size, std::size_t at) {
  const auto lead = static_cast<std::uint8_t>(text[at]);
  const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  if (at + length > size) throw "truncated UTF-8 sequence";
  auto value = static_cast<char32_t>(length == 1 ? lead : lead & (0x7F >> length));
  for (std::size_t i = 1; i < length; ++i) {
    value = (value << 6) | static_cast<char32_t>(static_cast<std::uint8_t>(text[at + i]) & 0x3F);
  }
  return {value, length};
}

constexpr char cp437Byte(char32_t character) {
  if (character == kEscapeSymbol) return 27;
  // Control characters have no glyph in the table, so a stray CR, LF or raw
  // ESC in a literal fails to compile rather than reaching the console.
  const int byte = cp437FromUnicode(character);
  if (byte < 0) throw "character outside code page 437";
  return static_cast<char>(byte);
}

template <Utf8Literal literal>
consteval std::size_t cp437Length() {
  std::size_t count = 0;
  for (std::size_t at = 0; at < literal.size(); ++count) {
    at += decodeUtf8(literal.text.data(), literal.size(), at).length;
  }
  return count;
}

template <Utf8Literal literal>
inline constexpr auto kCp437Chunk = [] {
  std::array<char, cp437Length<literal>()> bytes{};
  std::size_t out = 0;
  for (std::size_t at = 0; at < literal.size(); ++out) {
    const DecodedCharacter c = decodeUtf8(literal.text.data(), literal.size(), at);
    bytes[out] = cp437Byte(c.value);
    at += c.length;
  }
  return bytes;
}();

// `bytes` is the chunk's length written down beside it: a check of the
// transcription, since one wrong glyph or digit almost always changes it.
template <Utf8Literal literal, std::size_t bytes>
consteval TitleStep step(Seconds pause) {
  static_assert(kCp437Chunk<literal>.size() == bytes, "chunk length differs from its byte count");
  return {std::string_view(kCp437Chunk<literal>.data(), bytes), pause};
}

inline constexpr Seconds kNoPause = Seconds::zero();

}  // namespace

// clang-format off
constexpr TitleSequence kTitleSequence = {
    // Steps 1-10: the computer and its keyboard, one chain joined by save/restore.
    step<"␛[2J"
          "␛[2;15H␛[0;1;34;40m____________________________________________________"
          "␛[3;14H/␛[51C/│"
          "␛[4;13H/␛[51C/␛[C│"
          "␛[5;12H/␛[51C/␛[2C│"
          "␛[6;11H┌────────────␛[s",
         150>(kNoPause),
    step<"␛[u────────────────────────────────────────┐␛[2C│"
          "␛[7;11H│␛[C╔════════════════════════════╗␛[21C│␛[2C│"
          "␛[8;11H│␛[C║␛[28C║␛[2C␛[0;37m┌───────────────┐␛[s",
         150>(kNoPause),
    step<"␛[u␛[2C␛[1;34m│␛[2C│"
          "␛[9;11H│␛[C║␛[28C║␛[2C␛[0;37m│␛[2C␛[1;30m════╬╬════␛[3C␛[0;37m│␛[2C␛[1;34m│␛[2C│"
          "␛[10;11H│␛[C║␛[28C║␛[2C␛[0;37m└───────────────┘␛[s",
         150>(kNoPause),
    step<"␛[u␛[2C␛[1;34m│␛[2C│"
          "␛[11;11H│␛[C║␛[28C║␛[2C␛[0;37m┌───────────────┐␛[2C␛[1;34m│␛[2C│"
          "␛[12;11H│␛[C║␛[28C║␛[2C␛[0;37m│␛[2C␛[1;30m════╬╬════␛[3C␛[0;37m␛[s",
         150>(kNoPause),
    step<"␛[u│␛[2C␛[1;34m│␛[2C│"
          "␛[13;11H│␛[C║␛[28C║␛[2C␛[0;37m└───────────────┘␛[2C␛[1;34m│␛[2C│"
          "␛[14;11H│␛[C║␛[28C║␛[21C│␛[2C│"
          "␛[15;11H│␛[C║␛[28C║␛[21C│␛[2C│␛[s",
         148>(kNoPause),
    step<"␛[u"
          "␛[16;11H│␛[C║␛[28C║␛[21C│␛[2C/"
          "␛[17;11H│␛[C╚════════════════════════════╝␛[4C␛[0;34m║║║║║║║║║║║║║║␛[3C␛[1;34m│␛[C/"
          "␛[18;10H/╘═════════════════════␛[s",
         150>(kNoPause),
    step<"␛[u═══════════════════════════════╛/"
          "␛[19;9H/␛[0;36m╔╗╔╗␛[C╔╗╔╗╔╗╔╗╔╗╔╗╔╗╔╗╔╗╔╗╔╗╔╗╔╗╔╗╔╗╔╗╔╗╔╗╔╗␛[2C╔╗╔╗╔╗╔╗␛[C␛[1;34m/"
          "␛[20;8H/␛[0;36m╔╗╔╗␛[C╔╗╔╗╔╗␛[s",
         150>(kNoPause),
    step<"␛[u╔╗╔╗╔╗╔╗╔╗╔╗╔╗╔╗╔╗╔╗╔╗╔╗╔╗╔╗╔╗╔═╗␛[C╔╗╔╗╔╗╔╗␛[C␛[1;34m/"
          "␛[21;7H/␛[0;36m╔╗╔╗␛[2C╔═╗╔╗╔╗╔╗╔╗╔╗╔╗╔╗╔╗╔╗╔╗╔╗╔╗╔╗╔╗╔╗╔╗╔╗␛[2C╔╗╔╗╔╗╔╗␛[C␛[1;34m/␛[s",
         144>(kNoPause),
    step<"␛[u"
          "␛[22;6H/␛[0;36m╔╗╔╗␛[2C╔╗␛[2C╔═══════════════════════════════╗␛[3C╔══╗␛[C╔╗␛[C␛[1;34m/"
          "␛[23;5H/══════════════════════════════════════════════════␛[s",
         150>(kNoPause),
    // Step 10 ends the keyboard and writes the prompt with its blinking cursor.
    step<"␛[u════/"
          "␛[16;15H␛[37mA:\\>␛[5;37m_",
         33>(1.5s),
    // Steps 11-28: each letter typed after the prompt while its key cap goes down
    // and, after the pause, comes back up.
    step<"␛[20;16H␛[0;36m__"
          "␛[16;19H␛[1;37mM␛[5;37m_",
         41>(0.5s),
    step<"␛[20;16H␛[0;36m╔╗",
         17>(0.3s),
    step<"␛[21;37H__"
          "␛[16;20H␛[1;37mE␛[5;37m_",
         34>(0.5s),
    step<"␛[21;37H␛[0;36m╔╗",
         17>(0.3s),
    step<"␛[s",
         3>(kNoPause),
    step<"␛[u"
          "␛[20;18H__"
          "␛[16;21H␛[1;37mR␛[5;37m_",
         37>(0.5s),
    step<"␛[20;18H␛[0;36m╔╗",
         17>(0.3s),
    step<"␛[19;43H__"
          "␛[16;22H␛[1;37mI␛[5;37m_",
         34>(0.5s),
    step<"␛[19;43H␛[0;36m╔╗",
         17>(0.3s),
    step<"␛[20;44H__"
          "␛[16;23H␛[1;37mS␛[5;37m_",
         34>(0.5s),
    step<"␛[20;44H␛[s",
         11>(kNoPause),
    step<"␛[u␛[0;36m╔╗",
         12>(0.3s),
    step<"␛[19;45H__"
          "␛[16;24H␛[1;37mK␛[5;37m_",
         34>(0.5s),
    step<"␛[19;45H␛[0;36m╔╗␛[s",
         20>(0.3s),
    step<"␛[u␛[2D╔␛[1D__"
          "␛[16;25H␛[1;37mA␛[5;37m_",
         38>(0.5s),
    step<"␛[19;45H␛[0;36m╔╗",
         17>(0.3s),
    step<"␛[20;42H__"
          "␛[16;26H␛[1;37mD␛[s",
         29>(kNoPause),
    step<"␛[u␛[5;37m_",
         11>(0.5s),
    // Steps 29-32: Enter pressed, the drive light on, the screen turning grey.
    step<"␛[20;42H␛[0;36m╔╗␛[6C___"
          "␛[9;59H␛[31m ␛[D☼"
          "␛[16;15H             "
          "␛[8;14H␛[47m                            "
          "␛[9;14H                      ␛[40m␛[s",
         139>(kNoPause),
    step<"␛[u␛[47m      "
          "␛[10;14H                            "
          "␛[11;14H                            "
          "␛[12;14H                            "
          "␛[13;14H            ␛[40m␛[s",
         150>(kNoPause),
    step<"␛[u␛[47m                "
          "␛[14;14H                            "
          "␛[15;14H                            "
          "␛[16;14H                            "
          "␛[20;50H␛[40m␛[s",
         148>(kNoPause),
    step<"␛[u␛[36;40m╔═╗",
         14>(0.3s),
    // Steps 33-36: the title window on the grey screen; the light goes out.
    step<"␛[9;16H␛[44m╒══════════════════════╕␛[1;30;47m▄"
          "␛[10;16H␛[0;36;44m│                      │␛[1;30m█"
          "␛[11;16H␛[0;36;44m│            ␛[40m␛[s",
         136>(kNoPause),
    step<"␛[u␛[44m          │␛[1;30m█"
          "␛[12;16H␛[0;36;44m│                      │␛[1;30m█"
          "␛[13;16H␛[0;36;44m│                      │␛[1;30m█"
          "␛[14;16H␛[40m␛[s",
         143>(kNoPause),
    step<"␛[u␛[0;36;44m╘══════════════════════╛␛[1;30m█"
          "␛[15;17H␛[47m▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀"
          "␛[10;20H␛[35;44mM E R I S K A D"
          "␛[11;22H␛[31mVersion 1.00␛[40m␛[s",
         146>(kNoPause),
    step<"␛[u␛[44m"
          "␛[13;18H␛[33mANSI Viewing Program"
          "␛[16;16H␛[0;31;47mBy: Jorn (Tamrik) Vask"
          "␛[9;59H␛[40m ␛[0m",
         98>(kNoPause),
};
// clang-format on

static_assert(std::all_of(kTitleSequence.begin(), kTitleSequence.end(), [](const TitleStep& s) {
  return s.chunk.size() >= 3 && s.chunk.size() <= 150 &&
         s.chunk.find_first_of("\r\n") == std::string_view::npos;
}));

}  // namespace meriskad

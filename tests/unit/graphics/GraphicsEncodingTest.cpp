/*
 * Checks the bytes that carry pictures to a terminal by taking them apart again and comparing the
 * pixels with the image that went in. Sixel output is replayed into a map of pixels and colour
 * registers. Kitty output is split into its escapes, and the joined data is then unpacked through
 * base64 and zlib into RGB. Both small decoders understand just the forms checked here, not the
 * whole protocols. Base64, enlarging and cropping are tested directly.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <map>
#include <string>
#include <vector>

#include "graphics/Base64.hpp"
#include "graphics/IndexedImage.hpp"
#include "graphics/KittyGraphics.hpp"
#include "graphics/Sixel.hpp"
#include "tests/support/Unbase64.hpp"

namespace meriskad {
namespace {

// Converts each char to an unsigned byte, so \xff arrives as 255 even where char is signed.
std::vector<std::uint8_t> bytesOf(std::string_view text) {
  return {text.begin(), text.end()};
}

TEST(Base64, EncodesWithPadding) {
  // Lengths that leave 1, 2 and 0 bytes over give two, one and no padding signs. The bytes FF FE
  // split into 63, 63 and 56, which brings in the slash that the plain words do not reach.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"", ""},        {"f", "Zg=="},          {"fo", "Zm8="},
      {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"}, {"\xff\xfe", "//4="}};
  for (const auto& [plain, encoded] : cases)
    EXPECT_EQ(base64(bytesOf(plain)), encoded) << plain;
}

// A picture with some structure: stripes and a diagonal, in five colours.
IndexedImage testImage(int width, int height) {
  IndexedImage image(width, height);
  // Stripes 3 pixels wide give runs to repeat, and their shift every 7 rows does not line up with
  // sixel's bands of 6. Colours are 1 to 4, with 15 on the diagonal; 0 does not occur.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image.at(x, y) = static_cast<std::uint8_t>(x == y ? 15 : (x / 3 + y / 7) % 4 + 1);
  return image;
}

TEST(IndexedImage, EnlargesEachPixelIntoABlockAndCropsARectangle) {
  const IndexedImage image = testImage(5, 4);
  const IndexedImage big = enlarged(image, 3, 2);
  ASSERT_EQ(big.width, 15);
  ASSERT_EQ(big.height, 8);
  for (int y = 0; y < big.height; ++y)
    for (int x = 0; x < big.width; ++x)
      ASSERT_EQ(big.at(x, y), image.at(x / 3, y / 2)) << x << "," << y;
  // Left 1, top 2, then 3 wide and 2 high: the part's last pixel (2, 1) is the image's (3, 3), on
  // the diagonal.
  const IndexedImage part = cropped(image, 1, 2, 3, 2);
  EXPECT_EQ(part.at(0, 0), image.at(1, 2));
  EXPECT_EQ(part.at(2, 1), image.at(3, 3));
}

// Undoes the sixel encoding far enough to check it: raster size, colour registers, every
// pixel's register, and no pixel set outside the raster.
struct DecodedSixel {
  int width = 0, height = 0;
  // Holds percentages from 0 to 100 as sent, not the usual 0 to 255.
  std::map<int, Rgb> registers;
  std::map<std::pair<int, int>, int> pixels;
};

DecodedSixel decodeSixel(std::string_view bytes) {
  DecodedSixel out;
  EXPECT_EQ(bytes.substr(0, 8), "\x1bP0;1;0q");
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\x1b\\");
  bytes = bytes.substr(8, bytes.size() - 10);
  std::size_t at = 0;
  // Stops on the first byte that is not a digit without consuming it, so callers step over each
  // separator themselves. Without digits it returns 0.
  const auto number = [&] {
    int n = 0;
    while (at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9')
      n = n * 10 + (bytes[at++] - '0');
    return n;
  };
  int x = 0, band = 0, colour = 0;
  while (at < bytes.size()) {
    const char c = bytes[at++];
    if (c == '"') {
      // The first two numbers are the pixel's aspect ratio and are passed over; width and height
      // follow.
      number(), ++at, number(), ++at;
      out.width = number(), ++at;
      out.height = number();
    } else if (c == '#') {
      colour = number();
      // A register number alone selects the colour; with a semicolon it also defines it, and the 2
      // stands for RGB in percent.
      if (at < bytes.size() && bytes[at] == ';') {
        ++at;
        EXPECT_EQ(number(), 2);
        ++at;
        const int r = number();
        ++at;
        const int g = number();
        ++at;
        const int b = number();
        out.registers[colour] = Rgb{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                                    static_cast<std::uint8_t>(b)};
      }
    } else if (c == '$') {
      // Back to the left edge of the same band, so that another colour can fill its own pixels in
      // the same six rows.
      x = 0;
    } else if (c == '-') {
      x = 0;
      ++band;
    } else {
      int count = 1;
      char sixel = c;
      if (c == '!') {
        count = number();
        sixel = bytes[at++];
      }
      // A sixel is 63 plus six bits, the lowest being the top row: '~' is 126, all six set. A byte
      // that is no known command ends up here too and fails.
      EXPECT_TRUE(sixel >= 63 && sixel <= 126) << int(sixel);
      for (int i = 0; i < count; ++i, ++x)
        for (int bit = 0; bit < 6; ++bit)
          if ((sixel - 63) >> bit & 1) {
            const auto place = std::make_pair(x, band * 6 + bit);
            EXPECT_EQ(out.pixels.count(place), 0u) << "set twice: " << x << "," << place.second;
            out.pixels[place] = colour;
          }
    }
  }
  return out;
}

TEST(Sixel, EveryPixelIsSetOnceInItsColourAndNothingOutsideTheRaster) {
  // 13 rows: the last band is only one row high.
  const IndexedImage image = testImage(37, 13);
  const ColourTable vga;
  const DecodedSixel decoded = decodeSixel(sixelImage(image, vga));
  EXPECT_EQ(decoded.width, 37);
  EXPECT_EQ(decoded.height, 13);
  // Together with the lookups below this rules out pixels beyond the raster: if all 481 places
  // inside are found and there are 481 in total, none is left over.
  EXPECT_EQ(decoded.pixels.size(), 37u * 13u);
  for (int y = 0; y < 13; ++y)
    for (int x = 0; x < 37; ++x) {
      const auto found = decoded.pixels.find({x, y});
      ASSERT_NE(found, decoded.pixels.end()) << x << "," << y;
      EXPECT_EQ(found->second, image.at(x, y)) << x << "," << y;
    }
  // Registers only for the colours used, in percent: the VGA blue is 0,0,AA.
  EXPECT_EQ(decoded.registers.size(), 5u);
  const Rgb blue = decoded.registers.at(1);
  // 170 of 255 is 66.7 percent, so the encoder has to round and not cut off.
  EXPECT_EQ(blue.b, 67);  // 0xAA of 255
  EXPECT_EQ(decoded.registers.at(15).r, 100);
}

TEST(Sixel, LongRunsAreRepeated) {
  IndexedImage flat(200, 6);
  const std::string bytes = sixelImage(flat, ColourTable{});
  EXPECT_NE(bytes.find("#0!200~"), std::string::npos) << bytes;
  EXPECT_LT(bytes.size(), 60u);
}

// Parses kitty's escapes back: the keys of the first and every chunk's data joined.
struct DecodedKitty {
  std::string firstKeys;
  std::string data;
  std::vector<std::string> moreFlags;
  std::size_t longestChunk = 0;
};

DecodedKitty splitKitty(std::string_view bytes) {
  DecodedKitty out;
  while (!bytes.empty()) {
    EXPECT_EQ(bytes.substr(0, 3), "\x1b_G");
    // Keys are separated by commas and base64 contains neither a semicolon nor an escape, so the
    // first of each found belongs to this chunk.
    const std::size_t semicolon = bytes.find(';');
    const std::size_t end = bytes.find("\x1b\\");
    const std::string keys(bytes.substr(3, semicolon - 3));
    if (out.firstKeys.empty()) out.firstKeys = keys;
    const std::size_t m = keys.find("m=");
    // Stays empty when the escape has no m key, as for an image sent in one piece.
    out.moreFlags.push_back(m == std::string::npos ? "" : keys.substr(m, 3));
    out.data += bytes.substr(semicolon + 1, end - semicolon - 1);
    out.longestChunk = std::max(out.longestChunk, end - semicolon - 1);
    bytes = bytes.substr(end + 2);
  }
  return out;
}

TEST(KittyGraphics, SendsTheImageAsCompressedRgbInChunksOfAtMost4096) {
  // Noisy enough not to compress into one chunk.
  IndexedImage image(320, 200);
  std::uint32_t seed = 7;
  for (auto& pixel : image.pixels) {
    // A fixed seed gives the same noise on every run; unsigned overflow simply wraps.
    seed = seed * 1103515245 + 12345;
    pixel = static_cast<std::uint8_t>(seed >> 16 & 15);
  }
  const ColourTable vga;
  const DecodedKitty sent = splitKitty(
      kittyShowImage(image, vga, KittyPlacement{.imageId = 7, .xOffset = 3, .zIndex = 2}));
  EXPECT_EQ(sent.firstKeys.substr(0, 40), "a=T,f=24,o=z,q=2,C=1,s=320,v=200,i=7,X=3");
  EXPECT_NE(sent.firstKeys.find("z=2"), std::string::npos);
  EXPECT_EQ(sent.firstKeys.find("Y="), std::string::npos);
  ASSERT_GT(sent.moreFlags.size(), 2u);
  EXPECT_LE(sent.longestChunk, 4096u);
  // Writing i + 1 on the left leaves out the last chunk, whose flag must be 0 to end the transfer.
  for (std::size_t i = 0; i + 1 < sent.moreFlags.size(); ++i)
    EXPECT_EQ(sent.moreFlags[i], "m=1") << i;
  EXPECT_EQ(sent.moreFlags.back(), "m=0");

  const std::vector<std::uint8_t> packed = testing::unbase64(sent.data);
  std::vector<std::uint8_t> rgb(320 * 200 * 3);
  // zlib reads the buffer's capacity from size and writes back the unpacked length, so it has to
  // be set before the call and compared after it.
  uLongf size = static_cast<uLongf>(rgb.size());
  ASSERT_EQ(uncompress(rgb.data(), &size, packed.data(), static_cast<uLong>(packed.size())), Z_OK);
  ASSERT_EQ(size, rgb.size());
  for (std::size_t i = 0; i < image.pixels.size(); ++i) {
    const Rgb want = vga.rgb(image.pixels[i]);
    ASSERT_EQ(rgb[i * 3], want.r) << i;
    ASSERT_EQ(rgb[i * 3 + 1], want.g) << i;
    ASSERT_EQ(rgb[i * 3 + 2], want.b) << i;
  }
}

// Patches a replay sends again are packed once and their bytes kept: the same pixels in
// other colours are other bytes.
TEST(KittyGraphics, APatchSentAgainOrInOtherColoursShowsItsOwnPixels) {
  IndexedImage patch(8, 16);
  for (std::size_t i = 0; i < patch.pixels.size(); ++i)
    patch.pixels[i] = static_cast<std::uint8_t>(i % 3);
  const ColourTable vga;
  const std::vector<Rgb> own = {{10, 20, 30}, {200, 100, 50}, {1, 2, 3}};
  const ColourTable art(own);
  // Alternating the tables makes rounds three and four resend patches already packed. Bytes kept
  // by pixels alone would show the wrong colours from round two on.
  for (const ColourTable* colours : {&vga, &art, &vga, &art}) {
    const DecodedKitty sent = splitKitty(kittyEditImage(1, 8, 16, patch, *colours));
    EXPECT_EQ(sent.firstKeys, "a=f,r=1,f=24,o=z,q=2,i=1,s=8,v=16,x=8,y=16");
    const std::vector<std::uint8_t> packed = testing::unbase64(sent.data);
    std::vector<std::uint8_t> rgb(8 * 16 * 3);
    uLongf size = static_cast<uLongf>(rgb.size());
    ASSERT_EQ(uncompress(rgb.data(), &size, packed.data(), static_cast<uLong>(packed.size())),
              Z_OK);
    ASSERT_EQ(size, rgb.size());
    for (std::size_t i = 0; i < patch.pixels.size(); ++i) {
      const Rgb want = colours->rgb(patch.pixels[i]);
      ASSERT_EQ((Rgb{rgb[i * 3], rgb[i * 3 + 1], rgb[i * 3 + 2]}), want) << i;
    }
  }
}

TEST(KittyGraphics, ASmallImageIsOneEscape) {
  const DecodedKitty sent = splitKitty(kittyShowImage(IndexedImage(8, 16), ColourTable{}, {}));
  EXPECT_EQ(sent.moreFlags, std::vector<std::string>{""});
}

TEST(KittyGraphics, TheQueryReplyIsReadAmongOtherAnswers) {
  // The OK counts even after another answer; an error for the same id, or no graphics reply, does
  // not.
  EXPECT_TRUE(kittyQueryReplyOk("\x1b[?62;4c\x1b_Gi=31;OK\x1b\\"));
  EXPECT_FALSE(kittyQueryReplyOk("\x1b_Gi=31;ENOTSUPPORTED:x\x1b\\"));
  EXPECT_FALSE(kittyQueryReplyOk("\x1b[?62;4c"));
}

}  // namespace
}  // namespace meriskad

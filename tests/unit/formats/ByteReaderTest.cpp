/*
 * Checks that a ByteReader fed by a source function gives the same values, positions and errors as
 * one over the same bytes in memory. `dribble` plays the file, limiting how much each call
 * delivers, and `counting` makes bytes whose misplacement shows. The tests compare single reads,
 * then a source that runs dry early, then whole pictures through `readImage`.
 */
#include "formats/ByteReader.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "formats/ArtFormat.hpp"
#include "formats/ImageReaders.hpp"
#include "tests/unit/formats/FormatFixtures.hpp"

namespace meriskad {
namespace {

using namespace fixtures;

// Hands over `bytes` at most `piece` bytes a call, as a file read a little at a time does.
ByteReader::Source dribble(const std::string& bytes, std::size_t piece) {
  // The lambda holds `bytes` by reference, so the string must outlive the reader. `at` keeps its
  // place between calls, and once all is handed over the count is 0.
  return [&bytes, piece, at = std::size_t{0}](char* into, std::size_t capacity) mutable {
    const std::size_t count = std::min({piece, capacity, bytes.size() - at});
    std::memcpy(into, bytes.data() + at, count);
    at += count;
    return count;
  };
}

std::string counting(std::size_t size) {
  std::string bytes(size, '\0');
  // The `i / 256` term keeps blocks 256 apart from being alike: byte 0 is 0 and byte 256 is 1, so
  // a refill off by 256 is noticed.
  for (std::size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<char>(i * 7 + i / 256);
  return bytes;
}

TEST(ByteReader, ASourceReadsLikeTheSameBytesInMemoryAcrossItsRefills) {
  // Longer than the reader's buffer, with a take longer than it too.
  const std::string bytes = counting(200'000);
  for (const std::size_t piece : {std::size_t{1}, std::size_t{5}, std::size_t{1} << 20}) {
    ByteReader source(dribble(bytes, piece), bytes.size());
    ByteReader memory(bytes);
    SCOPED_TRACE("pieces of " + std::to_string(piece));
    EXPECT_EQ(source.byte(), memory.byte());
    EXPECT_EQ(source.take(65'000), memory.take(65'000));
    EXPECT_EQ(source.littleEndian16(), memory.littleEndian16());
    EXPECT_EQ(source.take(70'000), memory.take(70'000));
    source.skip(50'000);
    memory.skip(50'000);
    // The reads so far cover 185,007 of the 200,000 bytes, leaving 14,993 for the last take.
    EXPECT_EQ(source.bigEndian32(), memory.bigEndian32());
    EXPECT_EQ(source.position(), memory.position());
    EXPECT_EQ(source.left(), memory.left());
    EXPECT_EQ(source.take(source.left()), memory.take(memory.left()));
    EXPECT_TRUE(source.atEnd());
    EXPECT_THROW(source.byte(), FormatError);
  }
}

TEST(ByteReader, ASourceThatEndsBeforeItsLengthEndsTooSoon) {
  const std::string bytes = counting(100);
  ByteReader shrunk(dribble(bytes, 7), 150);
  EXPECT_EQ(shrunk.take(100), bytes);
  // What is left follows the declared length of 150, not what the source can still give.
  EXPECT_EQ(shrunk.left(), 50u);
  EXPECT_THROW(shrunk.byte(), FormatError);
  ByteReader cut(dribble(bytes, 7), 150);
  EXPECT_THROW(cut.take(120), FormatError);
}

// Each image format read from a file a byte at a time gives the picture read from memory.
TEST(ByteReader, EveryImageFormatReadsTheSameFromASource) {
  const RawPicture picture = samplePicture(8, 3);
  struct Case {
    ArtFormat format;
    std::string bytes;
  };
  const Case cases[] = {
      {ArtFormat::binaryText, binBytes(picture)},
      {ArtFormat::xBin, xbinFile(picture, XBinOptions::plain().packed())},
      {ArtFormat::artWorx, adfFile(samplePicture(80, 2), vgaPalette())},
      {ArtFormat::iceDraw, idfFile(picture, vgaPalette())},
      {ArtFormat::tundraDraw, TundraWriter().text("ab").at(1, 2).text("Z").bytes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(nameOf(c.format)));
    // BIN bytes carry no width, so it must be the sample's 8.
    const ImageSettings settings{8, false};
    const TextImage fromMemory = readImage(c.format, c.bytes, settings);
    ByteReader source(dribble(c.bytes, 1), c.bytes.size());
    const TextImage fromSource = readImage(c.format, source, settings);
    EXPECT_EQ(fromSource.width, fromMemory.width);
    EXPECT_EQ(fromSource.height, fromMemory.height);
    EXPECT_EQ(fromSource.cells, fromMemory.cells);
    EXPECT_EQ(fromSource.palette, fromMemory.palette);
    EXPECT_EQ(fromSource.font, fromMemory.font);
  }
}

}  // namespace
}  // namespace meriskad

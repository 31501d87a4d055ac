// The replay as an animated GIF, read back by giflib's own reader: the first frame whole
// and each after it only what changed, frames no closer than 20 ms with the changes
// between them grouped, the finished picture held, blinking cells taking turns, the
// zoom, and what a player shows after each frame matching the canvas.

#include "export/ReplayAnimation.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/FontFixtures.hpp"
#include "tests/support/GifImage.hpp"
#include "tests/support/TempFiles.hpp"

namespace meriskad {
namespace {

using std::chrono::milliseconds;
using testing::FixtureGlyph;
using testing::GifImage;

// Two-row glyphs: 'A' with ink at both ends of its first row and between them on its
// second, a full block, and a blank space.
const Cp437Glyphs& tinyGlyphs() {
  static const std::string bytes = testing::psf2Font(
      8, 2,
      {FixtureGlyph{{0x81, 0x7E}, {U'A'}, {}}, FixtureGlyph{{0xFF, 0xFF}, {U'\u2588'}, {}},
       FixtureGlyph{{0x00, 0x00}, {U' '}, {}}});
  static const PsfFont font =
      PsfFont::parse({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
  static const Cp437Glyphs glyphs(font);
  return glyphs;
}

constexpr Cell kInk{'A', 14, 1, false};

// An animation written into memory, read back when it is finished.
class Recording {
 public:
  explicit Recording(AnimatedRows rows, PictureStyle style = {}, AnimationTiming timing = {})
      : file_(std::tmpfile(), &std::fclose),
        rows_(rows),
        style_(style),
        animation_(file_.get(), rows, tinyGlyphs(), style, ColourTable{}, 16, timing) {}

  ReplayAnimation& animation() { return animation_; }

  GifImage finish(Nanoseconds at, const Canvas& canvas) {
    animation_.finish(at, canvas);
    std::optional<GifImage> gif = GifImage::decode(testing::contentsFromStart(file_.get()));
    EXPECT_TRUE(gif) << "giflib cannot read it";
    return gif ? *gif : GifImage{};
  }

  // The canvas's rows drawn as a still picture, in RGB.
  std::vector<Rgb> still(const Canvas& canvas, BlinkPhase phase = BlinkPhase::glyphShown) const {
    std::vector<Canvas::Row> copies;
    for (int row = rows_.first; row < rows_.first + rows_.count; ++row)
      copies.push_back(canvas.row(row));
    std::vector<std::span<const Cell>> cells;
    for (const Canvas::Row& copy : copies)
      cells.push_back(std::span<const Cell>(copy).first(static_cast<std::size_t>(rows_.columns)));
    const CellPicture picture(CellGrid(rows_.columns, std::move(cells)), tinyGlyphs(),
                              style_.spacing, phase);
    const ScaledPicture scaled(picture, style_.scale);
    std::vector<Rgb> rgb;
    std::vector<std::uint8_t> row(static_cast<std::size_t>(scaled.width()));
    for (int y = 0; y < scaled.height(); ++y) {
      scaled.drawRow(y, row);
      for (const std::uint8_t number : row)
        rgb.push_back(kVgaPalette[number]);
    }
    return rgb;
  }

 private:
  std::unique_ptr<std::FILE, decltype(&std::fclose)> file_;
  AnimatedRows rows_;
  PictureStyle style_;
  ReplayAnimation animation_;
};

TEST(ReplayAnimation, TheFirstFrameIsWholeAndEachAfterItOnlyWhatChanged) {
  Canvas canvas;
  Recording recording({1, 2, 4});
  canvas.screenRow(1)[0] = kInk;
  recording.animation().show(milliseconds(0), canvas);
  canvas.screenRow(2)[2] = kInk;
  recording.animation().show(milliseconds(30), canvas);
  const GifImage gif = recording.finish(milliseconds(50), canvas);

  EXPECT_EQ(gif.width(), 32);
  EXPECT_EQ(gif.height(), 4);
  EXPECT_TRUE(gif.loopsForever());
  ASSERT_EQ(gif.frames().size(), 2U);
  const GifImage::Frame& whole = gif.frames()[0];
  EXPECT_EQ((std::vector{whole.left, whole.top, whole.width, whole.height}),
            (std::vector{0, 0, 32, 4}));
  EXPECT_EQ(whole.transparent, -1);
  EXPECT_EQ(whole.delay, 3);
  // The 'A' in row 2, column 3: every pixel of its cell differs from the black around it.
  const GifImage::Frame& change = gif.frames()[1];
  EXPECT_EQ((std::vector{change.left, change.top, change.width, change.height}),
            (std::vector{16, 2, 8, 2}));
  EXPECT_EQ(change.transparent, 16);
  EXPECT_EQ(change.disposal, 1);  // left in place for the next to draw over
  // The finished picture is held four seconds from the replay's end.
  EXPECT_EQ(change.delay, 402);
  EXPECT_EQ(gif.shownAfter(1), recording.still(canvas));
}

TEST(ReplayAnimation, PixelsThatStayTheSameAreTransparentAndCutAway) {
  Canvas canvas;
  Recording recording({1, 1, 4});
  canvas.screenRow(1)[1] = {0xDB, 4, 0, false};
  recording.animation().show(milliseconds(0), canvas);
  // The block turns into an 'A' of the same red: only the pixels the 'A' leaves out change.
  canvas.screenRow(1)[1] = {'A', 4, 0, false};
  recording.animation().show(milliseconds(20), canvas);
  // A colour change that shows nowhere (a blank's ink) makes no frame at all.
  canvas.screenRow(1)[3].foreground = 12;
  recording.animation().show(milliseconds(40), canvas);
  const GifImage gif = recording.finish(milliseconds(60), canvas);
  ASSERT_EQ(gif.frames().size(), 2U);
  const GifImage::Frame& change = gif.frames()[1];
  // Row 0 keeps its two end pixels; row 1 loses them: the changed pixels span 9 to 14.
  EXPECT_EQ((std::vector{change.left, change.top, change.width, change.height}),
            (std::vector{8, 0, 8, 2}));
  EXPECT_EQ(gif.shownAfter(1), recording.still(canvas));
}

// The replay's characters a pace apart, one cell each: frames no closer than 20 ms on the
// animation's clock, so at 4 ms a character five go into each; at 20.5 ms each has its own.
TEST(ReplayAnimation, CharactersAreGroupedSoNoDelayIsUnderTwentyMilliseconds) {
  struct Case {
    Nanoseconds pace;
    double speed;
    std::size_t frames;
    int firstDelay;
  };
  for (const Case& c :
       {Case{milliseconds(4), 1.0, 21, 2},  // the first, 19 of 5, the last 4
        Case{std::chrono::microseconds(20500), 1.0, 100, 2}, Case{milliseconds(40), 1.0, 100, 4},
        Case{milliseconds(40), 4.0, 51, 2},  // 10 ms each: two to a frame
        Case{milliseconds(8), 2.0, 21, 2}}) {
    SCOPED_TRACE(std::to_string(c.pace.count()) + " ns, speed " + std::to_string(c.speed));
    Canvas canvas;
    AnimationTiming timing;
    timing.speed = c.speed;
    Recording recording({1, 5, 20}, {}, timing);
    for (int n = 0; n < 100; ++n) {
      canvas.screenRow(n / 20 + 1)[static_cast<std::size_t>(n % 20)] = kInk;
      recording.animation().show(n * c.pace, canvas);
    }
    const Nanoseconds end = 100 * c.pace;
    const GifImage gif = recording.finish(end, canvas);
    ASSERT_EQ(gif.frames().size(), c.frames);
    EXPECT_EQ(gif.frames()[0].delay, c.firstDelay);
    for (const GifImage::Frame& frame : gif.frames())
      EXPECT_GE(frame.delay, 2);
    // The replay's time on the animation's clock, in hundredths, then the four-second hold.
    const double replayed = std::chrono::duration<double, std::centi>(end).count() / c.speed;
    EXPECT_EQ(gif.totalDelay(), static_cast<int>(std::lround(replayed)) + 400);
    EXPECT_EQ(gif.shownAfter(static_cast<int>(gif.frames().size()) - 1), recording.still(canvas));
  }
}

TEST(ReplayAnimation, NothingNewMakesNoFrameAndTheFrameBeforeLastsLonger) {
  Canvas canvas;
  Recording recording({1, 1, 4});
  canvas.screenRow(1)[0] = kInk;
  for (int n = 0; n < 50; ++n)
    recording.animation().show(n * milliseconds(30), canvas);
  canvas.screenRow(1)[1] = kInk;
  recording.animation().show(milliseconds(1500), canvas);
  const GifImage gif = recording.finish(milliseconds(1510), canvas);
  ASSERT_EQ(gif.frames().size(), 2U);
  EXPECT_EQ(gif.frames()[0].delay, 150);
  // The replay ended 10 ms after the last change, and the hold counts from there.
  EXPECT_EQ(gif.frames()[1].delay, 401);
}

// Rows scrolled up the canvas, then a clear that takes them away: rows the canvas lost are
// blank again in the animation, as they are in the finished picture.
TEST(ReplayAnimation, RowsAClearTookAwayTurnBlank) {
  Canvas canvas;
  Recording recording({1, 27, 4});
  recording.animation().show(milliseconds(0), canvas);
  for (int n = 0; n < 27; ++n) {
    canvas.screenRow(25)[0] = kInk;
    canvas.scrollUp(Cell{});
    recording.animation().show(milliseconds(20) * (n + 1), canvas);
  }
  ASSERT_EQ(canvas.rows(), 52);
  canvas.clear(Cell{});
  canvas.screenRow(1)[3] = kInk;
  recording.animation().show(milliseconds(600), canvas);
  for (int n = 0; n < 2; ++n)
    canvas.scrollUp(Cell{});
  const GifImage gif = recording.finish(milliseconds(700), canvas);
  EXPECT_EQ(gif.shownAfter(static_cast<int>(gif.frames().size()) - 1), recording.still(canvas));
}

// Without iCE colours a blinking cell's glyph comes and goes about 1.9 times a second,
// through the replay and the hold; without blinking cells the hold is one frame.
TEST(ReplayAnimation, BlinkingCellsTakeTurnsAtTheVgaRate) {
  Canvas canvas;
  Recording recording({1, 1, 4});
  canvas.screenRow(1)[0] = {'A', 15, 4, true};
  recording.animation().show(milliseconds(0), canvas);
  for (int n = 1; n <= 50; ++n)
    recording.animation().show(n * milliseconds(10), canvas);
  const GifImage gif = recording.finish(milliseconds(500), canvas);
  // Turns at 267, 533, ... 4267 ms: 16 of them after the first frame.
  ASSERT_EQ(gif.frames().size(), 17U);
  for (std::size_t i = 1; i < gif.frames().size(); ++i) {
    const GifImage::Frame& turn = gif.frames()[i];
    EXPECT_EQ((std::vector{turn.left, turn.width}), (std::vector{0, 8})) << i;
    if (i + 1 < gif.frames().size()) {
      EXPECT_NEAR(turn.delay, 27, 1) << i;
    }
  }
  EXPECT_EQ(gif.totalDelay(), 450);
  EXPECT_EQ(gif.shownAfter(0), recording.still(canvas, BlinkPhase::glyphShown));
  EXPECT_EQ(gif.shownAfter(1), recording.still(canvas, BlinkPhase::glyphHidden));
  EXPECT_EQ(gif.shownAfter(2), recording.still(canvas, BlinkPhase::glyphShown));

  Canvas still;
  Recording steady({1, 1, 4});
  still.screenRow(1)[0] = {'A', 15, 12, false};  // iCE: a bright background, no blink
  steady.animation().show(milliseconds(0), still);
  const GifImage held = steady.finish(milliseconds(500), still);
  ASSERT_EQ(held.frames().size(), 1U);
  EXPECT_EQ(held.frames()[0].delay, 450);
}

TEST(ReplayAnimation, ZoomedAndStretchedAsTheStillPicture) {
  Canvas canvas;
  PictureStyle style{CellSpacing::nineDots, PictureScale{3, true}};
  Recording recording({1, 5, 2}, style);
  recording.animation().show(milliseconds(0), canvas);
  canvas.screenRow(3)[1] = kInk;
  canvas.screenRow(5)[0] = {0xDB, 2, 0, false};
  recording.animation().show(milliseconds(40), canvas);
  const GifImage gif = recording.finish(milliseconds(60), canvas);
  EXPECT_EQ(gif.width(), 2 * 9 * 3);
  EXPECT_EQ(gif.height(), 36);  // 10 rows of pixels, three times, and a fifth more
  EXPECT_EQ(gif.shownAfter(static_cast<int>(gif.frames().size()) - 1), recording.still(canvas));
}

TEST(ReplayAnimation, APictureTooLargeForAGifIsAFailure) {
  const std::unique_ptr<std::FILE, decltype(&std::fclose)> file(std::tmpfile(), &std::fclose);
  const auto make = [&](AnimatedRows rows, PictureScale scale) {
    ReplayAnimation(file.get(), rows, tinyGlyphs(), {CellSpacing::fontWidth, scale}, ColourTable{},
                    16);
  };
  EXPECT_NO_THROW(make({1, 32767, 1}, {}));
  EXPECT_THROW(make({1, 32768, 1}, {}), GifFailure);  // 65536 rows of pixels
  EXPECT_THROW(make({1, 25, 255}, {PictureScale{33, false}}), GifFailure);
}

TEST(ReplayAnimation, AFileThatCannotBeWrittenIsAFailure) {
  const std::unique_ptr<std::FILE, decltype(&std::fclose)> full(std::fopen("/dev/full", "wb"),
                                                                &std::fclose);
  ASSERT_TRUE(full);
  Canvas canvas;
  EXPECT_THROW(
      {
        ReplayAnimation animation(full.get(), {1, 25, 80}, tinyGlyphs(), {}, ColourTable{}, 16);
        animation.show(milliseconds(0), canvas);
        animation.finish(milliseconds(10), canvas);
      },
      GifFailure);
}

}  // namespace
}  // namespace meriskad

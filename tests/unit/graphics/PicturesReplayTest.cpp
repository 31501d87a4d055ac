// Tall corpus pieces replayed whole through the console as pictures, into the model
// picture terminal: what it shows at the end is what a fresh picture of the last frame
// shows, every pixel, however many scrolls and edits came between.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "art/ArtLoader.hpp"
#include "console/Console.hpp"
#include "export/PictureFont.hpp"
#include "graphics/PixelRenderer.hpp"
#include "screens/ArtReplay.hpp"
#include "screens/PaceValue.hpp"
#include "tests/support/PixelTerminal.hpp"
#include "tests/support/SimulatedPlatform.hpp"

namespace meriskad {
namespace {

namespace fs = std::filesystem;
using testing::PixelTerminal;

// The renderer's frames, the last one kept to draw afresh.
class KeptPictures : public FramePictures {
 public:
  explicit KeptPictures(PixelRenderer& renderer) : renderer_(renderer) {}
  void resize(TerminalSize size) override { renderer_.resize(size); }
  void invalidate() override { renderer_.invalidate(); }
  void setColours(const ColourTable& colours) override { renderer_.setColours(colours); }
  // The arguments are kept before they are forwarded, so the test can later hand a second renderer
  // the same final frame, cursor and visibility. The count goes up on each call, even if the
  // renderer adds nothing to `out`.
  void render(const ScreenCells& frame, Position cursor, bool visible, std::string& out) override {
    last = frame;
    cursor_ = cursor;
    visible_ = visible;
    ++frames;
    renderer_.render(frame, cursor, visible, out);
  }
  std::string enterSequence() const override { return renderer_.enterSequence(); }
  std::string leaveSequence() const override { return renderer_.leaveSequence(); }

  ScreenCells last;
  Position cursor_{1, 1};
  bool visible_ = false;
  int frames = 0;

 private:
  // Borrowed, not owned: the renderer has to outlive this wrapper.
  PixelRenderer& renderer_;
};

// Reads in binary so that no byte of the art is translated. A file that can't be opened gives an
// empty string, which is why the test checks that the path exists first.
std::string artOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // 0x1A is the DOS end-of-file mark; it and whatever follows are cut off, so trailing data is not
  // replayed as art.
  if (const auto end = bytes.find('\x1a'); end != std::string::npos) bytes.resize(end);
  return bytes;
}

struct Piece {
  const char* file;
  GraphicsProtocol protocol;
  TerminalPixels cells;
};

class PicturesReplay : public ::testing::TestWithParam<Piece> {};

// The output of the entire replay goes to one model terminal and a single drawing of the last
// frame to another; then the two are compared.
TEST_P(PicturesReplay, EndsShowingExactlyAFreshPictureOfTheLastFrame) {
  const Piece& piece = GetParam();
  const fs::path path = fs::path(MERISKAD_CORPUS_DIR) / piece.file;
  if (!fs::exists(path)) GTEST_SKIP() << "no " << path;
  static const Cp437Glyphs glyphs = loadPictureGlyphs(std::nullopt);
  const TerminalPixels cells = piece.cells;
  testing::SimulatedPlatform platform;
  // The order here is rows, columns, then pixel width and height: 80x25 cells of 10x20 give {25,
  // 80, 800, 500}.
  platform.setTerminalSize(
      {cells.rows, cells.columns, cells.columns * cells.cellWidth, cells.rows * cells.cellHeight});
  Console console(platform);
  PixelRenderer renderer(piece.protocol, glyphs, {}, cells);
  KeptPictures pictures(renderer);
  console.showAsPictures(pictures);
  const RecordTable table = splitIntoRecords(artOf(path));
  PaceValue pace = PaceValue::withSteps(1);
  ASSERT_EQ(replayArt(console, table, pace), PassOutcome::completed);
  console.waitForKeyUntil(console.now());
  // Without a good number of frames, the comparison below would say little about incremental
  // drawing.
  ASSERT_GT(pictures.frames, 10);

  PixelTerminal replayed(cells);
  replayed.feed(platform.output());
  ASSERT_TRUE(replayed.faults().empty()) << replayed.faults().front();
  // This renderer has drawn nothing yet, so it has no earlier picture to build on. It takes the
  // same protocol, glyphs and cell sizes, so both sides round colours and scale alike.
  PixelRenderer fresh(piece.protocol, glyphs, {}, cells);
  std::string whole = fresh.enterSequence();
  fresh.render(pictures.last, pictures.cursor_, pictures.visible_, whole);
  PixelTerminal wanted(cells);
  wanted.feed(whole);
  int wrong = 0;
  // Margins are compared too. Every differing pixel is counted, but only the first three are
  // reported, with their console cell: in a picture 400 high with its top at 50, y 70 gives 20 *
  // 25 / 400 + 1, row 2.
  for (int y = 0; y < wanted.height(); ++y)
    for (int x = 0; x < wanted.width(); ++x)
      if (!(replayed.pixel(x, y) == wanted.pixel(x, y)) && ++wrong <= 3)
        ADD_FAILURE() << "pixel " << x << "," << y << ": cell row "
                      << (y - fresh.layout().top) * 25 / fresh.layout().height + 1 << " column "
                      << (x - fresh.layout().left) * 80 / fresh.layout().width + 1;
  EXPECT_EQ(wrong, 0);
  // Matching pixels alone would not show that scrolls were copied inside the one image, as sending
  // everything again would match too.
  if (piece.protocol == GraphicsProtocol::kitty) {
    EXPECT_EQ(replayed.kittyImages(), 1u);
    EXPECT_NE(platform.output().find("\x1b_Ga=c,"), std::string::npos) << "no scroll was moved";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Corpus, PicturesReplay,
    // Small pieces that scroll a few hundred lines: at the console's own scale, at twice
    // it, and in sixel, which draws every scroll again.
    ::testing::Values(Piece{"LO-LES4.ANS", GraphicsProtocol::kitty, {80, 25, 10, 20}},
                      Piece{"md-lof1.ans", GraphicsProtocol::kitty, {80, 25, 16, 32}},
                      Piece{"rad-love.ans", GraphicsProtocol::sixel, {80, 25, 10, 20}}),
    [](const ::testing::TestParamInfo<Piece>& param) {
      // GoogleTest accepts only letters, digits and underscores here, and names must be unique:
      // "LO-LES4.ANS" becomes "LO_LES4_kitty".
      std::string name = param.param.file;
      name = name.substr(0, name.find('.'));
      for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return name + (param.param.protocol == GraphicsProtocol::kitty ? "_kitty" : "_sixel");
    });

}  // namespace
}  // namespace meriskad

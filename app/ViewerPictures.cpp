/*
 * Settles whether frames go out as pictures and sets up the renderer that draws them. picturesFor
 * resolves the request, has findOutTerminal question the terminal, and loads the font only once a
 * protocol is chosen; a null result means text. The pictures then last for the run, and fitTo has
 * to be called for each piece before its replay, since the cell width can change with the art.
 */
#include "app/ViewerPictures.hpp"

#include <cstdlib>
#include <ostream>
#include <string_view>

#include "export/PictureFont.hpp"
#include "export/PsfFont.hpp"

namespace meriskad {
namespace {

// The device attributes end the answers: the offset past their final 'c', 0 until then.
std::size_t answersEnd(std::string_view replies) {
  // The last introducer counts, so earlier replies are passed over. "\x1b[?62;4c" has its 'c' at
  // offset 7 and gives 8; with the 'c' still to come, or another byte ending the digits, the
  // result is 0.
  const std::size_t start = replies.rfind("\x1b[?");
  if (start == std::string_view::npos) return 0;
  const std::size_t end = replies.find_first_not_of("0123456789;", start + 3);
  return end != std::string_view::npos && replies[end] == 'c' ? end + 1 : 0;
}

}  // namespace

GraphicsRequest graphicsRequestOf(const Options& options) {
  if (options.graphics) return *options.graphics;
  const char* chosen = std::getenv("MERISKAD_GRAPHICS");
  // An unset variable and a name that is no choice both end as automatic.
  const std::optional<GraphicsRequest> named = chosen ? graphicsRequestNamed(chosen) : std::nullopt;
  return named.value_or(GraphicsRequest::automatic);
}

// Changes no terminal modes itself: reportTerminal enters raw mode around this call.
TerminalFindings findOutTerminal(GraphicsRequest request, Platform& platform) {
  TerminalFindings found;
  const TerminalProfile profile = platform.terminalProfile();
  // The Linux console shows no pictures, and would print kitty's question as text.
  if (request != GraphicsRequest::off && !profile.linuxConsole) {
    found.answers = readGraphicsAnswers(
        platform.askTerminal(kGraphicsQuestions, platform.now() + kAnswerWait, answersEnd));
    // Where the terminal keeps its size in pixels to itself, the window's from the kernel.
    const TerminalSize size = platform.terminalSize();
    // One missing dimension replaces both, so width and height come from the same source.
    if (found.answers.windowWidth <= 0 || found.answers.windowHeight <= 0) {
      found.answers.windowWidth = size.pixelWidth;
      found.answers.windowHeight = size.pixelHeight;
    }
  }
  // Reached even when nothing was asked, so that the choice is filled in on every path.
  found.choice = chooseGraphics(request, found.answers, profile.multiplexer);
  const TerminalSize size = platform.terminalSize();
  found.pixels = terminalPixels(found.answers, size.columns, size.rows);
  return found;
}

// The renderer is given the member glyphs_, not the parameter, which has been moved from by then.
// This relies on glyphs_ being declared before renderer_. A spacing of asRecorded starts at the
// font's width until fitTo sees a record.
ViewerPictures::ViewerPictures(Cp437Glyphs glyphs, GraphicsProtocol protocol, TerminalPixels pixels,
                               LetterSpacingChoice spacing, bool aspect, bool kittyFrames)
    : glyphs_(std::move(glyphs)),
      spacing_(spacing),
      aspect_(aspect),
      renderer_(protocol, glyphs_,
                PixelStyle{spacing == LetterSpacingChoice::nine ? CellSpacing::nineDots
                                                                : CellSpacing::fontWidth,
                           aspect},
                pixels, kittyFrames) {}

void ViewerPictures::fitTo(const ArtDetails& details) {
  const bool recordedNine =
      details.sauce && details.sauce->letterSpacing() == LetterSpacing::ninePixels;
  // The option outranks the record: art recorded with nine pixels gets nine dots under asRecorded,
  // but the font's width when eight was asked for. Art without a SAUCE record counts as not nine.
  const bool nine = spacing_ == LetterSpacingChoice::nine ||
                    (spacing_ == LetterSpacingChoice::asRecorded && recordedNine);
  renderer_.setStyle(PixelStyle{nine ? CellSpacing::nineDots : CellSpacing::fontWidth, aspect_});
}

std::unique_ptr<ViewerPictures> picturesFor(const Options& options, Platform& platform,
                                            std::ostream& notices) {
  const GraphicsRequest request = graphicsRequestOf(options);
  if (request == GraphicsRequest::off) return nullptr;
  const TerminalFindings found = findOutTerminal(request, platform);
  // The terminal is in raw mode: a line of its own needs its carriage return.
  if (!found.choice.protocol) {
    // Under automatic, text is an ordinary result and is not reported.
    if (request != GraphicsRequest::automatic)
      notices << "meriskad: " << found.choice.reason << "\r\n" << std::flush;
    return nullptr;
  }
  try {
    const std::optional<std::filesystem::path> font =
        options.fontFile ? std::optional<std::filesystem::path>(*options.fontFile) : std::nullopt;
    // The protocol is known to be set here, as its absence returned above. A FontFailure costs
    // only the pictures, and the run goes on as text; other exceptions reach the caller.
    return std::make_unique<ViewerPictures>(loadPictureGlyphs(font), *found.choice.protocol,
                                            found.pixels, options.letterSpacing, options.dosAspect,
                                            found.answers.kittyFrames);
  } catch (const FontFailure& failure) {
    notices << "meriskad: text, not pictures: " << failure.what() << "\r\n" << std::flush;
    return nullptr;
  }
}

}  // namespace meriskad

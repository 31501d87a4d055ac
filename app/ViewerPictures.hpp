#pragma once
// The pictures the viewer's frames go to where the terminal shows them: the terminal asked
// once at the start, the choice made from its answers and --graphics, the VGA font loaded.

#include <iosfwd>
#include <memory>
#include <optional>

#include "app/Options.hpp"
#include "art/ArtDetails.hpp"
#include "console/Platform.hpp"
#include "export/Cp437Glyphs.hpp"
#include "graphics/GraphicsChoice.hpp"
#include "graphics/PixelRenderer.hpp"

namespace meriskad {

// How long the terminal has to answer the questions: the device attributes that end them
// come back from any terminal in a few milliseconds, even over ssh.
inline constexpr Nanoseconds kAnswerWait = std::chrono::milliseconds(300);

// --graphics, else MERISKAD_GRAPHICS (when it names a choice), else auto.
[[nodiscard]] GraphicsRequest graphicsRequestOf(const Options& options);

// What the terminal answered, and what it means for the pictures. Asks nothing for
// --graphics=off.
struct TerminalFindings {
  GraphicsAnswers answers;
  GraphicsChoice choice;
  TerminalPixels pixels;
};
[[nodiscard]] TerminalFindings findOutTerminal(GraphicsRequest request, Platform& platform);

class ViewerPictures {
 public:
  ViewerPictures(Cp437Glyphs glyphs, GraphicsProtocol protocol, TerminalPixels pixels,
                 LetterSpacingChoice spacing = LetterSpacingChoice::asRecorded, bool aspect = false,
                 bool kittyFrames = true);
  // The renderer draws with the glyphs it holds.
  ViewerPictures(const ViewerPictures&) = delete;
  ViewerPictures& operator=(const ViewerPictures&) = delete;
  FramePictures& pictures() { return renderer_; }
  // Draws the cells as `details`' art asks (nine dots when its record says so) unless
  // --8px or --9px said otherwise, stretched to the DOS screen with --aspect.
  void fitTo(const ArtDetails& details);

 private:
  Cp437Glyphs glyphs_;
  LetterSpacingChoice spacing_;
  bool aspect_;
  PixelRenderer renderer_;
};

// The pictures for this run, or none for text. A protocol asked for by name that the
// terminal does not take, and a font that cannot be read, are told to `notices`.
[[nodiscard]] std::unique_ptr<ViewerPictures> picturesFor(const Options& options,
                                                          Platform& platform,
                                                          std::ostream& notices);

}  // namespace meriskad

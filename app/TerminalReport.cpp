/*
 * Takes the profile before raw mode and the terminal's size after it, with the questions of
 * findOutTerminal in between, and writes nothing until the modes are restored. The request and the
 * questions come from the same functions picturesFor uses, so the last line gives the choice, with
 * its reason, that the viewer would reach from the same answers.
 */
#include "app/TerminalReport.hpp"

#include <cstdlib>
#include <ostream>
#include <string>

#include "app/ViewerPictures.hpp"
#include "console/PrintableText.hpp"

namespace meriskad {
namespace {

const char* yesNo(bool value) {
  return value ? "yes" : "no";
}

// One missing dimension makes the pair useless, so 0 and 400 give "not told", while 9 and 16 give
// "9 x 16 pixels".
std::string pixels(int width, int height) {
  if (width <= 0 || height <= 0) return "not told";
  return std::to_string(width) + " x " + std::to_string(height) + " pixels";
}

}  // namespace

void reportTerminal(const Options& options, Platform& platform, std::ostream& out) {
  const TerminalProfile profile = platform.terminalProfile();
  platform.enterRawMode();
  // With graphics off or on the Linux console nothing is asked, and the answers printed below are
  // the defaults of GraphicsAnswers.
  const TerminalFindings found = findOutTerminal(graphicsRequestOf(options), platform);
  platform.restoreTerminalModes();
  const char* term = std::getenv("TERM");
  const TerminalSize size = platform.terminalSize();
  const TerminalAbilities& can = profile.abilities;
  // The environment is outside text, so TERM goes through printableText; a null pointer must be
  // replaced before it gets there.
  out << "TERM: " << printableText(term ? term : "(not set)") << "\n"
      << "Size: " << size.columns << " x " << size.rows << " cells\n"
      << "Colours: " << (profile.trueColour ? "24-bit" : "16") << "\n"
      << "Erase characters: " << yesNo(can.eraseCharacters) << "\n"
      << "Erase in the background colour: " << yesNo(can.backgroundColourErase) << "\n"
      << "Scrolling regions: " << yesNo(can.scrollRegions) << "\n"
      << "Reverse index: " << yesNo(can.reverseIndex) << "\n"
      << "Linux console: " << yesNo(profile.linuxConsole) << "\n"
      << "Inside tmux or screen: " << yesNo(profile.multiplexer) << "\n"
      << "Escape delay: "
      << std::chrono::duration_cast<std::chrono::milliseconds>(profile.escapeDelay).count()
      << " ms\n"
      << "Answered: " << yesNo(found.answers.answered) << "\n"
      << "Kitty graphics: " << yesNo(found.answers.kitty);
  // Frames edited in place, or each change an image of its own.
  if (found.answers.kitty)
    out << (found.answers.kittyFrames ? " (edits frames)" : " (whole images)");
  out << "\n"
      << "Sixel: " << yesNo(found.answers.sixel);
  // The count is added only when it is above zero: 256 registers end the line as "yes (256 colour
  // registers)".
  if (found.answers.sixel && found.answers.colourRegisters > 0)
    out << " (" << found.answers.colourRegisters << " colour registers)";
  out << "\n"
      << "Cell: " << pixels(found.pixels.cellWidth, found.pixels.cellHeight) << "\n"
      << "Window: " << pixels(found.answers.windowWidth, found.answers.windowHeight) << "\n"
      << "Pictures: " << found.choice.reason << "\n";
}

}  // namespace meriskad

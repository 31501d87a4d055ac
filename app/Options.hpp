#pragma once
// What one run of the viewer is asked to do: the settings the command line's options
// chose and the names that followed them. Every field's default is the plain
// `meriskad FILE`; a new option is one new field here and one row in CommandLine.cpp.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "console/IceColours.hpp"
#include "console/WireColours.hpp"
#include "formats/ArtFormat.hpp"
#include "graphics/GraphicsChoice.hpp"

namespace meriskad {

// --8px / --9px: the letter spacing of pictures.
enum class LetterSpacingChoice {
  asRecorded,  // 9 pixels when the SAUCE record asks for them, else 8
  eight,
  nine,
};

struct Options {
  // The words after the options, as given: joined with blanks they name one file.
  std::vector<std::string> names{};
  bool showTitle = true;
  // The pacing steps after each character at the first replay; none: the start value.
  std::optional<int> paceSteps{};
  ColourChoice colours = ColourChoice::automatic;
  // --ice / --no-ice: whether the blink attribute means a bright background.
  IceColours ice = IceColours::asRecorded;
  // --format: the art's format, whatever the file says of itself; none: as it says.
  std::optional<ArtFormat> format{};
  // --width: columns a row of BIN and TundraDraw art; 0: as the file says.
  int width = 0;
  // --info: print the file's SAUCE fields instead of viewing it.
  bool showInfo = false;
  // --json: with --info, one JSON object a line.
  bool json = false;
  // --dump: the whole picture as text on standard output; --plain: without colours.
  bool dump = false;
  bool plain = false;
  // --png=FILE: the whole picture as a PNG, drawn with the PSF font of --font=FILE.
  std::optional<std::string> pngFile{};
  std::optional<std::string> fontFile{};
  // --cast=FILE: the replay recorded as an asciicast.
  std::optional<std::string> castFile{};
  // --gif=FILE: the replay as an animated GIF, --speed times as fast as the replay.
  std::optional<std::string> gifFile{};
  double speed = 1.0;
  // How --png and --gif draw cells: --8px / --9px, --aspect (the DOS 4:3 stretch) and
  // --scale (each pixel this many times each way).
  LetterSpacingChoice letterSpacing = LetterSpacingChoice::asRecorded;
  bool dosAspect = false;
  int scale = 1;
  // -j / --jobs: pieces exported at once; none: one for each core. --force: every output
  // written again, even one newer than its art.
  std::optional<int> jobs{};
  bool force = false;

  // --graphics: the console as pictures where the terminal shows them; none: as
  // MERISKAD_GRAPHICS says, else auto.
  std::optional<GraphicsRequest> graphics{};
  // --terminal: print what was found of the terminal instead of viewing anything.
  bool showTerminal = false;

  // A playlist's end menus move on by themselves after this long.
  std::optional<std::chrono::seconds> slideshow{};
  // The playlist is a ring: N on the last entry goes to the first, P on the first to the
  // last, and a slideshow starts over instead of ending.
  bool loop = false;
  // A folder's playlist takes in the folders inside it.
  bool recursive = false;
  // --list: a playlist starts with its list instead of its first entry.
  bool list = false;
  // --instant: each piece drawn at once, straight to its end menu.
  bool instant = false;

  friend bool operator==(const Options&, const Options&) = default;
};

}  // namespace meriskad

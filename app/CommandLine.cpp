/*
 * Turns the program's arguments into a CommandLine and acts on it: prints the help or version
 * text, reports a usage error, or hands the options to the caller's view function. One constexpr
 * table describes the options; the parser looks words up in it and calls the matched row's setter,
 * and the help text is printed from the same rows. Setters check a value before storing it and
 * return an error text when it is wrong. The request field steers the reading: once it is no
 * longer view, no further word is read. Names are collected, and rules between options checked,
 * only after the options were read to their end.
 */
#include "app/CommandLine.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <iostream>
#include <string_view>

#include "app/ExitStatus.hpp"
#include "app/KeyTable.hpp"
#include "console/PrintableText.hpp"
#include "export/ScaledPicture.hpp"
#include "screens/ArtReplay.hpp"
#include "screens/PaceValue.hpp"

namespace meriskad {

namespace {

using namespace std::string_literals;

// Takes the whole text or nothing: from_chars stops at the first character that is not a digit, so
// "8x" leaves stop short of end and is refused. It also reports empty text and values too large
// for int as errors, and accepts neither blanks nor a leading plus. The dash test is there for
// "-0", which would otherwise come back as 0.
std::optional<int> wholeNumber(std::string_view text) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || stop != end || text.empty() || text.front() == '-')
    return std::nullopt;
  return value;
}

// The value comes from the user and goes through printableText before it reaches the terminal; the
// option name and the hint are the program's own text and are joined as they are.
std::string invalidValue(std::string_view value, std::string_view option, std::string_view hint) {
  return "invalid value '" + printableText(value) + "' for '--" + std::string(option) + "' (" +
         std::string(hint) + ")";
}

using Result = std::optional<std::string>;

// --help and --version: the command line asks for something other than a viewing.
template <CommandLine::Request request>
Result askFor(CommandLine& line, std::string_view) {
  // Changing the request is what ends the reading: OptionReader tests it after applying an option
  // and stops when it is no longer view.
  line.request = request;
  return std::nullopt;
}

// An option without a value that sets one of the options to a value of its own.
template <auto field, auto value>
Result setFlag(CommandLine& line, std::string_view) {
  // The field and the value are template arguments, so each table row gets a plain function that
  // fits OptionRule::apply. Rows that share a field, such as --ice and --no-ice, overwrite each
  // other, and the last one on the line wins.
  line.options.*field = value;
  return std::nullopt;
}

// Writes the same field as setBaud, so of --pace and --baud the later one decides. The hint spells
// the limits out and has to be changed together with the PaceValue constants.
Result setPace(CommandLine& line, std::string_view value) {
  const std::optional<int> steps = wholeNumber(value);
  if (!steps || *steps < PaceValue::kFewestSteps || *steps > PaceValue::kMostSteps)
    return invalidValue(value, "pace", "1 to 41 steps");
  line.options.paceSteps = *steps;
  return std::nullopt;
}

// Text that is not a number and a number that is not a listed rate both end as an empty steps, so
// one message covers the two. Only the resulting steps are stored; the rate itself is not kept.
Result setBaud(CommandLine& line, std::string_view value) {
  const std::optional<int> rate = wholeNumber(value);
  const std::optional<int> steps = rate ? paceStepsForBaud(*rate) : std::nullopt;
  if (!steps)
    return invalidValue(value, "baud",
                        "300, 1200, 2400, 9600, 14400, 19200, 28800, 38400, 57600 or 115200");
  line.options.paceSteps = *steps;
  return std::nullopt;
}

// The words are compared exactly, so "Auto" is refused. The accepted words also stand in the table
// row's values, which the completion offers, and in the hint below; a new choice belongs in all
// three.
Result setColours(CommandLine& line, std::string_view value) {
  if (value == "auto") {
    line.options.colours = ColourChoice::automatic;
  } else if (value == "16") {
    line.options.colours = ColourChoice::sixteen;
  } else if (value == "truecolor") {
    line.options.colours = ColourChoice::trueColour;
  } else if (value == "palette") {
    line.options.colours = ColourChoice::palette;
  } else {
    return invalidValue(value, "colors", "auto, 16, truecolor or palette");
  }
  return std::nullopt;
}

// Stores the optional itself, so a filled field means the option was given and an empty one that
// it was not.
Result setGraphics(CommandLine& line, std::string_view value) {
  const std::optional<GraphicsRequest> request = graphicsRequestNamed(value);
  if (!request) return invalidValue(value, "graphics", "auto, kitty, sixel or off");
  line.options.graphics = request;
  return std::nullopt;
}

// The hint comes from formatNames(), so the error lists the names from there, while the table row
// spells its own list for the help and the completion.
Result setFormat(CommandLine& line, std::string_view value) {
  const std::optional<ArtFormat> format = formatNamed(value);
  if (!format) return invalidValue(value, "format", std::string(formatNames()));
  line.options.format = format;
  return std::nullopt;
}

// The widest row a picture of the most cells can have, ten rows high.
constexpr int kMostColumns = static_cast<int>(kMaxImageCells / 10);

// The upper limit comes from the cell limit of a picture, and the error text computes its number
// from it. The option's help text has the number written out and does not follow a change.
Result setWidth(CommandLine& line, std::string_view value) {
  const std::optional<int> width = wholeNumber(value);
  if (!width || *width < 1 || *width > kMostColumns)
    return invalidValue(value, "width", "1 to " + std::to_string(kMostColumns) + " columns");
  line.options.width = *width;
  return std::nullopt;
}

// Used when the value is empty, which is how both "--slideshow" and "--slideshow=" arrive here.
constexpr int kDefaultSlideshowSeconds = 5;
// One day: 24 * 60 * 60 seconds.
constexpr int kLongestSlideshowSeconds = 86400;

// An empty value is replaced before wholeNumber sees it, since that would refuse it. A given "0"
// is still an error and does not mean the default.
Result startSlideshow(CommandLine& line, std::string_view value) {
  const std::optional<int> seconds = value.empty() ? kDefaultSlideshowSeconds : wholeNumber(value);
  if (!seconds || *seconds < 1 || *seconds > kLongestSlideshowSeconds)
    return invalidValue(value, "slideshow", "1 to 86400 seconds");
  line.options.slideshow = std::chrono::seconds(*seconds);
  return std::nullopt;
}

// A file to write or read: any name but an empty one.
Result setFile(std::optional<std::string>& file, std::string_view value, std::string_view option) {
  // The option name is passed in only for this message, which lets four options share the check. A
  // lone "-" passes as a name here; unpairedOption later counts it as standard output.
  if (value.empty()) return invalidValue(value, option, "a file name");
  file = std::string(value);
  return std::nullopt;
}

Result setPng(CommandLine& line, std::string_view value) {
  return setFile(line.options.pngFile, value, "png");
}

Result setFont(CommandLine& line, std::string_view value) {
  return setFile(line.options.fontFile, value, "font");
}

Result setCast(CommandLine& line, std::string_view value) {
  return setFile(line.options.castFile, value, "cast");
}

Result setGif(CommandLine& line, std::string_view value) {
  return setFile(line.options.gifFile, value, "gif");
}

// Both limits are themselves allowed values, and the error text in setSpeed repeats them in words.
constexpr double kSlowestSpeed = 0.01;
constexpr double kFastestSpeed = 10000;

// The fixed format knows no exponent: "1e3" stops at the 'e' and is refused, while "0.5" and "2"
// are read whole. The range test is written as a negated "inside" because from_chars accepts
// "nan", and every comparison with a NaN is false; asking "below or above" instead would let it
// through.
Result setSpeed(CommandLine& line, std::string_view value) {
  double factor = 0;
  const char* end = value.data() + value.size();
  const auto [stop, error] = std::from_chars(value.data(), end, factor, std::chars_format::fixed);
  if (error != std::errc() || stop != end || !(factor >= kSlowestSpeed && factor <= kFastestSpeed))
    return invalidValue(value, "speed", "a factor from 0.01 to 10000");
  line.options.speed = factor;
  return std::nullopt;
}

// The table row takes its highest value from the same constant, but the hint and the help text
// have 16 written out.
Result setScale(CommandLine& line, std::string_view value) {
  const std::optional<int> factor = wholeNumber(value);
  if (!factor || *factor < 1 || *factor > PictureScale::kLargestFactor)
    return invalidValue(value, "scale", "1 to 16");
  line.options.scale = *factor;
  return std::nullopt;
}

// Shared by the check in setJobs and by the table row; the error and help texts repeat the number.
constexpr int kMostJobs = 1024;

Result setJobs(CommandLine& line, std::string_view value) {
  const std::optional<int> jobs = wholeNumber(value);
  if (!jobs || *jobs < 1 || *jobs > kMostJobs) return invalidValue(value, "jobs", "1 to 1024");
  line.options.jobs = *jobs;
  return std::nullopt;
}

// The parser uses only the names, takes, valueName and apply of a row. The kind, values and range
// describe the value to the completion and are not enforced here, so the setter must check the
// same limits. In the same way endsTheLine stops nothing by itself; askFor does that by changing
// the request. A count whose highest minus lowest is 100 or more is not offered by the completion:
// --pace (41 - 1 = 40) is, --jobs (1024 - 1 = 1023) is not. Every row needs an apply, since it is
// called without a null check.
constexpr std::array kOptionRules{
    OptionRule{.longName = "help",
               .shortName = 'h',
               .endsTheLine = true,
               .help = "show this help and exit",
               .apply = askFor<CommandLine::Request::help>},
    OptionRule{.longName = "version",
               .shortName = 'V',
               .endsTheLine = true,
               .help = "show the version and exit",
               .apply = askFor<CommandLine::Request::version>},
    OptionRule{.longName = "no-title",
               .help = "skip the title and start with the art",
               .apply = setFlag<&Options::showTitle, false>},
    OptionRule{.longName = "pace",
               .takes = Takes::value,
               .valueName = "STEPS",
               .kind = ValueKind::count,
               .lowest = PaceValue::kFewestSteps,
               .highest = PaceValue::kMostSteps,
               .help = "pacing steps of 500 us after each character, 1 to 41\n"
                       "(default 8, about 250 characters a second)",
               .apply = setPace},
    OptionRule{.longName = "baud",
               .takes = Takes::value,
               .valueName = "RATE",
               .kind = ValueKind::choice,
               .values = "300 1200 2400 9600 14400 19200 28800 38400 57600 115200",
               .help = "the pace nearest to a modem of RATE baud: 300, 1200, 2400,\n"
                       "9600, 14400, 19200, 28800, 38400, 57600 or 115200",
               .apply = setBaud},
    OptionRule{.longName = "colors",
               .takes = Takes::value,
               .valueName = "WHEN",
               .kind = ValueKind::choice,
               .values = "auto 16 truecolor palette",
               .help = "auto (24-bit when COLORTERM or terminfo says so), 16,\n"
                       "truecolor, or palette (the terminal's 16 set to the VGA's\n"
                       "for the run)",
               .apply = setColours},
    OptionRule{.longName = "graphics",
               .takes = Takes::value,
               .valueName = "WHEN",
               .kind = ValueKind::choice,
               .values = "auto kitty sixel off",
               .help = "the console as pictures in the VGA font: auto (where the\n"
                       "terminal says it can: the default, or MERISKAD_GRAPHICS),\n"
                       "kitty, sixel, or off",
               .apply = setGraphics},
    OptionRule{.longName = "terminal",
               .help = "print what was found of the terminal and exit",
               .apply = setFlag<&Options::showTerminal, true>},
    OptionRule{.longName = "ice",
               .help = "show blinking as bright backgrounds (iCE colours)",
               .apply = setFlag<&Options::ice, IceColours::on>},
    OptionRule{.longName = "no-ice",
               .help = "show blinking as blinking, whatever the file says",
               .apply = setFlag<&Options::ice, IceColours::off>},
    OptionRule{.longName = "format",
               .takes = Takes::value,
               .valueName = "NAME",
               .kind = ValueKind::choice,
               .values = "ansi pcboard avatar utf8 bin xbin adf idf tnd",
               .help = "read the file as NAME: ansi, pcboard, avatar, utf8, bin,\n"
                       "xbin, adf, idf or tnd, whatever it says of itself",
               .apply = setFormat},
    OptionRule{.longName = "width",
               .takes = Takes::value,
               .valueName = "N",
               .kind = ValueKind::count,
               .lowest = 1,
               .highest = kMostColumns,
               .help = "columns a row of BIN and TundraDraw art, 1 to 100000\n"
                       "(BIN: 160 when its SAUCE record does not say)",
               .apply = setWidth},
    OptionRule{.longName = "info",
               .help = "print the file's SAUCE record instead of viewing it; of a\n"
                       "folder or pack, every piece's under a '==> NAME <==' line",
               .apply = setFlag<&Options::showInfo, true>},
    OptionRule{.longName = "json",
               .help = "with --info: one JSON object a line, a piece a line",
               .apply = setFlag<&Options::json, true>},
    OptionRule{.longName = "slideshow",
               .takes = Takes::optionalValue,
               .valueName = "SECONDS",
               .kind = ValueKind::count,
               .lowest = 1,
               .highest = kLongestSlideshowSeconds,
               .help = "move on by itself SECONDS (default 5, 1 to 86400) after\n"
                       "each replay, and end after the last",
               .apply = startSlideshow},
    OptionRule{.longName = "loop",
               .help = "after the last comes the first again (N, P, slideshow)",
               .apply = setFlag<&Options::loop, true>},
    OptionRule{.longName = "recursive",
               .help = "a folder's playlist takes in the folders inside it",
               .apply = setFlag<&Options::recursive, true>},
    OptionRule{.longName = "list",
               .help = "start a playlist with its list of pieces (F in the menus)",
               .apply = setFlag<&Options::list, true>},
    OptionRule{.longName = "instant",
               .help = "draw each piece at once and go straight to its end menu",
               .apply = setFlag<&Options::instant, true>},
    OptionRule{.longName = "dump",
               .help = "print the whole picture as text with colours (by --colors)",
               .apply = setFlag<&Options::dump, true>},
    OptionRule{.longName = "plain",
               .help = "with --dump: the text without colours",
               .apply = setFlag<&Options::plain, true>},
    OptionRule{.longName = "png",
               .takes = Takes::value,
               .valueName = "FILE",
               .kind = ValueKind::file,
               .help = "draw the whole picture into FILE as a PNG ('-': standard\n"
                       "output)",
               .apply = setPng},
    OptionRule{.longName = "font",
               .takes = Takes::value,
               .valueName = "FILE",
               .kind = ValueKind::file,
               .values = "psf psf.gz psfu psfu.gz",
               .help = "with --png or --gif: the PSF console font to draw with\n"
                       "(.psf or .psf.gz)",
               .apply = setFont},
    OptionRule{.longName = "cast",
               .takes = Takes::value,
               .valueName = "FILE",
               .kind = ValueKind::file,
               .help = "record the replay into FILE as an asciicast; without a\n"
                       "terminal, the replay is recorded at its pace in no time",
               .apply = setCast},
    OptionRule{.longName = "gif",
               .takes = Takes::value,
               .valueName = "FILE",
               .kind = ValueKind::file,
               .help = "write the replay into FILE as an animated GIF ('-':\n"
                       "standard output), at its pace, in no time",
               .apply = setGif},
    OptionRule{.longName = "speed",
               .takes = Takes::value,
               .valueName = "FACTOR",
               .kind = ValueKind::text,
               .help = "with --gif: the animation FACTOR times as fast (0.01 to\n"
                       "10000)",
               .apply = setSpeed},
    OptionRule{.longName = "8px",
               .help = "with --png, --gif or pictures: cells 8 pixels wide,\n"
                       "whatever the SAUCE record says",
               .apply = setFlag<&Options::letterSpacing, LetterSpacingChoice::eight>},
    OptionRule{.longName = "9px",
               .help = "with --png, --gif or pictures: cells 9 pixels wide, the\n"
                       "ninth column of line and block glyphs repeating the eighth",
               .apply = setFlag<&Options::letterSpacing, LetterSpacingChoice::nine>},
    OptionRule{.longName = "aspect",
               .help = "with --png, --gif or pictures: 400 rows of pixels\n"
                       "stretched to 480, as a VGA monitor showed them",
               .apply = setFlag<&Options::dosAspect, true>},
    OptionRule{.longName = "scale",
               .takes = Takes::value,
               .valueName = "N",
               .kind = ValueKind::count,
               .lowest = 1,
               .highest = PictureScale::kLargestFactor,
               .help = "with --png or --gif: each pixel N times each way (1 to 16)",
               .apply = setScale},
    OptionRule{.longName = "jobs",
               .shortName = 'j',
               .takes = Takes::value,
               .valueName = "N",
               .kind = ValueKind::count,
               .lowest = 1,
               .highest = kMostJobs,
               .help = "export (or --info) the pieces of a collection N at a time,\n"
                       "1 to 1024 (default: one for each core)",
               .apply = setJobs},
    OptionRule{.longName = "force",
               .help = "write every piece's outputs again, even those newer than\n"
                       "its art",
               .apply = setFlag<&Options::force, true>},
};

// Options that only mean something beside another.
std::optional<std::string> unpairedOption(const Options& options) {
  // The checks run on the finished options, so "--plain --dump" and "--dump --plain" are equally
  // good. The first rule broken gives the only message.
  if (options.plain && !options.dump) return "option '--plain' goes with '--dump'";
  // Tests whether the optionals hold a name, not what the name is.
  const bool picture = options.pngFile || options.gifFile;
  if (options.fontFile && !picture) return "option '--font' goes with '--png' or '--gif'";
  if (options.json && !options.showInfo) return "option '--json' goes with '--info'";
  // The speed is a plain number with no mark for "given", so it is compared with the value a fresh
  // Options starts with.
  if (options.speed != Options{}.speed && !options.gifFile)
    return "option '--speed' goes with '--gif'";
  // An optional without a value never equals "-", so outputs not asked for count as 0. "--dump
  // --png=-" gives 1 + 1 = 2 and is refused; "--dump --png=a.png" gives 1 and passes.
  const int toStandardOutput = (options.dump ? 1 : 0) + (options.pngFile == "-" ? 1 : 0) +
                               (options.gifFile == "-" ? 1 : 0) + (options.castFile == "-" ? 1 : 0);
  if (toStandardOutput > 1)
    return "only one of '--dump', '--png=-', '--gif=-' and '--cast=-' can write to standard "
           "output";
  return std::nullopt;
}

// Needs the full name: a shortened one such as "--vers" finds nothing. The pointer leads into the
// constant table and stays valid for the whole run.
const OptionRule* findLong(std::string_view name) {
  for (const OptionRule& rule : kOptionRules)
    if (rule.longName == name) return &rule;
  return nullptr;
}

const OptionRule* findShort(char name) {
  // Rows without a short name hold 0, so the first test keeps a zero byte in a word from matching
  // the first of them.
  for (const OptionRule& rule : kOptionRules)
    if (rule.shortName != 0 && rule.shortName == name) return &rule;
  return nullptr;
}

// Lets an error name the option in the form the user typed, "-j" or "--jobs".
std::string spelled(const OptionRule& rule, bool asShort) {
  return asShort ? "-"s + rule.shortName : "--"s + std::string(rule.longName);
}

// The column where --help's descriptions start, and the indent of the names before them.
constexpr std::size_t kHelpColumn = 22;
constexpr std::string_view kHelpIndent = "  ";

// "-h, --help", "    --pace=STEPS", "    --slideshow[=SECONDS]".
std::string optionLabel(const OptionRule& rule) {
  // The four blanks are as wide as "-h, ", which keeps the long names in one column whether or not
  // a short one stands before them.
  std::string label = rule.shortName != 0 ? "-"s + rule.shortName + ", " : "    "s;
  // Appended piece by piece: GCC 12 takes a literal joined to a string for an overrun at -O3.
  label += "--";
  label += rule.longName;
  if (rule.takes == Takes::value) {
    label += "=";
    label += rule.valueName;
  }
  // The brackets take in the '=' as well, because an optional value is read only when joined to
  // the option.
  if (rule.takes == Takes::optionalValue) {
    label += "[=";
    label += rule.valueName;
    label += "]";
  }
  return label;
}

// A name and its description, the description's lines all starting at kHelpColumn; a
// name too long for the gap gets a line of its own.
std::string helpEntry(const std::string& name, std::string_view description) {
  std::string entry = std::string(kHelpIndent) + name;
  // At least one blank has to fit between name and description. "--pace=STEPS" with its indents is
  // 18 characters long and gets 4 blanks; "--slideshow[=SECONDS]" comes to 27, so its description
  // starts on the next line.
  if (entry.size() + 1 > kHelpColumn) {
    entry += "\n" + std::string(kHelpColumn, ' ');
  } else {
    entry.append(kHelpColumn - entry.size(), ' ');
  }
  // Each line break is followed at once by the indent of the next line, so a description must not
  // end with '\n'; the final one is added below.
  for (const char c : description) {
    entry.push_back(c);
    if (c == '\n') entry.append(kHelpColumn, ' ');
  }
  return entry + "\n";
}

// Reads the options from words[next] on, leaving `next` at the first name.
class OptionReader {
 public:
  // Both arguments are kept as references, and values are passed on as views into the words, so
  // the vector must outlive the reader and stay unchanged while it reads.
  OptionReader(const std::vector<std::string>& words, CommandLine& line)
      : words_(words), line_(line) {}

  // False when a usage error or --help/--version ended the reading.
  bool readAll() {
    // With "--pace 8 art.ans", next_ goes to 1 for the option and to 2 when its value is taken;
    // "art.ans" has no dash, so reading ends there with 2 as the first name. If the options use up
    // all the words, next_ equals the size and there are no names.
    while (next_ < words_.size()) {
      const std::string_view word = words_[next_];
      if (word == "--") {
        // Steps over the "--" itself, so that it does not become the first name.
        ++next_;
        return true;
      }
      // A lone dash, and anything without a leading dash, is the first name.
      if (word.size() < 2 || word.front() != '-') return true;
      // Moves on before the option is read, because applyNextWord expects next_ to point at the
      // word after the option.
      ++next_;
      const bool ok = word[1] == '-' ? readLong(word.substr(2)) : readShorts(word.substr(1));
      // An option that was applied without error can still end the reading, as --help does, so the
      // request is tested as well as the result.
      if (!ok || line_.request != CommandLine::Request::view) return false;
    }
    return true;
  }

  // Tells where the names start only after readAll returned true; after false it is merely where
  // the reading stopped.
  std::size_t firstName() const { return next_; }

 private:
  bool readLong(std::string_view body) {
    // Splits at the first '=' only, so "--png=a=b.png" has the value "a=b.png". Without one, find
    // returns npos and substr takes the whole body as the name.
    const std::size_t equals = body.find('=');
    const std::string_view name = body.substr(0, equals);
    const OptionRule* rule = findLong(name);
    if (rule == nullptr) return fail("unknown option '--" + printableText(name) + "'");
    // An '=' is refused here even with nothing after it, as in "--loop=". The name matched a table
    // row by now, so the message can show it without printableText.
    if (rule->takes == Takes::nothing) {
      if (equals != std::string_view::npos)
        return fail("option '--" + std::string(name) + "' takes no value");
      return apply(*rule, {});
    }
    // An optional value left empty ("--slideshow=") is the option's default.
    if (equals != std::string_view::npos) return apply(*rule, body.substr(equals + 1));
    // The next word is left alone: in "--slideshow 3" the 3 is the first name.
    if (rule->takes == Takes::optionalValue) return apply(*rule, {});
    return applyNextWord(*rule, false);
  }

  // A cluster such as -hV; an option that takes a value takes the rest of the word or,
  // when the word ends there, the next word.
  bool readShorts(std::string_view cluster) {
    // For "-j4" the rest of the word, "4", is the value; for "-j 4" the word ends at the j and the
    // next one is taken. An '=' is not skipped after a short name, so "-j=4" passes "=4" on, which
    // setJobs refuses.
    for (std::size_t i = 0; i < cluster.size(); ++i) {
      const OptionRule* rule = findShort(cluster[i]);
      if (rule == nullptr)
        return fail("unknown option '-" + printableText(cluster.substr(i, 1)) + "'");
      if (rule->takes != Takes::nothing) {
        if (i + 1 < cluster.size()) return apply(*rule, cluster.substr(i + 1));
        if (rule->takes == Takes::optionalValue) return apply(*rule, {});
        return applyNextWord(*rule, true);
      }
      // The request is tested after each letter, so "-hV" shows the help and never gets to the V.
      if (!apply(*rule, {}) || line_.request != CommandLine::Request::view) return false;
    }
    return true;
  }

  // Takes the next word whatever it looks like: "--png -" gets "-" as its value, and a "--"
  // standing there is a value too and does not end the options.
  bool applyNextWord(const OptionRule& rule, bool asShort) {
    if (next_ >= words_.size())
      return fail("option '" + spelled(rule, asShort) + "' needs a value (" +
                  std::string(rule.valueName) + ")");
    // Counting next_ up here keeps the value from being read again as an option or a name.
    return apply(rule, words_[next_++]);
  }

  // Turns the setter's convention, where an empty result means success, into the true or false the
  // reading methods pass upwards.
  bool apply(const OptionRule& rule, std::string_view value) {
    if (std::optional<std::string> error = rule.apply(line_, value)) return fail(std::move(*error));
    return true;
  }

  // Always returns false, so a caller can record the error and leave in one statement. Reading
  // stops there, and the first error is the one reported.
  bool fail(std::string error) {
    line_.request = CommandLine::Request::usageError;
    line_.error = std::move(error);
    return false;
  }

  const std::vector<std::string>& words_;
  CommandLine& line_;
  // Index of the first word not yet used, either as an option or as the value of one.
  std::size_t next_ = 0;
};

}  // namespace

// When readAll returns false, the names stay empty and the pairing rules are skipped. That keeps
// the first error from being replaced, and "--plain --help" still prints the help although --dump
// is missing.
CommandLine parseCommandLine(const std::vector<std::string>& words) {
  CommandLine line;
  OptionReader reader(words, line);
  if (reader.readAll()) {
    const auto first = words.begin() + static_cast<std::ptrdiff_t>(reader.firstName());
    line.options.names.assign(first, words.end());
    if (const auto error = unpairedOption(line.options)) {
      line.request = CommandLine::Request::usageError;
      line.error = *error;
    }
  }
  return line;
}

// Starts at 1 to leave out the program's name and stops at argc or at a null pointer, whichever
// comes first, so an argc of 0 simply gives no words.
CommandLine parseCommandLine(int argc, const char* const* argv) {
  std::vector<std::string> words;
  for (int i = 1; i < argc && argv[i] != nullptr; ++i)
    words.emplace_back(argv[i]);
  return parseCommandLine(words);
}

// The names "my" and "art.ans" become "my art.ans". An empty name still adds its separating blank,
// so "" and "a" first give " a".
std::string joinedFileName(const std::vector<std::string>& names) {
  std::string joined;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) joined.push_back(' ');
    joined += names[i];
  }
  // With nothing but blanks, or nothing at all, the search returns npos and erase removes
  // everything there is, leaving an empty string.
  joined.erase(0, joined.find_first_not_of(' '));
  return joined;
}

std::optional<int> paceStepsForBaud(int rate) {
  static constexpr std::array kRates{300,   1200,  2400,  9600,  14400,
                                     19200, 28800, 38400, 57600, 115200};
  // Only the listed rates count; 2401 gives no result and is not rounded to 2400.
  if (std::find(kRates.begin(), kRates.end(), rate) == kRates.end()) return std::nullopt;
  // Ten bits a character on the line (start, eight data bits, stop); the nearest
  // characters-a-second the steps give, and at least one step.
  const double wanted = rate / 10.0;
  // Tries every allowed number of steps. With the 500 us step the help text names, 2400 baud wants
  // 240 characters a second: 8 steps give 250, a gap of 10, and 9 give about 222, a gap of about
  // 18, so 8 is chosen. Rates out of reach end at the nearest limit: 115200 wants 11520, and even
  // 1 step gives just 2000.
  int best = PaceValue::kFewestSteps;
  // A real gap is never negative, so -1 marks that nothing was compared yet and the first step
  // count is taken as it is.
  double bestGap = -1;
  for (int steps = PaceValue::kFewestSteps; steps <= PaceValue::kMostSteps; ++steps) {
    const double perSecond =
        1e9 / static_cast<double>(steps * std::chrono::nanoseconds(kPacingStep).count());
    const double gap = std::abs(perSecond - wanted);
    // The strict comparison keeps the smaller number of steps, the faster pace, when two are
    // equally near.
    if (bestGap < 0 || gap < bestGap) {
      best = steps;
      bestGap = gap;
    }
  }
  return best;
}

// The view function is called only when the request is view. It receives a reference into the
// local CommandLine, which is good for the length of that call and no longer.
int runCommandLine(int argc, const char* const* argv,
                   const std::function<int(const Options&)>& view) {
  const CommandLine line = parseCommandLine(argc, argv);
  switch (line.request) {
    case CommandLine::Request::help:
      // The flush comes before the stream is tested, so a write that fails, for example on a full
      // disk, shows in the exit status and is not left in the buffer.
      std::cout << usageText() << std::flush;
      return std::cout ? kExitSuccess : kExitFailure;
    case CommandLine::Request::version:
      std::cout << versionText() << std::flush;
      return std::cout ? kExitSuccess : kExitFailure;
    case CommandLine::Request::usageError:
      std::cerr << "meriskad: " << line.error << "\nTry 'meriskad --help'.\n";
      return kExitUsageError;
    case CommandLine::Request::view:
      break;
  }
  return view(line.options);
}

// The table has static storage, so the span can be kept for as long as the program runs.
std::span<const OptionRule> optionRules() {
  return kOptionRules;
}

std::string usageText() {
  std::string text = R"(Usage: meriskad [OPTION]... NAME...
Replays ANSI art (code page 437 glyphs with ANSI colour and cursor sequences)
one character at a time, at a modem's pace, after an animated title. A NAME is
an art file, a folder of them, or an artpack (zip, lzh, rar, 7z, tar, tar.gz)
viewed without unpacking it; PACK/MEMBER names one member.

Options:
)";
  for (const OptionRule& rule : kOptionRules)
    text += helpEntry(optionLabel(rule), rule.help);
  // The "--" has no row in the table because OptionReader handles it itself, so its help line is
  // added by hand.
  text += helpEntry("    --", "end of the options: 'meriskad -- -x' views the file -x");
  text += R"(
Words after the options are joined with blanks into one name when that names
something; otherwise each word is a name, and together they are a playlist.
)";
  // Holds the place of the row before. It starts empty, and an empty optional differs from every
  // place, so the first row also gets its heading.
  std::optional<KeyPlace> place;
  for (const KeyHelp& row : keyTable()) {
    // A heading is printed whenever the place changes, so the rows of one place have to stand
    // together in the key table or their heading would appear twice.
    if (row.place != place) {
      text += '\n';
      text += keyPlaceHeading(row.place);
      text += '\n';
    }
    place = row.place;
    text += helpEntry(std::string(row.keys), row.what);
  }
  text += R"(
Letters act in either case.

Exit status: 0 when the run ends as asked, 1 when no file could be shown,
2 for a command line it cannot use.
Full documentation: man meriskad
)";
  return text;
}

std::string versionText() {
  // The compiler joins the neighbouring literals into one, so MERISKAD_VERSION must be defined as
  // a quoted string.
  return "meriskad " MERISKAD_VERSION "\n";
}

}  // namespace meriskad

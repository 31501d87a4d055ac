#include "app/ExportRun.hpp"

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <iostream>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "app/CommandLine.hpp"
#include "app/ExitStatus.hpp"
#include "app/JobPool.hpp"
#include "app/OutputFile.hpp"
#include "app/PackReadLocks.hpp"
#include "app/PieceRun.hpp"
#include "app/RunMessages.hpp"
#include "app/SeveralPieces.hpp"
#include "app/Viewer.hpp"
#include "art/ArtLoader.hpp"
#include "console/Console.hpp"
#include "console/Cp437.hpp"
#include "console/PrintableText.hpp"
#include "export/AnimationRecordingPlatform.hpp"
#include "export/ArtPicture.hpp"
#include "export/Asciicast.hpp"
#include "export/CastRecordingPlatform.hpp"
#include "export/CellPicture.hpp"
#include "export/HeadlessPlatform.hpp"
#include "export/PictureRows.hpp"
#include "export/PngWriter.hpp"
#include "export/ReplayAnimation.hpp"
#include "export/TextDump.hpp"
#include "playlist/Playlist.hpp"
#include "screens/ArtReplay.hpp"
#include "screens/PaceValue.hpp"
#include "screens/StatusBar.hpp"

namespace meriskad {
namespace {

// Converts byte by byte, as each code page 437 byte stands for one glyph and may take several
// bytes in UTF-8.
std::string utf8(std::string_view cp437) {
  std::string text;
  for (const char c : cp437)
    text += cp437ToUtf8(static_cast<std::uint8_t>(c));
  return text;
}

// The piece's name as UTF-8 text safe to print: a member's own where the archive stored it
// so, its controls drawn as code page 437 draws them and any other unprintable character
// escaped; otherwise the code page 437 glyphs of its bytes.
std::string utf8NameOf(const PlaylistEntry& entry) {
  if (!entry.member || entry.member->encoding != NameEncoding::utf8) return utf8(entry.name);
  std::string text;
  for (const char c : entry.member->name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F)
      text += cp437ToUtf8(byte);
    else
      text += c;
  }
  return printableText(text);
}

// A folder that takes one output for each piece of a playlist, named after the piece:
// its name's last part, as code page 437 shows it, so a member's name never becomes a
// path of its own; a name met before gets a number, and one too long for a file name is
// cut (at a character's start) to leave room for its extension and a number.
class OutputFolder {
 public:
  OutputFolder(const std::string& folder, std::string_view option, std::size_t pieces)
      : folder_(folder) {
    std::error_code error;
    const bool named = !folder.empty() && folder.back() == '/';
    if (named) std::filesystem::create_directories(folder_, error);
    if (!std::filesystem::is_directory(folder_, error)) {
      throw ExportFailure{std::to_string(pieces) + " pieces need a folder for " +
                          std::string(option) + ", and '" + shownName(folder) +
                          "' is none (give one as " + std::string(option) + "=DIR/)"};
    }
  }

  std::string place(const PlaylistEntry& entry, std::string_view extension) {
    // A member's name stored as UTF-8 is kept so, characters beyond code page 437 too.
    const bool inUtf8 = entry.member && entry.member->encoding == NameEncoding::utf8;
    const std::string_view pieceName = inUtf8 ? entry.member->name : entry.name;
    std::string base(pieceName.substr(pieceName.find_last_of("/\\") + 1));
    for (char& c : base) {
      const auto byte = static_cast<unsigned char>(c);
      if (byte < 0x20 || byte == 0x7F) c = '_';
    }
    if (base.empty() || base == "." || base == "..") base = "art";
    std::string stem = inUtf8 ? base : utf8(base);
    constexpr std::size_t kMaxFileName = 255;
    constexpr std::size_t kRoomForNumber = 8;  // ".100000"
    const std::size_t most = kMaxFileName - extension.size() - kRoomForNumber;
    if (stem.size() > most) {
      std::size_t cut = most;
      while (cut > 0 && (static_cast<unsigned char>(stem[cut]) & 0xC0) == 0x80)
        --cut;
      stem.resize(cut);
    }
    std::string file = stem + std::string(extension);
    for (int n = 2; !taken_.insert(file).second; ++n)
      file = stem + "." + std::to_string(n) + std::string(extension);
    return (folder_ / file).string();
  }

 private:
  std::filesystem::path folder_;
  std::set<std::string> taken_;
};

// A null `details` means the art couldn't be inspected; the header then has its time but no title,
// as it does when the SAUCE title is empty.
AsciicastHeader castHeader(const ArtDetails* details) {
  AsciicastHeader header;
  header.timestamp = static_cast<std::int64_t>(std::time(nullptr));
  if (details != nullptr && details->sauce && !details->sauce->title.empty())
    header.title = utf8(details->sauce->title);
  return header;
}

// A file has no palette to set: --colors=palette writes its 16 colours.
ColourMode colourModeFor(ColourChoice choice, const ExportSettings& settings) {
  return wireColoursFor(choice, settings.terminal).mode;
}

// Turns a FontFailure into an ExportFailure, so runExports has a single kind of output error to
// catch.
Cp437Glyphs pictureGlyphs(const Options& options, const ExportSettings& settings) {
  try {
    std::optional<std::filesystem::path> chosen;
    if (options.fontFile) chosen = *options.fontFile;
    return loadPictureGlyphs(chosen, settings.fontDirectory);
  } catch (const FontFailure& failure) {
    throw ExportFailure{"no font to draw the picture with: " + printableText(failure.what())};
  }
}

// The picture's height where the record gives one: it ends there or below.
int recordHeightOf(const ArtDetails& details) {
  return details.sauce ? details.sauce->height().value_or(0) : 0;
}

// How the options and the art's record have cells drawn as pixels.
PictureStyle pictureStyle(const Options& options, const ArtDetails& details) {
  bool nineDots = details.sauce && details.sauce->letterSpacing() == LetterSpacing::ninePixels;
  if (options.letterSpacing != LetterSpacingChoice::asRecorded)
    nineDots = options.letterSpacing == LetterSpacingChoice::nine;
  return {nineDots ? CellSpacing::nineDots : CellSpacing::fontWidth,
          PictureScale{options.scale, options.dosAspect}};
}

void reportMissingGlyphs(const Cp437Glyphs& glyphs, const CellGrid& rows, std::ostream& errors) {
  std::array<bool, 256> used{};
  for (int row = 1; row <= rows.rows(); ++row)
    for (const Cell& cell : rows.row(row))
      used[cell.glyph] = true;
  if (const std::string report = missingGlyphReport(glyphs, used); !report.empty())
    errors << "meriskad: " << report << "\n";
}

void writePicture(const std::string& path, const Cp437Glyphs& glyphs, const CellGrid& rows,
                  const ColourTable& colours, PictureStyle style, std::ostream& errors) {
  reportMissingGlyphs(glyphs, rows, errors);
  OutputFile file(path);
  try {
    const CellPicture picture(rows, glyphs, style.spacing);
    writePng(file.get(), ScaledPicture(picture, style.scale), colours);
  } catch (const PngFailure& failure) {
    throw ExportFailure{"cannot write " + quotedName(file.name()) + ": " + failure.what()};
  }
  file.close();
}

void writeDump(const Options& options, const CellGrid& rows, const ColourTable& colours,
               const ExportSettings& settings, std::ostream& out) {
  const DumpColours dumpColours =
      options.plain                                                        ? DumpColours::none
      : colourModeFor(options.colours, settings) == ColourMode::trueColour ? DumpColours::trueColour
                                                                           : DumpColours::sixteen;
  writeDumpText(rows, dumpColours, out, colours);
  out.flush();
  if (!out) throw ExportFailure{"standard output: " + std::string(std::strerror(errno)), true};
}

// The replay as the viewer runs it, less the title and the end menu, on `platform`: a clock
// that jumps over every wait, so the replay keeps its pace and takes no time. `watch` sees
// the console before the replay starts, `ended` once it is over.
void replayWithoutTerminal(Platform& platform, WireColours colours, const Options& options,
                           const RecordTable& table, const ArtDetails& details,
                           const std::function<void(const Console&)>& watch,
                           const std::function<void()>& ended) {
  Console console(platform, colours);
  watch(console);
  PaceValue pace =
      options.paceSteps ? PaceValue::withSteps(*options.paceSteps) : PaceValue(PaceValue::kStart);
  console.clearScreen();
  showStatusBar(console);
  const DeviceModes modes = replayModesFor(details, options.ice);
  (void)(details.picture
             ? replayPicture(console, *details.picture, pace, modes)
             : replayArt(console, ReplayWalk(table, details.extendedColours), pace, modes));
  ended();
  try {
    // Gives the player's terminal back its pen, wrap and cursor, the cursor below the
    // picture, where the player's shell prompt comes next.
    console.endProgramBelowPicture();
  } catch (const ProgramEnded&) {
  }
}

void recordReplay(const std::string& path, const Options& options, const RecordTable& table,
                  const ArtDetails& details, const ExportSettings& settings) {
  OutputFile file(path);
  AsciicastWriter cast(file.stream(), castHeader(&details));
  HeadlessPlatform headless;
  CastRecordingPlatform recorder(headless, cast);
  // The palette as the terminal gets it in a run with --colors=palette, put back at the end:
  // in xterm's form, which terminals a recording is played in take.
  TerminalProfile player = settings.terminal;
  player.linuxConsole = false;
  replayWithoutTerminal(
      recorder, wireColoursFor(options.colours, player), options, table, details,
      [](const Console&) {}, [] {});
  cast.finish();
  file.close();
}

// One more than the highest colour number the replay may draw with: a colour the art
// names, or a picture's cell, may be covered by later cells.
int colourCountOf(const ArtDetails& details, const ArtPicture& art, const CellGrid& finished,
                  const Cp437Glyphs& glyphs) {
  int count = std::max(art.colours().size(),
                       CellPicture(finished, glyphs, CellSpacing::fontWidth).colourCount());
  if (details.picture)
    for (const Cell& cell : details.picture->cells)
      count = std::max({count, cell.foreground + 1, cell.background + 1});
  return count;
}

// The replay drawn as an animated GIF, from the same paced replay the recording takes.
void writeAnimation(const std::string& path, const Options& options, const RecordTable& table,
                    const ArtDetails& details, const Cp437Glyphs& glyphs, const ArtPicture& art) {
  const CellGrid rows = art.rows(recordHeightOf(details));
  OutputFile file(path);
  try {
    AnimationTiming timing;
    timing.speed = options.speed;
    ReplayAnimation animation(file.get(), {art.firstRow(), rows.rows(), rows.columns()}, glyphs,
                              pictureStyle(options, details), art.colours(),
                              colourCountOf(details, art, rows, glyphs), timing);
    HeadlessPlatform headless;
    AnimationRecordingPlatform recorder(headless, animation);
    // The colours are the picture's own: what would go on a wire is of no matter here.
    replayWithoutTerminal(
        recorder, wireColoursFor(ColourChoice::sixteen, TerminalProfile{}), options, table, details,
        [&](const Console& console) { recorder.watch(console.canvas()); },
        [&] { recorder.finish(); });
  } catch (const GifFailure& failure) {
    throw ExportFailure{"cannot write " + quotedName(file.name()) + ": " + failure.what()};
  }
  file.close();
}

// Where one piece's outputs go; none for an output not asked for.
struct PieceOutputs {
  std::optional<std::string> png, gif, cast;

  // The files among them, standard output left out.
  std::vector<std::string> files() const {
    std::vector<std::string> named;
    for (const auto& output : {png, gif, cast})
      if (output && *output != "-") named.push_back(*output);
    return named;
  }
};

// Every piece's outputs, named in the pieces' order so that a name met twice is numbered
// the same way whatever order the pieces are written in.
std::vector<PieceOutputs> placeOutputs(const Options& options,
                                       const std::vector<PlaylistEntry>& entries, bool playlist) {
  std::optional<OutputFolder> pictures, animations, recordings;
  if (playlist && options.pngFile) pictures.emplace(*options.pngFile, "--png", entries.size());
  if (playlist && options.gifFile) animations.emplace(*options.gifFile, "--gif", entries.size());
  if (playlist && options.castFile) recordings.emplace(*options.castFile, "--cast", entries.size());
  const auto place = [](std::optional<OutputFolder>& folder, const std::optional<std::string>& file,
                        const PlaylistEntry& entry, std::string_view extension) {
    if (!file) return std::optional<std::string>();
    return std::optional(folder ? folder->place(entry, extension) : *file);
  };
  std::vector<PieceOutputs> outputs;
  for (const PlaylistEntry& entry : entries)
    outputs.push_back({place(pictures, options.pngFile, entry, ".png"),
                       place(animations, options.gifFile, entry, ".gif"),
                       place(recordings, options.castFile, entry, ".cast")});
  return outputs;
}

// What every piece's export shares.
struct ExportContext {
  const Options& options;
  const ExportSettings& settings;
  const Cp437Glyphs* glyphs;  // when a picture is asked for
  std::string_view name;      // the name the command line gave
  bool playlist;
  PackReadLocks& packs;
  // Standard output failed: the pieces after it are not tried.
  std::atomic<bool>& runEnded;
};

PieceResult exportPiece(const PlaylistEntry& entry, std::size_t piece, const PieceOutputs& outputs,
                        const ExportContext& context, std::ostream& out, std::ostream& errors) {
  const Options& options = context.options;
  if (context.runEnded) return PieceResult::failed;
  const std::string shownName = printableText(context.playlist ? entry.name : context.name);
  RecordTable table;
  ArtDetails details;
  try {
    const std::unique_lock reading = context.packs.lockFor(entry);
    details = loadEntry(table, entry, {}, LoadRequest{options.format, options.width});
  } catch (const LoadFailure& failure) {
    errors << cannotReadMessage(context.playlist ? entry.name : context.name, failure);
    return PieceResult::failed;
  }
  try {
    const DeviceModes modes = replayModesFor(details, options.ice);
    // The replay's canvas, drawn only for what needs it: a picture of an image format is
    // drawn for the PNG and the dump from its own cells, so it is held once.
    std::optional<ArtPicture> replayed;
    const auto art = [&]() -> const ArtPicture& {
      if (!replayed) {
        if (details.picture)
          replayed.emplace(*details.picture, modes);
        else
          replayed.emplace(ReplayWalk(table, details.extendedColours), modes);
      }
      return *replayed;
    };
    const int recordHeight = recordHeightOf(details);
    const ColourTable pictureColours =
        details.picture ? ColourTable(details.picture->palette) : ColourTable();
    const auto finishedRows = [&] {
      return details.picture ? pictureRows(*details.picture, modes, recordHeight)
                             : art().rows(recordHeight);
    };
    const auto finishedColours = [&]() -> const ColourTable& {
      return details.picture ? pictureColours : art().colours();
    };
    if (outputs.png)
      writePicture(*outputs.png, *context.glyphs, finishedRows(), finishedColours(),
                   pictureStyle(options, details), errors);
    if (outputs.gif) {
      if (!outputs.png) reportMissingGlyphs(*context.glyphs, finishedRows(), errors);
      writeAnimation(*outputs.gif, options, table, details, *context.glyphs, art());
    }
    if (options.dump) {
      if (context.playlist)
        out << (piece == 0 ? "" : "\n") << "==> " << utf8NameOf(entry) << " <==\n";
      writeDump(options, finishedRows(), finishedColours(), context.settings, out);
    }
    if (outputs.cast) recordReplay(*outputs.cast, options, table, details, context.settings);
  } catch (const ExportFailure& failure) {
    // An output that fails is named, and the other pieces are still written.
    errors << "meriskad: " << failure.message << "\n";
    if (failure.endsTheRun) context.runEnded = true;
    return PieceResult::failed;
  } catch (const std::exception& failure) {
    errors << "meriskad: " << shownName << ": " << printableText(failure.what()) << "\n";
    return PieceResult::failed;
  }
  return PieceResult::written;
}

}  // namespace

bool onlyExports(const Options& options, bool terminalAttached) {
  // A recording to standard output leaves no terminal to view the art on.
  const bool headlessCast = options.castFile && (!terminalAttached || *options.castFile == "-");
  return options.dump || options.pngFile || options.gifFile || headlessCast;
}

int runExports(const Options& options, std::ostream& out, std::ostream& errors,
               const ExportSettings& settings) {
  const std::string name = joinedFileName(options.names);
  if (name.empty()) {
    errors << missingNameMessage(options.dump      ? "--dump"
                                 : options.pngFile ? "--png"
                                 : options.gifFile ? "--gif"
                                                   : "--cast");
    return kExitUsageError;
  }
  std::vector<PlaylistEntry> entries;
  try {
    LeftOut leftOut;
    entries = entriesFromWords(name, options.names, options.recursive, {}, &leftOut);
    for (const std::string& note : leftOutNotes(leftOut))
      errors << "meriskad: " << note << '\n';
  } catch (const LoadFailure& failure) {
    errors << cannotReadMessage(name, failure);
    return kExitFailure;
  }
  // A folder, a pack or several names: one output for each piece, into folders.
  const bool playlist = standsForSeveralPieces(name, entries);
  try {
    std::optional<Cp437Glyphs> glyphs;
    if (options.pngFile || options.gifFile) glyphs = pictureGlyphs(options, settings);
    const std::vector<PieceOutputs> outputs = placeOutputs(options, entries, playlist);
    const TimePoint start = SteadyClock::now();
    PackReadLocks packs;
    std::atomic<bool> runEnded = false;
    const ExportContext context{options, settings, glyphs ? &*glyphs : nullptr, name, playlist,
                                packs,   runEnded};
    // The dump comes out in the pieces' order, so one piece at a time.
    const int workers = options.dump ? 1 : options.jobs.value_or(coreCount());
    const bool fileOutputs = options.pngFile || options.gifFile || options.castFile;
    const PieceTally tally = runPieces(
        entries.size(), workers,
        [&](std::size_t piece, std::ostream& messages) {
          // A piece's outputs named after it are written again only when its art is newer.
          if (playlist && fileOutputs && !options.force && !options.dump &&
              outputsUpToDate(entries[piece].path, outputs[piece].files()))
            return PieceResult::upToDate;
          return exportPiece(entries[piece], piece, outputs[piece], context, out, messages);
        },
        errors, settings.progressBar && playlist);
    if (playlist && fileOutputs && !runEnded)
      errors << "meriskad: " << tallyLine(tally, SteadyClock::now() - start) << "\n";
    return tally.failed == 0 ? kExitSuccess : kExitFailure;
  } catch (const ExportFailure& failure) {
    errors << "meriskad: " << failure.message << "\n";
    return kExitFailure;
  }
}

int runRecordedViewer(const Options& options, Platform& terminal, std::ostream& errors) {
  try {
    OutputFile file(*options.castFile);
    // The title from the art's record, when the file can be read before the viewer does.
    std::optional<ArtDetails> details;
    try {
      details = inspectArtFile(joinedFileName(options.names));
    } catch (const LoadFailure&) {
    }
    AsciicastWriter cast(file.stream(), castHeader(details ? &*details : nullptr));
    CastRecordingPlatform recorder(terminal, cast);
    const int status = runViewer(options, recorder);
    cast.finish();
    file.close();
    return status;
  } catch (const ExportFailure& failure) {
    errors << "meriskad: " << failure.message << "\n";
    return kExitFailure;
  }
}

}  // namespace meriskad

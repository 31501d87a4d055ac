#include "app/ExportRun.hpp"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <utility>

#include "art/ArtLoader.hpp"
#include "art/PacedDisplay.hpp"
#include "art/StatusBar.hpp"
#include "console/Console.hpp"
#include "console/Cp437.hpp"
#include "export/ArtPicture.hpp"
#include "export/Asciicast.hpp"
#include "export/CastRecordingPlatform.hpp"
#include "export/CellPicture.hpp"
#include "export/HeadlessPlatform.hpp"
#include "export/PngWriter.hpp"

namespace meriskad {
namespace {

constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;

// A name as the user can read it on any terminal: bytes that are not printable ASCII
// as \xNN, so a name never sends the terminal anything.
std::string shown(const std::string& name) {
  std::string out;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
      out.push_back(c);
    } else {
      std::array<char, 5> hex{};
      std::snprintf(hex.data(), hex.size(), "\\x%02X", byte);
      out += hex.data();
    }
  }
  return out;
}

// Failures of one export, told to the user in one line.
struct ExportFailure {
  std::string message;
};

class OutputFile {
 public:
  explicit OutputFile(const std::filesystem::path& path) : path_(path) {
    if (path == "-") {
      file_ = stdout;
    } else {
      file_ = std::fopen(path.c_str(), "wb");
      if (file_ == nullptr) fail();
    }
  }
  ~OutputFile() {
    if (file_ != nullptr && file_ != stdout) std::fclose(file_);
  }
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  std::FILE* get() const { return file_; }
  // Everything written reached the file, or ExportFailure says why not.
  void close() {
    std::FILE* file = std::exchange(file_, nullptr);
    const bool written = std::fflush(file) == 0 && std::ferror(file) == 0;
    const bool closed = file == stdout || std::fclose(file) == 0;
    if (!written || !closed) fail();
  }
  [[noreturn]] void fail() const {
    throw ExportFailure{shown(path_.string()) + ": " + std::strerror(errno)};
  }

 private:
  std::filesystem::path path_;
  std::FILE* file_ = nullptr;
};

void writePicture(const ExportRequest& request, const ArtPicture& art, const ArtDetails& details,
                  std::ostream& errors) {
  const Cp437Glyphs glyphs = [&] {
    try {
      return loadPictureGlyphs(request.fontFile, request.fontDirectory);
    } catch (const FontFailure& failure) {
      throw ExportFailure{"no font for the picture: " + shown(failure.what())};
    }
  }();
  const CellGrid rows = art.rows();
  std::array<bool, 256> used{};
  for (int row = 1; row <= rows.rows(); ++row)
    for (const Cell& cell : rows.row(row))
      used[cell.glyph] = true;
  if (const std::string report = missingGlyphReport(glyphs, used); !report.empty())
    errors << "meriskad: " << report << "\n";

  PictureStyle style;
  if (details.sauce && details.sauce->letterSpacing() == LetterSpacing::ninePixels)
    style.spacing = CellSpacing::nineDots;
  if (details.sauce && details.sauce->iceColours()) style.blink = BlinkShows::brightBackground;
  OutputFile file(*request.pngFile);
  try {
    writePng(file.get(), CellPicture(rows, glyphs, style));
  } catch (const PngFailure& failure) {
    throw ExportFailure{shown(request.pngFile->string()) + ": " + failure.what()};
  }
  file.close();
}

std::string utf8Title(const ArtDetails& details) {
  std::string title;
  for (const char c : details.sauce->title)
    title += cp437ToUtf8(static_cast<std::uint8_t>(c));
  return title;
}

// The replay as the viewer runs it, less the title and the end menu, on a clock that
// jumps over every wait: the recording has the pace, the run takes no time.
void recordReplay(const ExportRequest& request, const RecordTable& table,
                  const ArtDetails& details) {
  std::ofstream out;
  std::ostream* stream = &std::cout;
  if (*request.castFile != "-") {
    out.open(*request.castFile, std::ios::binary);
    if (!out) throw ExportFailure{shown(request.castFile->string()) + ": " + std::strerror(errno)};
    stream = &out;
  }
  AsciicastHeader header;
  header.timestamp = static_cast<std::int64_t>(std::time(nullptr));
  if (details.sauce && !details.sauce->title.empty()) header.title = utf8Title(details);
  AsciicastWriter cast(*stream, header);
  HeadlessPlatform headless(request.trueColour);
  CastRecordingPlatform recorder(headless, cast);
  Console console(recorder);
  PaceValue pace = request.pace;
  console.clearScreen();
  showStatusBar(console);
  (void)replayArt(console, table, pace);
  try {
    console.endProgram();  // gives the player's terminal back its pen, wrap and cursor
  } catch (const ProgramEnded&) {
  }
  cast.finish();
  if (!*stream)
    throw ExportFailure{shown(request.castFile->string()) + ": the recording could not be written"};
}

}  // namespace

int runExports(const ExportRequest& request, std::ostream& out, std::ostream& errors) {
  RecordTable table;
  ArtDetails details;
  try {
    details = loadArtFile(table, request.artName);
  } catch (const LoadFailure&) {
    errors << "meriskad: cannot read '" << shown(request.artName) << "'\n";
    return kExitFailure;
  }
  try {
    const ArtPicture art(table);
    if (request.pngFile) writePicture(request, art, details, errors);
    if (request.dump) {
      out << dumpText(art.rows(), *request.dump) << std::flush;
      if (!out) throw ExportFailure{"standard output: the text could not be written"};
    }
    if (request.castFile) recordReplay(request, table, details);
  } catch (const ExportFailure& failure) {
    errors << "meriskad: " << failure.message << "\n";
    return kExitFailure;
  }
  return kExitSuccess;
}

}  // namespace meriskad

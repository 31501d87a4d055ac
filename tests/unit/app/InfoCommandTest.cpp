/*
 * Runs printArtInfo in-process and compares its exit status, standard output and error text. Each
 * test passes through runInfo, which turns names and a few settings into Options and captures both
 * streams as strings. Inputs are mostly built on the spot: loose files in a temporary directory,
 * or zip packs assembled in memory and written there, with hostileMember supplying an ANSI piece
 * that carries a SAUCE record. One test reads a real corpus file instead and is skipped where that
 * file is absent. Text output is matched by exact strings or positions, JSON output by parsing
 * each line.
 */
#include "app/InfoCommand.hpp"

#include <filesystem>
#include <sstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/ExitStatus.hpp"
#include "tests/support/Json.hpp"
#include "tests/support/PackBuilder.hpp"
#include "tests/support/SauceBuilder.hpp"
#include "tests/support/TempFiles.hpp"

namespace meriskad {
namespace {

struct InfoRun {
  int status;
  std::string out, err;
};

// Leaving jobs as nullopt passes on no thread count; only the threading test sets one. The streams
// are local to each call, so two runs in one test can be compared without output from one leaking
// into the other.
InfoRun runInfo(std::vector<std::string> names, IceColours ice = IceColours::asRecorded,
                bool json = false, std::optional<int> jobs = std::nullopt) {
  Options options;
  options.json = json;
  options.jobs = jobs;
  options.names = std::move(names);
  options.showInfo = true;
  options.ice = ice;
  std::ostringstream out, err;
  const int status = printArtInfo(options, out, err);
  return {status, out.str(), err.str()};
}

TEST(InfoCommand, PrintsTheFieldsOfARealFile) {
  const std::filesystem::path file =
      std::filesystem::path(MERISKAD_CORPUS_DIR) / "reference/image-textmode/US-CIA.LGO";
  if (!std::filesystem::exists(file)) GTEST_SKIP() << "no corpus";
  const InfoRun run = runInfo({file.string()});
  EXPECT_EQ(run.status, kExitSuccess);
  EXPECT_EQ(run.err, "");
  // The whole text is compared, so adding, renaming or reordering a field breaks this test. With
  // no --ice choice passed, "on" stands without the "(--ice)" suffix that a forced setting gets.
  EXPECT_EQ(run.out, "File: " + file.string() +
                         "\n"
                         "File size: 4707 bytes\n"
                         "Title: i used icecolor prst.\n"
                         "Author:\n"
                         "Group:\n"
                         "Date: 1999-01-30\n"
                         "Type: ANSi\n"
                         "Size: 80 × 23\n"
                         "Font: not given\n"
                         "iCE colours: on\n"
                         "Letter spacing: not given\n"
                         "Aspect ratio: not given\n"
                         "Line ends: DOS: CR to column 1, LF one row down\n");
}

TEST(InfoCommand, AnEmptyFileHasDetailsTooAndAMissingOneFails) {
  testing::TempDirectory dir;
  const InfoRun empty = runInfo({dir.write("empty.ans", "")});
  EXPECT_EQ(empty.status, kExitSuccess);
  EXPECT_NE(empty.out.find("File size: 0 bytes\nSAUCE: No SAUCE record\n"), std::string::npos);

  // The name itself holds an escape sequence that would clear a terminal. The error must still
  // name the failure, but without passing the raw ESC byte through.
  const InfoRun missing = runInfo({(dir.path() / "no\x1b[2Jsuch.ans").string()});
  EXPECT_EQ(missing.status, kExitFailure);
  EXPECT_EQ(missing.out, "");
  EXPECT_NE(missing.err.find("cannot read"), std::string::npos);
  EXPECT_EQ(missing.err.find('\x1b'), std::string::npos);

  // No names at all is a usage error, a different status from a file that cannot be read.
  const InfoRun none = runInfo({});
  EXPECT_EQ(none.status, kExitUsageError);
  EXPECT_EQ(none.out, "");
}

TEST(InfoCommand, TheNameIsTheWordsJoinedAsForViewing) {
  testing::TempDirectory dir;
  dir.write("two words.ans", "art\r\n");
  // The two arguments become one path only when joined by a space: ".../two" and "words.ans" give
  // ".../two words.ans". Neither half exists alone, so success proves the join.
  const InfoRun run = runInfo({(dir.path() / "two").string(), "words.ans"}, IceColours::on);
  EXPECT_EQ(run.status, kExitSuccess);
  EXPECT_NE(run.out.find("iCE colours: on (--ice)\n"), std::string::npos);
}

TEST(InfoCommand, AFolderTellsEachPieceUnderItsName) {
  testing::TempDirectory dir;
  dir.write("art/b.ans", "two\r\n");
  dir.write("art/a.ans", "one\r\n");
  dir.write("art/notes.doc", "not art");
  const InfoRun run = runInfo({(dir.path() / "art").string()});
  EXPECT_EQ(run.status, kExitSuccess);
  // b.ans is written first, yet a.ans must open the output at position 0. The second search
  // includes two newlines: one ends the last line of the first piece, the other makes the blank
  // line between pieces.
  const std::size_t first = run.out.find("==> a.ans <==\nFile: ");
  const std::size_t second = run.out.find("\n\n==> b.ans <==\nFile: ");
  EXPECT_EQ(first, 0u) << run.out;
  EXPECT_NE(second, std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("notes.doc"), std::string::npos);
}

// A member whose record holds every byte that could break a JSON line: quotes, a
// backslash, control bytes, bytes that are not UTF-8.
std::string hostileMember() {
  testing::SauceFields sauce;
  sauce.title = "Say \"hi\" \\ \x1b[2J";
  sauce.author = "\x01\x7f\xff\xfe";
  sauce.group = "Gr\x8eup";  // 0x8E is Ã (A with diaeresis) in code page 437
  sauce.date = "19961231";
  // The art below is 9 bytes long, so this recorded 7 can be told apart from a measured length.
  // JSON gives it as "file_size", while "size" is the length of the whole member, record included.
  sauce.fileSize = 7;
  sauce.width = 80;
  sauce.height = 2;
  sauce.flags = 1;
  // The second comment line is made only of tab, CR and LF. Were its LF written raw, it would
  // split the JSON object over two lines.
  sauce.comments = {"line \"one\"", "\t\r\n"};
  return "\x1b[1mart\r\n" + testing::sauceBlock(sauce);
}

TEST(InfoCommand, JsonIsOneValidObjectAPieceWithEveryField) {
  testing::TempDirectory dir;
  const std::string pack = dir.write(
      "pack.zip", testing::buildPack(testing::PackKind::zip, {{"GR\x8e-01.ANS", hostileMember()},
                                                              {"PLAIN.ASC", "plain\n"}}));
  const InfoRun run = runInfo({pack}, IceColours::asRecorded, true);
  ASSERT_EQ(run.status, kExitSuccess) << run.err;
  std::vector<std::string> lines;
  // Counts only lines that end in a newline, so an unterminated last object would be missed and
  // fail the size check. That check is an ASSERT because lines[0] and lines[1] are read
  // afterwards.
  for (std::size_t at = 0, end; (end = run.out.find('\n', at)) != std::string::npos; at = end + 1)
    lines.push_back(run.out.substr(at, end - at));
  ASSERT_EQ(lines.size(), 2u) << run.out;

  const testing::JsonValue art = testing::parseJson(lines[0]);
  EXPECT_EQ(art["name"].string(), "GR\xc3\x84-01.ANS");
  EXPECT_EQ(art["file"].string(), pack);
  EXPECT_EQ(art["size"].number(), static_cast<double>(hostileMember().size()));
  EXPECT_EQ(art["format"].string(), "ansi");
  EXPECT_EQ(std::get<bool>(art["sauce"].value), true);
  // Through the code page 437 table: ESC is the glyph for 27, never the byte itself.
  EXPECT_EQ(art["title"].string(), "Say \"hi\" \\ \xe2\x86\x90[2J");
  // The four bytes 01, 7F, FF and FE become ☺, ⌂, a no-break space and ■, each in UTF-8.
  EXPECT_EQ(art["author"].string(), "\xe2\x98\xba\xe2\x8c\x82\xc2\xa0\xe2\x96\xa0");
  EXPECT_EQ(art["group"].string(), "Gr\xc3\x84up");
  EXPECT_EQ(art["date"].string(), "1996-12-31");
  EXPECT_EQ(art["file_size"].number(), 7);
  EXPECT_EQ(art["data_type"].number(), 1);
  EXPECT_EQ(art["file_type"].number(), 1);
  EXPECT_EQ(art["type"].string(), "ANSi");
  ASSERT_EQ(art["tinfo"].array().size(), 4u);
  EXPECT_EQ(art["tinfo"].array()[0].number(), 80);
  EXPECT_EQ(art["tinfo"].array()[1].number(), 2);
  EXPECT_EQ(art["flags"].number(), 1);
  EXPECT_EQ(art["font"].string(), "IBM VGA");
  ASSERT_EQ(art["comments"].array().size(), 2u);
  EXPECT_EQ(art["comments"].array()[0].string(), "line \"one\"");
  // Tab, CR and LF are glyphs here too: ○, ♪ and ◙.
  EXPECT_EQ(art["comments"].array()[1].string(), "\xe2\x97\x8b\xe2\x99\xaa\xe2\x97\x99");
  EXPECT_EQ(art["width"].number(), 80);
  EXPECT_EQ(art["height"].number(), 2);
  // No ice setting was forced, so true comes from the flags value of 1 in the record.
  EXPECT_EQ(std::get<bool>(art["ice"].value), true);
  EXPECT_EQ(art["line_ends"].string(), "dos");

  // Without a record every field of one is there, as null.
  const testing::JsonValue plain = testing::parseJson(lines[1]);
  EXPECT_EQ(std::get<bool>(plain["sauce"].value), false);
  for (const char* key :
       {"title", "author", "group", "date", "file_size", "data_type", "file_type", "type", "tinfo",
        "flags", "font", "comments", "width", "height", "letter_spacing", "aspect_ratio"})
    EXPECT_TRUE(std::holds_alternative<std::nullptr_t>(plain[key].value)) << key;
  EXPECT_EQ(plain["line_ends"].string(), "lf");
}

TEST(InfoCommand, APackMemberIsToldAndADamagedOneFailsAlone) {
  testing::TempDirectory dir;
  const std::string pack =
      dir.write("pack.zip", testing::buildPack(testing::PackKind::zip,
                                               {{"EMPTY.ANS", ""}, {"ONE.ANS", hostileMember()}}));
  // The member is asked for in lower case and reported under its stored name, ONE.ANS. Success
  // also shows that the unreadable EMPTY.ANS beside it does not count when one member is named.
  const InfoRun member = runInfo({pack + "/one.ans"});
  EXPECT_EQ(member.status, kExitSuccess) << member.err;
  EXPECT_EQ(member.out.find("==> ONE.ANS <==\nFile: ONE.ANS\n"), 0u) << member.out;
  EXPECT_NE(member.out.find("Group: Gr\xc3\x84up\n"), std::string::npos) << member.out;

  // An empty member is an error, unlike an empty file on disk. The failure sets the status but
  // leaves nothing in the output, not even a heading, so ONE.ANS starts at position 0.
  const InfoRun whole = runInfo({pack});
  EXPECT_EQ(whole.status, kExitFailure);
  EXPECT_EQ(whole.err, "meriskad: cannot read 'EMPTY.ANS': the file is empty\n");
  EXPECT_EQ(whole.out.find("==> ONE.ANS <==\n"), 0u) << whole.out;
}

// Many pieces read on many threads are told as one thread tells them: in their order, the
// failures among them in theirs.
TEST(InfoCommand, ManyPiecesOnManyThreadsAreToldInTheirOrder) {
  testing::TempDirectory dir;
  std::vector<testing::PackFile> members;
  // Members 105, 118 and 131 hold 5000 bytes each, the rest a few words. The uneven sizes give
  // threads unequal work, and 131 stays undamaged as a large piece that must succeed.
  for (int n = 0; n < 40; ++n)
    members.push_back({std::to_string(100 + n) + ".ans",
                       n % 13 == 5 ? std::string(5000, 'b') : "piece " + std::to_string(n)});
  std::string bytes = testing::buildPack(testing::PackKind::zip, members);
  for (const char* damaged : {"105.ans", "118.ans"}) {  // their compressed data spoilt
    // The first match is the name in the member's local header, which comes before its data.
    // Counting 40 from the start of a seven-character name lands 33 bytes past its end, further
    // than a short member's data would reach.
    const std::size_t at = bytes.find(damaged) + 40;
    for (std::size_t i = at; i < at + 8; ++i)
      bytes[i] = static_cast<char>(~bytes[i]);
  }
  const std::string pack = dir.write("pack.zip", bytes);
  for (const bool json : {false, true}) {
    SCOPED_TRACE(json ? "json" : "text");
    const InfoRun alone = runInfo({pack}, IceColours::asRecorded, json, 1);
    const InfoRun together = runInfo({pack}, IceColours::asRecorded, json, 8);
    EXPECT_EQ(together.status, kExitFailure);
    // The pattern has to match the entire error text, so exactly two failures are allowed, 105
    // before 118. The reason after each name is left open.
    EXPECT_THAT(together.err, ::testing::MatchesRegex("meriskad: cannot read '105.ans': [^\n]+\n"
                                                      "meriskad: cannot read '118.ans': [^\n]+\n"));
    EXPECT_EQ(together.out, alone.out);
    EXPECT_EQ(together.err, alone.err);
    EXPECT_LT(together.out.find("100.ans"), together.out.find("139.ans"));
    // Needed beside the order check: npos is the largest size_t, so a missing 139.ans would
    // satisfy the comparison above.
    EXPECT_NE(together.out.find("139.ans"), std::string::npos);
  }
}

}  // namespace
}  // namespace meriskad

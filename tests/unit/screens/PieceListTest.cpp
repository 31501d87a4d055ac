// The list of a playlist's pieces on its own: its columns at any width, the search as it is
// typed, and the keys that move through it.

#include "screens/PieceList.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace meriskad {
namespace {

using Outcome = PieceList::Outcome;

ListedPiece piece(std::string name, std::string title = "", std::string author = "",
                  std::string group = "") {
  ListedPiece listed{std::move(name), {}};
  if (!title.empty() || !author.empty() || !group.empty()) {
    SauceRecord sauce;
    sauce.title = std::move(title);
    sauce.author = std::move(author);
    sauce.group = std::move(group);
    sauce.date = SauceDate{1996, 8, 10};
    sauce.dataType = 1;
    sauce.fileType = 1;
    sauce.typeInfo = {80, 25, 0, 0};
    listed.summary.sauce = sauce;
  }
  return listed;
}

std::string rowOf(const CellBox& box, int row, int columns = kScreenColumns) {
  std::string text;
  for (int column = 1; column <= columns; ++column)
    text.push_back(static_cast<char>(
        box.cells[static_cast<std::size_t>((row - 1) * box.columns + column - 1)].glyph));
  return text;
}

const std::vector<ListedPiece> kPack = {
    piece("HARBOUR.ANS", "Harbour Lights", "Mira", "Tidewater"),
    piece("FILE_ID.DIZ"),
    piece("ZIGGY.ANS", "Ziggurat", "Onyx", "Blocktown"),
    piece("TIDES.ICE", "Tide Tables", "mira k", "Tidewater"),
};

TEST(PieceList, EveryColumnAt80AndThePieceOnScreenMarked) {
  PieceList list(kPack, 2, false);
  list.fitTo(25, 80);
  const CellBox box = list.box();
  EXPECT_EQ(rowOf(box, 1),
            "  Name         Title           Author      Group       Date       Format Size   ");
  EXPECT_EQ(rowOf(box, 2),
            "  HARBOUR.ANS  Harbour Lights  Mira        Tidewater   1996-08-10 ANSI   80x25  ");
  EXPECT_EQ(rowOf(box, 3),
            "  FILE_ID.DIZ                                                     ANSI          ");
  EXPECT_EQ(rowOf(box, 4).substr(0, 14), "\x10 ZIGGY.ANS   ");
  // The piece on screen is the one selected at the start.
  EXPECT_EQ(box.cells[3 * 80 + 5].background, 3);
  EXPECT_EQ(box.cells[1 * 80 + 5].background, 1);
  EXPECT_EQ(rowOf(box, 25).substr(0, 42), " " + std::string(kListKeysText) + " ");
  EXPECT_EQ(rowOf(box, 25).substr(75), " 3/4 ");
}

// Narrower terminals drop columns from the right; the name takes the room left over.
TEST(PieceList, ANarrowTerminalDropsColumnsFromTheRight) {
  struct Case {
    int columns;
    std::string header;
  };
  for (const Case& c :
       {Case{80,
             "  Name         Title           Author      Group       Date       Format Size   "},
        Case{75, "  Name            Title           Author      Group       Date       Format"},
        Case{40, "  Name                   Title          "}, Case{20, "  Name              "}}) {
    PieceList list(kPack, 0, false);
    list.fitTo(25, c.columns);
    EXPECT_EQ(rowOf(list.box(), 1, c.columns), c.header) << c.columns;
    EXPECT_EQ(rowOf(list.box(), 25, c.columns).substr(static_cast<std::size_t>(c.columns) - 5),
              " 1/4 ")
        << c.columns;
  }
}

TEST(PieceList, TypingSearchesNamesAndRecordTextsIgnoringCase) {
  PieceList list(kPack, 0, false);
  list.fitTo(25, 80);
  const auto type = [&](std::string_view keys) {
    for (const char c : keys)
      EXPECT_EQ(list.take(KeyString(c)), Outcome::stay);
  };
  type("MIRA");  // an author, in one record as "Mira", in another as "mira k"
  EXPECT_EQ(list.matches(), (std::vector<std::size_t>{0, 3}));
  EXPECT_EQ(rowOf(list.box(), 25).substr(0, 15), " Search: MIRA_ ");
  EXPECT_EQ(rowOf(list.box(), 25).substr(73), "2 of 4 ");
  list.take(keys::kDownArrow);
  EXPECT_EQ(list.selected(), 3u);
  type(" k");
  EXPECT_EQ(list.matches(), std::vector<std::size_t>{3});
  EXPECT_EQ(list.selected(), 3u);  // still the one selected, since it still matches
  type("x");
  EXPECT_TRUE(list.matches().empty());
  EXPECT_EQ(list.selected(), std::nullopt);
  EXPECT_EQ(rowOf(list.box(), 2).substr(2, 15), kNothingMatches);
  EXPECT_EQ(list.take(keys::kEnter), Outcome::stay);
  list.take(keys::kBackspace);
  list.take(keys::kBackspace);
  list.take(keys::kBackspace);
  EXPECT_EQ(list.query(), "MIRA");
  EXPECT_EQ(list.matches().size(), 2u);
  // A group: "tidewater" is in two records; a name: ".ice" in one.
  list.take(keys::kEscape);
  EXPECT_EQ(list.query(), "");
  EXPECT_EQ(list.matches().size(), 4u);
  type("tidewater");
  EXPECT_EQ(list.matches(), (std::vector<std::size_t>{0, 3}));
  list.take(keys::kEscape);
  type(".ice");
  EXPECT_EQ(list.matches(), std::vector<std::size_t>{3});
  EXPECT_EQ(list.take(keys::kEnter), Outcome::view);
  EXPECT_EQ(list.selected(), 3u);
}

TEST(PieceList, EscapeClearsTheSearchThenCloses) {
  PieceList list(kPack, 0, true);
  EXPECT_EQ(list.take(KeyString('/')), Outcome::stay);  // starts a search of nothing yet
  EXPECT_EQ(list.query(), "");
  EXPECT_EQ(list.take(KeyString('/')), Outcome::stay);  // now it is searched for
  EXPECT_EQ(list.query(), "/");
  EXPECT_EQ(list.take(keys::kEscape), Outcome::stay);
  EXPECT_EQ(list.query(), "");
  EXPECT_EQ(list.take(keys::kTab), Outcome::description);
  EXPECT_EQ(list.take(keys::kEscape), Outcome::close);
  // Without a description Tab does nothing.
  PieceList plain(kPack, 0, false);
  EXPECT_EQ(plain.take(keys::kTab), Outcome::stay);
}

TEST(PieceList, TheMovingKeysScrollTheRowsOfAShortTerminal) {
  std::vector<ListedPiece> many;
  for (int i = 0; i < 30; ++i)
    many.push_back(piece("P" + std::to_string(i) + ".ANS"));
  PieceList list(many, 0, false);
  list.fitTo(10, 80);  // the header, eight rows of pieces, row 25
  struct Step {
    KeyString key;
    std::size_t selected;
    std::size_t firstShown;
  };
  for (const Step& step :
       {Step{keys::kDownArrow, 1, 0}, Step{keys::kPageDown, 9, 2}, Step{keys::kWheelDown, 12, 5},
        Step{keys::kEnd, 29, 22}, Step{keys::kDownArrow, 29, 22}, Step{keys::kPageUp, 21, 21},
        Step{keys::kWheelUp, 18, 18}, Step{keys::kUpArrow, 17, 17}, Step{keys::kHome, 0, 0},
        Step{keys::kUpArrow, 0, 0}}) {
    list.take(step.key);
    EXPECT_EQ(list.selected(), step.selected) << step.key;
    EXPECT_EQ(list.firstShown(), step.firstShown) << step.key;
  }
  list.take(keys::kEnd);
  EXPECT_EQ(rowOf(list.box(), 9).substr(2, 7), "P29.ANS");
  // A taller terminal shows more rows, and the last piece stays on the last of them.
  list.fitTo(25, 80);
  EXPECT_EQ(list.firstShown(), 7u);
}

TEST(PieceList, NamesAndRecordTextsAreDrawnAsTheirGlyphs) {
  const std::vector<ListedPiece> hostile = {piece("\x1b[2J\x07.ANS", "\x1b]0;x\x07")};
  PieceList list(hostile, 0, false);
  const CellBox box = list.box();
  EXPECT_EQ(rowOf(box, 2).substr(2, 9), "\x1b[2J\x07.ANS");
  EXPECT_EQ(rowOf(box, 2).substr(15, 6), "\x1b]0;x\x07");
}

TEST(PieceList, TheKeysThatOpenIt) {
  for (const KeyString key : {KeyString('F'), KeyString('f'), KeyString::extended(60)})
    EXPECT_TRUE(asksForList(key)) << key;
  for (const KeyString key : {KeyString('G'), keys::kF1, KeyString::extended(61)})
    EXPECT_FALSE(asksForList(key)) << key;
}

}  // namespace
}  // namespace meriskad

/*
 * Feeds terminal byte streams to a KeyDecoder and compares the keys that come out with the ones
 * expected. Most forms of input sit in one table, which is run with the bytes whole, cut in two at
 * each place, and one byte at a time; the tests after it cover timing, the wheel switch, the
 * limits on length and queue, clearing, and random bytes. Time is an argument to feed and expire,
 * so a test sets the gaps between bytes itself and no test sleeps. An input that may end in an
 * unfinished sequence needs an expire call before its keys are drained, or a last lone Escape
 * would still be pending.
 */
#include "console/KeyDecoder.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace meriskad {
namespace {

using std::chrono::milliseconds;
using Keys = std::vector<KeyString>;

// A made-up instant that the other times are counted from; the real clock is not read.
const TimePoint kStart{std::chrono::seconds(1000)};

KeyString scan(int code) {
  return KeyString::extended(static_cast<std::uint8_t>(code));
}
KeyString key(char byte) {
  return KeyString(byte);
}

// Variables in one file are initialised from top to bottom, so these keys have to stay above
// kCases, whose rows copy them at startup.
const KeyString kUp = scan(72), kDown = scan(80), kLeft = scan(75), kRight = scan(77);
const KeyString kHome = scan(71), kEnd = scan(79), kPgUp = scan(73), kPgDn = scan(81);
const KeyString kIns = scan(82), kDel = scan(83);
// The codes are not one unbroken run: F1 to F10 are 59 to 68, while F11 and F12 jump to 133 and
// 134.
KeyString fKey(int n) {
  return scan(n <= 10 ? 58 + n : 122 + n);
}
const KeyString kEsc = key(27);
// Expected once for each character outside ASCII, not once for each byte: the three bytes E2 82 AC
// give one. A character cut short gives one too, and two stray high bytes give two.
const KeyString kForeign = KeyDecoder::kForeignCharacter;
const KeyString kWheelUp = keys::kWheelUp, kWheelDown = keys::kWheelDown;

// Takes keys, oldest first, until the decoder has none ready. A pending sequence is not forced
// out, so what is still waiting for its delay does not show up here.
Keys drain(KeyDecoder& decoder) {
  Keys keys;
  while (auto k = decoder.take())
    keys.push_back(*k);
  return keys;
}

// Feeds every piece at the same instant, then lets anything pending time out.
Keys decodeInPieces(const std::vector<std::string>& pieces) {
  KeyDecoder decoder;
  // Without this the wheel rows of the table would yield nothing, as wheel reports are dropped
  // unless asked for.
  decoder.setWheelWanted(true);
  for (const auto& piece : pieces)
    decoder.feed(piece, kStart);
  // The deadline itself already counts as expired, so no extra millisecond is needed.
  decoder.expire(kStart + KeyDecoder::kEscapeDelay);
  return drain(decoder);
}

Keys decode(const std::string& bytes) {
  return decodeInPieces({bytes});
}

// One row of the table. The name also becomes part of the test's name, so two names must still
// differ once their punctuation and spaces have turned into underscores. The bytes may contain
// NUL, but such a row has to give its length, or the literal would end there.
struct Case {
  const char* name;
  std::string bytes;
  Keys keys;
};

// GoogleTest finds this by its signature and shows the row's name in place of a dump of its
// contents.
void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

// clang-format off
const std::vector<Case> kCases = {
    {"printable", "aZ9 +-~", {key('a'), key('Z'), key('9'), key(' '), key('+'), key('-'), key('~')}},
    {"carriage return is Enter", "\r", {key(13)}},
    {"line feed is Enter", "\n", {key(13)}},
    {"delete is Backspace", "\x7f", {key(8)}},
    {"Ctrl+H is Backspace", "\b", {key(8)}},
    {"Tab", "\t", {key(9)}},
    {"Ctrl letters", "\x01\x03\x1a", {key(1), key(3), key(26)}},
    {"NUL is no key", std::string("a\0b", 3), {key('a'), key('b')}},
    {"lone Escape", "\x1b", {kEsc}},
    {"Escape Escape", "\x1b\x1b", {kEsc, kEsc}},
    {"Escape then a sequence", "\x1b\x1b[A", {kEsc, kUp}},
    {"xterm arrows", "\x1b[A\x1b[B\x1b[C\x1b[D", {kUp, kDown, kRight, kLeft}},
    {"xterm application arrows", "\x1bOA\x1bOB\x1bOC\x1bOD", {kUp, kDown, kRight, kLeft}},
    {"xterm Home End", "\x1b[H\x1b[F\x1bOH\x1bOF", {kHome, kEnd, kHome, kEnd}},
    {"xterm F1-F4", "\x1bOP\x1bOQ\x1bOR\x1bOS", {fKey(1), fKey(2), fKey(3), fKey(4)}},
    {"modified arrow", "\x1b[1;5A\x1b[1;2D", {kUp, kLeft}},
    {"modified F1 and Delete", "\x1b[1;2P\x1b[3;5~", {fKey(1), kDel}},
    {"modified application keys", "\x1bO5C", {kRight}},
    {"VT220 editing keys", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {kIns, kDel, kPgUp, kPgDn}},
    {"VT220 F5-F10", "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~",
     {fKey(5), fKey(6), fKey(7), fKey(8), fKey(9), fKey(10)}},
    {"F11 F12", "\x1b[23~\x1b[24~", {scan(133), scan(134)}},
    {"rxvt Home End", "\x1b[7~\x1b[8~", {kHome, kEnd}},
    {"rxvt F1-F4", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~", {fKey(1), fKey(2), fKey(3), fKey(4)}},
    {"rxvt modified keys", "\x1b[5^\x1b[2$\x1b[3@\x1b[a\x1bOd", {kPgUp, kIns, kDel, kUp, kLeft}},
    {"Linux console F1-F5", "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E",
     {fKey(1), fKey(2), fKey(3), fKey(4), fKey(5)}},
    {"Linux console Home End", "\x1b[1~\x1b[4~", {kHome, kEnd}},
    {"Shift+Tab", "\x1b[Z", {scan(15)}},
    {"keypad in application mode", "\x1bOk\x1bOm\x1bOM\x1bOp\x1bOy",
     {key('+'), key('-'), key(13), key('0'), key('9')}},
    {"Alt letters either case", "\x1bq\x1bQ\x1bm\x1b" "A", {scan(16), scan(16), scan(50), scan(30)}},
    {"Alt+O alone", "\x1bO", {scan(24)}},
    {"Alt with a non-letter is swallowed", "\x1b" "1\x1b+x", {key('x')}},
    {"two-byte UTF-8", "a\xc3\xa9" "b", {key('a'), kForeign, key('b')}},
    {"three-byte UTF-8", "\xe2\x82\xac", {kForeign}},
    {"four-byte UTF-8", "\xf0\x9f\x98\x80", {kForeign}},
    {"UTF-8 cut short by ASCII", "\xe2\x82x", {kForeign, key('x')}},
    {"UTF-8 cut short at the end", "\xe2", {kForeign}},
    {"stray high bytes", "\x80\xff", {kForeign, kForeign}},
    {"Alt with UTF-8", "\x1b\xc3\xa9", {kForeign}},
    {"bracketed paste", "\x1b[200~hi\r\x1b[201~", {key('h'), key('i'), key(13)}},
    {"unknown numbered key", "\x1b[99~x", {key('x')}},
    {"unknown final", "\x1b[5Kx\x1bOzy", {key('x'), key('y')}},
    {"device reply with private marker", "\x1b[?1;2cx", {key('x')}},
    // The answer to the start's DECRQM, come too late: no key either.
    {"mode report with an intermediate", "\x1b[?2026;2$yx", {key('x')}},
    {"SGR mouse report", "\x1b[<0;12;5Mx", {key('x')}},
    {"SGR wheel up and down", "\x1b[<64;10;5M\x1b[<65;1;1M", {kWheelUp, kWheelDown}},
    {"SGR wheel with Shift Alt Ctrl", "\x1b[<68;1;1M\x1b[<73;2;2M\x1b[<80;300;90M\x1b[<92;3;4M",
     {kWheelUp, kWheelDown, kWheelUp, kWheelUp}},
    {"SGR press release and motion are no key",
     "\x1b[<0;12;5M\x1b[<0;12;5m\x1b[<2;1;1M\x1b[<32;13;5M\x1b[<35;1;1M\x1b[<96;1;1Mx", {key('x')}},
    {"SGR sideways wheel and wheel release are no key", "\x1b[<66;1;1M\x1b[<67;1;1M\x1b[<64;1;1mx",
     {key('x')}},
    {"malformed SGR reports are no key",
     "\x1b[<64;1M\x1b[<64;1;1;1M\x1b[<64;;1M\x1b[<;1;1M\x1b[<64:1;1M\x1b[<-64;1;1M\x1b[<64;1;1A"
     "\x1b[<64 ;1;1M\x1b[<99999999999;1;1Mx",
     {key('x')}},
    {"overlong SGR report", "\x1b[<64;" + std::string(60, '1') + ";1Mx", {key('x')}},
    {"control byte inside a report is decoded", "\x1b[<64;1\r", {key(13)}},
    {"Escape then a report", "\x1b\x1b[<65;1;1M", {kEsc, kWheelDown}},
    {"X10 mouse reports", "\x1b[M`!!\x1b[Ma\xff\xff\x1b[M !!\x1b[M#!!x", {kWheelUp, kWheelDown, key('x')}},
    {"X10 report cut short by a key", "\x1b[M`!\x1b[A", {kUp}},
    {"intermediate bytes", "\x1b[1 qx", {key('x')}},
    {"numbered cursor letter is not a key", "\x1b[2Ax", {key('x')}},
    {"unfinished sequence at the end", "\x1b[1;5", {}},
    {"Escape inside a sequence starts a new one", "\x1b[1\x1b[B", {kDown}},
    {"control byte inside a sequence is decoded", "\x1b[12\r", {key(13)}},
    {"high byte inside a sequence is decoded", "\x1b[1" "\xc3\xa9", {kForeign}},
    {"Linux console prefix with an unknown key", "\x1b[[Zx", {key('x')}},
};
// clang-format on

class KeyDecoderTable : public ::testing::TestWithParam<Case> {};

TEST_P(KeyDecoderTable, DecodesInOneRead) {
  EXPECT_EQ(decode(GetParam().bytes), GetParam().keys);
}

// A cut must not change the result, because the pieces all arrive at the same instant and no delay
// passes between them. For the three bytes of an arrow the cuts fall after the first and the
// second byte; a one-byte row has no cut and only runs the last check.
TEST_P(KeyDecoderTable, DecodesTheSameWhateverTheSplit) {
  const std::string& bytes = GetParam().bytes;
  for (std::size_t at = 1; at < bytes.size(); ++at)
    EXPECT_EQ(decodeInPieces({bytes.substr(0, at), bytes.substr(at)}), GetParam().keys)
        << "split at " << at;
  // One byte per read makes the decoder carry its state over every boundary in turn, which a
  // single cut cannot show.
  std::vector<std::string> single;
  for (char byte : bytes)
    single.emplace_back(1, byte);
  EXPECT_EQ(decodeInPieces(single), GetParam().keys) << "one byte per read";
}

// GoogleTest accepts only letters, digits and underscores here, so "Ctrl+H is Backspace" becomes
// "Ctrl_H_is_Backspace". The cast is needed because isalnum is undefined for a negative char.
std::string caseName(const ::testing::TestParamInfo<Case>& param) {
  std::string name;
  for (char c : std::string(param.param.name))
    name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Forms, KeyDecoderTable, ::testing::ValuesIn(kCases), caseName);

TEST(KeyDecoder, AltGivesEachLetterItsKeysScanCode) {
  const std::string letters = "qwertyuiopasdfghjklzxcvbnm";
  // Runs parallel to the letters, one keyboard row after another: 16 to 25, 30 to 38, 44 to 50.
  // The letter s is at index 11 and so expects 31. Both lists must keep the same length and order,
  // as the loop indexes this one by the other's size.
  const int codes[] = {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 30, 31, 32,
                       33, 34, 35, 36, 37, 38, 44, 45, 46, 47, 48, 49, 50};
  for (std::size_t i = 0; i < letters.size(); ++i)
    EXPECT_EQ(decode(std::string("\x1b") + letters[i]), Keys{scan(codes[i])}) << letters[i];
}

TEST(KeyDecoder, LoneEscapeWaitsForTheDelayAndNoLonger) {
  KeyDecoder decoder;
  decoder.feed("\x1b", kStart);
  EXPECT_EQ(decoder.expiryDeadline(), kStart + KeyDecoder::kEscapeDelay);
  // One millisecond early the Escape may still be the start of a sequence, so no key may be ready
  // yet.
  decoder.expire(kStart + KeyDecoder::kEscapeDelay - milliseconds(1));
  EXPECT_FALSE(decoder.hasKey());
  decoder.expire(kStart + KeyDecoder::kEscapeDelay);
  EXPECT_EQ(drain(decoder), Keys{kEsc});
  // With nothing pending there must be no deadline left, or a caller that waits for it would wake
  // for nothing.
  EXPECT_EQ(decoder.expiryDeadline(), std::nullopt);
}

TEST(KeyDecoder, SequenceCompletedJustInsideTheDelayIsOneKey) {
  KeyDecoder decoder;
  decoder.feed("\x1b", kStart);
  decoder.feed("[A", kStart + KeyDecoder::kEscapeDelay - milliseconds(1));
  EXPECT_EQ(drain(decoder), Keys{kUp});
  EXPECT_EQ(decoder.expiryDeadline(), std::nullopt);
}

TEST(KeyDecoder, BracketArrivingAfterTheDelayIsTypedText) {
  KeyDecoder decoder;
  decoder.feed("\x1b", kStart);
  // There is no expire call in between: feed itself has to see from its time that the Escape is
  // overdue, and settle it before it looks at the new bytes.
  decoder.feed("[A", kStart + KeyDecoder::kEscapeDelay);
  EXPECT_EQ(drain(decoder), (Keys{kEsc, key('['), key('A')}));
}

// An arrow key whose bytes come apart over a slow link, against the delay the decoder
// was given (the default, or the user's MERISKAD_ESCDELAY).
TEST(KeyDecoder, ASplitArrowIsOneKeyWithinTheDelayItWasGiven) {
  struct SplitCase {
    std::optional<milliseconds> delay;
    milliseconds gap;
    Keys keys;
  };
  // The first two rows hold the default delay above 60 ms and at most 120 ms. The fourth has a gap
  // equal to the delay, which is already too late, and with a delay of 0 a gap of 1 ms is enough
  // to split the key.
  const SplitCase cases[] = {
      {std::nullopt, milliseconds(60), Keys{kUp}},  // ssh over a slow link
      {std::nullopt, milliseconds(120), Keys{kEsc, key('['), key('A')}},
      {milliseconds(200), milliseconds(120), Keys{kUp}},
      {milliseconds(200), milliseconds(200), Keys{kEsc, key('['), key('A')}},
      {milliseconds(0), milliseconds(1), Keys{kEsc, key('['), key('A')}},
  };
  for (const SplitCase& c : cases) {
    KeyDecoder decoder = c.delay ? KeyDecoder(*c.delay) : KeyDecoder();
    decoder.feed("\x1b", kStart);
    // Expiring and feeding at the same instant must agree on whether the Escape is overdue; in the
    // late rows it comes out here, ahead of the bracket.
    decoder.expire(kStart + c.gap);
    decoder.feed("[A", kStart + c.gap);
    decoder.expire(kStart + c.gap + milliseconds(1000));
    // In the failure message a delay of -1 stands for the default.
    EXPECT_EQ(drain(decoder), c.keys)
        << "delay " << (c.delay ? c.delay->count() : -1) << " ms, gap " << c.gap.count() << " ms";
  }
}

TEST(KeyDecoder, DelayCountsFromTheLatestByte) {
  KeyDecoder decoder;
  decoder.feed("\x1b", kStart);
  decoder.feed("[1;", kStart + milliseconds(30));
  // The deadline has moved along with the second piece; counted from the Escape it would be 30 ms
  // earlier.
  EXPECT_EQ(decoder.expiryDeadline(), kStart + milliseconds(30) + KeyDecoder::kEscapeDelay);
  // Only 30 ms have passed since the latest byte, so the sequence must survive this call and
  // become a modified Right arrow with the next piece.
  decoder.expire(kStart + milliseconds(60));
  decoder.feed("5C", kStart + milliseconds(60));
  EXPECT_EQ(drain(decoder), Keys{kRight});
}

TEST(KeyDecoder, UnfinishedSequenceTimesOutWithoutEatingTheNextKey) {
  KeyDecoder decoder;
  decoder.feed("\x1b[", kStart);
  decoder.expire(kStart + KeyDecoder::kEscapeDelay);
  // Unlike a lone Escape, a sequence that was begun and never finished gives no key at all,
  // neither Escape nor the bracket.
  EXPECT_FALSE(decoder.hasKey());
  // The letter matters: were the start still remembered, ESC [ a would come out as the Up arrow.
  decoder.feed("a", kStart + milliseconds(500));
  EXPECT_EQ(drain(decoder), Keys{key('a')});
}

// A report cut in two between reads, as over a slow link: one report within the delay,
// and past it the start is dropped without eating the next key.
TEST(KeyDecoder, AReportCutInTwoIsOneReportWithinTheDelay) {
  for (const std::string_view first : {"\x1b", "\x1b[<", "\x1b[<65;1", "\x1b[M"}) {
    KeyDecoder decoder;
    decoder.setWheelWanted(true);
    // Each start gets the rest that makes it a wheel-down report. The test for ESC [ M must come
    // before the one on size, as that start is three bytes long too. In its form the button is
    // sent with 32 added, so 'a', which is 97, means 65.
    const std::string rest = first == "\x1b[M"   ? "a!!"
                             : first == "\x1b"   ? "[<65;10;5M"
                             : first.size() == 3 ? "65;10;5M"
                                                 : "0;5M";
    decoder.feed(first, kStart);
    decoder.expire(kStart + milliseconds(60));
    decoder.feed(rest, kStart + milliseconds(60));
    EXPECT_EQ(drain(decoder), Keys{kWheelDown}) << ::testing::PrintToString(first);
  }
  // The same cut with the rest never coming: the start vanishes at the deadline without a key, and
  // the letter after it is plain text.
  KeyDecoder decoder;
  decoder.setWheelWanted(true);
  decoder.feed("\x1b[<64;1", kStart);
  EXPECT_EQ(decoder.expiryDeadline(), kStart + KeyDecoder::kEscapeDelay);
  decoder.expire(kStart + KeyDecoder::kEscapeDelay);
  EXPECT_EQ(decoder.expiryDeadline(), std::nullopt);
  decoder.feed("a", kStart + KeyDecoder::kEscapeDelay);
  EXPECT_EQ(drain(decoder), Keys{key('a')});
}

TEST(KeyDecoder, WheelReportsAreDroppedWholeUnlessTheWheelIsWanted) {
  KeyDecoder decoder;
  // The wheel is off until asked for. Both report forms must still be consumed to their last byte,
  // or the three bytes after ESC [ M would show up as typed text.
  decoder.feed("\x1b[<64;1;1Ma\x1b[M`!!b", kStart);
  EXPECT_EQ(drain(decoder), (Keys{key('a'), key('b')}));
  decoder.setWheelWanted(true);
  // A wheel key waits on each side of the letter, so switching off has to pick them out of the
  // queue and leave the letter where it is.
  decoder.feed("\x1b[<65;1;1Mc\x1b[<64;1;1M", kStart);
  decoder.setWheelWanted(false);  // the ones still waiting go too
  EXPECT_EQ(drain(decoder), Keys{key('c')});
}

TEST(KeyDecoder, KeysBeforeAPendingEscapeAreReadyAtOnceAndKeepTheirOrder) {
  KeyDecoder decoder;
  decoder.feed("a\x1b", kStart);
  EXPECT_EQ(decoder.take(), key('a'));
  EXPECT_FALSE(decoder.hasKey());
  // This gap has to be past the default delay; within it, Escape and b together would be Alt+B,
  // scan code 48, instead of two keys.
  decoder.feed("b", kStart + milliseconds(100));
  EXPECT_EQ(drain(decoder), (Keys{kEsc, key('b')}));
}

// A decoder that gave up at its length limit would turn the rest of the sequence into typed text.
// It has to go on swallowing up to the final byte, here the tilde, and only then take x as a key.
TEST(KeyDecoder, OverlongSequenceIsSwallowedWhole) {
  std::string bytes = "\x1b[";
  for (int i = 0; i < 200; ++i)
    bytes += "1;";
  bytes += "~x";
  EXPECT_EQ(decode(bytes), Keys{key('x')});
  // The final A must not count as an Up arrow just because the digits before it did not fit.
  EXPECT_EQ(decode("\x1b[" + std::string(100, '9') + "Ay"), Keys{key('y')});
}

// The number is far beyond the range of an int; it must not wrap round to one that names a key.
TEST(KeyDecoder, HugeNumberIsNoKey) {
  EXPECT_EQ(decode("\x1b[99999999999999999999~x"), Keys{key('x')});
}

TEST(KeyDecoder, QueueKeepsTheFirstKeysTypedWhenFull) {
  KeyDecoder decoder;
  decoder.feed(std::string(KeyDecoder::kMaxQueuedKeys, 'a') + "bcd", kStart);
  Keys keys = drain(decoder);
  // Has to stop the test on failure, since back() on an empty list is undefined.
  ASSERT_EQ(keys.size(), KeyDecoder::kMaxQueuedKeys);
  EXPECT_EQ(keys.back(), key('a'));
  // Draining makes room again, so a queue that was once full takes new keys.
  decoder.feed("z", kStart);
  EXPECT_EQ(drain(decoder), Keys{key('z')});
}

TEST(KeyDecoder, ClearDiscardsWaitingKeysAndThePendingSequence) {
  KeyDecoder decoder;
  // Leaves two keys waiting and a sequence half read, so that clear has both to discard.
  decoder.feed("ab\x1b[1", kStart);
  decoder.clear();
  EXPECT_FALSE(decoder.hasKey());
  EXPECT_EQ(decoder.expiryDeadline(), std::nullopt);
  // Had the sequence survived, this letter would be taken as its final byte and not as a key.
  decoder.feed("A", kStart);
  EXPECT_EQ(drain(decoder), Keys{key('A')});
}

// Whatever arrives, every key is one non-NUL byte or NUL plus a code, and no
// state is left that swallows the keys typed afterwards.
TEST(KeyDecoder, GarbageNeverYieldsMalformedKeysOrWedgesTheDecoder) {
  // The fixed seed repeats the same bytes on each run, so the round printed with a failure can be
  // replayed.
  std::mt19937 random(1234);
  std::uniform_int_distribution<int> byteValue(0, 255);
  for (int round = 0; round < 200; ++round) {
    KeyDecoder decoder;
    TimePoint now = kStart;
    for (int chunk = 0; chunk < 20; ++chunk) {
      std::string bytes;
      for (int i = 0; i < 8; ++i)
        bytes += static_cast<char>(byteValue(random));
      decoder.feed(bytes, now);
      // Gaps of 0 to 59 ms stay below the default delay, so a sequence begun in one chunk can go
      // on in the next.
      now += milliseconds(byteValue(random) % 60);
    }
    for (const KeyString& k : drain(decoder)) {
      ASSERT_TRUE(k.size() == 1 || k.size() == 2) << round;
      if (k.size() == 1) {
        EXPECT_NE(k.bytes()[0], '\0');
      } else {
        EXPECT_EQ(k.bytes()[0], '\0');
      }
    }
    // Settles whatever the garbage left pending, and the drain after it throws away any key that
    // results. Otherwise a last Escape would join with the q to make Alt+Q.
    decoder.expire(now + KeyDecoder::kEscapeDelay);
    drain(decoder);
    decoder.feed("q", now + KeyDecoder::kEscapeDelay * 2);
    EXPECT_EQ(drain(decoder), Keys{key('q')}) << round;
  }
}

}  // namespace
}  // namespace meriskad

#pragma once
// The paced replay: the art written to the console stream one character at a
// time, one key poll and one pacing wait after each.

#include <chrono>
#include <functional>
#include <string_view>

#include "art/ArtDetails.hpp"
#include "art/ReplayWalk.hpp"
#include "console/ColourTable.hpp"
#include "console/ConsoleDevice.hpp"
#include "console/Time.hpp"

namespace meriskad {

class Console;
class PaceValue;
class RecordTable;

// listChoice: a piece was chosen in the list the pass opened (see ReplayExtras).
enum class PassOutcome { completed, loadFile, quit, listChoice };

// What a replay may do beyond the art's own keys.
struct ReplayExtras {
  // The whole art at once, as after Enter, then the end menu: for looking through a pack.
  bool instant = false;
  // F, f and F2 show the list of the playlist over the replay, which stands still
  // meanwhile; true when a piece was chosen there, which ends the pass. None: no list.
  std::function<bool()> showList{};
};

// One pacing step. The start pace (8 steps) gives 4 ms a character, about 250
// characters a second: the speed of a 2400-baud modem line.
inline constexpr Nanoseconds kPacingStep = std::chrono::microseconds(500);

// Sleeps against a deadline kept from character to character, so the time spent
// drawing a character is absorbed rather than added to its wait.
class PacingClock {
 public:
  // Behind by more than this (Ctrl+Z, a slow terminal), the pace starts afresh
  // instead of rushing through the characters it missed.
  static constexpr Nanoseconds kStallLimit = std::chrono::milliseconds(20);

  void restart(TimePoint now) { deadline_ = now; }
  void wait(Console& console, int steps);

 private:
  TimePoint deadline_{};
};

struct TextImage;

// How the console reads this art: iCE colours as its record or the command line says,
// the line-end rule its bytes call for, and its width when its record makes it wider than 80.
DeviceModes replayModesFor(const ArtDetails& details, IceColours ice);

// Replays the walk's art with the console in `modes`: one pass after another, paced, until
// one is finished or left.
[[nodiscard]] PassOutcome replayArt(Console& console, ReplayWalk walk, PaceValue& pace,
                                    DeviceModes modes, const ReplayExtras& extras = {});

// Replays the records with the console in `modes` (plain DOS rules by default).
[[nodiscard]] PassOutcome replayArt(Console& console, const RecordTable& table, PaceValue& pace,
                                    DeviceModes modes = {});

// Replays a picture of an image format: its cells in reading order, one cell a character,
// with the keys and the pace of replayArt.
[[nodiscard]] PassOutcome replayPicture(Console& console, const TextImage& picture, PaceValue& pace,
                                        DeviceModes modes = {});

// The start of every pass: a black screen, the stream opened, the console reset and erased,
// and the console's modes and colours set for the art.
void startReplayPass(Console& console, DeviceModes modes = {},
                     const ColourTable& colours = ColourTable{});

}  // namespace meriskad

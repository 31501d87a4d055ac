#pragma once
// The art that a name of "-" stands for: standard input, read whole once a run. A pipe has
// no end to seek to for a SAUCE record, so it is all read first and then taken as a file of
// those bytes is.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace meriskad {

// The name that stands for standard input.
inline constexpr std::string_view kStandardInputName = "-";

// Everything `fd` delivers until its end, at most `most` bytes: what lies beyond is never
// read. Throws LoadFailure when the descriptor cannot be read.
[[nodiscard]] std::string readWholeStream(int fd, std::size_t most);

// Standard input read whole (as readWholeStream with a pack member's bound), the first time
// anyone asks; the same bytes every time after. The viewer asks before it takes the
// terminal, so a pipe that never ends can still be stopped with Ctrl+C.
[[nodiscard]] std::shared_ptr<const std::string> standardInputArt();

}  // namespace meriskad

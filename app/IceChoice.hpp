#pragma once
// --ice and --no-ice as the replay takes them: on, off, or as the art's own record says.

#include "app/Options.hpp"
#include "screens/ArtReplay.hpp"

namespace meriskad {

constexpr IceColours iceColoursFor(IceMode mode) {
  switch (mode) {
    case IceMode::on:
      return IceColours::on;
    case IceMode::off:
      return IceColours::off;
    case IceMode::automatic:
      break;
  }
  return IceColours::asRecorded;
}

}  // namespace meriskad

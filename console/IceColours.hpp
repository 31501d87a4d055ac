#pragma once
// iCE colours: whether the attribute's blink bit selects the bright half of the background
// (8-15), as a VGA card shows it with blinking turned off, instead of blinking. The command
// line's --ice and --no-ice say on or off; by default the art's own record says.

namespace meriskad {

enum class IceColours { asRecorded, on, off };

}  // namespace meriskad

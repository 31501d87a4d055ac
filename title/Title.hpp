#pragma once

namespace meriskad {

class Console;

// Plays the title picture through the ConsoleStream, shows the notice on row 25
// for three seconds, then waits for any key for at most 4000 polls. The key that
// ends the wait is consumed.
void playTitle(Console& console);

}  // namespace meriskad

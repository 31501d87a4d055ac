#pragma once

#include <functional>

#include "console/KeyString.hpp"

namespace meriskad {

class Console;

// Shows the keys' help for `key` and says true when it asks for it; false for any other key.
using KeyHelp = std::function<bool(const KeyString& key)>;

// Plays the title picture through the ConsoleStream, shows the notice on row 25
// for three seconds, then waits for any key for at most 4000 polls. The key that
// ends the wait is consumed; a key that `keyHelp` takes does not end it.
void playTitle(Console& console, const KeyHelp& keyHelp = {});

}  // namespace meriskad

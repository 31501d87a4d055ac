#pragma once

namespace meriskad {

class Console;

// The closing notice on rows 1 to 3, then the end of the run, the cursor on row 8.
[[noreturn]] void showGoodbye(Console& console);

// A failure while failures are fatal: one red line where the cursor stands, and the end.
[[noreturn]] void fatalLoadError(Console& console);

// No file named on the command line.
[[noreturn]] void missingFileName(Console& console);

}  // namespace meriskad

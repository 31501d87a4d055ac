#include "app/Goodbye.hpp"

#include "app/Viewer.hpp"
#include "console/Console.hpp"

namespace meriskad {

namespace {
[[noreturn]] void endWithRedLine(Console& console, std::string_view message) {
  console.setColour(4);
  console.writeText(message);
  console.newLine();
  // Set back before the end, since nothing after endProgram runs.
  console.setColour(7);
  console.endProgram();
}
}  // namespace

void showGoodbye(Console& console) {
  console.writeText("Any comments or suggestions?");
  console.newLine();
  console.writeText("Leave an E-Mail on Dunmoreth BBS for TAMRIK");
  console.newLine();
  // Two writes rather than a std::string joined with operator+, which GCC 12's
  // -Warray-bounds takes for an overrun in the optimised build.
  console.writeText(boardContact);
  console.writeText(" (N81 - Up To 2400 Baud)");
  console.newLine();
  for (int i = 0; i < 4; ++i)
    console.newLine();
  console.endProgram();
}

void fatalLoadError(Console& console) {
  endWithRedLine(console, "ERROR: Incorrect Filename.");
}

void missingFileName(Console& console) {
  endWithRedLine(console, "ERROR: Must Include Filename.");
}

}  // namespace meriskad

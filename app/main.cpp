/*
 * Hands runCommandLine the arguments and runProgram as a callback, returning its status.
 */
#include "app/CommandLine.hpp"
#include "app/Program.hpp"

int main(int argc, char** argv) {
  return meriskad::runCommandLine(
      argc, argv, [](const meriskad::Options& options) { return meriskad::runProgram(options); });
}

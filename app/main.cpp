#include <iostream>

#include "app/CommandLine.hpp"
#include "app/ExitStatus.hpp"
#include "app/Viewer.hpp"
#include "console/PosixPlatform.hpp"

int main(int argc, char** argv) {
  using meriskad::CommandLine;
  const CommandLine command = meriskad::parseCommandLine(argc, argv);
  // Help, the version and usage errors never touch the terminal's modes.
  switch (command.request) {
    case CommandLine::Request::help:
      std::cout << meriskad::usageText() << std::flush;
      return std::cout ? meriskad::kExitSuccess : meriskad::kExitFailure;
    case CommandLine::Request::version:
      std::cout << meriskad::versionText() << std::flush;
      return std::cout ? meriskad::kExitSuccess : meriskad::kExitFailure;
    case CommandLine::Request::usageError:
      std::cerr << "meriskad: " << command.error << "\nTry 'meriskad --help'.\n";
      return meriskad::kExitUsageError;
    case CommandLine::Request::view:
      break;
  }
  meriskad::PosixPlatform platform;
  return meriskad::runViewer(command.options, platform);
}

#include <iostream>

#include "app/CommandLine.hpp"
#include "app/InfoCommand.hpp"
#include "app/Viewer.hpp"
#include "console/PosixPlatform.hpp"

int main(int argc, char** argv) {
  return meriskad::runCommandLine(argc, argv, [](const meriskad::Options& options) {
    // --info prints and ends before the terminal is taken over.
    if (options.showInfo) return meriskad::printArtInfo(options, std::cout, std::cerr);
    meriskad::PosixPlatform platform;
    return meriskad::runViewer(options, platform);
  });
}

#include "app/CommandLine.hpp"
#include "app/Viewer.hpp"
#include "console/PosixPlatform.hpp"

int main(int argc, char** argv) {
  return meriskad::runCommandLine(argc, argv, [](const meriskad::Options& options) {
    meriskad::PosixPlatform platform;
    return meriskad::runViewer(options, platform);
  });
}

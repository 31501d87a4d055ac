#include "app/CommandLine.hpp"
#include "app/Viewer.hpp"
#include "console/PosixPlatform.hpp"

int main(int argc, char** argv) {
  meriskad::PosixPlatform platform;
  return meriskad::runViewer(meriskad::fileNameFromArguments(argc, argv), platform);
}

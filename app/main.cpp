#include "app/CommandLine.hpp"
#include "app/Viewer.hpp"
#include "console/PosixPlatform.hpp"

int main(int argc, char** argv) {
  meriskad::PosixPlatform platform;
  platform.endProcess(meriskad::runViewer(meriskad::fileNameFromArguments(argc, argv), platform));
}

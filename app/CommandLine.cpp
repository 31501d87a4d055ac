#include "app/CommandLine.hpp"

namespace meriskad {

std::string fileNameFromArguments(int argc, const char* const* argv) {
  std::string joined;
  for (int i = 1; i < argc && argv[i] != nullptr; ++i) {
    if (i > 1) joined.push_back(' ');
    joined.append(argv[i]);
  }
  joined.erase(0, joined.find_first_not_of(' '));
  return joined;
}

}  // namespace meriskad

// Writes the bash completion from the option table: `meriskad_write_completion FILE`.
// Run by the build, so the completion installed always matches the program's options.

#include <fstream>
#include <iostream>

#include "app/BashCompletion.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: meriskad_write_completion FILE\n";
    return 2;
  }
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out << meriskad::bashCompletionScript();
  out.close();
  if (!out) {
    std::cerr << "meriskad_write_completion: cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}

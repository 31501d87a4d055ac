/*
 * Copies the shared VGA colours into a palette callers can extend.
 */
#include "formats/TextImage.hpp"

namespace meriskad {

std::vector<Rgb> vgaPalette() {
  return {kVgaPalette.begin(), kVgaPalette.end()};
}

}  // namespace meriskad

#pragma once

#include <stdexcept>

namespace meriskad {

// The bytes are not what their format says they are: a header cut short, a run that
// spills past the picture, a size of nothing. The loader turns it into a failed load.
struct FormatError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace meriskad

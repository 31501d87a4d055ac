#pragma once

#include <stdexcept>

namespace meriskad {

// The archive cannot be read, or the member asked for is damaged, refused or was
// abandoned for a signal; what() says which, for a message.
struct PackFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace meriskad

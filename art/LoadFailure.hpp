#pragma once

#include <string>

namespace meriskad {

// Thrown on every failed load, whatever the cause; the driver shows its one message.
struct LoadFailure {
  // Why, where there is more to say than that the load failed (a pack's member refused),
  // for the exports' messages.
  std::string reason{};
};

}  // namespace meriskad

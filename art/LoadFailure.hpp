#pragma once

namespace meriskad {

// Thrown on every failed load, whatever the cause; the driver shows its one message.
struct LoadFailure {};

}  // namespace meriskad

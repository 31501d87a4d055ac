#pragma once
// The line a long export keeps redrawing on a terminal's standard error: how far it is,
// how fast it goes and how long the rest will take.

#include <cstddef>
#include <string>

#include "console/Time.hpp"

namespace meriskad {

// "[#########           ]  12/31  24.0/s  0:01 left" after `elapsed` for `done` of
// `total`; the rate and the time left once anything is done.
[[nodiscard]] std::string progressLine(std::size_t done, std::size_t total, Seconds elapsed);

}  // namespace meriskad

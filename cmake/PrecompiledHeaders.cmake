# The standard headers the program's sources share, and GoogleTest's for the tests,
# compiled once per build instead of once per source file: they are most of what a
# file costs to compile. The project's own headers stay out, so editing one rebuilds
# no more than before. -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON turns this off, which
# also shows a source that forgot an include.
set(MERISKAD_STANDARD_HEADERS
  <algorithm> <array> <charconv> <chrono> <cstddef> <cstdint> <cstdlib> <cstring> <deque>
  <filesystem> <fstream> <functional> <iterator> <map> <memory> <optional> <ostream> <span>
  <sstream> <stdexcept> <string> <string_view> <utility> <vector>)

function(meriskad_core_headers target)
  target_precompile_headers(${target} PRIVATE ${MERISKAD_STANDARD_HEADERS})
endfunction()

# meriskad_test_support compiles the tests' set; the other test targets, built with the
# same flags, reuse its copy.
function(meriskad_test_headers target)
  if(target STREQUAL meriskad_test_support)
    target_precompile_headers(${target} PRIVATE <gtest/gtest.h> ${MERISKAD_STANDARD_HEADERS})
  else()
    target_precompile_headers(${target} REUSE_FROM meriskad_test_support)
  endif()
endfunction()

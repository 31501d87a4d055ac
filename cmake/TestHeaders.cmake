# GoogleTest's header and the standard headers the tests share, compiled once per build
# instead of once per test file: they are most of what each test file costs to compile.
# The project's own headers stay out, so editing one rebuilds no more than before.
# -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON turns this off.
set(MERISKAD_TEST_HEADERS
  <gtest/gtest.h> <algorithm> <array> <chrono> <cstdint> <cstdlib> <cstring> <filesystem>
  <fstream> <functional> <iterator> <map> <memory> <optional> <ostream> <sstream> <stdexcept>
  <string> <string_view> <vector>)

# meriskad_test_support compiles them; the other test targets, built with the same flags,
# reuse its copy.
function(meriskad_test_headers target)
  if(target STREQUAL meriskad_test_support)
    target_precompile_headers(${target} PRIVATE ${MERISKAD_TEST_HEADERS})
  else()
    target_precompile_headers(${target} REUSE_FROM meriskad_test_support)
  endif()
endfunction()

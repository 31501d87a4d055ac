# One CTest test per GoogleTest suite instead of per test, for the sanitized build: each
# process there pays about 0.2 s to start and to check for leaks at exit, which over
# hundreds of one-test processes is most of the run. Every test still runs and still
# fails the run; the failing suite's output names the test and its assertion.
#   meriskad_add_test_suites(TARGET)          at configure time, beside add_executable
#   cmake -P GTestSuites.cmake                at build time: lists BINARY's suites into OUT
if(CMAKE_SCRIPT_MODE_FILE)
  execute_process(COMMAND "${BINARY}" --gtest_list_tests
                  OUTPUT_VARIABLE listing RESULT_VARIABLE result TIMEOUT 60)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${BINARY} --gtest_list_tests failed (${result}):\n${listing}")
  endif()
  string(REPLACE "\n" ";" lines "${listing}")
  set(script "")
  foreach(line IN LISTS lines)
    # A suite's line starts at the margin and ends in a dot, maybe with a "# TypeParam" note.
    if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
      set(suite "${CMAKE_MATCH_1}")
      string(APPEND script
        "add_test([=[${PREFIX}${suite}]=] [=[${BINARY}]=] [=[--gtest_filter=${suite}.*]=])\n"
        "set_tests_properties([=[${PREFIX}${suite}]=] PROPERTIES WORKING_DIRECTORY [=[${WORKING_DIRECTORY}]=])\n")
    endif()
  endforeach()
  file(WRITE "${OUT}" "${script}")
  return()
endif()

set(MERISKAD_GTEST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_FILE})
function(meriskad_add_test_suites target)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D BINARY=$<TARGET_FILE:${target}> -D PREFIX=${target}.
            -D WORKING_DIRECTORY=${CMAKE_CURRENT_BINARY_DIR} -D OUT=${out}
            -P ${MERISKAD_GTEST_SUITES_SCRIPT}
    BYPRODUCTS ${out} VERBATIM)
  # Before the first build there is no list: a test that says so stands in for it.
  set(include ${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake)
  file(WRITE ${include}
    "if(EXISTS [=[${out}]=])\n"
    "  include([=[${out}]=])\n"
    "else()\n"
    "  add_test([=[${target}_NOT_BUILT]=] [=[${target}_NOT_BUILT]=])\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include})
endfunction()

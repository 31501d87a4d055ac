# The fuzz areas, named by their files: an area is fuzz/fuzz_<area>.cpp with its seeds in
# fuzz/corpus/<area>/. The libFuzzer build, the seed replays in the tests and
# scripts/fuzz.sh all find the areas this way, so a new one is a new file and nothing else.
function(meriskad_fuzz_areas out)
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/fuzz/fuzz_*.cpp")
  set(areas)
  foreach(source IN LISTS sources)
    get_filename_component(name "${source}" NAME_WE)
    string(REGEX REPLACE "^fuzz_" "" area "${name}")
    list(APPEND areas "${area}")
  endforeach()
  set(${out} "${areas}" PARENT_SCOPE)
endfunction()

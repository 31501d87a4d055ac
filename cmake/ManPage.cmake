# Writes the man page from docs/meriskad.1.in for one install prefix: the page names
# where the sample is installed. Run at configure time for the configured prefix and
# again at install time for the prefix the install really goes to (cmake --install
# --prefix, or /usr inside the .deb).
#   MAN_PAGE_IN, MAN_PAGE_OUT, MAN_PAGE_PREFIX, MAN_PAGE_DOCDIR (as GNUInstallDirs
#   gives it, relative to the prefix or absolute), PROJECT_VERSION
if(IS_ABSOLUTE "${MAN_PAGE_DOCDIR}")
  set(MERISKAD_EXAMPLES_DIR "${MAN_PAGE_DOCDIR}/examples")
else()
  set(MERISKAD_EXAMPLES_DIR "${MAN_PAGE_PREFIX}/${MAN_PAGE_DOCDIR}/examples")
endif()
configure_file("${MAN_PAGE_IN}" "${MAN_PAGE_OUT}" @ONLY)

# `cmake --install` (and `make install`): the two programs, stripped, under bin/ with the shared
# libraries they load from outside the system's folders (Kuzu's, from the set-up cache) under lib/,
# found through an RPATH relative to the program: the prefix may be moved or copied whole, and
# needs neither the build folder nor the cache.
include(GNUInstallDirs)
set_target_properties(ostrel-cli ostrel-server PROPERTIES
  INSTALL_RPATH "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")
# The build's debug information is for the build folder only: an installed program is stripped
# whether or not `--strip` was given.
install(CODE "set(CMAKE_INSTALL_DO_STRIP TRUE)")
install(TARGETS ostrel-cli ostrel-server RUNTIME_DEPENDENCY_SET ostrel_runtime_libraries
        RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(RUNTIME_DEPENDENCY_SET ostrel_runtime_libraries
        PRE_EXCLUDE_REGEXES "^ld-linux" "^linux-vdso"
        POST_EXCLUDE_REGEXES "^/lib/" "^/lib64/" "^/usr/lib/" "^/usr/lib64/"
        DESTINATION "${CMAKE_INSTALL_LIBDIR}")
if(OSTREL_TESTS)
  add_test(NAME install COMMAND bash "${PROJECT_SOURCE_DIR}/scripts/check-install" "${CMAKE_BINARY_DIR}")
endif()

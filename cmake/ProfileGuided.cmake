# Profile-guided optimisation. An optimised GCC build first builds an instrumented sqlkit-dump in
# a build of its own, runs it over sample SQL of every dialect (scripts/pgo-train), and then
# compiles what sqlkit-dump is made of with the counts it wrote, for link-time optimisation as
# well: the parser and generator are branchy code whose hot paths the compiler cannot guess, and
# the two together are worth about a seventh of their time. Functions the samples never reach are
# optimised as usual.
set(pgo_default OFF)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo)$"
   AND NOT OSTREL_SANITIZE AND NOT OSTREL_FUZZ)
  set(pgo_default ON)
endif()
option(OSTREL_PGO "Optimise with a profile of sqlkit-dump over sample SQL (GCC only)" ${pgo_default})
# Set only for the instrumented build.
option(OSTREL_PROFILE_GENERATE "Instrument the build to write a profile" OFF)

# The counts of each object are written beside it (the instrumented build's objects) and read
# from beside it (the optimised build's): the training copies them across.
if(OSTREL_PROFILE_GENERATE)
  add_compile_options(-fprofile-generate)
  add_link_options(-fprofile-generate)
elseif(OSTREL_PGO)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    message(FATAL_ERROR "OSTREL_PGO needs GCC; configure with -DOSTREL_PGO=OFF")
  endif()
  include(ExternalProject)
  set(pgo_dir "${CMAKE_BINARY_DIR}/pgo")
  set(pgo_build "${pgo_dir}/instrumented")
  set(pgo_dump "${pgo_build}/tools/sqlkit-dump")
  set(pgo_samples "${PROJECT_SOURCE_DIR}/sqlkit/tokens/testdata/reference_tokens.jsonl")
  # Counts only fit objects compiled the same way: the instrumented build gets the same flags.
  string(TOUPPER "${CMAKE_BUILD_TYPE}" pgo_config)
  ExternalProject_Add(ostrel_pgo_instrumented
    SOURCE_DIR "${PROJECT_SOURCE_DIR}"
    BINARY_DIR "${pgo_build}"
    CMAKE_GENERATOR "${CMAKE_GENERATOR}"
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
               -DCMAKE_C_COMPILER=${CMAKE_C_COMPILER}
               -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER}
               "-DCMAKE_CXX_FLAGS=${CMAKE_CXX_FLAGS}"
               "-DCMAKE_CXX_FLAGS_${pgo_config}=${CMAKE_CXX_FLAGS_${pgo_config}}"
               -DOSTREL_KUZU_DIR=${OSTREL_KUZU_DIR}
               -DOSTREL_BENCH=OFF -DOSTREL_PGO=OFF
               -DOSTREL_WARNINGS_AS_ERRORS=${OSTREL_WARNINGS_AS_ERRORS}
               -DOSTREL_PROFILE_GENERATE=ON
    # Counts are checked against the source paths the compiler saw: ccache must not shorten them
    # here, as the optimised build's profiled compiles bypass it and see the paths whole.
    BUILD_COMMAND ${CMAKE_COMMAND} -E env --unset=CCACHE_BASEDIR
                  ${CMAKE_COMMAND} --build <BINARY_DIR> --target sqlkit-dump
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS "${pgo_dump}"
    INSTALL_COMMAND ""
    USES_TERMINAL_BUILD ON)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  add_custom_command(OUTPUT "${pgo_dir}/profile.stamp"
    COMMAND ${Python3_EXECUTABLE} "${PROJECT_SOURCE_DIR}/scripts/pgo-train" "${pgo_build}"
            "${pgo_samples}" "${CMAKE_BINARY_DIR}"
    COMMAND ${CMAKE_COMMAND} -E touch "${pgo_dir}/profile.stamp"
    DEPENDS "${pgo_dump}" "${pgo_samples}" "${PROJECT_SOURCE_DIR}/scripts/pgo-train"
    COMMENT "Training the profile of sqlkit-dump")
  add_custom_target(ostrel_pgo_profile DEPENDS "${pgo_dir}/profile.stamp")
endif()

# The targets sqlkit-dump is made of, itself included: the ones the training counts.
function(ostrel_link_closure target out)
  set(found ${${out}})
  if(NOT TARGET ${target} OR target IN_LIST found)
    return()
  endif()
  get_target_property(imported ${target} IMPORTED)
  if(imported)
    return()
  endif()
  list(APPEND found ${target})
  get_target_property(type ${target} TYPE)
  set(links "")
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(links ${target} LINK_LIBRARIES)
  endif()
  get_target_property(interface_links ${target} INTERFACE_LINK_LIBRARIES)
  foreach(link IN LISTS links interface_links)
    if(link)
      ostrel_link_closure(${link} found)
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# GCC 12 takes some of libstdc++'s string and vector code, inlined deeper along hot paths and
# across objects, for overlapping or oversized copies, frees of non-heap memory and reads out of
# bounds.
set(OSTREL_PGO_QUIET_WARNINGS -Wno-restrict -Wno-free-nonheap-object -Wno-array-bounds
                              -Wno-stringop-overflow)

# Those targets are compiled with the profile, once it is trained (called once all are defined).
# Untrained functions keep the usual optimisation instead of being taken for cold code. Objects
# the training never linked have no counts.
function(ostrel_use_profile)
  if(NOT TARGET ostrel_pgo_profile)
    return()
  endif()
  set(targets "")
  ostrel_link_closure(sqlkit-dump targets)
  ostrel_link_whole_program("${PROJECT_SOURCE_DIR}")
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      target_compile_options(${target} PRIVATE -fprofile-use -fprofile-partial-training
                             -Wno-missing-profile ${OSTREL_PGO_QUIET_WARNINGS} -flto=auto
                             -ffat-lto-objects)
      add_dependencies(${target} ostrel_pgo_profile)
      # Not through ccache, whose base directory would shorten the source paths the counts are
      # checked against (it cannot cache these compiles anyway).
      set_property(TARGET ${target} PROPERTY CXX_COMPILER_LAUNCHER "")
    endif()
  endforeach()
endfunction()

# The programs that ship link the optimised objects as one program; the others (tests,
# benchmarks) link their machine code as it is, which the objects also hold.
set(OSTREL_SHIPPED_PROGRAMS sqlkit-dump)
function(ostrel_link_whole_program dir)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      if(target IN_LIST OSTREL_SHIPPED_PROGRAMS)
        target_link_options(${target} PRIVATE -flto=auto ${OSTREL_PGO_QUIET_WARNINGS})
      else()
        target_link_options(${target} PRIVATE -fno-lto)
      endif()
    endif()
  endforeach()
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    ostrel_link_whole_program("${subdir}")
  endforeach()
endfunction()

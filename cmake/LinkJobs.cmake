# Link steps run in a pool sized by the memory available when the build folder is first
# configured: the largest test binary takes about 700 MB to link, and as many links as cores at
# once, each linker using every core, would crowd out the compiles still running beside them. One
# link per 4 GiB available leaves the rest to the compiles. A pool given on the command
# line (CMAKE_JOB_POOL_LINK) is kept; OSTREL_LINK_JOBS sets the size by hand.
if(NOT DEFINED CMAKE_JOB_POOL_LINK)
  set(link_jobs 1)
  if(EXISTS "/proc/meminfo")
    file(STRINGS "/proc/meminfo" available REGEX "^MemAvailable:")
    string(REGEX MATCH "[0-9]+" available_kib "${available}")
    if(available_kib)
      math(EXPR link_jobs "${available_kib} / (4 * 1024 * 1024)")
    endif()
  endif()
  if(link_jobs LESS 1)
    set(link_jobs 1)
  endif()
  set(OSTREL_LINK_JOBS "${link_jobs}" CACHE STRING "Link steps at once (Ninja)")
  # The property, once set, replaces CMAKE_JOB_POOLS: keep the pools given there.
  set_property(GLOBAL APPEND PROPERTY JOB_POOLS ${CMAKE_JOB_POOLS} ostrel_link=${OSTREL_LINK_JOBS})
  set(CMAKE_JOB_POOL_LINK ostrel_link)
  message(STATUS "Link steps at once: ${OSTREL_LINK_JOBS}")
endif()

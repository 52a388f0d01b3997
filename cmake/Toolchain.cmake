# Links are most of a rebuild: every test program links most of the project. mold (or lld, which
# comes with clang) links them several times faster than the BFD linker and in less memory.
include(CheckLinkerFlag)
foreach(linker IN ITEMS mold lld)
  check_linker_flag(CXX "-fuse-ld=${linker}" OSTREL_LINKER_${linker})
  if(OSTREL_LINKER_${linker})
    add_link_options(-fuse-ld=${linker})
    break()
  endif()
endforeach()

# Optimised builds carry line tables only: backtraces, sanitizer reports and profiles keep their
# files and lines, while compiles and links need a fraction of full debug information's time and
# memory. A Debug build keeps full debug information.
foreach(lang IN ITEMS C CXX)
  string(REGEX REPLACE "(^| )-g( |$)" "\\1-g1\\2" CMAKE_${lang}_FLAGS_RELWITHDEBINFO
         "${CMAKE_${lang}_FLAGS_RELWITHDEBINFO}")
endforeach()

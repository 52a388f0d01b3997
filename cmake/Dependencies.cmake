# Every dependency comes from Debian packages, except Kuzu, which scripts/setup builds into a cache.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
if(OSTREL_TESTS)
  find_package(GTest REQUIRED)
endif()
find_package(spdlog REQUIRED)
find_package(tomlplusplus 3 REQUIRED)
find_package(SQLiteCpp REQUIRED)
find_package(mimalloc 2 REQUIRED)
find_package(tsl-robin-map REQUIRED)
# ICU's targets choose per program between the shared libraries and the archives that libicu-dev
# also ships: a program that sets OSTREL_STATIC_RUNTIME links the archives, which spares the
# loader the relocations of ICU and of the libstdc++ it pulls in (most of a short run's start-up).
foreach(component IN ITEMS uc i18n)
  add_library(ICU::${component} INTERFACE IMPORTED)
endforeach()
find_package(ICU REQUIRED COMPONENTS uc i18n data)
find_library(ICU_UC_ARCHIVE NAMES libicuuc.a)
find_library(ICU_I18N_ARCHIVE NAMES libicui18n.a)
find_library(ICU_DATA_ARCHIVE NAMES libicudata.a)
set(static_runtime "$<BOOL:$<TARGET_PROPERTY:OSTREL_STATIC_RUNTIME>>")
foreach(component IN ITEMS uc i18n)
  string(TOUPPER ${component} upper)
  if(ICU_${upper}_ARCHIVE AND ICU_DATA_ARCHIVE)
    set(library "$<IF:${static_runtime},${ICU_${upper}_ARCHIVE};${ICU_DATA_ARCHIVE},${ICU_${upper}_LIBRARY}>")
  else()
    set(library "${ICU_${upper}_LIBRARY}")
  endif()
  set_target_properties(ICU::${component} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${ICU_INCLUDE_DIR}"
                        INTERFACE_LINK_LIBRARIES "${library}")
endforeach()
set_property(TARGET ICU::i18n APPEND PROPERTY INTERFACE_LINK_LIBRARIES ICU::uc)
set_property(TARGET ICU::uc APPEND PROPERTY INTERFACE_LINK_LIBRARIES ${CMAKE_DL_LIBS} Threads::Threads)

# A short-lived program that loads no C++ shared library links ICU, libstdc++ and libgcc into
# itself and is not position independent, so that the loader has next to nothing to relocate.
function(ostrel_static_runtime target)
  set_target_properties(${target} PROPERTIES OSTREL_STATIC_RUNTIME ON)
  target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc -no-pie)
endfunction()
pkg_check_modules(PCRE2 REQUIRED IMPORTED_TARGET libpcre2-8)
# SOCI (libsoci-dev) ships no CMake package: its core and the backends for users' databases.
find_path(SOCI_INCLUDE_DIR NAMES soci/soci.h REQUIRED)
add_library(SOCI::soci INTERFACE IMPORTED)
foreach(part IN ITEMS core sqlite3 postgresql mysql)
  find_library(SOCI_${part}_LIBRARY NAMES soci_${part} REQUIRED)
  target_link_libraries(SOCI::soci INTERFACE "${SOCI_${part}_LIBRARY}")
endforeach()
target_include_directories(SOCI::soci INTERFACE "${SOCI_INCLUDE_DIR}")
if(OSTREL_BENCH)
  find_package(benchmark REQUIRED)
endif()

if(DEFINED ENV{OSTREL_KUZU_DIR})
  set(OSTREL_KUZU_DIR_DEFAULT "$ENV{OSTREL_KUZU_DIR}")
elseif(DEFINED ENV{XDG_CACHE_HOME})
  set(OSTREL_KUZU_DIR_DEFAULT "$ENV{XDG_CACHE_HOME}/ostrel/kuzu-0.11.3")
else()
  set(OSTREL_KUZU_DIR_DEFAULT "$ENV{HOME}/.cache/ostrel/kuzu-0.11.3")
endif()
set(OSTREL_KUZU_DIR "${OSTREL_KUZU_DIR_DEFAULT}" CACHE PATH "Where scripts/setup installed Kuzu")
find_library(KUZU_LIBRARY NAMES kuzu PATHS "${OSTREL_KUZU_DIR}/lib" NO_DEFAULT_PATH)
find_path(KUZU_INCLUDE_DIR NAMES kuzu.h PATHS "${OSTREL_KUZU_DIR}/include" NO_DEFAULT_PATH)
if(NOT KUZU_LIBRARY OR NOT KUZU_INCLUDE_DIR)
  message(FATAL_ERROR "Kuzu not found in ${OSTREL_KUZU_DIR}: run scripts/setup")
endif()
add_library(kuzu::kuzu UNKNOWN IMPORTED)
set_target_properties(kuzu::kuzu PROPERTIES IMPORTED_LOCATION "${KUZU_LIBRARY}"
                                            INTERFACE_INCLUDE_DIRECTORIES "${KUZU_INCLUDE_DIR}")
# Kuzu's C++ headers, for the one place the C API drops what Kuzu said: why an open failed.
find_path(KUZU_CPP_INCLUDE_DIR NAMES main/database.h PATHS "${OSTREL_KUZU_DIR}/include/kuzu-cpp"
          NO_DEFAULT_PATH)
if(NOT KUZU_CPP_INCLUDE_DIR)
  message(FATAL_ERROR "Kuzu's C++ headers not found in ${OSTREL_KUZU_DIR}/include: run scripts/setup")
endif()
# The HTTP server of the API routes (the Debian build is a compiled library) and the command line.
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
# Bearer tokens (HS256) and IDNA 2008 for the domains of e-mail addresses.
pkg_check_modules(JWT REQUIRED IMPORTED_TARGET libjwt)
pkg_check_modules(IDN2 REQUIRED IMPORTED_TARGET libidn2)
find_package(CLI11 REQUIRED)

# The documentation pages' browser files (swagger-ui-dist, redoc from the npm registry), which the
# server carries inside itself: scripts/docs-assets fetches them once into a cache.
execute_process(COMMAND bash "${PROJECT_SOURCE_DIR}/scripts/docs-assets"
                OUTPUT_VARIABLE OSTREL_DOCS_ASSETS_DIR OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE docs_assets_status)
if(NOT docs_assets_status EQUAL 0)
  message(FATAL_ERROR "The documentation pages' files could not be fetched: run scripts/docs-assets")
endif()

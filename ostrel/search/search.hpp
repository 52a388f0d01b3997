#pragma once
// The search package: named and versioned, with no search or indexing code yet.

namespace ostrel::search {

inline constexpr const char* PACKAGE_TEXT =
    "ostrel-search: Search and indexing module for Ostrel\n"
    "\n"
    "This package provides search and indexing capabilities\n"
    "for metadata assets.\n";

// The same version as the lineage and server packages.
inline constexpr const char* VERSION = "0.10.0";

}  // namespace ostrel::search

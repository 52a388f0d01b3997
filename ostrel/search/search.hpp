#pragma once
// ostrel-search: Search and indexing module for Ostrel
//
// This package provides search and indexing capabilities
// for metadata assets.
//
// It holds no code yet: only its description and version, which it shares with the lineage and
// server packages.

namespace ostrel::search {

inline constexpr const char* DISTRIBUTION = "ostrel-search";
inline constexpr const char* VERSION = "0.10.0";

}  // namespace ostrel::search

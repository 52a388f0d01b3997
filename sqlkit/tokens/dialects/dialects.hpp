#pragma once

#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "sqlkit/tokens/tokenizer.hpp"

// One function per dialect, each defined in its own file as a list of edits over its parent's
// tables; each builds its tokenizer once, on first use.
namespace sqlkit::tokenizer_dialects {

const Tokenizer& base();
const Tokenizer& mysql();
const Tokenizer& doris();
const Tokenizer& starrocks();
const Tokenizer& postgres();
const Tokenizer& redshift();
const Tokenizer& oracle();
const Tokenizer& tsql();
const Tokenizer& hive();
const Tokenizer& spark2();
const Tokenizer& spark();
const Tokenizer& databricks();
const Tokenizer& presto();
const Tokenizer& trino();
const Tokenizer& clickhouse();
const Tokenizer& duckdb();
const Tokenizer& sqlite();
const Tokenizer& teradata();

// Character sets are assigned as std::string("...") in the dialect files: GCC 12 warns
// falsely (-Wrestrict) on assigning a short literal to a std::string member.

// Adds or replaces keyword entries.
inline void put(TextTable<TokenType>& keywords,
                std::initializer_list<std::pair<const char*, TokenType>> entries) {
  for (const auto& [key, type] : entries) keywords[key] = type;
}

// A tokenizer over `tables`, for the dialect functions.
inline Tokenizer make(Tokenizer::Tables tables) {
  return Tokenizer(std::make_shared<const Tokenizer::Tables>(std::move(tables)));
}

}  // namespace sqlkit::tokenizer_dialects

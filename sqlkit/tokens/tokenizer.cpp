/*
 * Picks a tokenizer by dialect key, and puts off building a tokenizer's compiled tables until they
 * are first needed.
 */
#include "sqlkit/tokens/tokenizer.hpp"

#include <mutex>
#include <stdexcept>
#include <string>

#include "sqlkit/tokens/compiled_tables.hpp"
#include "sqlkit/tokens/dialects/dialects.hpp"
#include "sqlkit/tokens/errors.hpp"

namespace sqlkit {

// A once_flag can be neither copied nor moved; holding it behind a pointer keeps Tokenizer
// movable. A moved-from tokenizer gives this up, so compiled() must not be called on it.
struct Tokenizer::LazyCompiled {
  std::once_flag once;
  std::unique_ptr<const Compiled> tables;
};

Tokenizer::Tokenizer(std::shared_ptr<const Tables> tables)
    : tables_(std::move(tables)), compiled_(std::make_unique<LazyCompiled>()) {}

Tokenizer::Tokenizer(Tokenizer&&) noexcept = default;
Tokenizer& Tokenizer::operator=(Tokenizer&&) noexcept = default;
Tokenizer::~Tokenizer() = default;

const Tokenizer::Compiled& Tokenizer::compiled() const {
  // Concurrent first callers wait here for one build. If the build throws, the flag stays unset
  // and the next call tries again.
  std::call_once(compiled_->once,
                 [this] { compiled_->tables = std::make_unique<const Compiled>(*tables_); });
  return *compiled_->tables;
}

const Tokenizer& Tokenizer::for_dialect(std::string_view key) {
  namespace d = tokenizer_dialects;
  struct Entry {
    std::string_view key;
    const Tokenizer& (*get)();
  };
  static constexpr Entry kDialects[] = {
      {"", d::base},
      {"mysql", d::mysql},
      {"doris", d::doris},
      {"starrocks", d::starrocks},
      {"postgres", d::postgres},
      {"redshift", d::redshift},
      {"oracle", d::oracle},
      {"tsql", d::tsql},
      {"hive", d::hive},
      {"spark2", d::spark2},
      {"spark", d::spark},
      {"databricks", d::databricks},
      {"presto", d::presto},
      {"trino", d::trino},
      {"clickhouse", d::clickhouse},
      {"duckdb", d::duckdb},
      {"sqlite", d::sqlite},
      {"teradata", d::teradata},
  };
  for (const Entry& entry : kDialects) {
    // Keys match exactly, so "MySQL" ends in the ValueError below. Only the matching entry's
    // getter runs.
    if (entry.key == key) return entry.get();
  }
  throw ValueError("Unknown dialect '" + std::string(key) + "'.");
}

}  // namespace sqlkit

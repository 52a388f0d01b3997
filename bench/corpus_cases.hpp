#pragma once
// Loading the reference corpus and timing a dialect over it, case by case, for the grammar
// benchmarks: each grammar is measured against the sqlkit dialect it extends on the same texts.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "sqlkit/api/sqlkit.hpp"

namespace ostrel::bench {

inline std::filesystem::path corpus_dir() {
  const char* shared = std::getenv("OSTREL_SHARED_DIR");
  return std::filesystem::path(shared ? shared : "/work/shared") / "corpus" / "sqlglot-30.9.0";
}

struct CorpusSelection {
  // Keep only the cases the reference parsed; otherwise the rejected ones too.
  bool only_parsed = true;
};

// The `sql` texts of one corpus file ("oracle.jsonl"); empty when the file is missing.
inline std::vector<std::string> corpus_cases(std::string_view file_name,
                                             CorpusSelection selection = {}) {
  std::vector<std::string> out;
  std::ifstream in(corpus_dir() / file_name);
  for (std::string line; std::getline(in, line);) {
    if (line.empty()) continue;
    auto record = nlohmann::json::parse(line);
    if (!selection.only_parsed || record.value("ok", false)) {
      out.push_back(record.at("sql").get<std::string>());
    }
  }
  return out;
}

inline std::size_t total_bytes(const std::vector<std::string>& cases) {
  std::size_t bytes = 0;
  for (const std::string& sql : cases) bytes += sql.size();
  return bytes;
}

// One pass over the cases, each parsed on its own as the engine parses statements; a case the
// dialect rejects still costs its parse. `Dialect` is a name or a resolved sqlkit::Dialect.
template <class Dialect>
void parse_each(const std::vector<std::string>& cases, const Dialect& dialect,
                sqlkit::ErrorLevel level) {
  for (const std::string& sql : cases) {
    try {
      auto parsed = sqlkit::parse(sql, dialect, level);
      benchmark::DoNotOptimize(parsed.statements.data());
    } catch (const std::exception&) {
    }
  }
}

// Times whole passes over the cases, reporting bytes per second.
template <class Dialect>
void time_corpus(benchmark::State& state, const std::vector<std::string>& cases,
                 const Dialect& dialect, sqlkit::ErrorLevel level) {
  if (cases.empty()) return state.SkipWithError("corpus not found (set OSTREL_SHARED_DIR)");
  const std::size_t bytes = total_bytes(cases);
  for (auto _ : state) parse_each(cases, dialect, level);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

}  // namespace ostrel::bench

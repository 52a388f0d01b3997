// Runs every case of the default dialect's conformance corpus through the base parser and reports
// how often its trees agree with sqlglot's. The floor only catches regressions; it rises as the
// parser grows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sqlkit/parser/parser_test_util.hpp"

namespace sqlkit {
namespace {

// Compared with >=, so a single disagreeing case fails the tree test: 999 of 1000 gives 99.9,
// which is below the floor.
constexpr double kTreeAgreementFloor = 100.0;
// Applies to the error count alone; the description and logged-line rates are printed but not
// asserted.
constexpr double kErrorCountAgreementFloor = 99.0;
// Stands in for the error count when the RAISE parse ends in an exception other than ParseError.
// It is compared directly with the corpus's "errors" number, so such a case agrees only where the
// corpus holds 999 too.
constexpr int kNotAParseError = 999;

// The name selects only the directory; the file inside is generic.jsonl for both corpora.
std::string corpus_path(const std::string& name = "sqlglot-30.9.0") {
  const char* shared = std::getenv("OSTREL_SHARED_DIR");
  std::string root = shared != nullptr ? shared : "/work/shared";
  return root + "/corpus/" + name + "/generic.jsonl";
}

// The case's trees, or nothing when the parse fails.
std::optional<std::vector<nlohmann::json>> parse_trees(const std::string& sql) {
  try {
    std::vector<nlohmann::json> trees;
    for (const Expr* statement : testing_util::parse(sql).result.statements) {
      // A null statement becomes a JSON null instead of being dropped, so later trees keep their
      // positions in the array comparison.
      trees.push_back(statement != nullptr ? nlohmann::json(statement->dump()) : nlohmann::json());
    }
    return trees;
  } catch (const SqlkitError&) {
    return std::nullopt;
  } catch (const std::exception& e) {
    // Anything else is a fault of ours: the case fails and is named.
    ADD_FAILURE() << e.what() << " on: " << sql.substr(0, 200);
    // ADD_FAILURE is non-fatal, so the loop carries on with the remaining cases, but the test as a
    // whole still fails.
    return std::nullopt;
  }
}

TEST(ParserCorpus, GenericTreeAgreement) {
  std::ifstream in(corpus_path());
  if (!in) GTEST_SKIP() << "no corpus at " << corpus_path();

  int total = 0;
  int agree = 0;
  int shown = 0;
  const char* show_env = std::getenv("SQLKIT_PARSER_SHOW");
  // Unset or non-numeric text gives 0, which prints no mismatches.
  int show = show_env != nullptr ? std::atoi(show_env) : 0;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    nlohmann::json ref = nlohmann::json::parse(line);
    std::string sql = ref["sql"];
    ++total;
    auto trees = parse_trees(sql);
    // Where the reference parsed, the trees must match in full; where it failed, any failure here
    // agrees and the message is not compared.
    bool same = ref["ok"].get<bool>() ? trees.has_value() && nlohmann::json(*trees) == ref["trees"]
                                      : !trees.has_value();
    if (same) {
      ++agree;
    } else if (shown < show) {
      ++shown;
      std::cout << "--- " << sql.substr(0, 300) << "\n  want: "
                << (ref["ok"].get<bool>() ? ref["trees"].dump() : ref["error"].dump())
                << "\n  got:  " << (trees ? nlohmann::json(*trees).dump() : "error") << "\n";
    }
  }
  // An empty corpus rates 0.0 and so misses the floor instead of passing unnoticed.
  double rate = total > 0 ? 100.0 * agree / total : 0.0;
  std::cout << "generic.jsonl tree agreement: " << agree << "/" << total << " = " << rate << "%\n";
  EXPECT_GE(rate, kTreeAgreementFloor);
}

struct ErrorOutcome {
  int count = 0;
  std::vector<std::string> descriptions;
  std::vector<std::string> logged;
};

// What the reference's error corpus records: the errors of a parse at RAISE and the lines a
// parse at WARN logs.
ErrorOutcome error_outcome(const std::string& sql) {
  ErrorOutcome out;
  try {
    // The result is dropped because only the exception matters; a clean parse leaves the count at
    // 0.
    testing_util::parse(sql, ErrorLevel::RAISE);
  } catch (const ParseError& e) {
    out.count = static_cast<int>(e.errors.size());
    for (const auto& record : e.errors) out.descriptions.push_back(record.description);
  } catch (const TokenError& e) {
    out.count = kNotAParseError;
    out.descriptions.push_back(std::string("TokenError: ") + e.what());
  } catch (const SqlkitError&) {
    // The general handler comes last, since placed first it would also take the ParseError and
    // TokenError cases.
    out.count = kNotAParseError;
  }
  // A second, separate parse, so logged lines are collected even when the RAISE parse threw. If
  // this one throws as well, the list stays empty.
  try {
    out.logged = testing_util::parse(sql, ErrorLevel::WARN).diagnostics;
  } catch (const SqlkitError&) {
  }
  return out;
}

TEST(ParserCorpus, GenericErrorAgreement) {
  std::ifstream in(corpus_path("sqlglot-30.9.0-errors"));
  if (!in) GTEST_SKIP() << "no corpus at " << corpus_path("sqlglot-30.9.0-errors");

  int total = 0, counts = 0, descriptions = 0, logged = 0, shown = 0;
  const char* show_env = std::getenv("SQLKIT_PARSER_SHOW");
  int show = show_env != nullptr ? std::atoi(show_env) : 0;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    nlohmann::json ref = nlohmann::json::parse(line);
    std::string sql = ref["sql"];
    ++total;
    ErrorOutcome got = error_outcome(sql);
    // Missing required arguments come in set order in the reference: compare as multisets.
    auto sorted = [](std::vector<std::string> v) {
      std::sort(v.begin(), v.end());
      return v;
    };
    bool same_count = got.count == ref["errors"].get<int>();
    bool same_descriptions = sorted(got.descriptions) == sorted(ref["descriptions"]);
    bool same_logged = sorted(got.logged) == sorted(ref["logged"]);
    // Each bool adds 0 or 1, keeping three independent tallies over the same total.
    counts += same_count;
    descriptions += same_descriptions;
    logged += same_logged;
    // A difference in any of the three prints the case, even one that cannot fail the test.
    if (!(same_count && same_descriptions && same_logged) && shown < show) {
      ++shown;
      std::cout << "--- " << sql.substr(0, 300) << "\n  want: " << ref["errors"] << " "
                << ref["descriptions"].dump() << " " << ref["logged"].dump()
                << "\n  got:  " << got.count << " " << nlohmann::json(got.descriptions).dump()
                << " " << nlohmann::json(got.logged).dump() << "\n";
    }
  }
  auto pct = [&](int n) { return total > 0 ? 100.0 * n / total : 0.0; };
  std::cout << "errors corpus agreement: count " << pct(counts) << "%, descriptions "
            << pct(descriptions) << "%, logged " << pct(logged) << "% of " << total << "\n";
  // With 200 cases, 198 matching counts give 99.0 and pass, while 197 give 98.5 and fail.
  EXPECT_GE(pct(counts), kErrorCountAgreementFloor);
}

}  // namespace
}  // namespace sqlkit

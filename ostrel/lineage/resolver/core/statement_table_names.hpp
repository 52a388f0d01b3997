#pragma once
// The tables a statement makes for itself (CTEs, derived tables, generated steps): each
// statement's own. A later statement that uses the same name gets a table of its own, and a name
// the script also gives a real table never holds a statement's own columns.
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "ostrel/util/text_hash.hpp"
#include "sqlkit/tree/expr.hpp"

namespace ostrel::lineage::resolver {

class StatementTableNames {
 public:
  // Files the unqualified names the statements give real tables: every table a statement names
  // that is no CTE of that statement.
  void file_script(const std::vector<sqlkit::Expr*>& statements);
  // What follows belongs to the next statement.
  void begin_statement() { ++statement_; }
  // The table `wanted` stands for in the current statement: `wanted` itself for the first
  // statement that uses it, else `wanted:<n>` for the n-th (`:1` when a real table has the name).
  // Asked again within one statement, the same answer.
  std::string claim(std::string_view wanted);

 private:
  struct Claim {
    unsigned long long statement = 0;
    unsigned long long statements = 0;  // how many statements have claimed the name
    std::string table{};
  };
  std::unordered_map<std::string, Claim, TextHash, std::equal_to<>> claims_;
  std::unordered_set<std::string, TextHash, std::equal_to<>> real_tables_;
  unsigned long long statement_ = 0;
};

}  // namespace ostrel::lineage::resolver

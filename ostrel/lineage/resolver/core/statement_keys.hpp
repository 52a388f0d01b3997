#pragma once
// The texts by which statements meet the facts that style parsers recorded about them:
// conditional DML, branch records, loop conditions, routine maps, GOTO skips and exception
// handlers.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sqlkit/tree/expr.hpp"

namespace ostrel::lineage::resolver {

// White-space runs made one blank, ends stripped, trailing ";" removed, lower-cased.
std::string normalize_dml_text(std::string_view text);

// The statement's SQL in `dialect`; its generic form when that dialect cannot render it, its
// debugging form when nothing renders. Never throws.
std::string statement_text(const sqlkit::Expr& stmt, std::string_view dialect);

// Ends stripped, trailing ";" removed, upper-cased, white-space runs made one blank, " (" made
// "(".
std::string upper_statement_key(std::string_view text);

// The keys of one top-level statement: rendered at most once per dialect, on the first question,
// however many facts are looked up by them while the statement is resolved.
class StatementKeys {
 public:
  explicit StatementKeys(const sqlkit::Expr& stmt) : stmt_(stmt) {}
  StatementKeys(const StatementKeys&) = delete;
  StatementKeys& operator=(const StatementKeys&) = delete;

  const sqlkit::Expr& tree() const { return stmt_; }
  // statement_text(tree(), dialect).
  const std::string& rendered(std::string_view dialect);
  // The normalised DML text of the statement rendered in `dialect`.
  const std::string& dml_key(std::string_view dialect);

 private:
  struct Texts {
    std::string dialect{};
    std::string rendered{};
    std::optional<std::string> dml_key{};
  };
  Texts& texts(std::string_view dialect);

  const sqlkit::Expr& stmt_;
  std::vector<std::unique_ptr<Texts>> by_dialect_;  // a statement is asked in very few dialects
};

}  // namespace ostrel::lineage::resolver

#pragma once
// The dialect questions the resolver asks (folding, prefixes, built-ins, feature flags, aggregate
// and window classification, placeholders, parsing and tokenizing), and the base whose default
// answers concrete strategies override where their dialect differs.
//
// Strategies hold no state: one instance per dialect serves every run on every thread.
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/lineage/models.hpp"
#include "sqlkit/parser/parser.hpp"
#include "sqlkit/tokens/token.hpp"
#include "sqlkit/tree/expr.hpp"

namespace ostrel::lineage::resolver {

// The language a dialect writes its routine bodies in: it decides how a body's names read.
enum class RoutineLanguage { NONE, PLSQL, PLPGSQL, TSQL, SQL_PSM };

// What a run asks its dialect; registered strategies and the fallback both answer it.
class StrategyInterface {
 public:
  virtual ~StrategyInterface() = default;

  // The parser dialect this dialect is parsed, tokenized and rendered in.
  virtual std::string grammar() const = 0;
  virtual CaseFolding case_folding() const = 0;
  virtual std::string variable_prefix() const = 0;
  virtual std::string temp_table_prefix() const = 0;
  virtual std::string normalize_identifier(std::string_view name) const = 0;
  // A built-in function or pseudo-column that must not bind as a table column.
  virtual bool is_builtin(std::string_view name) const = 0;
  // A function that evaluates on its own and has no source (a current-time function).
  virtual bool is_no_source_function(std::string_view func_name) const = 0;
  // One expression in the dialect; the tree is `statements[0]` of the result. Throws the
  // parser's errors.
  virtual sqlkit::ParseResult parse_expression(std::string_view sql) const = 0;
  // A procedural body's tokens in source order; throws the tokenizer's errors.
  virtual std::vector<sqlkit::Token> tokenize_body(std::string_view body) const = 0;
  virtual bool supports_select_without_from() const = 0;
  virtual bool is_array_subscript(const sqlkit::Expr& expr) const = 0;
  virtual bool is_variable_reference(const sqlkit::Expr& expr) const = 0;
  virtual bool is_temp_table(const sqlkit::Expr* table_expr) const = 0;
  // A dummy one-row table (DUAL), transparent to lineage.
  virtual bool is_virtual_table(std::string_view table_name) const = 0;
  virtual bool supports_hierarchical_query() const = 0;
  virtual bool supports_lateral_view() const = 0;
  virtual bool supports_array_join() const = 0;
  virtual bool supports_cross_apply() const = 0;
  virtual bool supports_returning() const = 0;
  virtual bool supports_bulk_collect() const = 0;
  // The edge type of an aggregate call's inputs; absent for a name that is no aggregate.
  virtual std::optional<EdgeType> classify_aggregate(std::string_view func_name) const = 0;
  virtual std::optional<EdgeType> classify_window_function(std::string_view func_name) const = 0;
  // The prefix of positional parameter placeholders ("$" for $1).
  virtual std::string param_naming_convention() const = 0;
  // Whether a CREATE FUNCTION returns a table (a RETURNS TABLE column list).
  virtual bool is_return_table_function(const sqlkit::Expr& stmt) const = 0;
  virtual RoutineLanguage routine_language() const = 0;
  // Other dialect names the registry finds this strategy under.
  virtual std::vector<std::string> aliases() const { return {}; }
};

// Upper-case names of the shared classification.
const std::set<std::string, std::less<>>& AGGREGATE_FUNCS();
const std::set<std::string, std::less<>>& WINDOW_TRANSFORM();
const std::set<std::string, std::less<>>& WINDOW_AGGREGATION();

std::optional<EdgeType> default_classify_aggregate(std::string_view func_name);
// The window sets decide first; any other name goes to `classify_aggregate_fn` unchanged, and
// TRANSFORM when that has no answer.
EdgeType default_classify_window_function(
    std::string_view func_name,
    const std::function<std::optional<EdgeType>(std::string_view)>& classify_aggregate_fn);

// The defaults every concrete strategy starts from.
class DialectStrategy : public StrategyInterface {
 public:
  std::string variable_prefix() const override { return ""; }
  std::string temp_table_prefix() const override { return ""; }
  // A name in double quotes (with something between them) loses the quotes and keeps its case;
  // any other is folded.
  std::string normalize_identifier(std::string_view name) const override;
  bool is_builtin(std::string_view name) const override;
  bool is_no_source_function(std::string_view) const override { return false; }
  sqlkit::ParseResult parse_expression(std::string_view sql) const override;
  // An unregistered dialect name tokenizes with the generic tokenizer, silently.
  std::vector<sqlkit::Token> tokenize_body(std::string_view body) const override;
  bool supports_select_without_from() const override { return true; }
  bool is_array_subscript(const sqlkit::Expr&) const override { return false; }
  bool is_variable_reference(const sqlkit::Expr& expr) const override;
  // Only a non-empty prefix switches the test on; the grammar's "temporary" flag decides.
  bool is_temp_table(const sqlkit::Expr* table_expr) const override;
  bool is_virtual_table(std::string_view) const override { return false; }
  bool supports_hierarchical_query() const override { return false; }
  bool supports_lateral_view() const override { return false; }
  bool supports_array_join() const override { return false; }
  bool supports_cross_apply() const override { return false; }
  bool supports_returning() const override { return false; }
  bool supports_bulk_collect() const override { return false; }
  std::optional<EdgeType> classify_aggregate(std::string_view func_name) const override;
  // Never absent; the name sets decide before this strategy's own `classify_aggregate`.
  std::optional<EdgeType> classify_window_function(std::string_view func_name) const override;
  std::string param_naming_convention() const override { return "$"; }
  bool is_return_table_function(const sqlkit::Expr& stmt) const override;
  RoutineLanguage routine_language() const override { return RoutineLanguage::NONE; }

 protected:
  // Makes sure the grammar `grammar` names is registered with the parser before this
  // strategy parses or tokenizes with it. Registration is once per process.
  virtual void register_grammar() const {}
};

}  // namespace ostrel::lineage::resolver

/*
 * Extends sqlkit's DuckDB parser so that a PIVOT statement with IN lists and aggregates becomes a
 * SELECT * over a table carrying the pivot. The base parser reads the statement first, and its
 * nodes are then rearranged; whatever does not fit the pattern is returned as the base parser
 * built it. The output column names are worked out here from the IN values and aggregate aliases.
 * CustomDuckDB plugs this parser into the dialect, which has to be registered before it can be
 * looked up by name.
 */
#include "ostrel/lineage/parser/dialects/duckdb/grammar.hpp"

#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "sqlkit/parser/dialects/duckdb.hpp"

namespace ostrel::lineage::parser::dialects {
namespace {

namespace key = sqlkit::key;
namespace exp = sqlkit::exp;
using sqlkit::Expr;
using sqlkit::Exprs;
using TT = sqlkit::TokenType;

class CustomDuckDBParser : public sqlkit::DuckDBParser {
 public:
  using sqlkit::DuckDBParser::DuckDBParser;

  Expr* parse_simplified_pivot(std::optional<bool> is_unpivot) override;
  Expr* parse_ddl_select() override;

 private:
  // The output columns the clause makes: one per combination of IN values, with the
  // aggregates' aliases when there are any, joined by "_".
  Exprs pivot_columns(const Exprs& fields, const Exprs& aggregates);
};

Expr* CustomDuckDBParser::parse_simplified_pivot(std::optional<bool> is_unpivot) {
  Expr* statement = DuckDBParser::parse_simplified_pivot(is_unpivot);
  if (is_unpivot.value_or(false) || statement == nullptr || !statement->is(exp::Pivot)) {
    return statement;
  }
  Expr* table = statement->this_();
  std::span<Expr* const> on = statement->expressions();
  std::span<Expr* const> using_list = statement->arg(key::using_).list();
  Exprs fields(on.begin(), on.end());
  Exprs aggregates(using_list.begin(), using_list.end());
  if (table == nullptr || fields.empty() || aggregates.empty()) return statement;
  for (const Expr* field : fields) {
    // One ON column without an IN list is enough to keep the base reading, since pivot_columns()
    // needs the values of every field.
    if (field == nullptr || !field->is(exp::In)) return statement;
  }
  Expr* pivot = make(exp::Pivot, {{key::expressions, aggregates},
                                  {key::fields, fields},
                                  {key::group, statement->arg(key::group).node()},
                                  {key::unpivot, false}});
  pivot->set(key::columns, pivot_columns(fields, aggregates));
  // The pivot hangs on the table, not on the SELECT, so the FROM built below brings it along.
  table->set(key::pivots, Exprs{pivot});
  Expr* select = make(exp::Select, {{key::expressions, Exprs{make(exp::Star)}}});
  select->set(key::from_, make(exp::From, {{key::this_, table}}));
  return select;
}

Expr* CustomDuckDBParser::parse_ddl_select() {
  // Tried before the base rule so that the body of a CREATE ... AS goes through the same rewriting
  // as a standalone PIVOT.
  if (match_token(TT::PIVOT)) return parse_simplified_pivot(false);
  return DuckDBParser::parse_ddl_select();
}

Exprs CustomDuckDBParser::pivot_columns(const Exprs& fields, const Exprs& aggregates) {
  // The single empty name is the seed: extending an empty list would never produce a name.
  std::vector<std::string> names = {""};
  auto extend = [&names](const std::vector<std::string>& options) {
    std::vector<std::string> next;
    for (const std::string& prefix : names) {
      for (const std::string& option : options) {
        // Fields with values a, b and then x, y give a_x, a_y, b_x, b_y, so the first field varies
        // slowest; an alias s then makes a_x_s and so on.
        next.push_back(prefix.empty() ? option : prefix + "_" + option);
      }
    }
    names = std::move(next);
  };
  for (Expr* field : fields) {
    std::vector<std::string> values;
    for (Expr* value : field->expressions()) values.push_back(pivot_field_name(value));
    extend(values);
  }
  // Without aliases this step is skipped, because extending by an empty list would wipe out the
  // names gathered so far.
  if (std::vector<std::string> aliases = pivot_column_names(aggregates); !aliases.empty()) {
    extend(aliases);
  }
  Exprs columns;
  for (const std::string& name : names) columns.push_back(identifier(name));
  return columns;
}

}  // namespace

CustomDuckDB::CustomDuckDB()
    : sqlkit::DuckDB("customduckdb", sqlkit::DuckDB::class_settings(),
                     sqlkit::Tokenizer::for_dialect("duckdb")) {}

std::unique_ptr<sqlkit::Parser> CustomDuckDB::make_parser(sqlkit::ErrorLevel error_level,
                                                          int error_message_context,
                                                          int max_errors) const {
  return std::make_unique<CustomDuckDBParser>(settings(), error_level, error_message_context,
                                              max_errors, &tokenizer());
}

void register_duckdb_dialect() {
  static std::once_flag once;
  // Each DuckDBAdapter constructed calls this function, and the flag lets only the first call
  // register.
  std::call_once(once, [] { sqlkit::Dialect::register_dialect<CustomDuckDB>("customduckdb"); });
}

}  // namespace ostrel::lineage::parser::dialects

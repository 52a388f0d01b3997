// The CREATE entry, the reduced CREATE TABLE, and PARTITION OF with WITH OPTIONS column lists.
#include <array>
#include <string>
#include <string_view>

#include "ostrel/lineage/parser/dialects/postgresql/custom_parser.hpp"
#include "sqlkit/tree/builders.hpp"

namespace ostrel::lineage::parser::dialects::postgresql {
namespace {

namespace key = sqlkit::key;
namespace exp = sqlkit::exp;
using TT = sqlkit::TokenType;

// First words of the kind phrases, and the modifiers that may stand where the kind is expected.
constexpr std::array<std::string_view, 41> kCreateKinds = {
    "ACCESS",       "AGGREGATE", "COLLATION",  "CONVERSION", "DATABASE",  "DEFAULT",  "DOMAIN",
    "EVENT",        "EXTENSION", "FOREIGN",    "FUNCTION",   "GLOBAL",    "INDEX",    "LOCAL",
    "MATERIALIZED", "OPERATOR",  "OR",         "POLICY",     "PROCEDURE", "PROPERTY", "PUBLICATION",
    "RECURSIVE",    "ROLE",      "RULE",       "SCHEMA",     "SEQUENCE",  "SERVER",   "STATISTICS",
    "SUBSCRIPTION", "TABLE",     "TABLESPACE", "TEMP",       "TEMPORARY", "TEXT",     "TRANSFORM",
    "TRIGGER",      "TYPE",      "UNIQUE",     "UNLOGGED",   "USER",      "VIEW"};

}  // namespace

// The comparison is exact, so `word` must already be in upper case. For a phrase such as
// MATERIALIZED VIEW only the first word is looked up, and the rest is left to _parse_pg_create.
bool is_pg_create_kind(std::string_view word) {
  for (std::string_view kind : kCreateKinds) {
    if (kind == word) return true;
  }
  return false;
}

// A tree from sqlkit is kept unless it is a Command. Otherwise the tokens are read again from
// `start`: the TABLE form by parse_create_table_rest, the other known kinds by _parse_pg_create.
// An unknown kind gives sqlkit's Command back.
Expr* CustomPostgresParser::_parse_create() {
  int64_t start = _index;
  // The mark is taken before sqlkit's attempt, so that forgetting reports from here also drops
  // those of the first reading.
  ReportMark reports_before = report_mark();
  Expr* library_result = PostgresParser::_parse_create();
  if (library_result == nullptr || !library_result->is(exp::Command)) return library_result;
  int64_t library_end = _index;

  _retreat(start);
  _match_pair(TT::OR, TT::REPLACE);
  _match_pair(TT::OR, TT::ALTER);
  _match_pair(TT::OR, TT::REFRESH);
  // UNIQUE is consumed before the kind is looked at: CREATE UNIQUE INDEX gives the kind INDEX with
  // `unique` true. Without the word the optional stays empty, which differs from false.
  std::optional<bool> unique;
  if (_match(TT::UNIQUE)) unique = true;

  std::string kind = current_word();
  // This test must come before the lookup, since TABLE is in the kind list too. The cursor stays
  // on TABLE here because parse_create_table_rest steps over it itself.
  if (kind == "TABLE") return parse_create_table_rest();
  if (is_pg_create_kind(kind)) {
    _advance();
    Expr* created = _parse_pg_create(kind, unique);
    // Reports quote the statement, password and all.
    if (kind == "ROLE" || kind == "USER") forget_reports_since(reports_before);
    return created;
  }
  // The cursor must match the result handed back, so it returns to where sqlkit's own reading
  // ended.
  _retreat(library_end);
  return library_result;
}

// Expects the cursor on TABLE. It keeps the name and the source after AS; when something other
// than AS follows the name, the expression stays null and the remaining tokens are not read here.
Expr* CustomPostgresParser::parse_create_table_rest() {
  _advance();
  _match_text_seq({"IF", "NOT", "EXISTS"});
  if (!present(_curr)) return build(exp::Create, {{key::kind, "TABLE"}});

  Expr* name = _parse_table(true);
  Expr* expression = nullptr;
  if (_match(TT::ALIAS)) {
    if (_match(TT::TABLE)) {
      if (present(_curr)) {
        Expr* source = _parse_table_parts();
        // With WITH NO DATA the expression is the bare table, so the tree differs from that of a
        // copy that brings rows.
        if (_match_text_seq({"WITH", "NO", "DATA"})) {
          expression = source;
        } else {
          // TABLE src is short for SELECT * FROM src, so that Select is built and consumers need
          // no separate case for it.
          Expr* from = make(exp::From, {{key::this_, source}});
          expression =
              make(exp::Select, {{key::expressions, Exprs{make(exp::Star)}}, {key::from_, from}});
        }
      }
    } else if (present(_curr)) {
      expression = _parse_statement();
    }
  }
  return build(exp::Create,
               {{key::this_, name}, {key::kind, "TABLE"}, {key::expression, expression}});
}

// Entered with the word before OF consumed. If OF does not follow, the cursor goes back one token,
// so that this word can be read by another rule.
Expr* CustomPostgresParser::_parse_partitioned_of() {
  if (!_match_text_seq("OF")) {
    _retreat(_index - 1);
    return nullptr;
  }
  int64_t start = _index;
  size_t errors_before = errors_.size();

  // Tried on its own, so that a column list sqlkit cannot read (WITH OPTIONS) leaves no error.
  Expr* parent = _try_parse([&] { return _parse_table(true); });
  // The first reading counts only if DEFAULT or FOR comes next, because a parent that parsed but
  // stopped elsewhere has not covered its column list. Errors added since `errors_before` are
  // removed, and earlier ones stay.
  if (parent == nullptr || !(at(TT::DEFAULT) || at(TT::FOR))) {
    if (errors_.size() > errors_before)
      errors_.erase(errors_.begin() + static_cast<std::ptrdiff_t>(errors_before), errors_.end());
    _retreat(start);
    // Schema mode: the column list must not be read as a call's arguments.
    parent = _parse_table_parts(true);
    // The column list is skipped by counting parentheses and does not reach the tree. For p (a
    // WITH OPTIONS NOT NULL) FOR VALUES, depth goes from 1 to 0 at the closing parenthesis and the
    // cursor lands on FOR. An unclosed list runs to the end of the tokens.
    if (_match(TT::L_PAREN)) {
      int depth = 1;
      while (present(_curr) && depth > 0) {
        if (_curr->token_type == TT::L_PAREN) ++depth;
        if (_curr->token_type == TT::R_PAREN) --depth;
        _advance();
      }
    }
  }

  Expr* bound = nullptr;
  if (_match(TT::DEFAULT)) {
    bound = var("DEFAULT");
  } else if (_match_text_seq({"FOR", "VALUES"})) {
    bound = _parse_partition_bound_spec();
  } else {
    raise_error("Expecting either DEFAULT or FOR VALUES clause.");
  }
  return build(exp::PartitionedOfProperty, {{key::this_, parent}, {key::expression, bound}});
}

}  // namespace ostrel::lineage::parser::dialects::postgresql

// Multi-table UPDATE: t1, t2 or derived tables before SET become one update whose first table
// carries the others as CROSS joins.
#include "ostrel/lineage/parser/dialects/mysql/parser.hpp"

namespace ostrel::lineage::parser::dialects {
namespace {

namespace exp = sqlkit::exp;
namespace key = sqlkit::key;
using sqlkit::Expr;
using sqlkit::Exprs;
using TT = sqlkit::TokenType;

}  // namespace

// The inherited parse goes first and its result stands when it is a real update with assignments.
// A Command, or an update with no assignments, makes this method go back to the saved position and
// read the table list itself.
Expr* CustomMySQLParser::_parse_update() {
  int64_t saved = _index;
  // Kept from before any parsing, so that a failed attempt can still be turned into a command from
  // the statement's start.
  const sqlkit::Token* start = _prev;
  Expr* inherited = MySQLParser::_parse_update();
  if (inherited != nullptr && !inherited->is(exp::Command) && !inherited->expressions().empty()) {
    return inherited;
  }

  _retreat(saved);
  _match(TT::UPDATE);
  Expr* hint = _parse_hint();
  Exprs references;
  while (true) {
    if (_match(TT::L_PAREN)) {
      Expr* query = _parse_select();
      if (query == nullptr) return _parse_as_command(start);
      _match(TT::R_PAREN);
      Expr* alias = _parse_table_alias();
      // Without an alias the query itself becomes the reference, with no Subquery around it.
      references.push_back(alias != nullptr
                               ? make(exp::Subquery, {{key::this_, query}, {key::alias, alias}})
                               : query);
    } else {
      Expr* table = _parse_table(true);
      if (table == nullptr) {
        // With no table at all the statement falls back to a command; after a trailing comma the
        // tables read so far are kept.
        if (references.empty()) return _parse_as_command(start);
        break;
      }
      references.push_back(table);
    }
    if (!_match(TT::COMMA)) break;
  }

  // The loop is left only with at least one reference, so front() is valid. For `UPDATE t1, t2, t3
  // SET ...` the target is t1 with two CROSS joins, t2 and then t3.
  Expr* target = references.front();
  for (size_t i = 1; i < references.size(); ++i) {
    target->append(key::joins,
                   make(exp::Join, {{key::this_, references[i]}, {key::kind, "CROSS"}}));
  }
  // The joins above are discarded with the target when SET does not follow, since the statement
  // then becomes a command.
  if (!_match(TT::SET)) return _parse_as_command(start);
  Exprs assignments = _parse_csv([&] { return _parse_equality(); });
  Expr* where = _parse_where();
  Expr* order = _curr->token_type == TT::ORDER_BY ? _parse_order() : nullptr;
  Expr* limit = _curr->token_type == TT::LIMIT ? _parse_limit() : nullptr;
  return build(exp::Update, {{key::hint, hint},
                             {key::this_, target},
                             {key::expressions, assignments},
                             {key::where, where},
                             {key::order, order},
                             {key::limit, limit}});
}

}  // namespace ostrel::lineage::parser::dialects

// Multi-table UPDATE: t1, t2 or derived tables before SET become one update whose first table
// carries the others as CROSS joins; MariaDB's FOR PORTION OF a period only narrows the rows.
#include "ostrel/lineage/parser/dialects/mysql/grammar/parser.hpp"

namespace ostrel::lineage::parser::dialects {
namespace {

namespace exp = sqlkit::exp;
namespace key = sqlkit::key;
using sqlkit::Expr;
using sqlkit::Exprs;
using TT = sqlkit::TokenType;

}  // namespace

Expr* CustomMySQLParser::parse_update() {
  int64_t saved = token_index;
  const sqlkit::Token* start = prev_token;
  // MariaDB's UPDATE t FOR PORTION OF p FROM a TO b SET ...: the rows of a stretch of the
  // application-time period p, which the library cannot read.
  bool portion = false;
  for (auto at = static_cast<std::size_t>(token_index);
       at + 2 < token_list.size() && token_list[at].token_type != TT::SET; ++at) {
    if (token_list[at].token_type == TT::FOR && is_word(&token_list[at + 1], "PORTION")) {
      portion = true;
      break;
    }
  }
  Expr* inherited = portion ? nullptr : MySQLParser::parse_update();
  if (inherited != nullptr && !inherited->is(exp::Command) && !inherited->expressions().empty()) {
    return inherited;
  }

  retreat_to(saved);
  match_token(TT::UPDATE);
  Expr* hint = parse_hint();
  Exprs references;
  while (true) {
    if (match_token(TT::L_PAREN)) {
      Expr* query = parse_select();
      if (query == nullptr) return parse_as_command(start);
      match_token(TT::R_PAREN);
      Expr* alias = parse_table_alias();
      references.push_back(alias != nullptr
                               ? make(exp::Subquery, {{key::this_, query}, {key::alias, alias}})
                               : query);
    } else {
      Expr* table = parse_table(true);
      if (table == nullptr) {
        if (references.empty()) return parse_as_command(start);
        break;
      }
      references.push_back(table);
    }
    if (!match_token(TT::COMMA)) break;
  }

  Expr* target = references.front();
  for (size_t i = 1; i < references.size(); ++i) {
    target->append(key::joins,
                   make(exp::Join, {{key::this_, references[i]}, {key::kind, "CROSS"}}));
  }
  if (match_text_seq({"FOR", "PORTION", "OF"})) {
    parse_id_var();
    if (match_token(TT::FROM)) {
      parse_bitwise();
      match_text_seq("TO");
      parse_bitwise();
    }
  }
  if (!match_token(TT::SET)) return parse_as_command(start);
  Exprs assignments = parse_csv([&] { return parse_equality(); });
  Expr* where = parse_where();
  Expr* order = curr_token->token_type == TT::ORDER_BY ? parse_order() : nullptr;
  Expr* limit = curr_token->token_type == TT::LIMIT ? parse_limit() : nullptr;
  return build(exp::Update, {{key::hint, hint},
                             {key::this_, target},
                             {key::expressions, assignments},
                             {key::where, where},
                             {key::order, order},
                             {key::limit, limit}});
}

}  // namespace ostrel::lineage::parser::dialects

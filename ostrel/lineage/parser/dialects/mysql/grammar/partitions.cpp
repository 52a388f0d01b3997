// PARTITION BY in ALTER and CREATE TABLE (the method and the key expressions; the partition
// count, subpartitioning and definitions are passed over) and the partition maintenance actions of
// ALTER.
#include <string>
#include <string_view>
#include <unordered_set>

#include "ostrel/lineage/parser/dialects/mysql/grammar/parser.hpp"

namespace ostrel::lineage::parser::dialects {
namespace {

namespace key = sqlkit::key;
using sqlkit::Expr;
using sqlkit::Exprs;
using TT = sqlkit::TokenType;

const std::unordered_set<std::string> kMaintenanceWords = {"ANALYZE", "CHECK", "TRUNCATE",
                                                           "DISCARD", "IMPORT"};

struct PartitionClause {
  std::string type;
  Exprs columns;
};

// [LINEAR] method [COLUMNS] (keys) [PARTITIONS n] [(definitions)]. In ALTER, RANGE and LIST
// always name their COLUMNS form.
PartitionClause parse_partition_clause(CustomMySQLParser& p, bool in_alter) {
  PartitionClause clause;
  p.match_text_seq("LINEAR");
  bool range = p.match_text_seq("RANGE");
  bool list = !range && p.match_text_seq("LIST");
  // MariaDB's SYSTEM_TIME [INTERVAL n unit [STARTS ts] [AUTO] | LIMIT n]: the history of a
  // versioned table, split by when rows stopped being current.
  if (!range && !list && p.match_text_seq("SYSTEM_TIME")) {
    clause.type = "SYSTEM_TIME";
    if (p.match_text_seq("INTERVAL")) {
      p.parse_primary();
      p.advance_any();
      if (p.match_text_seq("STARTS")) p.parse_bitwise();
    } else if (p.match_token(TT::LIMIT)) {
      p.parse_primary();
    }
    p.match_text_seq("AUTO");
  } else if (range || list) {
    bool columns = p.match_text_seq("COLUMNS");
    clause.type = range ? "RANGE" : "LIST";
    if (in_alter || columns) clause.type += " COLUMNS";
    if (p.curr_token->token_type == TT::L_PAREN) {
      clause.columns = p.parse_wrapped_csv([&] { return p.parse_with_operator(); });
    }
  } else {
    p.advance_any();
    clause.type = sqlkit::Parser::present(p.prev_token) ? CustomMySQLParser::word(p.prev_token)
                                                        : std::string("HASH");
    if (p.match_token(TT::L_PAREN) && !p.match_token(TT::R_PAREN)) {
      clause.columns = p.parse_csv([&] { return p.parse_conjunction(); });
      p.match_token(TT::R_PAREN);
    }
  }

  if (p.match_text_seq("PARTITIONS")) p.parse_primary();
  // SUBPARTITION BY [LINEAR] {HASH (expr) | KEY (columns)} [SUBPARTITIONS n]: how each
  // partition is split again, which changes no column the table holds.
  if (p.match_text_seq({"SUBPARTITION", "BY"})) {
    p.match_text_seq("LINEAR");
    p.advance_any();
    if (p.curr_token->token_type == TT::L_PAREN)
      p.parse_wrapped_csv([&] { return p.parse_conjunction(); });
    if (p.match_text_seq("SUBPARTITIONS")) p.parse_primary();
  }
  if (p.match_token(TT::L_PAREN)) {
    int depth = 1;
    while (sqlkit::Parser::present(p.curr_token) && depth > 0) {
      if (p.curr_token->token_type == TT::L_PAREN) ++depth;
      if (p.curr_token->token_type == TT::R_PAREN) --depth;
      p.advance_cursor();
    }
  }
  return clause;
}

}  // namespace

Expr* CustomMySQLParser::parse_alter_partition_by() {
  PartitionClause clause = parse_partition_clause(*this, true);
  return make(mysql_nodes().AlterPartitionBy, {{mysql_keys::kPartitionType, clause.type},
                                               {mysql_keys::kPartitionCols, clause.columns}});
}

Expr* CustomMySQLParser::parse_partition_by_or_consume() {
  return parse_hash_key_partition_property();
}

Expr* CustomMySQLParser::consume_partition_by() { return parse_hash_key_partition_property(); }

Expr* CustomMySQLParser::parse_hash_key_partition_property() {
  PartitionClause clause = parse_partition_clause(*this, false);
  return make(mysql_nodes().PartitionByProperty, {{mysql_keys::kPartitionType, clause.type},
                                                  {mysql_keys::kPartitionCols, clause.columns}});
}

Expr* CustomMySQLParser::parse_alter_partition_action(std::string_view action) {
  // Names up to a comma that opens the next maintenance action.
  auto parse_names = [&](Exprs& names) {
    match_text_seq("PARTITION");
    if (Expr* name = parse_var(true)) names.push_back(name);
    while (curr_token->token_type == TT::COMMA && !kMaintenanceWords.contains(word(next_token))) {
      advance_cursor();
      if (Expr* name = parse_var(true)) names.push_back(name);
    }
    match_text_seq("TABLESPACE");
  };

  std::string actions(action);
  Exprs names;
  parse_names(names);
  while (match_token(TT::COMMA)) {
    std::string next = word(curr_token);
    if (!kMaintenanceWords.contains(next)) break;
    advance_cursor();
    parse_names(names);
    actions += "," + next;
  }
  return make(mysql_nodes().PartitionAction, {{key::this_, actions}, {key::expressions, names}});
}

Expr* CustomMySQLParser::parse_alter_partition_coalesce() {
  match_text_seq("PARTITION");
  Expr* count = parse_var(true);
  return make(mysql_nodes().PartitionAction,
              {{key::this_, "COALESCE"}, {key::expressions, count ? Exprs{count} : Exprs{}}});
}

}  // namespace ostrel::lineage::parser::dialects

// PARTITION BY in ALTER and CREATE TABLE (the method and the key expressions; the partition
// count and definitions are passed over) and the partition maintenance actions of ALTER.
#include <string>
#include <string_view>
#include <unordered_set>

#include "ostrel/lineage/parser/dialects/mysql/parser.hpp"

namespace ostrel::lineage::parser::dialects {
namespace {

namespace key = sqlkit::key;
using sqlkit::Expr;
using sqlkit::Exprs;
using TT = sqlkit::TokenType;

// Reads the PARTITION BY clause and the ALTER actions that work on existing partitions. One helper
// reads the clause for both ALTER and CREATE TABLE, and its callers differ only in the node they
// build and in how RANGE and LIST are named. Maintenance actions written one after another are
// folded into a single node. The words in this set decide whether a comma starts a further action
// or just another partition name.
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
  // LINEAR is consumed and leaves no trace in the clause, so LINEAR HASH (id) and HASH (id) give
  // the same result.
  p._match_text_seq("LINEAR");
  bool range = p._match_text_seq("RANGE");
  bool list = !range && p._match_text_seq("LIST");
  if (range || list) {
    bool columns = p._match_text_seq("COLUMNS");
    clause.type = range ? "RANGE" : "LIST";
    // RANGE (id) becomes RANGE COLUMNS in ALTER but stays RANGE in CREATE TABLE.
    if (in_alter || columns) clause.type += " COLUMNS";
    if (p._curr->token_type == TT::L_PAREN) {
      clause.columns = p._parse_wrapped_csv([&] { return p._parse_with_operator(); });
    }
  } else {
    // Whatever token stands here is taken as the method, so the type is read from the token just
    // passed.
    p._advance_any();
    clause.type =
        sqlkit::Parser::present(p._prev) ? CustomMySQLParser::word(p._prev) : std::string("HASH");
    // The second match takes the closing parenthesis of an empty list, as in KEY (), and leaves
    // the columns empty.
    if (p._match(TT::L_PAREN) && !p._match(TT::R_PAREN)) {
      clause.columns = p._parse_csv([&] { return p._parse_conjunction(); });
      p._match(TT::R_PAREN);
    }
  }

  if (p._match_text_seq("PARTITIONS")) p._parse_primary();
  if (p._match(TT::L_PAREN)) {
    // The definitions nest, so parentheses are counted. In (PARTITION p0 VALUES LESS THAN (10))
    // the depth goes 1, 2, 1, 0, and the last parenthesis is consumed too. An unclosed list ends
    // with the input.
    int depth = 1;
    while (sqlkit::Parser::present(p._curr) && depth > 0) {
      if (p._curr->token_type == TT::L_PAREN) ++depth;
      if (p._curr->token_type == TT::R_PAREN) --depth;
      p._advance();
    }
  }
  return clause;
}

}  // namespace

Expr* CustomMySQLParser::_parse_alter_partition_by() {
  PartitionClause clause = parse_partition_clause(*this, true);
  return make(mysql_nodes().AlterPartitionBy, {{mysql_keys::kPartitionType, clause.type},
                                               {mysql_keys::kPartitionCols, clause.columns}});
}

Expr* CustomMySQLParser::_parse_partition_by_or_consume() {
  return _parse_hash_key_partition_property();
}

Expr* CustomMySQLParser::_consume_partition_by() { return _parse_hash_key_partition_property(); }

Expr* CustomMySQLParser::_parse_hash_key_partition_property() {
  PartitionClause clause = parse_partition_clause(*this, false);
  return make(mysql_nodes().PartitionByProperty, {{mysql_keys::kPartitionType, clause.type},
                                                  {mysql_keys::kPartitionCols, clause.columns}});
}

Expr* CustomMySQLParser::_parse_alter_partition_action(std::string_view action) {
  // Names up to a comma that opens the next maintenance action.
  auto parse_names = [&](Exprs& names) {
    _match_text_seq("PARTITION");
    if (Expr* name = _parse_var(true)) names.push_back(name);
    // Looks one token past the comma before taking it, so that a comma before a maintenance word
    // is left for the outer loop.
    while (_curr->token_type == TT::COMMA && !kMaintenanceWords.contains(word(_next))) {
      _advance();
      if (Expr* name = _parse_var(true)) names.push_back(name);
    }
    _match_text_seq("TABLESPACE");
  };

  std::string actions(action);
  Exprs names;
  // The caller passes in the first action, so reading starts at its PARTITION word. With ANALYZE
  // passed in, PARTITION p0, p1, CHECK PARTITION p2 gives the action text ANALYZE,CHECK and the
  // names p0, p1 and p2. The single list does not record which action a name came with.
  parse_names(names);
  while (_match(TT::COMMA)) {
    std::string next = word(_curr);
    if (!kMaintenanceWords.contains(next)) break;
    _advance();
    parse_names(names);
    actions += "," + next;
  }
  return make(mysql_nodes().PartitionAction, {{key::this_, actions}, {key::expressions, names}});
}

Expr* CustomMySQLParser::_parse_alter_partition_coalesce() {
  _match_text_seq("PARTITION");
  // This is a number of partitions, not a name, though it is stored in the same expressions list
  // that holds names for the other actions.
  Expr* count = _parse_var(true);
  return make(mysql_nodes().PartitionAction,
              {{key::this_, "COALESCE"}, {key::expressions, count ? Exprs{count} : Exprs{}}});
}

}  // namespace ostrel::lineage::parser::dialects

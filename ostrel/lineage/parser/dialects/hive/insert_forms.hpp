#pragma once
// The INSERT forms of Hive's family (Hive, Spark), laid over the parser of either.
//  - FROM s INSERT ... SELECT ... [INSERT ... SELECT ...]: one INSERT per target, each reading
//    the shared FROM; any other statement as the base parser reads it.
//  - INSERT ... TABLE t [PARTITION (...)] [IF NOT EXISTS]: the condition only decides whether the
//    partition is written, not what feeds it.
#include "sqlkit/parser/parser.hpp"

namespace ostrel::lineage::parser::dialects {

template <class BaseParser>
class HiveInsertForms : public BaseParser {
 public:
  using BaseParser::BaseParser;

  sqlkit::Expr* parse_statement() override {
    using TT = sqlkit::TokenType;
    if (this->curr_token == nullptr || this->curr_token->token_type != TT::FROM) {
      return BaseParser::parse_statement();
    }
    const int64_t start = this->token_index;
    sqlkit::Expr* from = this->parse_from(true);
    sqlkit::Exprs inserts;
    while (from != nullptr && this->match_token(TT::INSERT)) {
      sqlkit::Expr* insert = this->parse_insert();
      sqlkit::Expr* query = insert != nullptr ? insert->expression() : nullptr;
      if (query == nullptr || !query->is(sqlkit::exp::Select) ||
          !query->arg(sqlkit::key::from_).is_null()) {
        inserts.clear();
        break;
      }
      query->set(sqlkit::key::from_, from->copy(this->arena()));
      inserts.push_back(insert);
    }
    if (inserts.empty() || this->present(this->curr_token)) {
      this->retreat_to(start);
      return BaseParser::parse_statement();
    }
    if (inserts.size() == 1) return inserts.front();
    return this->make(sqlkit::exp::Block, {{sqlkit::key::expressions, inserts}});
  }

  sqlkit::Expr* parse_insert_table() override {
    sqlkit::Expr* table = BaseParser::parse_insert_table();
    this->match_text_seq({"IF", "NOT", "EXISTS"});
    return table;
  }
};

}  // namespace ostrel::lineage::parser::dialects

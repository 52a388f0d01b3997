// The MODEL clause: consumed where a query's modifiers begin; the new measures it declares
// (0 num_of_iterations) join the FROM subquery's select list, so that the outer query finds them
// as ordinary output columns.
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "ostrel/lineage/parser/dialects/oracle/grammar/parser.hpp"
#include "sqlkit/tree/builders.hpp"

namespace ostrel::lineage::parser::dialects::oracle {
namespace {

namespace key = sqlkit::key;
namespace exp = sqlkit::exp;
using sqlkit::Expr;
using TT = sqlkit::TokenType;

// The words one of which follows MODEL when it opens the clause ("PARTITION BY" for a
// tokenizer that joins the two).
const sqlkit::TextSet& model_clause_next() {
  static const sqlkit::TextSet words = {"MAIN",         "DIMENSION", "MEASURES",  "IGNORE",
                                        "KEEP",         "UNIQUE",    "RETURN",    "PARTITION",
                                        "PARTITION BY", "CELL",      "REFERENCE", "RULES"};
  return words;
}

// The words that end the clause at depth 0, besides a semicolon and a closing parenthesis.
const sqlkit::TextSet& model_clause_end() {
  static const sqlkit::TextSet words = {"UNION", "MINUS",     "FETCH", "ORDER",
                                        "FOR",   "INTERSECT", "EXCEPT"};
  return words;
}

}  // namespace

bool CustomOracleParser::is_model_clause_start() const {
  // Asked at every table alias and modifier list: most texts fail on their length.
  if (!present(curr_token) || curr_token->text.size() != 5 || !present(next_token)) return false;
  if (sqlkit::UpperKey(curr_token->text).view() != "MODEL") return false;
  return model_clause_next().contains(sqlkit::UpperKey(next_token->text).view());
}

Expr* CustomOracleParser::parse_table_alias(const sqlkit::TokenSet* alias_tokens) {
  skip_flashback_clause();
  if (is_model_clause_start()) return nullptr;
  return OracleParser::parse_table_alias(alias_tokens);
}

Expr* CustomOracleParser::parse_query_modifiers(Expr* this_) {
  if (is_model_clause_start()) inject_model_measures(this_, consume_model_clause());
  return OracleParser::parse_query_modifiers(this_);
}

std::vector<CustomOracleParser::ModelMeasure> CustomOracleParser::consume_model_clause() {
  advance_cursor();
  std::vector<ModelMeasure> measures;
  int depth = 0;
  while (present(curr_token)) {
    const TT tt = curr_token->token_type;
    const sqlkit::UpperKey text(curr_token->text);
    if (depth == 0) {
      if (tt == TT::SEMICOLON || tt == TT::R_PAREN) break;
      // Joined keywords (ORDER BY is one token) end the clause by their first word.
      const std::string_view first_word = text.view().substr(0, text.view().find(' '));
      if (model_clause_end().contains(first_word)) {
        // RULES AUTOMATIC ORDER and RULES SEQUENTIAL ORDER keep their ORDER.
        const bool rule_order = first_word == "ORDER" && present(prev_token) &&
                                (sqlkit::UpperKey(prev_token->text).view() == "AUTOMATIC" ||
                                 sqlkit::UpperKey(prev_token->text).view() == "SEQUENTIAL");
        if (!rule_order) break;
      }
      if (text.view() == "MEASURES" && next_token->token_type == TT::L_PAREN) {
        advance_cursor(2);
        std::vector<ModelMeasure> items;
        parse_csv([&]() -> Expr* {
          std::optional<ModelMeasure> item = parse_model_measure();
          if (!item) return nullptr;
          items.push_back(*item);
          return item->expression;
        });
        for (ModelMeasure& item : items) {
          if (item.name) measures.push_back(std::move(item));
        }
        match_token(TT::R_PAREN);
        continue;
      }
    }
    if (tt == TT::L_PAREN) ++depth;
    if (tt == TT::R_PAREN) --depth;
    advance_cursor();
  }
  return measures;
}

std::optional<CustomOracleParser::ModelMeasure> CustomOracleParser::parse_model_measure() {
  Expr* expression = parse_lambda();
  if (expression == nullptr) return std::nullopt;

  auto named = [&]() -> ModelMeasure {
    Expr* name = parse_id_var(true);
    return {expression, std::string(name != nullptr ? name->name() : expression->alias_or_name())};
  };
  if (match_token(TT::ALIAS)) return named();
  // 0 num_of_iterations: a default followed by the new measure's bare name.
  if (present(curr_token) && curr_token->token_type == TT::VAR &&
      (next_token->token_type == TT::COMMA || next_token->token_type == TT::R_PAREN)) {
    return named();
  }
  return ModelMeasure{expression, std::nullopt};
}

void CustomOracleParser::inject_model_measures(Expr* this_,
                                               const std::vector<ModelMeasure>& measures) {
  if (measures.empty() || this_ == nullptr || !this_->is(exp::Select)) return;
  Expr* from = this_->arg(key::from_).node();
  Expr* source = from != nullptr ? from->this_() : nullptr;
  Expr* inner = source != nullptr && source->is(exp::Subquery) ? source->this_() : nullptr;
  if (inner == nullptr || !inner->is(exp::Select)) return;

  std::unordered_set<std::string> existing;
  for (const Expr* projection : inner->expressions()) {
    existing.insert(lower(projection->alias_or_name()));
  }
  for (const ModelMeasure& measure : measures) {
    if (existing.contains(lower(*measure.name))) continue;
    inner->append(key::expressions,
                  sqlkit::alias_(arena(), measure.expression->copy(arena()), *measure.name));
  }
}

}  // namespace ostrel::lineage::parser::dialects::oracle

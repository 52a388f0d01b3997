#include "ostrel/lineage/parser/dialects/spark/grammar.hpp"

#include <mutex>

#include "ostrel/lineage/parser/dialects/hive/insert_forms.hpp"
#include "sqlkit/parser/dialects/spark2.hpp"

namespace ostrel::lineage::parser::dialects {
namespace {

namespace key = sqlkit::key;
namespace exp = sqlkit::exp;
using sqlkit::Expr;
using TT = sqlkit::TokenType;

class CustomSparkParser : public HiveInsertForms<sqlkit::Spark2Parser> {
 public:
  using HiveInsertForms<sqlkit::Spark2Parser>::HiveInsertForms;

  // After INSERT ... DIRECTORY 'path': USING format [OPTIONS (...)] names the files' format,
  // as ROW FORMAT does. TRANSFORM's USING 'script' is no format.
  Expr* parse_row_format(bool match_row = false) override {
    if (!match_row || curr_token == nullptr || curr_token->token_type != TT::USING ||
        next_token == nullptr || next_token->token_type == TT::STRING) {
      return Spark2Parser::parse_row_format(match_row);
    }
    advance_cursor();
    Expr* format = parse_id_var();
    // The options ('key' 'value', key = value, ...) tune the writer.
    if (match_text_seq("OPTIONS") && match_token(TT::L_PAREN)) {
      for (int depth = 1; present(curr_token) && depth > 0; advance_cursor()) {
        if (curr_token->token_type == TT::L_PAREN) ++depth;
        if (curr_token->token_type == TT::R_PAREN) --depth;
      }
    }
    return build(exp::FileFormatProperty, {{key::this_, format}});
  }
};

}  // namespace

Spark::Spark()
    : sqlkit::Spark2("spark", sqlkit::Spark2::class_settings(),
                     sqlkit::Tokenizer::for_dialect("spark2")) {}

std::unique_ptr<sqlkit::Parser> Spark::make_parser(sqlkit::ErrorLevel error_level,
                                                   int error_message_context,
                                                   int max_errors) const {
  return std::make_unique<CustomSparkParser>(settings(), error_level, error_message_context,
                                             max_errors, &tokenizer());
}

void register_spark_dialect() {
  static std::once_flag once;
  std::call_once(once, [] { sqlkit::Dialect::register_dialect<Spark>("spark"); });
}

}  // namespace ostrel::lineage::parser::dialects

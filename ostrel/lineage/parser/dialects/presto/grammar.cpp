#include "ostrel/lineage/parser/dialects/presto/grammar.hpp"

#include <mutex>

#include "sqlkit/parser/dialects/trino.hpp"

namespace ostrel::lineage::parser::dialects {
namespace {

using TT = sqlkit::TokenType;

class CustomTrinoParser : public sqlkit::TrinoParser {
 public:
  using sqlkit::TrinoParser::TrinoParser;

  // SUBSET u = (a, b), ...: names a union of pattern variables, which measures and conditions
  // may qualify columns by as they do by the variables themselves.
  void parse_match_recognize_extra_clauses() override {
    if (!match_text_seq("SUBSET")) return;
    parse_csv([&]() -> sqlkit::Expr* {
      sqlkit::Expr* name = parse_id_var();
      if (name == nullptr || !match_token(TT::EQ)) return nullptr;
      parse_wrapped_csv([&] { return parse_id_var(); });
      return name;
    });
  }
};

}  // namespace

Trino::Trino()
    : sqlkit::Trino("trino", sqlkit::Trino::class_settings(),
                    sqlkit::Tokenizer::for_dialect("trino")) {}

std::unique_ptr<sqlkit::Parser> Trino::make_parser(sqlkit::ErrorLevel error_level,
                                                   int error_message_context,
                                                   int max_errors) const {
  return std::make_unique<CustomTrinoParser>(settings(), error_level, error_message_context,
                                             max_errors, &tokenizer());
}

void register_trino_dialect() {
  static std::once_flag once;
  std::call_once(once, [] { sqlkit::Dialect::register_dialect<Trino>("trino"); });
}

}  // namespace ostrel::lineage::parser::dialects

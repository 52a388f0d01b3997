#include "ostrel/lineage/parser/dialects/hive/grammar.hpp"

#include <mutex>
#include <optional>
#include <string>

#include "sqlkit/parser/dialects/hive.hpp"
#include "sqlkit/tree/builders.hpp"
#include "sqlkit/tree/data_types.hpp"

namespace ostrel::lineage::parser::dialects {
namespace {

namespace key = sqlkit::key;
namespace exp = sqlkit::exp;
using sqlkit::Expr;
using TT = sqlkit::TokenType;

class CustomHiveParser : public sqlkit::HiveParser {
 public:
  using sqlkit::HiveParser::HiveParser;

  // Entered right after the SET token; `unset` and `tag` have no effect.
  Expr* parse_set(bool unset = false, bool tag = false) override;
  Expr* parse_cast(bool strict, std::optional<bool> safe = std::nullopt) override;
};

Expr* CustomHiveParser::parse_set(bool, bool) {
  int64_t index = token_index;
  match_texts({"SET"});  // a doubled SET reads like one

  Expr* name = parse_id_var();
  std::optional<std::string> namespaced;  // "prefix:name"
  if (name != nullptr && match_token(TT::COLON)) {
    if (Expr* second = parse_id_var()) namespaced = name->sql() + ":" + second->sql();
  }

  Expr* value = nullptr;
  if (name != nullptr && match_token(TT::EQ)) value = parse_field();

  if (value == nullptr) {
    retreat_to(index);
    return parse_as_command(prev_token);
  }
  std::string key_text = namespaced ? *namespaced : name->sql();
  Expr* item = make(exp::SetItem, {{key::this_, sqlkit::Literal::string(arena(), key_text)},
                                   {key::expressions, sqlkit::Exprs{value}}});
  return make(exp::Set, {{key::expressions, sqlkit::Exprs{item}}});
}

// sqlkit's CAST rule without its conversion of a formatted date or time cast into
// StrToDate/StrToTime: the format stays in the cast as written.
Expr* CustomHiveParser::parse_cast(bool strict, std::optional<bool> safe) {
  Expr* this_ = parse_assignment();
  sqlkit::Value safe_value = safe ? sqlkit::Value(*safe) : sqlkit::Value();

  if (!match_token(TT::ALIAS)) {
    if (match_token(TT::COMMA)) {
      return build(exp::CastToStrType, {{key::this_, this_}, {key::to, parse_string()}});
    }
    raise_error("Expected AS after CAST");
  }

  Expr* fmt = nullptr;
  Expr* to = parse_types(false, false, true, true);

  Expr* default_ = nullptr;
  if (match_token(TT::DEFAULT)) {
    default_ = parse_bitwise();
    match_text_seq({"ON", "CONVERSION", "ERROR"});
  }

  static const sqlkit::TokenSet kFormatTokens{TT::FORMAT, TT::COMMA};
  if (match_set(kFormatTokens)) {
    Expr* fmt_string = parse_wrapped([&] { return parse_string(); }, true);
    fmt = parse_at_time_zone(fmt_string);
    if (to == nullptr) to = make(exp::DataType, {{key::this_, sqlkit::dtype::UNKNOWN}});
  } else if (to == nullptr) {
    raise_error("Expected TYPE after CAST");
  } else if (to->is(exp::Identifier)) {
    to = data_type_from_str(to->name(), true);
  } else if (to->arg(key::this_).is_member() && to->arg(key::this_).text() == sqlkit::dtype::CHAR &&
             match_token(TT::CHARACTER_SET)) {
    to = make(exp::DataType,
              {{key::this_, sqlkit::dtype::CHARACTER_SET}, {key::kind, parse_var_or_string()}});
  }

  Expr* action = parse_var_from_options(tables().cast_actions, false);
  return build_cast(strict, {{key::this_, this_},
                             {key::to, to},
                             {key::format, fmt},
                             {key::safe, safe_value},
                             {key::action, action},
                             {key::default_, default_}});
}

}  // namespace

Hive::Hive()
    : sqlkit::Hive("hive", sqlkit::Hive::class_settings(), sqlkit::Tokenizer::for_dialect("hive")) {
}

std::unique_ptr<sqlkit::Parser> Hive::make_parser(sqlkit::ErrorLevel error_level,
                                                  int error_message_context, int max_errors) const {
  return std::make_unique<CustomHiveParser>(settings(), error_level, error_message_context,
                                            max_errors, &tokenizer());
}

void register_hive_dialect() {
  static std::once_flag once;
  std::call_once(once, [] { sqlkit::Dialect::register_dialect<Hive>("hive"); });
}

}  // namespace ostrel::lineage::parser::dialects

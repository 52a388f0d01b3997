/*
 * Extends sqlkit's Hive parser and files the result in the dialect registry. Registration makes
 * the "hive" key yield the Hive class, whose make_parser creates a CustomHiveParser for each
 * parse. That parser changes behaviour in two ways: by overriding rules such as SET, CAST and
 * ALTER, and by adding SKEWED and EXCHANGE to a copy of the library's keyword tables. An override
 * that does not recognise its form falls back to the inherited rule or to a Command. EXCHANGE
 * PARTITION takes two steps, since its handler builds an INSERT without a target and parse_alter
 * fills it in.
 */
#include "ostrel/lineage/parser/dialects/hive/grammar.hpp"

#include <mutex>
#include <optional>
#include <span>
#include <string>

#include "ostrel/lineage/parser/dialects/hive/insert_forms.hpp"
#include "ostrel/util/regex.hpp"
#include "sqlkit/parser/dialects/hive.hpp"
#include "sqlkit/tree/builders.hpp"
#include "sqlkit/tree/data_types.hpp"

namespace ostrel::lineage::parser::dialects {
namespace {

namespace key = sqlkit::key;
namespace exp = sqlkit::exp;
using sqlkit::Expr;
using TT = sqlkit::TokenType;

// Sits on top of the HiveInsertForms mixin, which in turn takes sqlkit's HiveParser as its base.
// Rules not overridden here come from those two.
class CustomHiveParser : public HiveInsertForms<sqlkit::HiveParser> {
 public:
  using HiveInsertForms<sqlkit::HiveParser>::HiveInsertForms;

  static const sqlkit::ParserTables& class_tables();
  const sqlkit::ParserTables& tables() const override { return class_tables(); }

  // Entered right after the SET token; `unset` and `tag` have no effect.
  Expr* parse_set(bool unset = false, bool tag = false) override;
  Expr* parse_cast(bool strict, std::optional<bool> safe = std::nullopt) override;
  // A constraint's state (ENABLE | DISABLE, VALIDATE | NOVALIDATE, RELY | NORELY) only says
  // whether it is checked.
  Expr* parse_constraint() override;
  Expr* parse_column_constraint() override;
  // Entered after SKEWED: BY (columns) ON (values) [STORED AS DIRECTORIES], a layout of the
  // table's files.
  Expr* parse_skewed_by();
  // Entered after EXCHANGE: PARTITION (p = 'v') WITH TABLE source moves the source's rows into the
  // altered table, read as the INSERT ... SELECT * it amounts to; parse_alter completes it.
  Expr* parse_exchange_partition();
  Expr* parse_alter() override;
  // TABLESAMPLE (100M): a sample of so many bytes (B, K, M, G), which reads no column.
  Expr* parse_table_sample(bool as_modifier = false) override;

 private:
  void skip_constraint_state();
};

// Checks four tokens ahead without moving the cursor, so a sample in another form, such as a
// percentage, reaches the inherited rule untouched. For TABLESAMPLE (100M) the tokens are the
// keyword, the parenthesis, the word 100M and the closing parenthesis, and the size is kept as the
// text 100M.
Expr* CustomHiveParser::parse_table_sample(bool as_modifier) {
  static const Regex byte_length(R"(^\d+[bBkKmMgG]$)");
  const auto at = static_cast<std::size_t>(token_index);
  // The bound covers the furthest index read, at + 3, and is tested before any token is accessed.
  if (at + 3 < token_list.size() && token_list[at].token_type == TT::TABLE_SAMPLE &&
      token_list[at + 1].token_type == TT::L_PAREN && token_list[at + 2].token_type == TT::VAR &&
      token_list[at + 3].token_type == TT::R_PAREN && byte_length.match(token_list[at + 2].text)) {
    const std::string size = token_list[at + 2].text;
    advance_cursor(4);
    return build(sqlkit::exp::TableSample, {{sqlkit::key::size, var(size)}});
  }
  return HiveInsertForms<sqlkit::HiveParser>::parse_table_sample(as_modifier);
}

// Copies the library's tables once, on first use, and adds two entries, so sqlkit's own tables
// stay unchanged. The casts in the handlers hold because tables() of CustomHiveParser is what
// hands this copy to a parser.
const sqlkit::ParserTables& CustomHiveParser::class_tables() {
  static const sqlkit::ParserTables tables = [] {
    sqlkit::ParserTables t = HiveParser::class_tables();
    t.property_parsers["SKEWED"] = [](sqlkit::Parser& p,
                                      const sqlkit::PropertyArgs&) -> sqlkit::Parsed {
      return static_cast<CustomHiveParser&>(p).parse_skewed_by();
    };
    t.alter_parsers["EXCHANGE"] = [](sqlkit::Parser& p) -> sqlkit::Parsed {
      return static_cast<CustomHiveParser&>(p).parse_exchange_partition();
    };
    return t;
  }();
  return tables;
}

// Consumes any run of state words in any order, including none. DISABLE NOVALIDATE RELY takes
// three turns of the loop, and no node records them.
void CustomHiveParser::skip_constraint_state() {
  while (match_texts({"ENABLE", "DISABLE", "VALIDATE", "NOVALIDATE", "RELY", "NORELY"})) {
  }
}

// State words are skipped only after a constraint was read; otherwise they are left for whichever
// rule comes next.
Expr* CustomHiveParser::parse_constraint() {
  Expr* constraint = HiveParser::parse_constraint();
  if (constraint != nullptr) skip_constraint_state();
  return constraint;
}

Expr* CustomHiveParser::parse_column_constraint() {
  Expr* constraint = HiveParser::parse_column_constraint();
  if (constraint != nullptr) skip_constraint_state();
  return constraint;
}

// SKEWED BY (a) ON (1, 2) becomes a Property whose value is a Tuple of a and whose expressions are
// 1 and 2. The STORED AS DIRECTORIES suffix is optional and is not recorded.
Expr* CustomHiveParser::parse_skewed_by() {
  if (!match_text_seq("BY")) return nullptr;
  sqlkit::Exprs columns = parse_wrapped_id_vars();
  if (!match_token(TT::ON)) return nullptr;
  sqlkit::Exprs values = parse_wrapped_csv([&] { return parse_expression(); });
  match_text_seq({"STORED", "AS", "DIRECTORIES"});
  return build(exp::Property, {{key::this_, "SKEWED BY"},
                               {key::value, make(exp::Tuple, {{key::expressions, columns}})},
                               {key::expressions, values}});
}

// The partition list must be present but is not kept in the tree, so the resulting SELECT *
// carries no filter on it.
Expr* CustomHiveParser::parse_exchange_partition() {
  if (parse_partition_list() == nullptr || !match_text_seq({"WITH", "TABLE"})) return nullptr;
  Expr* source = parse_table_parts();
  if (source == nullptr) return nullptr;
  // The target is set once the ALTER has read it.
  return build(exp::Insert,
               {{key::expression,
                 make(exp::Select, {{key::expressions, sqlkit::Exprs{make(exp::Star)}},
                                    {key::from_, make(exp::From, {{key::this_, source}})}})}});
}

// Replaces the ALTER by its action when that action is a lone Insert, the shape
// parse_exchange_partition builds. ALTER TABLE a EXCHANGE PARTITION (p = 'v') WITH TABLE b thus
// returns an Insert with target a. Other ALTER statements, and a result that is not an Alter node,
// pass through as they are.
Expr* CustomHiveParser::parse_alter() {
  Expr* alter = HiveParser::parse_alter();
  if (alter == nullptr || !alter->is(exp::Alter)) return alter;
  const std::span<Expr* const> actions = alter->arg(key::actions).list();
  if (actions.size() != 1 || actions[0] == nullptr || !actions[0]->is(exp::Insert)) return alter;
  actions[0]->set(key::this_, alter->this_());
  return actions[0];
}

// Attempts the name and value form and, if no value comes out, rewinds and keeps the statement as
// a Command. A dotted name ends up there: in SET mapred.x=2 the name stops at mapred, and the next
// token is not an equals sign.
Expr* CustomHiveParser::parse_set(bool, bool) {
  int64_t index = token_index;
  match_texts({"SET"});  // a doubled SET reads like one

  Expr* name = parse_id_var();
  std::optional<std::string> namespaced;  // "prefix:name"
  // A colon with no name after it is consumed but leaves namespaced unset, so SET a: = 1 is keyed
  // by a.
  if (name != nullptr && match_token(TT::COLON)) {
    if (Expr* second = parse_id_var()) namespaced = name->sql() + ":" + second->sql();
  }

  Expr* value = nullptr;
  if (name != nullptr && match_token(TT::EQ)) value = parse_field();

  // The rewind also restores prev_token to the SET that led here, which the Command needs as its
  // keyword.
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

  // CAST(s, 'INT') takes the comma branch and returns at once. With neither AS nor a comma an
  // error is raised, but if the error level does not throw, parsing goes on and CAST(s INT) still
  // yields a cast.
  if (!match_token(TT::ALIAS)) {
    if (match_token(TT::COMMA)) {
      return build(exp::CastToStrType, {{key::this_, this_}, {key::to, parse_string()}});
    }
    raise_error("Expected AS after CAST");
  }

  Expr* fmt = nullptr;
  // Identifiers are allowed as types, so the result may be an Identifier, which is turned into a
  // DataType further down.
  Expr* to = parse_types(false, false, true, true);

  Expr* default_ = nullptr;
  if (match_token(TT::DEFAULT)) {
    default_ = parse_bitwise();
    match_text_seq({"ON", "CONVERSION", "ERROR"});
  }

  // A comma works like FORMAT, and the parentheses around the string are optional. A trailing AT
  // TIME ZONE wraps the format string, not the cast.
  static const sqlkit::TokenSet kFormatTokens{TT::FORMAT, TT::COMMA};
  if (match_set(kFormatTokens)) {
    Expr* fmt_string = parse_wrapped([&] { return parse_string(); }, true);
    fmt = parse_at_time_zone(fmt_string);
    // A format makes the type optional, with UNKNOWN filling the gap. Without a format, a missing
    // type is reported as an error.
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

// Reuses the library's settings and tokenizer for Hive, so the difference from sqlkit's dialect
// lies in make_parser.
Hive::Hive()
    : sqlkit::Hive("hive", sqlkit::Hive::class_settings(), sqlkit::Tokenizer::for_dialect("hive")) {
}

std::unique_ptr<sqlkit::Parser> Hive::make_parser(sqlkit::ErrorLevel error_level,
                                                  int error_message_context, int max_errors) const {
  return std::make_unique<CustomHiveParser>(settings(), error_level, error_message_context,
                                            max_errors, &tokenizer());
}

// A repeated call does nothing, and a concurrent caller waits until the first has finished. Should
// registration throw, the flag stays unset and the next call tries again.
void register_hive_dialect() {
  static std::once_flag once;
  std::call_once(once, [] { sqlkit::Dialect::register_dialect<Hive>("hive"); });
}

}  // namespace ostrel::lineage::parser::dialects

// SQLite's parser tables and its statement rules.
#include "sqlkit/parser/dialects/sqlite.hpp"

#include <string>

#include "sqlkit/dialect_settings/kept_tables.hpp"
#include "sqlkit/parser/builders.hpp"

namespace sqlkit {
namespace {

using TT = TokenType;

SQLiteParser& self(Parser& p) { return static_cast<SQLiteParser&>(p); }

// Assigning by name replaces an inherited entry. The class stays null for builders that choose
// their own node.
void add(FunctionTable& table, std::string_view name,
         Expr* (*build)(Parser&, const NodeClass*, Exprs&), const NodeClass* cls = nullptr) {
  table[name] = FunctionBuilder{build, cls};
}

// Functions SQLite reads as plain calls rather than as typed date nodes.
template <const char* Name>
Expr* build_anonymous(Parser& p, const NodeClass*, Exprs& args) {
  // Keeps the name and the whole argument list, so modifiers as in DATETIME('now', '+1 day') stay
  // in their written order.
  return p.make(exp::Anonymous, {{key::this_, Name}, {key::expressions, args}});
}

constexpr char kDatetime[] = "DATETIME";
constexpr char kTime[] = "TIME";
constexpr char kStrftime[] = "STRFTIME";

// STRFTIME(format[, time]): the time defaults to now; more modifiers keep the call as is.
Expr* build_strftime(Parser& p, const NodeClass* cls, Exprs& args) {
  // STRFTIME('%Y') gains the current time as its second argument and so takes the next branch too.
  // That branch swaps the order: the time, wrapped as a timestamp, becomes this and '%Y' the
  // format. A call with no arguments or more than two is kept as an anonymous call.
  if (args.size() == 1) args.push_back(p.make(exp::CurrentTimestamp));
  if (args.size() == 2) {
    return p.make(exp::TimeToStr,
                  {{key::this_, p.make(exp::TsOrDsToTimestamp, {{key::this_, args[1]}})},
                   {key::format, args[0]}});
  }
  return build_anonymous<kStrftime>(p, cls, args);
}

FunctionTable sqlite_functions(FunctionTable t) {
  add(t, "DATETIME", build_anonymous<kDatetime>);
  add(t, "EDITDIST3", build_from_arg_list, exp::Levenshtein);
  add(t, "JSON_GROUP_ARRAY", build_from_arg_list, exp::JSONArrayAgg);
  add(t, "JSON_GROUP_OBJECT", [](Parser& p, const NodeClass*, Exprs& args) {
    // The arguments go in as one flat list, keys and values in written order.
    return p.make(exp::JSONObjectAgg, {{key::expressions, args}});
  });
  add(t, "STRFTIME", build_strftime);
  add(t, "SQLITE_VERSION", build_from_arg_list, exp::CurrentVersion);
  add(t, "TIME", build_anonymous<kTime>);
  return t;
}

}  // namespace

void SQLiteParser::build_tables(ParserTables& t) {
  // Fills the base tables first; the settings and entries below change them.
  Parser::build_tables(t);
  t.string_aliases = true;
  t.alter_rename_requires_column = false;
  t.joins_have_equal_precedence = true;
  t.add_join_on_true = true;
  // Lets these two words serve as table aliases, as in FROM t semi.
  t.table_alias_tokens |= {TT::ANTI, TT::SEMI};

  t.functions = sqlite_functions(std::move(t.functions));

  t.property_parsers["USING"] = [](Parser& p, const PropertyArgs&) -> Parsed {
    return self(p).parse_module_property();
  };
  t.property_parsers["VIRTUAL"] = [](Parser& p, const PropertyArgs&) -> Parsed {
    return p.build(exp::VirtualProperty);
  };

  t.statement_parsers.set(TT::ATTACH, [](Parser& p) { return self(p).parse_attach_detach(); });
  t.statement_parsers.set(TT::DETACH, [](Parser& p) { return self(p).parse_attach_detach(false); });
  t.statement_parsers.set(TT::PRAGMA, [](Parser& p) { return self(p).parse_pragma(); });

  t.range_parsers.set(TT::MATCH, [](Parser& p, Expr* this_) {
    return Parser::binary_range_parser(p, exp::Match, this_);
  });
}

const ParserTables& SQLiteParser::class_tables() {
  return kept_tables<ParserTables, &SQLiteParser::build_tables>();
}

Expr* SQLiteParser::parse_unique() {
  // A bare UNIQUE followed by another constraint: consume nothing more.
  if (tables_->constraint_parsers.contains(upper(curr_token->text))) {
    return build(exp::UniqueColumnConstraint);
  }
  return Parser::parse_unique();
}

Expr* SQLiteParser::parse_module_property() {
  Expr* name = parse_id_var();
  Exprs expressions;
  // Looks at the parenthesis without consuming it, because parse_wrapped_csv reads it itself.
  bool wrapped = match_token(TT::L_PAREN, false);
  if (wrapped) expressions = parse_wrapped_csv([&] { return parse_id_var(); });
  // A module without parentheses gets an unset value rather than an empty list, so USING m stays
  // distinct from a module written with an argument list.
  return build(exp::ModuleProperty,
               {{key::this_, name}, {key::expressions, wrapped ? ValueRef(expressions) : Value()}});
}

Expr* SQLiteParser::parse_pragma() {
  Expr* name = parse_var(true);
  if (match_token(TT::DOT)) {
    name = make(exp::Dot, {{key::this_, name}, {key::expression, parse_var(true)}});
  }
  // The equals sign is optional, and the wrapping below is too, so name = 10 and name(10) give the
  // same tree.
  match_token(TT::EQ);
  Expr* value = parse_wrapped(
      [&] {
        Expr* unary = parse_unary();
        // Words that do not read as an expression are taken as a plain name instead.
        return unary != nullptr ? unary : parse_var(true);
      },
      true);
  if (value != nullptr) {
    return build(exp::Pragma,
                 {{key::this_, make(exp::EQ, {{key::this_, name}, {key::expression, value}})}});
  }
  return build(exp::Pragma, {{key::this_, name}});
}

Expr* SQLiteParser::parse_attach_detach(bool is_attach) {
  // DATABASE is optional and leaves no trace in the tree, so both spellings parse alike.
  match_token(TT::DATABASE);
  Expr* this_ = parse_expression();
  return build(is_attach ? exp::Attach : exp::Detach, {{key::this_, this_}});
}

}  // namespace sqlkit

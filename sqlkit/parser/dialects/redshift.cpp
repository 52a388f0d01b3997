// Redshift's parser tables and rules over PostgreSQL's.
#include "sqlkit/parser/dialects/redshift.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "sqlkit/dialect_settings/identifiers.hpp"
#include "sqlkit/dialect_settings/kept_tables.hpp"
#include "sqlkit/parser/builders.hpp"
#include "sqlkit/parser/dialect_builders.hpp"
#include "sqlkit/tree/data_types.hpp"

namespace sqlkit {
namespace {

using function_tables::add;
using function_tables::arg_at;

using TT = TokenType;

// The cast is unchecked, so this may be used only from entries of Redshift's own tables, where the
// running parser is a RedshiftParser or derived from it.
RedshiftParser& self(Parser& p) { return static_cast<RedshiftParser&>(p); }

// Makes a new node on every call, so no two expressions share one type node.
Expr* timestamp_type(Parser& p) {
  return p.make(exp::DataType, {{key::this_, Value::member(dtype::TIMESTAMP)}});
}

// map_date_part: a unit alias (a single word) as its canonical part, keeping string or word.
Expr* map_date_part(Parser& p, Expr* part) {
  // A missing unit stays missing, so DATEADD with too few arguments still reaches the node
  // builder.
  if (part == nullptr) return nullptr;
  // A qualified name such as t.month is a real column and not a unit word, so it is left alone. A
  // bare month also parses as a column, but goes on to the lookup.
  if (part->is(exp::Column) && part->arg(key::table).truthy()) return part;
  std::string upper_name(part->name());
  for (char& c : upper_name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  const std::string* mapped = p.dialect().date_part_mapping.get(upper_name);
  // Unknown parts come back unchanged, including those whose mapping is empty, so a unit the
  // dialect does not list is kept as written.
  if (mapped == nullptr || mapped->empty()) return part;
  return part->is_string() ? p.string_literal(*mapped) : p.var(*mapped);
}

// DATEADD/DATEDIFF(unit, expression, this).
Expr* build_date_delta(Parser& p, const NodeClass* cls, Exprs& args) {
  // The call's order is reversed: DATEADD(day, 1, x) gives this x, expression 1 and unit day.
  Expr* expr = p.make(cls, {{key::this_, arg_at(args, 2)},
                            {key::expression, arg_at(args, 1)},
                            {key::unit, map_date_part(p, arg_at(args, 0))}});
  // Only the adding node gets a result type; for DATEDIFF cls is TsOrDsDiff and the step is
  // skipped.
  if (cls == exp::TsOrDsAdd) expr->set(key::return_type, timestamp_type(p));
  return expr;
}

// An identifier's text as the dialect resolves it.
std::string normalized_name(const DialectSettings& settings, const Expr* identifier) {
  // Null gives an empty name. Nodes other than identifiers have no quoted flag to honour, so their
  // text is returned without normalization.
  if (identifier == nullptr) return {};
  if (!identifier->is(exp::Identifier)) return std::string(identifier->name());
  return normalize_identifier_text(settings, identifier->name(),
                                   identifier->arg(key::quoted).boolean());
}

// alias_or_name after identifier normalization.
std::string normalized_alias_or_name(const DialectSettings& settings, const Expr* e) {
  Expr* alias = e->find_arg(key::alias).node();
  // An alias may carry column names only and have no name of its own; the table's own name is used
  // then. A TableAlias wraps the identifier, so it is unwrapped first to get at the quoted flag.
  if (alias != nullptr && !alias->name().empty()) {
    return normalized_name(settings, alias->is(exp::TableAlias) ? alias->this_() : alias);
  }
  Expr* this_ = e->this_();
  if (this_ != nullptr && this_->is(exp::Identifier)) return normalized_name(settings, this_);
  return std::string(e->alias_or_name());
}

// Table.parts: catalog, db and name, dotted names flattened.
Exprs table_parts(const Expr* table) {
  Exprs parts;
  // The order runs from the outermost qualifier to the innermost, so parts[0] is what a correlated
  // reference such as o.items starts with.
  for (ArgKey k : {key::catalog, key::db, key::this_}) {
    Expr* part = table->arg(k).node();
    if (part == nullptr) continue;
    if (part->is(exp::Dot)) {
      for (Expr* p : part->flatten()) parts.push_back(p);
    } else {
      parts.push_back(part);
    }
  }
  return parts;
}

// Table.to_column without the alias: the last four parts as a column, the rest as fields.
Expr* table_to_column(Parser& p, const Exprs& parts) {
  // Needs at least one part; the caller has checked for more than one. If the last part is no
  // identifier, a copy of that part alone is the result.
  Expr* last = parts.back();
  if (!last->is(exp::Identifier)) return last->copy();
  size_t n = std::min<size_t>(parts.size(), 4);
  static constexpr ArgKey kRoles[] = {key::this_, key::table, key::db, key::catalog};
  Expr* column = p.make(exp::Column);
  // The first n parts are taken in reverse, the innermost getting the column role: [o, items]
  // gives column items of table o. With five parts [a, b, c, d, e], d is the column, c the table,
  // b the db and a the catalog, and the loop below adds e as a Dot. Copies are used because the
  // originals still belong to the table node.
  for (size_t i = 0; i < n; ++i) column->set(kRoles[i], parts[n - 1 - i]->copy());
  Expr* result = column;
  for (size_t i = 4; i < parts.size(); ++i) {
    result = p.make(exp::Dot, {{key::this_, result}, {key::expression, parts[i]->copy()}});
  }
  return result;
}

FunctionTable redshift_functions(FunctionTable t) {
  // Drops the entry inherited from PostgreSQL, so its builder no longer applies to GET_BIT here.
  t.erase("GET_BIT");
  // The unit is not part of the call, so it is fixed to month; the result type is TIMESTAMP, as
  // for DATEADD.
  add(t, "ADD_MONTHS", [](Parser& p, const NodeClass*, Exprs& args) {
    return p.make(exp::TsOrDsAdd, {{key::this_, arg_at(args, 0)},
                                   {key::expression, arg_at(args, 1)},
                                   {key::unit, p.var("month")},
                                   {key::return_type, timestamp_type(p)}});
  });
  add(t, "CONVERT_TIMEZONE", [](Parser& p, const NodeClass* cls, Exprs& args) {
    return build_convert_timezone(p, cls, args, "UTC");
  });
  add(t, "DATEADD", build_date_delta, exp::TsOrDsAdd);
  add(t, "DATE_ADD", build_date_delta, exp::TsOrDsAdd);
  add(t, "DATEDIFF", build_date_delta, exp::TsOrDsDiff);
  add(t, "DATE_DIFF", build_date_delta, exp::TsOrDsDiff);
  add(t, "GETDATE", build_from_arg_list, exp::CurrentTimestamp);
  add(t, "LISTAGG", build_from_arg_list, exp::GroupConcat);
  add(t, "REGEXP_SUBSTR", [](Parser& p, const NodeClass*, Exprs& args) {
    return p.make(exp::RegexpExtract, {{key::this_, arg_at(args, 0)},
                                       {key::expression, arg_at(args, 1)},
                                       {key::position, arg_at(args, 2)},
                                       {key::occurrence, arg_at(args, 3)},
                                       {key::parameters, arg_at(args, 4)}});
  });
  // The delimiter is optional, and a comma is filled in so that the node has one in either case.
  add(t, "SPLIT_TO_ARRAY", [](Parser& p, const NodeClass*, Exprs& args) {
    Expr* delimiter = arg_at(args, 1);
    return p.make(exp::StringToArray,
                  {{key::this_, arg_at(args, 0)},
                   {key::expression, delimiter != nullptr ? delimiter : p.string_literal(",")}});
  });
  add(t, "ARRAY_CONTAINS", [](Parser& p, const NodeClass*, Exprs& args) {
    return p.make(exp::ArrayContains, {{key::this_, arg_at(args, 0)},
                                       {key::expression, arg_at(args, 1)},
                                       {key::check_null, arg_at(args, 2)}});
  });
  add(t, "STRTOL", build_from_arg_list, exp::FromBase);
  add(t, "TEXTLEN", build_from_arg_list, exp::Length);
  return t;
}

}  // namespace

void RedshiftParser::build_tables(ParserTables& t) {
  // PostgreSQL's tables have to be in place first: the function edits start from them, and GET_BIT
  // can be erased only once it is there.
  PostgresParser::build_tables(t);
  t.functions = redshift_functions(std::move(t.functions));
  t.no_paren_functions.set(TT::CURRENT_USER_ID, exp::CurrentUserId);
  // The lambdas capture nothing and get the parser as an argument, so the tables hold no state of
  // a single parser.
  t.no_paren_function_parsers["APPROXIMATE"] = [](Parser& p) {
    return self(p).parse_approximate_count();
  };
  t.no_paren_function_parsers["SYSDATE"] = [](Parser& p) -> Expr* {
    return p.build(exp::CurrentTimestamp, {{key::sysdate, true}});
  };
  // Needs a parser of its own because KEEP and SET inside the parentheses do not fit a plain
  // argument list.
  t.function_parsers["OBJECT_TRANSFORM"] = [](Parser& p) {
    return self(p).parse_object_transform();
  };
  t.supports_implicit_unnest = true;
}

const ParserTables& RedshiftParser::class_tables() {
  return kept_tables<ParserTables, &RedshiftParser::build_tables>();
}

Expr* RedshiftParser::parse_table(bool schema, bool joins, const TokenSet* alias_tokens,
                                  bool parse_bracket, bool is_db_reference,
                                  bool /*parse_partition*/, bool /*consume_pipe*/) {
  // UNPIVOT of a SUPER value: `UNPIVOT foo.obj[0] AS val AT attr`. As in the reference, the
  // partition and pipe options are not passed on.
  bool unpivot = match_token(TT::UNPIVOT);
  Expr* table =
      PostgresParser::parse_table(schema, joins, alias_tokens, parse_bracket, is_db_reference);
  if (!unpivot) return table;
  return build(exp::Pivot, {{key::this_, table}, {key::unpivot, true}});
}

// The type comes before the value: CONVERT(INT, x) gives a Cast of x to INT. An unset safe is
// stored as an empty value, which keeps it apart from an explicit false.
Expr* RedshiftParser::parse_convert(bool /*strict*/, std::optional<bool> safe) {
  Expr* to = parse_types();
  match_token(TT::COMMA);
  Expr* this_ = parse_bitwise();
  return build(exp::Cast,
               {{key::this_, this_}, {key::to, to}, {key::safe, safe ? Value(*safe) : Value()}});
}

// Both lists are optional, but KEEP has to come before SET. The SET list is flat, so in SET 'p', 1
// the path and its value are simply neighbouring elements.
Expr* RedshiftParser::parse_object_transform() {
  Expr* this_ = parse_column();
  Exprs keep;
  Exprs set;
  if (match_token(TT::KEEP)) keep = parse_csv([&] { return parse_primary(); });
  if (match_token(TT::SET)) set = parse_csv([&] { return parse_expression(); });
  return build(exp::ObjectTransform, {{key::this_, this_}, {key::keep, keep}, {key::set_, set}});
}

// Entered with APPROXIMATE already consumed, so index is the position of that word. Two forms are
// accepted, and for anything else the parser goes back to the word and returns null, which undoes
// whatever parse_function consumed.
Expr* RedshiftParser::parse_approximate_count() {
  int64_t index = token_index - 1;
  Expr* func = parse_function();
  // COUNT(DISTINCT a) becomes ApproxDistinct of a; a COUNT without DISTINCT does not qualify.
  if (func != nullptr && func->is(exp::Count) && func->this_() != nullptr &&
      func->this_()->is(exp::Distinct)) {
    auto distinct = func->this_()->expressions();
    return build(exp::ApproxDistinct, {{key::this_, distinct.empty() ? nullptr : distinct[0]}});
  }
  // PERCENTILE_DISC(0.5) WITHIN GROUP (ORDER BY x) becomes ApproxQuantile with this x and quantile
  // 0.5. The Ordered wrapper around x is taken off, so a sort direction does not reach the result.
  if (func != nullptr && func->is(exp::WithinGroup) && func->this_() != nullptr &&
      func->this_()->is(exp::PercentileDisc)) {
    Expr* order = func->expression();
    Expr* ordered = nullptr;
    if (order != nullptr && !order->expressions().empty()) ordered = order->expressions()[0];
    return build(exp::ApproxQuantile, {{key::this_, ordered ? ordered->this_() : nullptr},
                                       {key::quantile, func->this_()->this_()}});
  }
  retreat_to(index);
  return nullptr;
}

// Edits the query in place and returns the same node. In FROM orders AS o, o.items AS i, refs
// starts as [o]; the joined table has parts [o, items], and since o is known it becomes an Unnest
// of column o.items with i as its column alias.
Expr* RedshiftParser::implicit_unnests_to_explicit(Expr* this_) {
  Expr* from = this_->arg(key::from_).node();
  if (from == nullptr || from->this_() == nullptr) return this_;
  std::vector<std::string> refs{normalized_alias_or_name(dialect(), from->this_())};
  for (Expr* join : this_->find_arg(key::joins).list()) {
    Expr* table = join->this_();
    if (table == nullptr) continue;
    // Taken before the table can be replaced, because the Unnest no longer carries the name in the
    // same place.
    std::string ref = normalized_alias_or_name(dialect(), table);
    if (table->is(exp::Table) && !join->arg(key::on).truthy()) {
      Exprs parts = table_parts(table);
      // A single name cannot refer to an earlier source, and a first part not in refs, such as a
      // schema, leaves an ordinary table. Both sides are normalized, so differences in case follow
      // the dialect's rules.
      if (parts.size() > 1 &&
          std::find(refs.begin(), refs.end(), normalized_name(dialect(), parts[0])) != refs.end()) {
        Expr* unnest =
            make(exp::Unnest, {{key::expressions, Exprs{table_to_column(*this, parts)}}});
        Expr* alias = table->arg(key::alias).node();
        if (alias != nullptr && alias->is(exp::TableAlias)) {
          Expr* name = alias->this_() != nullptr ? alias->this_()->copy() : nullptr;
          // The alias names the unnested elements, so it moves from the table name to the column
          // list.
          unnest->set(key::alias, make(exp::TableAlias, {{key::columns, Exprs{name}}}));
        }
        table->replace(unnest);
      }
    }
    // Added whether or not the table was replaced, so a later o.items AS i, i.tags can build on i.
    // Only sources to the left are known at any step.
    refs.push_back(std::move(ref));
  }
  return this_;
}

Projections RedshiftParser::parse_projections() {
  Projections projections = PostgresParser::parse_projections();
  // The base parser can take EXCLUDE for the alias of the last projection. In SELECT a, b EXCLUDE
  // c it reads b aliased as EXCLUDE, so one token is given back for the match below. With no token
  // after it, the word stays an alias.
  if (upper(prev_token->text) == "EXCLUDE" && present(curr_token)) retreat_to(token_index - 1);

  // EXCLUDE ends the projection list and applies to all of it.
  Exprs exclude;
  if (match_text_seq("EXCLUDE")) {
    exclude = parse_wrapped_csv([&] { return parse_expression(); }, TT::COMMA, true);
  }
  Exprs& expressions = projections.expressions;
  // Removes the mistaken alias, turning b AS EXCLUDE back into b. This happens only when an
  // exclusion list was found, so a column really aliased as exclude keeps its name. The inner
  // expression is detached from the Alias before it takes its place.
  if (!exclude.empty() && !expressions.empty() && expressions.back()->is(exp::Alias) &&
      upper(expressions.back()->alias()) == "EXCLUDE") {
    Expr* inner = expressions.back()->this_();
    if (inner != nullptr) inner->pop();
    expressions.back() = inner;
  }
  return {expressions, exclude};
}

}  // namespace sqlkit

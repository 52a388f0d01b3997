// PostgresGenerator's members: the renderers it writes differently from the base generator.
#include <string>

#include "sqlkit/generator/dialects/postgres.hpp"
#include "sqlkit/generator/render_util.hpp"
#include "sqlkit/tokens/int_text.hpp"
#include "sqlkit/tree/builders.hpp"

namespace sqlkit {
namespace {

// The cast an expression is known to have: ARRAY<JSON> for CAST(x AS JSON[]).
bool is_json_array_cast(const Expr* e) {
  if (e == nullptr || !e->is(exp::Cast)) return false;
  const Expr* to = e->arg(key::to).node();
  if (to == nullptr || to->arg(key::this_).text() != "ARRAY") return false;
  auto items = to->arg(key::expressions).list();
  // The element test looks one level deep: JSON[] passes, while JSON[][] has ARRAY as its element
  // type and fails. Anything that fails is rendered by the ordinary unnest path.
  return items.size() == 1 && items[0]->is(exp::DataType) &&
         items[0]->arg(key::this_).text() == "JSON";
}

}  // namespace

std::string PostgresGenerator::lateral_sql(Expr* e) {
  std::string out = Generator::lateral_sql(e);
  // PostgreSQL's JOIN LATERAL needs a join condition, which APPLY has no place for, so a constant
  // one is appended after the base text.
  if (is_set(e, key::cross_apply)) out += " ON TRUE";
  return out;
}

std::string PostgresGenerator::columndef_sql(Expr* e, std::string_view sep) {
  // A parameter's mode goes before its name.
  Expr* mode = e->find(exp::InOutColumnConstraint);
  if (mode == nullptr) return Generator::columndef_sql(e, sep);
  std::string mode_sql = sql(mode);
  // The mode's text is taken first, then the node is detached so that the base renderer does not
  // write it again among the column's constraints. This edits the tree.
  mode->pop();
  return mode_sql + " " + Generator::columndef_sql(e, sep);
}

// Two single-argument forms get their own SQL, date series and arrays cast to JSON[]; everything
// else goes to the base renderer.
std::string PostgresGenerator::unnest_sql(Expr* e) {
  auto args = e->expressions();
  if (args.size() == 1) {
    Expr* arg = args[0];
    if (arg->is(exp::GenerateDateArray)) {
      Expr* series = make(exp::GenerateSeries, {{key::start, arg->arg(key::start).node()},
                                                {key::end, arg->arg(key::end).node()},
                                                {key::step, arg->arg(key::step).node()}});
      Expr* parent = e->parent();
      // GENERATE_SERIES over dates returns timestamps, so as a row source it is wrapped to give
      // dates back: (SELECT CAST(value AS DATE) FROM GENERATE_SERIES(...) AS _t(value)) AS alias.
      // Elsewhere the bare call is returned.
      if (parent != nullptr && (parent->is(exp::From) || parent->is(exp::Join))) {
        Expr* value = make(exp::Column, {{key::this_, to_identifier(arena(), "value")}});
        Expr* projection = cast(value, "DATE");
        Expr* table_alias =
            make(exp::TableAlias, {{key::this_, to_identifier(arena(), "_t")},
                                   {key::columns, {to_identifier(arena(), "value")}}});
        Expr* table = make(exp::Table, {{key::this_, series}, {key::alias, table_alias}});
        Expr* select = make(exp::Select, {{key::expressions, {projection}},
                                          {key::from_, make(exp::From, {{key::this_, table}})}});
        Expr* alias = e->arg(key::alias).node();
        // The caller's alias moves to the new subquery, since that is now what the outer query
        // refers to; a fixed name is supplied when there is none.
        if (alias == nullptr) {
          alias = make(exp::TableAlias,
                       {{key::this_, to_identifier(arena(), "_unnested_generate_series")}});
        }
        series = make(exp::Subquery, {{key::this_, select}, {key::alias, alias}});
      }
      return sql(series);
    }
    if (is_json_array_cast(arg)) {
      // Strips every nested cast, because the function takes one JSON value and not a JSON[]:
      // CAST(x AS JSON[]) becomes JSON_ARRAY_ELEMENTS(CAST(x AS JSON)).
      Expr* value = arg;
      while (value->is(exp::Cast)) value = value->this_();
      std::string alias = wrap_if(" AS ", sql(e, key::alias));
      if (has(e, key::offset)) unsupported("Unsupported JSON_ARRAY_ELEMENTS with offset");
      return "JSON_ARRAY_ELEMENTS(" + sql(postgres_family::cast(*this, value, "JSON")) + ")" +
             alias;
    }
  }
  return Generator::unnest_sql(e);
}

std::string PostgresGenerator::bracket_sql(Expr* e) {
  // ARRAY[1, 2][1] is not valid: the array needs parentheses.
  Expr* this_ = e->this_();
  if (this_ != nullptr && this_->is(exp::Array)) {
    // Order matters: the empty parentheses take the array's place while it is still attached to
    // the bracket, and only then receive the array as their child.
    Expr* wrapped = make(exp::Paren);
    this_->replace(wrapped);
    wrapped->set(key::this_, this_);
  }
  return Generator::bracket_sql(e);
}

std::string PostgresGenerator::matchagainst_sql(Expr* e) {
  std::string this_sql = sql(e, key::this_);
  std::vector<std::string> parts;
  // Each expression is matched separately against the same query, so a and b against 'q' give (a
  // @@ 'q' OR b @@ 'q'). The outer parentheses keep the OR together inside a larger condition; a
  // single match needs none.
  for (Expr* x : e->expressions()) parts.push_back(sql(x) + " @@ " + this_sql);
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) out += (i ? " OR " : "") + parts[i];
  return parts.size() > 1 ? "(" + out + ")" : out;
}

std::string PostgresGenerator::alterset_sql(Expr* e) {
  ExpressionsOptions flat;
  flat.flat = true;
  std::string exprs = wrap_if("(", expressions(e, flat), ")");
  std::string access_method = wrap_if("ACCESS METHOD ", sql(e, key::access_method));
  std::string tablespace = wrap_if("TABLESPACE ", sql(e, key::tablespace));
  return "SET " + exprs + access_method + tablespace + sql(e, key::option);
}

std::string PostgresGenerator::datatype_sql(Expr* e) {
  std::string_view type = e->arg(key::this_).text();
  ExpressionsOptions flat;
  flat.flat = true;
  // An INT element gives INT[], and with a size of 3 in the values list INT[3]. With no element
  // type there is nothing to put before the brackets, so the bare word is written.
  if (type == "ARRAY") {
    if (e->arg(key::expressions).list().empty()) return "ARRAY";
    ExpressionsOptions values = flat;
    values.key = key::values;
    return expressions(e, flat) + "[" + expressions(e, values) + "]";
  }
  if (type == "ENUM") return "ENUM (" + expressions(e, flat) + ")";
  if ((type == "DOUBLE" || type == "FLOAT") && !e->arg(key::expressions).list().empty()) {
    // No precision on REAL and DOUBLE PRECISION: FLOAT(p) says it.
    return "FLOAT(" + expressions(e, flat) + ")";
  }
  return Generator::datatype_sql(e);
}

std::string PostgresGenerator::cast_sql(Expr* e, std::string_view safe_prefix) {
  // DIV() is parsed as a cast to DECIMAL for other dialects; here it is DIV() again.
  Expr* this_ = e->this_();
  Expr* to = e->arg(key::to).node();
  // The comparison covers the whole type, so only a DECIMAL without precision matches; a cast of
  // DIV() to DECIMAL(10, 2) is kept as a cast.
  if (this_ != nullptr && this_->is(exp::IntDiv) && to != nullptr &&
      to->equals(*make(exp::DataType, {{key::this_, Value::member("DECIMAL")}}))) {
    return sql(this_);
  }
  return Generator::cast_sql(e, safe_prefix);
}

std::string PostgresGenerator::array_sql(Expr* e) {
  auto exprs = e->expressions();
  std::string name = normalize_func("ARRAY");
  // A query as first element selects the parenthesised form, which collects its rows; brackets
  // would treat it as an element.
  if (!exprs.empty() && exprs[0]->is(exp::Select)) return name + "(" + sql(exprs[0]) + ")";
  ExpressionsOptions o;
  o.dynamic = true;
  o.new_line = true;
  o.skip_first = true;
  o.skip_last = true;
  return name + "[" + expressions(e, o) + "]";
}

std::string PostgresGenerator::computedcolumnconstraint_sql(Expr* e) {
  return "GENERATED ALWAYS AS (" + sql(e, key::this_) + ") STORED";
}

std::string PostgresGenerator::isascii_sql(Expr* e) {
  // The pattern is anchored at both ends and uses *, so an empty string counts as ASCII and a NULL
  // input stays NULL.
  return "(" + sql(e->this_()) + " ~ '^[[:ascii:]]*$')";
}

std::string PostgresGenerator::ignorenulls_sql(Expr* e) {
  // The modifier is reported and dropped, leaving just the function it wrapped.
  unsupported("PostgreSQL does not support IGNORE NULLS.");
  return sql(e->this_());
}

std::string PostgresGenerator::respectnulls_sql(Expr* e) {
  // Respecting NULLs is how PostgreSQL's window functions behave by default, so dropping the words
  // keeps the meaning, unlike IGNORE NULLS above.
  unsupported("PostgreSQL does not support RESPECT NULLS.");
  return sql(e->this_());
}

std::string PostgresGenerator::currentschema_sql(Expr* e) {
  // An argument is reported and left out; the name is written without parentheses.
  unsupported_args(e, {key::this_});
  return "CURRENT_SCHEMA";
}

std::string PostgresGenerator::interval_sql(Expr* e) {
  // No QUARTER unit: three months each.
  std::string unit(e->text(key::unit));
  for (char& c : unit) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  Expr* this_ = e->this_();
  // The prefix test accepts both quarter and quarters in any case. Only a literal amount is
  // converted: '2' QUARTER becomes '6' MONTH. The tree is changed in place, but a second rendering
  // sees MONTH and does not multiply again.
  if (unit.rfind("quarter", 0) == 0 && this_ != nullptr && this_->is(exp::Literal)) {
    long long months = int_from_text(this_->name()) * 3;
    this_->replace(string_literal(std::to_string(months)));
    e->arg(key::unit).node()->replace(make(exp::Var, {{key::this_, "MONTH"}}));
  }
  return Generator::interval_sql(e);
}

std::string PostgresGenerator::placeholder_sql(Expr* e) {
  // The JDBC form wins over any name. Otherwise a % token gives %s, or %(id)s for a placeholder
  // named id.
  if (has(e, key::jdbc)) return "?";
  std::string name = has(e, key::this_) ? "(" + std::string(e->name()) + ")" : "";
  return cached_tables().named_placeholder_token + name + "s";
}

// Builds CASE WHEN value IS NULL THEN NULL ELSE COALESCE(value = ANY(array), FALSE) END. Looking
// for 3 in ARRAY[1, NULL] makes the comparison NULL, which COALESCE turns into FALSE.
std::string PostgresGenerator::arraycontains_sql(Expr* e) {
  // value = ANY(array), NULL for a NULL value and FALSE (not NULL) for a miss.
  Expr* value = e->expression();
  Expr* array = e->this_();
  Expr* any = make(exp::Any, {{key::this_, paren(arena(), array)}});
  Expr* eq = make(exp::EQ, {{key::this_, value}, {key::expression, any}});
  Expr* coalesce = make(exp::Coalesce, {{key::this_, eq}, {key::expressions, {false_(arena())}}});
  // The value appears twice in the result, so the NULL test gets its own copy; a node can sit in
  // only one place in the tree.
  Expr* is_null =
      make(exp::Is, {{key::this_, value->copy(arena())}, {key::expression, null(arena())}});
  Expr* when = make(exp::If, {{key::this_, is_null}, {key::true_, null(arena())}});
  return sql(make(exp::Case, {{key::ifs, {when}}, {key::default_, coalesce}}));
}

std::string PostgresGenerator::schemacommentproperty_sql(Expr*) {
  // PostgreSQL sets comments with a separate COMMENT ON statement, so the text is reported as
  // unsupported and the property renders as nothing.
  unsupported("Table comments are not supported in the CREATE statement");
  return "";
}

std::string PostgresGenerator::commentcolumnconstraint_sql(Expr*) {
  unsupported("Column comments are not supported in the CREATE statement");
  return "";
}

}  // namespace sqlkit

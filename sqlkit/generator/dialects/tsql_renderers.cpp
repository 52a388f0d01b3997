// T-SQL's renderers: paging, booleans as BIT, temporary names, CREATE rewrites, transactions,
// procedures and the functions T-SQL spells its own way.
#include <string>
#include <vector>

#include "sqlkit/generator/dialects/common.hpp"
#include "sqlkit/generator/dialects/tsql.hpp"
#include "sqlkit/generator/dialects/tsql_helpers.hpp"
#include "sqlkit/generator/render_util.hpp"
#include "sqlkit/tokens/int_text.hpp"
#include "sqlkit/tree/builders.hpp"

namespace sqlkit {
namespace {

// DATE_PART_UNMAPPING: canonical date parts T-SQL spells differently.
const TextMap& date_part_unmapping() {
  static const TextMap mapping = {
      {"WEEKISO", "ISO_WEEK"}, {"DAYOFWEEK", "WEEKDAY"}, {"TIMEZONE_MINUTE", "TZOFFSET"}};
  return mapping;
}

// OPTIONS_THAT_REQUIRE_EQUAL: query hints written `NAME = value`.
bool option_requires_equal(std::string_view option) {
  return option == "MAX_GRANT_PERCENT" || option == "MIN_GRANT_PERCENT" || option == "LABEL";
}

Expr* number(Generator& g, std::string_view digits) {
  return g.make(exp::Literal, {{key::this_, digits}, {key::is_string, false}});
}

bool has_temporary_property(Expr* properties) {
  if (properties == nullptr) return false;
  for (Expr* property : properties->expressions()) {
    if (property->is(exp::TemporaryProperty)) return true;
  }
  return false;
}

// Accepts ASCII letters, digits and underscores with no digit in front: `t1` passes, while `1t`,
// `#t` and an empty name do not.
bool is_safe_identifier(std::string_view name) {
  if (name.empty()) return false;
  auto word_start = [](char c) {
    return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  };
  if (!word_start(name[0])) return false;
  for (char c : name) {
    if (!word_start(c) && !(c >= '0' && c <= '9')) return false;
  }
  return true;
}

// exp.table_name: the dotted name, unsafe parts in the generic dialect's quotes.
std::string table_name(Expr* table) {
  std::vector<std::string> parts;
  // Absent parts are skipped, so a bare table gives no stray dots. A part such as `my tab` comes
  // out as `"my tab"`, with quotes inside it doubled.
  for (ArgKey k : {key::catalog, key::db, key::this_}) {
    Expr* part = table->arg(k).node();
    if (part == nullptr) continue;
    std::string name(part->name());
    parts.push_back(is_safe_identifier(name) ? name
                                             : "\"" + replace_all(name, "\"", "\"\"") + "\"");
  }
  return join(parts, ".");
}

// Builds `column = 'value'` as a tree, so that the value gets its quoting from the literal
// renderer and the conditions can be joined with and_.
Expr* eq(Generator& g, std::string_view column, std::string_view value) {
  Expr* identifier = g.make(exp::Identifier, {{key::this_, column}, {key::quoted, false}});
  return g.make(exp::EQ, {{key::this_, g.make(exp::Column, {{key::this_, identifier}})},
                          {key::expression, g.string_literal(value)}});
}

}  // namespace

// The arguments come in the reverse of their printed order: rhs `y` with scope_name `x` gives
// `x::y`.
std::string TSQLGenerator::scope_resolution(const std::string& rhs, const std::string& scope_name) {
  return scope_name + "::" + rhs;
}

// Repairs the paging clauses on the node first and then lets the generic renderer print it. The
// steps depend on each other: a FETCH may create the offset, the offset may create the ordering,
// and only a query with an offset has its LIMIT turned into FETCH.
std::string TSQLGenerator::select_sql(Expr* e) {
  Expr* limit = e->arg(key::limit).node();
  Expr* offset = e->arg(key::offset).node();

  // FETCH needs an OFFSET, and OFFSET an ORDER BY.
  if (limit != nullptr && limit->is(exp::Fetch) && offset == nullptr) {
    // The local variable is updated along with the node, so the block below also sees the new
    // `OFFSET 0` and supplies an ordering for it.
    offset = make(exp::Offset, {{key::expression, number(*this, "0")}});
    e->set(key::offset, offset);
  }
  if (offset != nullptr) {
    if (!has(e, key::order)) {
      // `ORDER BY (SELECT NULL)` meets the syntax without asking for any particular order.
      Expr* select_null = make(exp::Select, {{key::expressions, {make(exp::Null)}}});
      Expr* subquery = make(exp::Subquery, {{key::this_, select_null}});
      e->set(key::order, make(exp::Order, {{key::expressions, {subquery}}}));
    }
    // TOP cannot go with OFFSET.
    if (limit != nullptr && limit->is(exp::Limit)) {
      // `LIMIT 5 OFFSET 2` ends as `OFFSET 2 ROWS FETCH FIRST 5 ROWS ONLY`. The replacement goes
      // into the tree, which is where the generic renderer picks it up; a LIMIT without an offset
      // stays as it is.
      limit->replace(
          make(exp::Fetch, {{key::direction, "FIRST"}, {key::count, limit->expression()}}));
    }
  }
  return Generator::select_sql(e);
}

// The safe flag selects TRY_CONVERT, which yields NULL where CONVERT would raise an error.
std::string TSQLGenerator::convert_sql(Expr* e) {
  return func(has(e, key::safe) ? "TRY_CONVERT" : "CONVERT",
              {e->this_(), e->expression(), e->arg(key::style).node()});
}

std::string TSQLGenerator::queryoption_sql(Expr* e) {
  std::string option = sql(e, key::this_);
  std::string value = sql(e, key::expression);
  if (value.empty()) return option;
  // Gives `LABEL = 'x'` but `MAXDOP 1`.
  return option + " " + (option_requires_equal(option) ? "= " : "") + value;
}

// The flag has three states: true is CROSS APPLY, false is OUTER APPLY, and unset means a plain
// LATERAL, which is reported as unsupported but still printed.
std::string TSQLGenerator::lateral_op(Expr* e) {
  Arg cross_apply = e->arg(key::cross_apply);
  if (cross_apply.is_bool()) return cross_apply.boolean() ? "CROSS APPLY" : "OUTER APPLY";
  unsupported("LATERAL clause is not supported.");
  return "LATERAL";
}

// PARSENAME splits only on dots, handles at most four parts and counts from the right. The rewrite
// therefore needs the text and the index as literals, so that the number of parts is known while
// rendering. Anything else is reported and renders as empty text.
std::string TSQLGenerator::splitpart_sql(Expr* e) {
  Expr* this_ = e->this_();
  Expr* delimiter = e->arg(key::delimiter).node();
  Expr* part_index = e->arg(key::part_index).node();
  // Starts at 1 because a text without dots is still one part; 'a.b.c' has two dots and so counts
  // 3.
  int64_t split_count = 1;
  for (char c : this_ != nullptr ? this_->name() : std::string_view()) split_count += c == '.';

  bool literals = this_ != nullptr && this_->cls() == exp::Literal &&
                  (delimiter == nullptr || delimiter->cls() == exp::Literal) &&
                  (part_index == nullptr || part_index->cls() == exp::Literal);
  if (!literals || (delimiter != nullptr && delimiter->name() != ".") || part_index == nullptr ||
      split_count > 4) {
    unsupported(
        "SPLIT_PART can be transpiled to PARSENAME only for '.' delimiter and literal values");
    return "";
  }
  // Turns a position from the left into one from the right: part 1 of 'a.b.c' is 3 + 1 - 1 = 3,
  // and part 3 is 1.
  int64_t index = split_count + 1 - int_from_text(part_index->name());
  return func("PARSENAME", {this_, number(*this, std::to_string(index))});
}

std::string TSQLGenerator::extract_sql(Expr* e) {
  Expr* part = e->this_();
  // The table's keys are upper case, so the part's name is upper-cased for the lookup. DAYOFWEEK
  // becomes WEEKDAY, while a part without an entry is rendered from its own node.
  const std::string* unmapped =
      part != nullptr ? date_part_unmapping().get(ascii_upper(part->name())) : nullptr;
  SqlArg name = unmapped != nullptr ? SqlArg(*unmapped) : SqlArg(part);
  return func("DATEPART", {name, e->expression()});
}

std::string TSQLGenerator::timefromparts_sql(Expr* e) {
  // Nanoseconds are taken off the node before it is rendered, so that they cannot show up as an
  // extra argument.
  if (Expr* nano = e->arg(key::nano).node()) {
    nano->pop();
    unsupported("Specifying nanoseconds is not supported in TIMEFROMPARTS.");
  }
  // TIMEFROMPARTS has no optional arguments, so a missing fraction or precision is filled in with
  // 0.
  if (!is_set(e, key::fractions)) e->set(key::fractions, number(*this, "0"));
  if (!is_set(e, key::precision)) e->set(key::precision, number(*this, "0"));
  return dialect_common::rename_func(*this, "TIMEFROMPARTS", e);
}

std::string TSQLGenerator::timestampfromparts_sql(Expr* e) {
  if (Expr* zone = e->arg(key::zone).node()) {
    zone->pop();
    unsupported("Time zone is not supported in DATETIMEFROMPARTS.");
  }
  if (Expr* nano = e->arg(key::nano).node()) {
    nano->pop();
    unsupported("Specifying nanoseconds is not supported in DATETIMEFROMPARTS.");
  }
  // DATETIMEFROMPARTS requires its milliseconds argument, hence the 0 when the source gave none.
  if (!is_set(e, key::milli)) e->set(key::milli, number(*this, "0"));
  return dialect_common::rename_func(*this, "DATETIMEFROMPARTS", e);
}

std::string TSQLGenerator::setitem_sql(Expr* e) {
  Expr* this_ = e->this_();
  // SET takes no `=` unless it assigns a variable.
  if (this_ != nullptr && this_->is(exp::EQ) &&
      !(this_->this_() != nullptr && this_->this_()->is(exp::Parameter))) {
    // An option such as `SET XACT_ABORT ON` is held as an EQ node and printed with a space,
    // whereas `SET @x = 1` has a Parameter on the left and takes the generic path.
    return sql(this_, key::this_) + " " + sql(this_, key::expression);
  }
  return Generator::setitem_sql(e);
}

// T-SQL has no boolean literal, so the place of the value decides its spelling. Where a value is
// wanted it is the BIT 1 or 0, as in `x = TRUE` giving `x = 1`; where a condition is wanted, such
// as directly under WHERE, it is a comparison like `(1 = 1)`.
std::string TSQLGenerator::boolean_sql(Expr* e) {
  Expr* parent = e->parent();
  const NodeClass* parent_class = parent != nullptr ? parent->cls() : nullptr;
  bool bit = false;
  for (const NodeClass* cls : {exp::EQ, exp::NEQ, exp::Is, exp::In, exp::Select, exp::Alias}) {
    bit = bit || parent_class == cls;
  }
  if (!bit) {
    // Inside a VALUES row the direct parent is not one of the classes above, so the nearest
    // enclosing VALUES or SELECT decides. A SELECT nested within VALUES is met first and keeps the
    // predicate form.
    Expr* ancestor = e->find_ancestor({exp::Values, exp::Select});
    bit = ancestor != nullptr && ancestor->is(exp::Values);
  }
  bool value = has(e, key::this_);
  if (bit) return value ? "1" : "0";
  return value ? "(1 = 1)" : "(1 = 0)";
}

// IS accepts no BIT value in T-SQL, so `x IS TRUE` becomes `x = 1`, with the 1 coming from
// boolean_sql, which lists Is among its value contexts. `x IS NULL` keeps its IS.
std::string TSQLGenerator::is_sql(Expr* e) {
  Expr* expression = e->expression();
  return binary(e, expression != nullptr && expression->is(exp::Boolean) ? "=" : "IS");
}

std::string TSQLGenerator::createable_sql(Expr* e, const PropertiesByLocation&) {
  std::string out = sql(e, key::this_);
  const std::string& start = dialect_.identifier_start;
  // A name that already carries the `#`, bare or just inside its opening quote, is left alone, so
  // the marker is not added twice.
  if (!out.starts_with("#") && !out.starts_with(start + "#") &&
      has_temporary_property(e->arg(key::properties).node())) {
    // The marker belongs inside the quotes: `[t]` becomes `[#t]`, and a bare `t` becomes `#t`.
    out = out.starts_with(start) ? start + "#" + out.substr(start.size()) : "#" + out;
  }
  return out;
}

// Renders in two stages. The node is first adjusted and printed as an unconditional statement,
// either by the generic renderer or as SELECT INTO; IF NOT EXISTS is then expressed as a catalog
// query that guards an EXEC of that text. Both stages change the node, so the flags they need are
// read before they are cleared.
std::string TSQLGenerator::create_sql(Expr* e) {
  std::string kind = ascii_upper(e->text(key::kind));
  bool exists = has(e, key::exists);
  // Cleared so that the generic renderer does not print IF NOT EXISTS itself; the local copy
  // drives the guard further down.
  e->set(key::exists, nullptr);

  Expr* like_property = e->find(exp::LikeProperty);
  // The source of the new table is either the table named by LIKE or the query after AS, and both
  // go through the same SELECT INTO rewrite.
  Expr* ctas_expression = like_property != nullptr ? like_property->this_() : e->expression();

  if (kind == "VIEW" && e->this_() != nullptr) {
    // T-SQL does not accept a database name in front of a view being created.
    e->this_()->set(key::catalog, nullptr);
    // CREATE VIEW takes its CTEs inside the query.
    Expr* with = e->arg(key::with_).node();
    if (ctas_expression != nullptr && with != nullptr)
      ctas_expression->set(key::with_, with->pop());
  }

  Expr* table = e->find(exp::Table);

  std::string out;
  if (kind == "TABLE" && ctas_expression != nullptr) {
    // CREATE TABLE ... AS SELECT is SELECT ... INTO.
    if (ctas_expression->is({exp::Select, exp::SetOperation})) {
      // A query has to be wrapped to serve as a FROM source; the table from a LIKE can stand there
      // directly.
      Expr* subquery = make(exp::Subquery, {{key::this_, ctas_expression}});
      ctas_expression = subquery;
    }
    bool is_temp = has_temporary_property(e->arg(key::properties).node());
    // T-SQL requires an alias on a derived table, so `CREATE TABLE t AS SELECT 1 AS a` becomes
    // `SELECT * INTO t FROM (SELECT 1 AS a) AS temp`.
    Expr* source = alias_(arena(), ctas_expression, "temp", true);
    Expr* select_into = make(exp::Select, {{key::expressions, {make(exp::Star)}},
                                           {key::from_, make(exp::From, {{key::this_, source}})}});
    select_into->set(key::into, make(exp::Into, {{key::this_, table}, {key::temporary, is_temp}}));
    if (like_property != nullptr) {
      // LIKE copies the columns but no rows, which a limit of zero achieves.
      select_into->set(key::limit, make(exp::Limit, {{key::expression, number(*this, "0")}}));
    }
    out = sql(select_into);
  } else {
    out = Generator::create_sql(e);
  }

  if (exists) {
    std::string identifier = sql(string_literal(table != nullptr ? table_name(table) : ""));
    // The whole statement, CTEs included, becomes one string literal. EXEC runs it as a batch of
    // its own, which CREATE SCHEMA needs because it must come first in its batch.
    std::string sql_literal = sql(string_literal(prepend_ctes(e, out)));
    if (kind == "SCHEMA") {
      return "IF NOT EXISTS (SELECT * FROM INFORMATION_SCHEMA.SCHEMATA WHERE SCHEMA_NAME = " +
             identifier + ") EXEC(" + sql_literal + ")";
    }
    if (kind == "TABLE" && table != nullptr) {
      // Only the parts that were given are compared: `foo.bar.baz` checks name, schema and
      // catalog, while a bare `baz` checks TABLE_NAME alone.
      std::vector<Expr*> conditions{eq(*this, "TABLE_NAME", table->name())};
      if (has(table, key::db))
        conditions.push_back(eq(*this, "TABLE_SCHEMA", table->text(key::db)));
      if (has(table, key::catalog)) {
        conditions.push_back(eq(*this, "TABLE_CATALOG", table->text(key::catalog)));
      }
      return "IF NOT EXISTS (SELECT * FROM INFORMATION_SCHEMA.TABLES WHERE " +
             sql(and_(arena(), conditions)) + ") EXEC(" + sql_literal + ")";
    }
    if (kind == "INDEX" && e->this_() != nullptr) {
      // Index names are unique only within a table, so the guard matches the table's object id as
      // well as the name.
      std::string index = sql(string_literal(e->this_()->text(key::this_)));
      return "IF NOT EXISTS (SELECT * FROM sys.indexes WHERE object_id = object_id(" + identifier +
             ") AND name = " + index + ") EXEC(" + sql_literal + ")";
    }
  } else if (has(e, key::replace) && out.find("CREATE OR REPLACE ") != std::string::npos) {
    // 18 is the length of `CREATE OR REPLACE ` with its trailing space, and just the first
    // occurrence is changed.
    out.replace(out.find("CREATE OR REPLACE "), 18, "CREATE OR ALTER ");
  }
  return prepend_ctes(e, out);
}

std::string TSQLGenerator::into_sql(Expr* e) {
  unsupported_args(e, {key::unlogged, key::expressions});
  if (has(e, key::temporary)) {
    // The temporary flag goes on the name, which renders as #name.
    Expr* table = e->find(exp::Table);
    if (table != nullptr && table->this_() != nullptr && table->this_()->is(exp::Identifier)) {
      // Has to happen before the name is rendered below, since identifier_sql reads this flag to
      // add the `#`.
      table->this_()->set(key::temporary, true);
    }
  }
  return seg("INTO") + " " + sql(e, key::this_);
}

// COUNT_BIG returns BIGINT where COUNT returns INT, so the flag keeps the wider result type.
std::string TSQLGenerator::count_sql(Expr* e) {
  return dialect_common::rename_func(*this, has(e, key::big_int) ? "COUNT_BIG" : "COUNT", e);
}

// T-SQL wants the start before the end, while the node holds the end in this_; the operands are
// therefore passed in reverse.
std::string TSQLGenerator::datediff_sql(Expr* e) {
  return func(has(e, key::big_int) ? "DATEDIFF_BIG" : "DATEDIFF",
              {dialect_common::unit_to_var(*this, e), e->expression(), e->this_()});
}

// T-SQL requires the word ROWS after the offset, with or without a FETCH.
std::string TSQLGenerator::offset_sql(Expr* e) { return Generator::offset_sql(e) + " ROWS"; }

// Prints a temporal clause such as `FOR SYSTEM_TIME AS OF '2020-01-01'`. FROM and BETWEEN carry
// two bounds in a list, joined by TO or AND; other kinds carry a single expression, and when it is
// empty the clause ends after the kind.
std::string TSQLGenerator::version_sql(Expr* e) {
  std::string_view name = e->name();
  std::string out = "FOR " + std::string(name == "TIMESTAMP" ? "SYSTEM_TIME" : name);
  Expr* expression = e->expression();
  std::string kind(e->text(key::kind));
  std::string expression_sql;
  if (kind == "FROM" || kind == "BETWEEN") {
    std::span<Expr* const> args =
        expression != nullptr ? expression->expressions() : std::span<Expr* const>();
    expression_sql = sql(args.size() > 0 ? args[0] : nullptr) +
                     (kind == "FROM" ? " TO " : " AND ") + sql(args.size() > 1 ? args[1] : nullptr);
  } else {
    expression_sql = sql(expression);
  }
  return out + " " + kind + wrap_if(" ", expression_sql);
}

std::string TSQLGenerator::returnsproperty_sql(Expr* e) {
  // A table variable is named ahead of the type, as in `RETURNS @contacts TABLE (...)`; without
  // one the space is dropped too.
  return "RETURNS " + wrap_if("", sql(e, key::table), " ") + sql(e, key::this_);
}

// OUTPUT is T-SQL's form of RETURNING and may send its rows on to a target. This method only
// builds the clause; its position in the statement is chosen by the DML renderers through
// returning_end.
std::string TSQLGenerator::returning_sql(Expr* e) {
  std::string into = sql(e, key::into);
  ExpressionsOptions flat;
  flat.flat = true;
  return seg("OUTPUT") + " " + expressions(e, flat) + (into.empty() ? "" : seg("INTO " + into));
}

std::string TSQLGenerator::transaction_sql(Expr* e) {
  return "BEGIN TRANSACTION" + wrap_if(" ", sql(e, key::this_)) +
         wrap_if(" WITH MARK ", sql(e, key::mark));
}

std::string TSQLGenerator::commit_sql(Expr* e) {
  Arg durability = e->arg(key::durability);
  std::string durability_sql;
  // An unset durability prints nothing, which differs from an explicit false, printed as OFF.
  if (durability.is_bool()) {
    durability_sql =
        std::string(" WITH (DELAYED_DURABILITY = ") + (durability.boolean() ? "ON" : "OFF") + ")";
  }
  return "COMMIT TRANSACTION" + wrap_if(" ", sql(e, key::this_)) + durability_sql;
}

std::string TSQLGenerator::rollback_sql(Expr* e) {
  return "ROLLBACK TRANSACTION" + wrap_if(" ", sql(e, key::this_));
}

// The `#` is not part of the stored name but comes from flags, with global taking precedence over
// temporary.
std::string TSQLGenerator::identifier_sql(Expr* e) {
  std::string identifier = Generator::identifier_sql(e);
  std::string prefix;
  if (has(e, key::global_)) {
    prefix = "##";
  } else if (has(e, key::temporary)) {
    prefix = "#";
  } else {
    return identifier;
  }
  const std::string& start = dialect_.identifier_start;
  // A quoted name takes the prefix inside its delimiter: `[t]` with the temporary flag prints as
  // `[#t]`, not `#[t]`.
  if (has(e, key::quoted) && identifier.starts_with(start)) {
    return start + prefix + identifier.substr(start.size());
  }
  return prefix + identifier;
}

std::string TSQLGenerator::constraint_sql(Expr* e) {
  ExpressionsOptions options;
  options.flat = true;
  options.sep = " ";
  return "CONSTRAINT " + sql(e, key::this_) + " " + expressions(e, options);
}

// LEN, LEFT and RIGHT reject arguments of type TEXT, so a cast to TEXT around the first operand is
// dropped: `LEN(CAST(x AS TEXT))` becomes `LEN(x)`. Casts to other types stay.
std::string TSQLGenerator::uncast_text(Expr* expression, std::string_view name) {
  Expr* this_ = expression->this_();
  std::string this_sql = this_ != nullptr && this_->is(exp::Cast) && known_type_is(this_, {"TEXT"})
                             ? sql(this_, key::this_)
                             : sql(this_);
  std::string expression_sql = sql(expression, key::expression);
  // LEN has no second operand, so a null is passed in place of an empty piece of text.
  return func(name, {this_sql, expression_sql.empty() ? SqlArg(nullptr) : SqlArg(expression_sql)});
}

std::string TSQLGenerator::length_sql(Expr* e) { return uncast_text(e, "LEN"); }
std::string TSQLGenerator::right_sql(Expr* e) { return uncast_text(e, "RIGHT"); }
std::string TSQLGenerator::left_sql(Expr* e) { return uncast_text(e, "LEFT"); }

std::string TSQLGenerator::partition_sql(Expr* e) {
  ExpressionsOptions flat;
  flat.flat = true;
  return "WITH (PARTITIONS(" + expressions(e, flat) + "))";
}

std::string TSQLGenerator::alter_sql(Expr* e) {
  std::span<Expr* const> actions = e->arg(key::actions).list();
  Expr* action = actions.empty() ? nullptr : actions[0];
  // T-SQL renames through a procedure instead of ALTER. The old name is rendered in full and the
  // new one is a bare name, as in `EXEC sp_rename 'db.t1', 't2'`.
  if (action != nullptr && action->is(exp::AlterRename)) {
    return "EXEC sp_rename '" + sql(e->this_()) + "', '" +
           std::string(action->this_() != nullptr ? action->this_()->name() : "") + "'";
  }
  return Generator::alter_sql(e);
}

std::string TSQLGenerator::drop_sql(Expr* e) {
  // As in create_sql, a view may not carry a database name here.
  if (ascii_upper(e->text(key::kind)) == "VIEW" && e->this_() != nullptr) {
    e->this_()->set(key::catalog, nullptr);
  }
  return Generator::drop_sql(e);
}

std::string TSQLGenerator::options_modifier(Expr* e) {
  ExpressionsOptions options;
  options.key = key::options;
  std::string sql_text = expressions(e, options);
  // Without options the clause vanishes altogether, because an empty `OPTION()` is not valid.
  return sql_text.empty() ? "" : " OPTION" + wrap(sql_text);
}

std::string TSQLGenerator::dpipe_sql(Expr* e) {
  // T-SQL concatenates strings with +.
  std::vector<Expr*> operands = e->flatten();
  Expr* sum = operands.empty() ? nullptr : operands[0];
  for (size_t i = 1; i < operands.size(); ++i) {
    // Builds the sum from the left, so `a || b || c` becomes (a + b) + c. A single operand is
    // returned unchanged.
    sum = make(exp::Add, {{key::this_, sum}, {key::expression, operands[i]}});
  }
  return sql(sum);
}

std::string TSQLGenerator::isascii_sql(Expr* e) {
  // PATINDEX returns 0 when the pattern occurs nowhere, so the test holds if no character matches.
  // The binary collation compares characters by code instead of by language rules.
  return "(PATINDEX(CONVERT(VARCHAR(MAX), 0x255b5e002d7f5d25) COLLATE Latin1_General_BIN, " +
         sql(e->this_()) + ") = 0)";
}

std::string TSQLGenerator::columndef_sql(Expr* e, std::string_view sep) {
  // Procedure parameters share this renderer, and the order matters: the default precedes OUTPUT,
  // as in `@a INTEGER = 1 OUTPUT`.
  return Generator::columndef_sql(e, sep) + wrap_if(" = ", sql(e, key::default_)) +
         wrap_if(" ", sql(e, key::output));
}

// ISNULL and COALESCE are not interchangeable, since ISNULL takes its result type from the first
// argument; the flag preserves the spelling that was read.
std::string TSQLGenerator::coalesce_sql(Expr* e) {
  return dialect_common::rename_func(*this, has(e, key::is_null) ? "ISNULL" : "COALESCE", e);
}

std::string TSQLGenerator::storedprocedure_sql(Expr* e) {
  std::string this_sql = sql(e, key::this_);
  std::string params = expressions(e);
  params = has(e, key::wrapped) ? wrap(params) : " " + params;
  // Without parameters the unwrapped form is a lone space, which is dropped, whereas the wrapped
  // form is `()` and is kept.
  return std::string(strip(params)).empty() ? this_sql : this_sql + params;
}

std::string TSQLGenerator::ifblock_sql(Expr* e) {
  std::string true_sql = sql(e, key::true_);
  std::string false_sql = sql(e, key::false_);
  // Only the opening BEGIN is printed here, without an END; the ELSE part appears only when the
  // false branch has text.
  return "IF " + sql(e, key::this_) + " BEGIN" + (true_sql.empty() ? " " : " " + true_sql) +
         wrap_if("; ELSE BEGIN ", false_sql);
}

std::string TSQLGenerator::whileblock_sql(Expr* e) {
  std::string body = sql(e, key::body);
  return "WHILE " + sql(e, key::this_) + " BEGIN" + (body.empty() ? " " : " " + body);
}

std::string TSQLGenerator::execute_sql(Expr* e) {
  return "EXECUTE " + sql(e, key::this_) + wrap_if(" ", expressions(e));
}

// `sp_executesql` calls have their own node class but print like any other EXECUTE.
std::string TSQLGenerator::executesql_sql(Expr* e) { return execute_sql(e); }

}  // namespace sqlkit

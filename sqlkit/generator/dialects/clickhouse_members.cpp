// ClickHouse's `*_sql` members.
#include <set>
#include <string>
#include <vector>

#include "sqlkit/generator/dialects/clickhouse.hpp"
#include "sqlkit/generator/render_util.hpp"
#include "sqlkit/tokens/int_text.hpp"

namespace sqlkit {
namespace {

// Types that cannot be wrapped in Nullable(...).
bool is_non_nullable_type(const Expr* dtype) {
  // The transparent comparator lets the set be searched with a string view without building a
  // temporary string.
  static const std::set<std::string, std::less<>> kTypes = {
      "ARRAY",           "MAP",     "STRUCT",      "POINT", "RING", "LINESTRING",
      "MULTILINESTRING", "POLYGON", "MULTIPOLYGON"};
  // A missing type, or one whose name isn't text, counts as nullable here, so callers that go on
  // to use the pointer must test it for null themselves.
  if (dtype == nullptr) return false;
  Arg this_ = dtype->arg(key::this_);
  return this_.is_text() && kTypes.contains(this_.text());
}

bool is_string_type(std::string_view name) {
  static const std::set<std::string, std::less<>> kTypes = {
      "BLOB",     "CHAR",     "LONGBLOB", "LONGTEXT",  "MEDIUMBLOB", "MEDIUMTEXT",
      "TINYBLOB", "TINYTEXT", "TEXT",     "VARBINARY", "VARCHAR"};
  return kTypes.contains(name);
}

}  // namespace

// ClickHouse passes an aggregate's settings in a first pair of parentheses and its input in a
// second. Joining x with a comma and a limit of 10 therefore reads groupConcat(',', 10)(x), with
// the separator ahead of the limit.
std::string ClickHouseGenerator::groupconcat_sql(Expr* e) {
  Expr* this_ = e->this_();
  Expr* separator = e->arg(key::separator).node();
  if (this_ != nullptr && this_->is(exp::Limit) && this_->this_() != nullptr) {
    Expr* limit = this_;
    // The parser hangs the limit around the aggregated value, so the value is taken out of it to
    // become the input. pop detaches it from the original tree, which is left changed after
    // rendering.
    Expr* inner = limit->this_()->pop();
    return sql(make(exp::ParameterizedAgg,
                    {{key::this_, "groupConcat"},
                     {key::expressions, std::vector<Expr*>{separator, limit->expression()}},
                     {key::params, std::vector<Expr*>{inner}}}));
  }
  if (separator != nullptr) {
    return sql(make(exp::ParameterizedAgg, {{key::this_, "groupConcat"},
                                            {key::expressions, std::vector<Expr*>{separator}},
                                            {key::params, std::vector<Expr*>{this_}}}));
  }
  // With neither a limit nor a separator there are no settings to pass, so an ordinary
  // one-argument call is enough.
  return func("groupConcat", {this_});
}

std::string ClickHouseGenerator::offset_sql(Expr* e) {
  std::string offset = Generator::offset_sql(e);
  // OFFSET ... FETCH needs ROW or ROWS.
  Expr* parent = e->parent();
  if (parent != nullptr && parent->is(exp::Select)) {
    // The select's limit slot can hold either a Limit or a Fetch, and only a Fetch adds the
    // keyword: an offset of 5 stays OFFSET 5 before LIMIT but becomes OFFSET 5 ROWS before FETCH.
    Expr* limit = parent->arg(key::limit).node();
    if (limit != nullptr && limit->is(exp::Fetch)) offset += " ROWS";
  }
  return offset;
}

std::string ClickHouseGenerator::strtodate_sql(Expr* e) {
  std::string fallback = function_fallback_sql(e);
  Expr* parent = e->parent();
  if (parent == nullptr || !parent->is(exp::Cast)) {
    // StrToDate yields a DATE elsewhere, so cast the DateTime it yields here.
    Expr* to = make(exp::DataType, {{key::this_, Value::member("DATE")}});
    // The copy sits under the new Cast, so when it is rendered this method sees a Cast parent and
    // returns the plain call. Without that parent test the method would wrap its own output
    // without end. Calling the base cast_sql directly also skips this class's shortcut for
    // StrToDate.
    return Generator::cast_sql(make(exp::Cast, {{key::this_, e->copy()}, {key::to, to}}));
  }
  return fallback;
}

std::string ClickHouseGenerator::cast_sql(Expr* e) {
  Expr* this_ = e->this_();
  Expr* to = e->arg(key::to).node();
  // The function already yields a DateTime, so a plain cast to DATETIME is redundant and only the
  // operand is printed. A target with parameters or marked nullable asks for a different type and
  // keeps its cast. The operand still has the Cast as its parent, so strtodate_sql adds no DATE
  // cast.
  if (this_ != nullptr && this_->is(exp::StrToDate) && to != nullptr &&
      to->arg(key::this_).text() == "DATETIME" && to->expressions().empty() &&
      !to->arg(key::nullable).boolean()) {
    return sql(this_);
  }
  return Generator::cast_sql(e);
}

// Marks the target type itself and lets datatype_sql print the wrapper: TRY_CAST(x AS INT) ends up
// with the type Nullable(Int32), even if the type was explicitly marked not nullable. The mark
// stays on the tree afterwards. Composite types such as ARRAY can't be wrapped, so they are left
// as they were.
std::string ClickHouseGenerator::trycast_sql(Expr* e) {
  Expr* dtype = e->arg(key::to).node();
  // Casting to Nullable(T) behaves like TRY_CAST(x AS T).
  if (dtype != nullptr && !is_non_nullable_type(dtype)) dtype->set(key::nullable, true);
  return Generator::cast_sql(e);
}

// JSON paths count array elements from 0 and ClickHouse from 1, so index 0 is printed as 1 and
// index 2 as 3. Text that is not an integer is returned unchanged.
std::string ClickHouseGenerator::jsonpathsubscript_sql(Expr* e) {
  std::string this_ = json_path_index(e->arg(key::this_));
  bool is_int = !this_.empty();
  // Reading the first character is valid even for empty text, since a std::string yields a null
  // character at its end. Empty text then has start equal to its size and is returned as it is, as
  // is a lone minus sign.
  size_t start = this_[0] == '-' ? 1 : 0;
  if (start == this_.size()) is_int = false;
  for (size_t i = start; i < this_.size() && is_int; ++i) is_int = std::isdigit(this_[i]) != 0;
  return is_int ? std::to_string(int_from_text(this_) + 1) : this_;
}

// ClickHouse copies a table's structure with CREATE TABLE a AS b, so the LIKE keyword is replaced
// by AS.
std::string ClickHouseGenerator::likeproperty_sql(Expr* e) { return "AS " + sql(e, key::this_); }

// The ANY may stand on either side of the comparison, but has takes the array first, so x =
// ANY(arr) and ANY(arr) = x both give has(arr, x). If neither side is an ANY, the base comparison
// is used.
std::string ClickHouseGenerator::any_to_has(Expr* e, bool negated) {
  Expr* left = e->this_();
  Expr* right = e->expression();
  Expr* array = nullptr;
  Expr* value = nullptr;
  if (left != nullptr && left->is(exp::Any)) {
    array = left;
    value = right;
  } else if (right != nullptr && right->is(exp::Any)) {
    array = right;
    value = left;
  } else {
    return negated ? Generator::neq_sql(e) : Generator::eq_sql(e);
  }
  // Parentheses around the array are stripped, since the call to has supplies its own.
  Expr* inner = array->this_() != nullptr ? array->this_()->unnest() : nullptr;
  return std::string(negated ? "NOT " : "") + func("has", {inner, value});
}

std::string ClickHouseGenerator::eq_sql(Expr* e) { return any_to_has(e, false); }
std::string ClickHouseGenerator::neq_sql(Expr* e) { return any_to_has(e, true); }

std::string ClickHouseGenerator::regexpilike_sql(Expr* e) {
  // A flag in the pattern makes the match case-insensitive.
  std::string regex = func("CONCAT", {"'(?i)'", e->expression()});
  return func("match", {e->this_(), regex});
}

std::string ClickHouseGenerator::datatype_sql(Expr* e) {
  // String is the one string type; other spellings and any length are dropped.
  Arg this_ = e->arg(key::this_);
  // Only a type stored as an enum member takes this shortcut; a name held as plain text goes to
  // the base renderer even if it matches the list.
  std::string dtype = this_.is_text() && this_.is_member() && is_string_type(this_.text())
                          ? "String"
                          : Generator::datatype_sql(e);
  // Nullable(...) for types marked nullable, or not marked at all unless they are a Map's key
  // or a composite type.
  Arg nullable = e->arg(key::nullable);
  // The mark has three states. True wraps any type, even a composite one; false never wraps;
  // absent falls to the rule below. With nothing marked, MAP(VARCHAR, INT) gives Map(String,
  // Nullable(Int32)): the key has index 0 and stays bare, the value has index 1 and is wrapped,
  // and the map itself is composite.
  bool wrap = nullable.boolean();
  if (!wrap && !nullable.is_bool()) {
    Expr* parent = e->parent();
    bool map_key = parent != nullptr && parent->is(exp::DataType) &&
                   parent->arg(key::this_).text() == "MAP" &&
                   (!e->index().has_value() || *e->index() == 0);
    wrap = !map_key && !is_non_nullable_type(e);
  }
  return wrap ? "Nullable(" + dtype + ")" : dtype;
}

std::string ClickHouseGenerator::cte_sql(Expr* e) {
  // A scalar CTE puts the expression before its name, as in WITH 1 AS x, the reverse of the usual
  // name AS (query).
  if (has(e, key::scalar)) return sql(e, key::this_) + " AS " + sql(e, key::alias);
  return Generator::cte_sql(e);
}

std::vector<std::string> ClickHouseGenerator::after_limit_modifiers(Expr* expression) {
  std::vector<std::string> out = Generator::after_limit_modifiers(expression);
  ExpressionsOptions o;
  o.key = key::settings;
  o.flat = true;
  // Two entries are appended on each call, empty when the clause is absent, and SETTINGS comes
  // before FORMAT.
  out.push_back(has(expression, key::settings) ? seg("SETTINGS ") + expressions(expression, o)
                                               : "");
  out.push_back(has(expression, key::format) ? seg("FORMAT ") + sql(expression, key::format) : "");
  return out;
}

// ClickHouse query parameters carry their type, as in {id: UInt32}, so the placeholder needs both
// a name and a kind.
std::string ClickHouseGenerator::placeholder_sql(Expr* e) {
  return "{" + std::string(e->name()) + ": " + sql(e, key::kind) + "}";
}

std::string ClickHouseGenerator::oncluster_sql(Expr* e) {
  return "ON CLUSTER " + sql(e, key::this_);
}

std::string ClickHouseGenerator::createable_sql(Expr* e, const PropertiesByLocation& locations) {
  static const std::set<std::string, std::less<>> kTargets = {
      "SCHEMA", "DATABASE", "TABLE", "VIEW", "DICTIONARY", "INDEX", "FUNCTION", "NAMED COLLECTION"};
  // The special layout applies only when the kind is listed and at least one property belongs
  // after the name; otherwise the base layout is right.
  auto post_name = locations.find(PropertyLocation::POST_NAME);
  if (kTargets.contains(e->text(key::kind)) && post_name != locations.end() &&
      !post_name->second.empty()) {
    Expr* this_ = e->this_();
    // For a Schema only the inner name is printed here. Rendering the whole node would put the
    // column list before the properties and then repeat it when the columns are added below.
    std::string name =
        this_ != nullptr && this_->is(exp::Schema) ? sql(this_, key::this_) : sql(e, key::this_);
    std::string properties;
    for (Expr* p : post_name->second) {
      if (!properties.empty()) properties += " ";
      properties += sql(p);
    }
    std::string schema = this_ != nullptr ? schema_columns_sql(this_) : "";
    return name + sep() + properties + (schema.empty() ? "" : sep() + schema);
  }
  return Generator::createable_sql(e, locations);
}

std::string ClickHouseGenerator::create_sql(Expr* e) {
  // A CTAS's comment goes last, after the query.
  Expr* query = e->expression();
  Expr* comment = nullptr;
  if (query != nullptr && query->is(exp::Query)) {
    comment = e->find(exp::SchemaCommentProperty);
    if (comment != nullptr) {
      // The comment has to leave the tree before the base renders it, or it would be printed there
      // and again at the end. The query is put in parentheses so that the trailing COMMENT is read
      // as part of the CREATE and not of the query. Both edits remain in the tree.
      comment->pop();
      query->replace(make(exp::Paren, {{key::this_, query->copy()}}));
    }
  }
  std::string out = Generator::create_sql(e);
  std::string comment_sql = comment != nullptr ? sql(comment) : "";
  return out + wrap_if(" ", comment_sql);
}

std::string ClickHouseGenerator::prewhere_sql(Expr* e) {
  return seg("PREWHERE") + sep() + indent(sql(e, key::this_));
}

std::string ClickHouseGenerator::indexcolumnconstraint_sql(Expr* e) {
  // Each part brings its own leading keyword and is left out with it when empty, so a full
  // definition reads like INDEX i x TYPE minmax GRANULARITY 4.
  return "INDEX" + wrap_if(" ", sql(e, key::this_)) + wrap_if(" ", sql(e, key::expression)) +
         wrap_if(" TYPE ", sql(e, key::index_type)) +
         wrap_if(" GRANULARITY ", sql(e, key::granularity));
}

std::string ClickHouseGenerator::partition_sql(Expr* e) {
  ExpressionsOptions o;
  o.flat = true;
  return "PARTITION " + expressions(e, o);
}

// Placed inside a partition node this completes PARTITION ID 'x', as partition_sql supplies the
// first word.
std::string ClickHouseGenerator::partitionid_sql(Expr* e) { return "ID " + sql(e->this_()); }

std::string ClickHouseGenerator::replacepartition_sql(Expr* e) {
  // The word PARTITION is not added here; it comes from rendering the partition held in the
  // expression.
  return "REPLACE " + sql(e->expression()) + " FROM " + sql(e, key::source);
}

std::string ClickHouseGenerator::projectiondef_sql(Expr* e) {
  return "PROJECTION " + sql(e->this_()) + " " + wrap(e->expression());
}

std::string ClickHouseGenerator::nestedjsonselect_sql(Expr* e) {
  // The .^ operator reads a nested JSON object as a sub-object of a ClickHouse JSON column.
  return sql(e, key::this_) + ".^" + sql(e, key::expression);
}

std::string ClickHouseGenerator::is_sql(Expr* e) {
  std::string out = Generator::is_sql(e);
  // value IS NOT NULL -> NOT (value IS NULL)
  Expr* parent = e->parent();
  if (parent != nullptr && parent->is(exp::Not)) out = wrap(out);
  return out;
}

std::string ClickHouseGenerator::in_sql(Expr* e) {
  std::string out = Generator::in_sql(e);
  Expr* parent = e->parent();
  // ClickHouse writes the negation inside the operator, x GLOBAL NOT IN (...), so it is inserted
  // here. This works together with not_sql, which prints no NOT of its own for this case and
  // leaves the In directly under the Not, so the parent test holds.
  if (parent != nullptr && parent->is(exp::Not) && has(e, key::is_global)) {
    size_t at = out.find("GLOBAL IN");
    if (at != std::string::npos) out.replace(at, 9, "GLOBAL NOT IN");
  }
  return out;
}

std::string ClickHouseGenerator::not_sql(Expr* e) {
  Expr* this_ = e->this_();
  if (this_ != nullptr && this_->is(exp::In)) {
    // GLOBAL IN puts the NOT itself.
    if (has(this_, key::is_global)) return sql(e, key::this_);
    Expr* paren = make(exp::Paren, {{key::this_, this_->copy()}});
    // A plain IN is parenthesized, giving NOT (x IN (...)). The wrapper goes into the tree around
    // a copy, so a second rendering finds a Paren and doesn't wrap again.
    this_->replace(paren);
  }
  return Generator::not_sql(e);
}

std::string ClickHouseGenerator::values_sql(Expr* e) {
  // VALUES of tuples reads as a table, since ClickHouse aliases it as one.
  Expr* alias = e->arg(key::alias).node();
  bool values_as_table = true;
  // The plain form is considered only when the alias names columns and there is at least one row.
  // The first row alone decides: (1, 'a') has no tuple among its values and turns the table form
  // off, while ((1, 2), 3) keeps it on.
  if (alias != nullptr && has(alias, key::columns) && !e->expressions().empty()) {
    values_as_table = false;
    for (Expr* value : e->expressions()[0]->expressions()) {
      if (value->is(exp::Tuple)) values_as_table = true;
    }
  }
  return Generator::values_sql(e, values_as_table);
}

std::string ClickHouseGenerator::timestamptrunc_sql(Expr* e) {
  // unit_to_str: the unit as a string.
  Expr* unit = e->arg(key::unit).node();
  Expr* unit_str = nullptr;
  // dateTrunc takes its unit as a string literal. A missing unit becomes 'DAY', and a bare word
  // such as MONTH, parsed as a variable or a column, becomes 'MONTH'. Other expressions pass
  // through, so that a computed unit still works.
  if (unit == nullptr) {
    unit_str = make(exp::Literal, {{key::this_, "DAY"}, {key::is_string, true}});
  } else if (unit->is({exp::Var, exp::Literal}) || unit->is(exp::Column)) {
    unit_str = make(exp::Literal, {{key::this_, unit->name()}, {key::is_string, true}});
  } else {
    unit_str = unit;
  }
  return func("dateTrunc", {unit_str, e->this_(), e->arg(key::zone).node()});
}

}  // namespace sqlkit

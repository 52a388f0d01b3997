// Presto's renderers that differ from the base generator's.
#include <optional>

#include "sqlkit/dialect_settings/identifiers.hpp"
#include "sqlkit/generator/dialects/presto.hpp"
#include "sqlkit/generator/dialects/presto_transforms.hpp"
#include "sqlkit/generator/render_util.hpp"
#include "sqlkit/tree/builders.hpp"

namespace sqlkit {
namespace {

using presto_family::cast_once;

// Hive's format codes by strftime code: PARSE_DATETIME reads Joda formats.
const TextMap& hive_inverse_time_mapping() {
  // Built on the first call and shared by later ones. A dash in the strftime code means no zero
  // padding, which Joda shows by a single letter: %d is dd and %-d is d.
  static const TextMap mapping = {
      {"%Y", "yyyy"}, {"%y", "yy"}, {"%B", "MMMM"}, {"%b", "MMM"},  {"%m", "MM"},     {"%-m", "M"},
      {"%d", "dd"},   {"%-d", "d"}, {"%H", "HH"},   {"%-H", "H"},   {"%I", "hh"},     {"%-I", "h"},
      {"%M", "mm"},   {"%-M", "m"}, {"%S", "ss"},   {"%-S", "s"},   {"%f", "SSSSSS"}, {"%p", "a"},
      {"%j", "DD"},   {"%-j", "D"}, {"%a", "EEE"},  {"%A", "EEEE"}, {"%Z", "z"},      {"%z", "Z"},
  };
  return mapping;
}

Expr* data_type(Generator& g, std::string_view name, std::vector<Expr*> nested = {}) {
  // A plain type gets neither a list nor the nested flag. With inner types, as for STRUCT and
  // ARRAY, both are set.
  if (nested.empty()) return g.make(exp::DataType, {{key::this_, ValueRef::member(name)}});
  return g.make(
      exp::DataType,
      {{key::this_, ValueRef::member(name)}, {key::expressions, nested}, {key::nested, true}});
}

// A null type, or one whose name is not stored as a member, gives empty text, so comparisons with
// names such as INT simply fail.
std::string_view type_name(const Expr* type) {
  Arg name = type != nullptr ? type->arg(key::this_) : Arg();
  return name.is_member() ? name.text() : std::string_view();
}

// The type of a struct field's value when it is known without annotating the tree: literals,
// casts, and structs and arrays of those. Null when unknown.
Expr* known_value_type(Generator& g, const Expr* e) {
  if (e == nullptr) return nullptr;
  if (e->is(exp::Literal)) {
    // So 'x' is VARCHAR, 1 is INT and 1.5 is DOUBLE. The names still pass through the type mapping
    // when rendered, so INT prints as INTEGER.
    return data_type(g, e->is_string() ? "VARCHAR" : (e->is_int() ? "INT" : "DOUBLE"));
  }
  if (e->is(exp::Boolean)) return data_type(g, "BOOLEAN");
  if (e->is({exp::Cast, exp::TryCast})) {
    Expr* to = e->arg(key::to).node();
    // The type goes into a new tree while the cast still holds its own, hence the copy.
    return to != nullptr ? to->copy() : nullptr;
  }
  if (e->is(exp::Struct)) {
    std::vector<Expr*> fields;
    for (Expr* x : e->expressions()) {
      // A single field without a key, or with a value of unknown type, makes the whole struct
      // unknown, because a ROW type has to list every field.
      Expr* kind = x->is(exp::PropertyEQ) ? known_value_type(g, x->expression()) : nullptr;
      if (kind == nullptr) return nullptr;
      fields.push_back(
          g.make(exp::ColumnDef, {{key::this_, copy_operand(x->this_())}, {key::kind, kind}}));
    }
    return data_type(g, "STRUCT", fields);
  }
  if (e->is(exp::Array)) {
    // Elements of one type, or integers among doubles (which coerce to DOUBLE).
    Expr* element = nullptr;
    for (Expr* x : e->expressions()) {
      Expr* type = known_value_type(g, x);
      if (type == nullptr) return nullptr;
      // The element type only widens, from INT to DOUBLE. For [1, 2.5] it starts as INT and
      // becomes DOUBLE; for [2.5, 1] it stays DOUBLE. Any other mix is unknown.
      if (element == nullptr || (type_name(element) == "INT" && type_name(type) == "DOUBLE")) {
        element = type;
      } else if (!element->equals(*type) &&
                 !(type_name(element) == "DOUBLE" && type_name(type) == "INT")) {
        return nullptr;
      }
    }
    // An empty array has no element to take a type from, so it is unknown as well.
    return element != nullptr ? data_type(g, "ARRAY", {element}) : nullptr;
  }
  return nullptr;
}

// Decides from the syntax alone: a string literal or a cast to a text type. A column gives false
// whatever its type.
bool is_text_typed(const Expr* e) {
  if (e == nullptr) return false;
  if (e->is(exp::Literal)) return e->is_string();
  if (e->is({exp::Cast, exp::TryCast})) {
    Expr* to = e->arg(key::to).node();
    Arg type = to != nullptr ? to->arg(key::this_) : Arg();
    return type.is_member() && in_data_type_set(DataTypeSet::TEXT_TYPES, type.text());
  }
  return false;
}

}  // namespace

std::string PrestoGenerator::extract_sql(Expr* e) {
  std::string date_part(e->name());
  // Presto's EXTRACT has no epoch fields, so they are computed from TO_UNIXTIME. The match is on
  // upper case.
  if (!date_part.starts_with("EPOCH")) return Generator::extract_sql(e);
  long long scale = 0;
  if (date_part == "EPOCH_MILLISECOND") {
    scale = 1000;
  } else if (date_part == "EPOCH_MICROSECOND") {
    scale = 1000000;
  } else if (date_part == "EPOCH_NANOSECOND") {
    scale = 1000000000;
  }
  Expr* to_unix =
      make(exp::TimeToUnix, {{key::this_, cast_once(*this, e->expression(), "TIMESTAMP")}});
  // A scale of 0 stands for seconds and adds no multiplication. EPOCH_MILLISECOND of ts gives
  // TO_UNIXTIME(CAST(ts AS TIMESTAMP)) * 1000.
  if (scale != 0) {
    to_unix =
        make(exp::Mul, {{key::this_, to_unix}, {key::expression, Literal::number(arena(), scale)}});
  }
  return sql(to_unix);
}

std::string PrestoGenerator::jsonformat_sql(Expr* e) {
  Expr* this_ = e->this_();
  if (!has(e, key::is_json) && this_ != nullptr && !known_type_is(this_, {"JSON"}) &&
      !this_->is(exp::ParseJSON)) {
    // The cast wraps a copy, because wrapping the node itself would place it inside its own
    // replacement. The tree is changed before the call below renders it.
    this_->replace(cast_once(*this, this_->copy(), "JSON"));
  }
  return function_fallback_sql(e);
}

std::string PrestoGenerator::md5_sql(Expr* e) {
  Expr* this_ = e->this_();
  // Presto's MD5 works on bytes, so known text is encoded first: MD5('a') becomes
  // LOWER(TO_HEX(MD5(TO_UTF8('a')))). LOWER is there because TO_HEX writes upper-case digits.
  if (is_text_typed(this_)) {
    this_ = make(exp::Encode, {{key::this_, this_}, {key::charset, string_literal("utf-8")}});
  }
  return func("LOWER", {func("TO_HEX", {func("MD5", {sql(this_)})})});
}

// TO_UNIXTIME needs a timestamp: DATE_PARSE the text, falling back to PARSE_DATETIME (with
// Joda's format codes) when a time zone defeats DATE_PARSE.
std::string PrestoGenerator::strtounix_sql(Expr* e) {
  Expr* this_ = e->this_();
  // The value is used both as text and as a timestamp, so each cast gets its own copy.
  Expr* value_as_text = cast_once(*this, this_->copy(), "TEXT");
  Expr* value_as_timestamp =
      this_->is_string() ? cast_once(*this, this_->copy(), "TIMESTAMP") : this_;
  std::optional<std::string> format = format_time(e);
  std::string parse_without_tz = func("DATE_PARSE", {value_as_text, SqlArg::maybe(format)});
  // Writing the timestamp back in the requested format gives PARSE_DATETIME text that fits its
  // pattern.
  std::string formatted = func("DATE_FORMAT", {value_as_timestamp, SqlArg::maybe(format)});
  std::string fmt = sql(e, key::format);
  // The original strftime format is translated here, not the one already converted for DATE_PARSE:
  // '%Y-%m-%d' becomes 'yyyy-MM-dd'.
  SqlArg hive_format =
      fmt.empty() ? SqlArg(nullptr) : SqlArg(convert_time_format(fmt, hive_inverse_time_mapping()));
  std::string parse_with_tz = func("PARSE_DATETIME", {formatted, hive_format});
  // TRY turns a parsing error into NULL, which lets COALESCE move on to the second attempt.
  // Without it the error would end the query.
  std::string coalesced = func("COALESCE", {func("TRY", {parse_without_tz}), parse_with_tz});
  return func("TO_UNIXTIME", {coalesced});
}

std::string PrestoGenerator::bracket_sql(Expr* e) {
  // ELEMENT_AT yields NULL for an array index past the end or a missing map key, where the
  // subscript raises an error. Only a bracket marked as safe may be rendered that way.
  if (!has(e, key::safe)) return Generator::bracket_sql(e);
  std::vector<Expr*> index = bracket_offset_expressions(e);
  return func("ELEMENT_AT", {e->this_(), index.empty() ? nullptr : index[0]});
}

std::string PrestoGenerator::struct_sql(Expr* e) {
  std::vector<std::string> values;
  std::vector<std::string> schema;
  bool unknown_type = false;
  // Every field adds a value, but only a keyed one of known type adds to the schema. The two sizes
  // are compared below to see whether each field was covered.
  for (Expr* x : e->expressions()) {
    if (x->is(exp::PropertyEQ)) {
      Expr* type = known_value_type(*this, x->expression());
      if (type == nullptr) {
        unknown_type = true;
      } else {
        schema.push_back(sql(x, key::this_) + " " + sql(type));
      }
      values.push_back(sql(x, key::expression));
    } else {
      values.push_back(sql(x));
    }
  }
  size_t size = e->expressions().size();
  // A partly typed struct cannot be cast, so it falls back to a bare ROW without field names. The
  // test for 0 is needed because an empty struct would otherwise count as fully typed.
  if (size == 0 || schema.size() != size) {
    if (unknown_type) {
      unsupported("Cannot convert untyped key-value definitions (try annotate_types).");
    }
    SqlArgs args(values.begin(), values.end());
    return func("ROW", args);
  }
  SqlArgs value_args(values.begin(), values.end());
  SqlArgs schema_args(schema.begin(), schema.end());
  // The cast is what gives the fields their names: {a: 1, b: 'x'} becomes CAST(ROW(1, 'x') AS
  // ROW(a INTEGER, b VARCHAR)).
  return "CAST(ROW(" + format_args(value_args) + ") AS ROW(" + format_args(schema_args) + "))";
}

std::string PrestoGenerator::interval_sql(Expr* e) {
  // Presto intervals have no week unit. The prefix test also covers WEEKS, and name() drops the
  // quotes of a literal, so INTERVAL '2' WEEK becomes (2 * INTERVAL '7' DAY).
  if (e->this_() != nullptr && upper_text(e, key::unit).starts_with("WEEK")) {
    return "(" + std::string(e->this_()->name()) + " * INTERVAL '7' DAY)";
  }
  return Generator::interval_sql(e);
}

std::string PrestoGenerator::transaction_sql(Expr* e) {
  std::string modes;
  for (std::string_view mode : e->arg(key::modes).texts()) {
    // The first mode follows a space and later ones a comma; without modes nothing trails the
    // keyword.
    modes += modes.empty() ? " " : ", ";
    modes += mode;
  }
  return "START TRANSACTION" + modes;
}

std::vector<std::string> PrestoGenerator::offset_limit_modifiers(Expr* expression, bool,
                                                                 Expr* limit) {
  // With neither clause there are no modifiers at all. Otherwise the offset goes first, since
  // Presto's grammar rejects LIMIT before OFFSET.
  if (limit == nullptr && !has(expression, key::offset)) return {};
  return {sql(expression, key::offset), sql(limit)};
}

// Presto's CREATE VIEW takes no column list.
std::string PrestoGenerator::create_sql(Expr* e) {
  Expr* schema = e->this_();
  if (upper_text(e, key::kind) == "VIEW" && schema != nullptr && !schema->expressions().empty()) {
    schema->set(key::expressions, nullptr);
  }
  return Generator::create_sql(e);
}

// Presto's DELETE names one table, without an alias.
std::string PrestoGenerator::delete_sql(Expr* e) {
  std::span<Expr* const> listed = e->arg(key::tables).list();
  // A copy of the list, so that the node's own table can be added when none is listed and clearing
  // the argument below does not affect it.
  std::vector<Expr*> tables(listed.begin(), listed.end());
  if (tables.empty()) tables.push_back(e->this_());
  if (tables.size() > 1) return Generator::delete_sql(e);
  Expr* table = tables[0];
  e->set(key::this_, table);
  e->set(key::tables, nullptr);
  Expr* alias = table != nullptr && table->is(exp::Table) ? table->arg(key::alias).node() : nullptr;
  if (alias != nullptr) {
    // Once the alias is gone, a column can no longer be qualified by it: DELETE FROM tbl AS t
    // WHERE t.x = 1 becomes DELETE FROM tbl WHERE x = 1.
    alias->pop();
    for (Expr* column : e->find_all(exp::Column).to_vector()) {
      for (ArgKey part : {key::table, key::db, key::catalog}) column->set(part, nullptr);
    }
  }
  return Generator::delete_sql(e);
}

// Partition columns of a table are listed as strings: PARTITIONED_BY=ARRAY['a', 'b'].
std::string PrestoGenerator::schema_sql(Expr* e) {
  Expr* parent = e->parent();
  if (parent != nullptr && parent->is(exp::PartitionedByProperty)) {
    SqlArgs items;
    for (Expr* c : e->expressions()) {
      // The names end up inside string literals, where double quotes would become part of the
      // name.
      for (Expr* id : c->find_all(exp::Identifier).to_vector()) id->set(key::quoted, nullptr);
      // A function or property is kept whole, while a column definition gives only its name: a INT
      // becomes 'a'.
      std::string text = c->is({exp::Func, exp::Property}) ? sql(c) : sql(c, key::this_);
      items.emplace_back(sql(string_literal(text)));
    }
    return "ARRAY[" + format_args(items) + "]";
  }
  if (parent != nullptr) {
    // Column definitions of a nested schema (a property's) belong to the table's.
    for (Expr* schema : parent->find_all(exp::Schema).to_vector()) {
      // The schema being rendered is among those found and must be skipped, or it would append its
      // own columns again. The matches are collected first because the loop adds to the tree being
      // searched.
      if (schema == e || schema->parent() == nullptr || !schema->parent()->is(exp::Property)) {
        continue;
      }
      for (Expr* column_def : schema->find_all(exp::ColumnDef).to_vector()) {
        e->append(key::expressions, column_def);
      }
    }
  }
  return Generator::schema_sql(e);
}

std::string PrestoGenerator::jsonextract_sql(Expr* e) {
  auto setting = dialect().options.find("variant_extract_is_json_extract");
  // Plain JSON extraction is the default: only an option that is present, boolean and false
  // enables ROW access, and then only for a variant extract.
  bool is_json_extract = setting == dialect().options.end() ||
                         !std::holds_alternative<bool>(setting->second) ||
                         std::get<bool>(setting->second);
  if (!has(e, key::variant_extract) || is_json_extract) {
    SqlArgs args{e->this_(), e->expression()};
    for (Expr* x : e->expressions()) args.emplace_back(x);
    return func("JSON_EXTRACT", args);
  }
  // A variant path as ROW field access: col.x.y.
  std::string out = sql(e, key::this_);
  std::span<Expr* const> parts = e->expression()->expressions();
  // Part 0 is the root of the path, which the rendered column already stands for, so the fields
  // start at 1.
  for (size_t i = 1; i < parts.size(); ++i) {
    Expr* part = parts[i];
    if (!part->is(exp::JSONPathKey)) {
      unsupported("Cannot transpile JSONPath segment '" + sql(part) + "' to ROW access");
      // A segment that is not a key, such as an array index, has no ROW counterpart. It is
      // reported and left out of the result.
      continue;
    }
    std::string name(part->text(key::this_));
    out += "." + (is_safe_identifier(name) ? name : "\"" + name + "\"");
  }
  return out;
}

std::string PrestoGenerator::groupconcat_sql(Expr* e) {
  // The values are collected into an array first and then joined, as in ARRAY_JOIN(ARRAY_AGG(x),
  // ',').
  return func("ARRAY_JOIN", {func("ARRAY_AGG", {e->this_()}), e->arg(key::separator).node()});
}

}  // namespace sqlkit

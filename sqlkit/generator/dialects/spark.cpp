// Spark 3's generator tables and renderers.
#include "sqlkit/generator/dialects/spark.hpp"

#include <string>

#include "sqlkit/dialect_settings/kept_tables.hpp"
#include "sqlkit/generator/dialects/common.hpp"
#include "sqlkit/generator/render_util.hpp"
#include "sqlkit/tokens/int_text.hpp"
#include "sqlkit/tree/builders.hpp"

namespace sqlkit {
namespace {

using G = Generator;
using dialect_common::Name;
using dialect_common::renamed;

// ARRAY_APPEND-like calls between dialects that differ on a NULL array.
template <Name N>
std::string array_append_sql(G& g, Expr* e) {
  // Four cases come from the two flags. When source and target agree on a NULL array, the plain
  // call is enough. When they differ, the array is wrapped so the target gives the source's
  // answer.
  Expr* this_ = e->this_();
  Expr* element = e->expression();
  bool source_null_propagation = has(e, key::null_propagation);
  bool target_null_propagation = g.dialect().array_funcs_propagates_nulls;
  std::string func_sql = g.func(N.view(), {this_, element});
  if (source_null_propagation == target_null_propagation) return func_sql;
  // The source yields NULL for a NULL array and the target does not, so the call is guarded:
  // IF(arr IS NULL, NULL, ARRAY_APPEND(arr, x)).
  if (source_null_propagation) {
    Expr* is_null = g.make(exp::Is, {{key::this_, this_}, {key::expression, g.make(exp::Null)}});
    return "IF(" + g.sql(is_null) + ", NULL, " + func_sql + ")";
  }
  // Here the target would yield NULL where the source starts from an empty array, so a NULL array
  // is replaced before the call: ARRAY_APPEND(COALESCE(arr, ARRAY()), x).
  Expr* coalesce = g.make(exp::Coalesce, {{key::expressions, {this_, g.make(exp::Array)}}});
  return g.func(N.view(), {coalesce, element});
}

// The node means this_ minus expression, while TIMESTAMPDIFF takes the unit, then the start, then
// the end. The operands are therefore passed in reverse; keeping the node's order would flip the
// sign.
std::string timestampdiff_sql(G& g, Expr* e) {
  return g.func("TIMESTAMPDIFF", {e->arg(key::unit).node(), e->expression(), e->this_()});
}

// PARTITIONED BY names: plain identifiers.
Expr* normalize_partition(G& g, Expr* e) {
  // A name written as a string literal, such as 'ds', becomes the identifier ds. Other nodes pass
  // through untouched.
  if (e->is(exp::Literal)) return to_identifier(g.arena(), e->name());
  return e;
}

}  // namespace

namespace spark_family {

// Serves both TsOrDsAdd and TimestampAdd. The two-argument DATE_ADD counts days and returns a
// date; the three-argument one takes a unit first and the start last, so the operands change
// places between the forms.
std::string dateadd_sql(Generator& g, Expr* e) {
  // Only TsOrDsAdd may shorten a DAY unit to the two-argument form. A TimestampAdd in days keeps
  // its unit, because the short form would cut the time of day from the result.
  if (!has(e, key::unit) || (e->is(exp::TsOrDsAdd) && upper_text(e, key::unit) == "DAY")) {
    return g.func("DATE_ADD", {e->this_(), e->expression()});
  }
  std::string this_ =
      g.func("DATE_ADD", {dialect_common::unit_to_var(g, e), e->expression(), e->this_()});
  if (e->is(exp::TsOrDsAdd)) {
    // The three-argument DATE_ADD yields a timestamp.
    Expr* return_type = e->arg(key::return_type).node();
    // Without a recorded return type the result is taken to be a DATE. Adding one MONTH to d then
    // gives CAST(DATE_ADD(MONTH, 1, d) AS DATE).
    std::string type = return_type != nullptr ? g.sql(return_type) : "DATE";
    // A TIMESTAMP or DATETIME result needs no cast, and casting to a date there would lose the
    // time.
    if (!known_type_is(return_type, {"TIMESTAMP", "DATETIME"})) {
      this_ = "CAST(" + this_ + " AS " + type + ")";
    }
  }
  return this_;
}

// The first number of the dialect's version picks the form: below 4 the values are collected into
// an array and joined, from 4 on LISTAGG is written directly.
std::string groupconcat_sql(Generator& g, Expr* e) {
  if (g.dialect().version[0] < 4) {
    // LISTAGG arrived in Spark 4: earlier versions join an aggregated array.
    Expr* separator = e->arg(key::separator).node();
    // Built as nodes and rendered through g.sql, so the array join takes its name from the
    // transform table, where Spark 2 registers ARRAY_JOIN for ArrayToString.
    Expr* joined = g.make(
        exp::ArrayToString,
        {{key::this_, g.make(exp::ArrayAgg, {{key::this_, e->this_()}})},
         {key::expression, separator != nullptr ? separator : Literal::string(g.arena(), "")}});
    return g.sql(joined);
  }
  Expr* separator_node = e->arg(key::separator).node();
  std::string separator = separator_node != nullptr ? g.sql(separator_node) : "','";
  // ORDER BY and LIMIT may be wrapped around the aggregated value. They are taken off first
  // because each goes elsewhere: the limit stays inside the parentheses after the arguments, and
  // the order moves out to WITHIN GROUP.
  auto [this_, order, limit] = dialect_common::unwrap_order_and_limit(e->this_());
  std::string args = g.format_args({this_, separator});
  std::string modifiers = g.sql(limit);
  std::string listagg = "LISTAGG(" + args + modifiers + ")";
  // The rendered order is stripped on the left so that no blank follows the opening parenthesis,
  // as in LISTAGG(x, ',') WITHIN GROUP (ORDER BY y).
  if (order != nullptr) listagg += " WITHIN GROUP (" + std::string(lstrip(g.sql(order))) + ")";
  return listagg;
}

// Works for both directions: the node types listed below render with a plus and any other type
// with a minus. A new adding type that is registered with this function must join that list, or it
// will subtract.
std::string date_delta_to_binary_interval_op(Generator& g, Expr* e) {
  Expr* unit = dialect_common::unit_to_var(g, e);
  bool add =
      e->is({exp::DatetimeAdd, exp::TimeAdd, exp::TimestampAdd, exp::DateAdd, exp::TsOrDsAdd});
  Expr* expr = e->expression();
  // An operand that is already an INTERVAL is used as it stands, with its own unit. Wrapping it
  // again would nest one INTERVAL in another.
  Expr* interval = expr != nullptr && expr->is(exp::Interval)
                       ? expr
                       : g.make(exp::Interval, {{key::this_, expr}, {key::unit, unit}});
  return g.sql(e, key::this_) + (add ? " + " : " - ") + g.sql(interval);
}

}  // namespace spark_family

// Spark 2's tables are filled in first and then adjusted, so each assignment here replaces an
// inherited value. Moving the base call down would undo the changes above it.
void SparkGenerator::build_tables(GeneratorTables& t) {
  Spark2Generator::build_tables(t);
  t.supports_to_number = true;
  t.pad_fill_pattern_is_required = false;
  t.supports_convert_timezone = true;
  t.supports_median = true;
  t.supports_unix_seconds = true;
  t.supports_decode_case = true;
  t.set_assignment_requires_variable_keyword = true;

  t.type_mapping.set("MONEY", "DECIMAL");
  t.type_mapping.set("SMALLMONEY", "DECIMAL");
  t.type_mapping.set("UUID", "STRING");
  t.type_mapping.set("TIMESTAMPLTZ", "TIMESTAMP_LTZ");
  t.type_mapping.set("TIMESTAMPNTZ", "TIMESTAMP_NTZ");
  // These settings are keyed by the source type's name and not by DECIMAL. MONEY and SMALLMONEY
  // both map to DECIMAL, yet each keeps its own numbers.
  t.type_param_settings["MONEY"] = {{15, 4}, {}};
  t.type_param_settings["SMALLMONEY"] = {{6, 4}, {}};

  auto& tr = t.transforms;
  // This drops the inherited renderers. It has to run before the DateDiff and AnyValue entries at
  // the end of the method, which would otherwise be overwritten by the base ones.
  dialect_common::restore_base_transforms(t, {exp::AnyValue, exp::DateDiff, exp::With});
  // Two calls are nested: the inner ARRAY is rendered to text and handed to ARRAY_COMPACT, which
  // removes the NULLs, as in ARRAY_COMPACT(ARRAY(a, NULL, b)).
  tr[exp::ArrayConstructCompact] = [](G& g, Expr* e) {
    SqlArgs items(e->expressions().begin(), e->expressions().end());
    return g.func("ARRAY_COMPACT", {g.func("ARRAY", items)});
  };
  tr[exp::ArrayInsert] = [](G& g, Expr* e) {
    return g.func("ARRAY_INSERT", {e->this_(), e->arg(key::position).node(), e->expression()});
  };
  tr[exp::ArrayAppend] = array_append_sql<"ARRAY_APPEND">;
  tr[exp::ArrayPrepend] = array_append_sql<"ARRAY_PREPEND">;
  tr[exp::BitwiseAndAgg] = renamed<"BIT_AND">;
  tr[exp::BitwiseOrAgg] = renamed<"BIT_OR">;
  tr[exp::BitwiseXorAgg] = renamed<"BIT_XOR">;
  tr[exp::BitwiseCount] = renamed<"BIT_COUNT">;
  tr[exp::CurrentVersion] = renamed<"VERSION">;
  tr[exp::DateFromUnixDate] = renamed<"DATE_FROM_UNIX_DATE">;
  // Datetime and time arithmetic is written with an INTERVAL operator, while TsOrDsAdd and
  // TimestampAdd below use DATE_ADD. TimestampSub takes the operator form, so the two timestamp
  // directions differ in shape.
  tr[exp::DatetimeAdd] = spark_family::date_delta_to_binary_interval_op;
  tr[exp::DatetimeSub] = spark_family::date_delta_to_binary_interval_op;
  tr[exp::GroupConcat] = spark_family::groupconcat_sql;
  tr[exp::EndsWith] = renamed<"ENDSWITH">;
  tr[exp::JSONKeys] = renamed<"JSON_OBJECT_KEYS">;
  tr[exp::PartitionedByProperty] = [](G& g, Expr* e) {
    // A lenient parse may leave the list out; the reference fails on it too.
    if (e->this_() == nullptr) {
      throw AttributeError("'NoneType' object has no attribute 'expressions'");
    }
    SqlArgs names;
    // The names are collected into a separate argument list, so turning a literal into an
    // identifier changes the output and not the property's own list.
    for (Expr* item : e->this_()->expressions()) names.emplace_back(normalize_partition(g, item));
    ExpressionsOptions o;
    o.skip_first = true;
    return "PARTITIONED BY " + g.wrap(g.expressions(names, o));
  };
  tr[exp::SafeAdd] = renamed<"TRY_ADD">;
  tr[exp::SafeDivide] = renamed<"TRY_DIVIDE">;
  tr[exp::SafeMultiply] = renamed<"TRY_MULTIPLY">;
  tr[exp::SafeSubtract] = renamed<"TRY_SUBTRACT">;
  tr[exp::StartsWith] = renamed<"STARTSWITH">;
  tr[exp::TimeAdd] = spark_family::date_delta_to_binary_interval_op;
  tr[exp::TimeSub] = spark_family::date_delta_to_binary_interval_op;
  tr[exp::TsOrDsAdd] = spark_family::dateadd_sql;
  tr[exp::TimestampAdd] = spark_family::dateadd_sql;
  tr[exp::TimestampFromParts] = renamed<"MAKE_TIMESTAMP">;
  tr[exp::TimestampSub] = spark_family::date_delta_to_binary_interval_op;
  tr[exp::DatetimeDiff] = timestampdiff_sql;
  tr[exp::TimestampDiff] = timestampdiff_sql;
  // A TryCast node does not always mean TRY_CAST here. Only one marked safe keeps that form; the
  // others become an ordinary CAST.
  tr[exp::TryCast] = [](G& g, Expr* e) {
    return has(e, key::safe) ? g.trycast_sql(e) : g.cast_sql(e);
  };
  // These three go through member functions, so a renderer can use the generator object's own
  // helpers, such as sql, func and unsupported.
  tr[exp::DateDiff] = method<SparkGenerator, &SparkGenerator::datediff_sql>();
  tr[exp::ReadParquet] = method<SparkGenerator, &SparkGenerator::readparquet_sql>();
  tr[exp::AnyValue] = method<SparkGenerator, &SparkGenerator::anyvalue_sql>();
}

// The builder is a template argument, so this class has its own instantiation of kept_tables,
// separate from Spark 2's.
const GeneratorTables& SparkGenerator::class_tables() {
  return kept_tables<GeneratorTables, &SparkGenerator::build_tables>();
}

// Rewrites the CREATE node before it is rendered and returns the node to use, which may not be the
// one passed in. Callers must go on with the returned pointer.
Expr* SparkGenerator::preprocess_create(Expr* e) {
  // A temporary table goes on to the partition rewrite; its CTAS became a view.
  if (Expr* temporary = preprocess_temporary_create(e)) {
    if (temporary->text(key::kind) == "TEMPORARY VIEW") return temporary;
    e = temporary;
  }
  // The DATASOURCE format: typed partition columns go back into the schema.
  Expr* prop = e->find(exp::PartitionedByProperty);
  Expr* prop_this = prop != nullptr ? prop->this_() : nullptr;
  // A Schema here means the partition list was written in parentheses. Any other shape is left
  // alone.
  if (prop_this != nullptr && prop_this->is(exp::Schema)) {
    bool all_typed = true;
    // The rewrite is all or nothing: each entry must be a column definition with a type. One bare
    // name among them, as in (a INT, b), leaves the whole list as it was.
    for (Expr* item : prop_this->expressions()) {
      all_typed &= item->is(exp::ColumnDef) && has(item, key::kind);
    }
    if (all_typed) {
      std::vector<Expr*> names;
      for (Expr* item : prop_this->expressions()) {
        names.push_back(to_identifier(arena(), item->this_()->name()));
      }
      Expr* schema = e->this_();
      // CREATE TABLE t (x INT) PARTITIONED BY (p INT) becomes t (x INT, p INT) PARTITIONED BY (p).
      // Partition columns follow the ordinary ones in their written order. The definitions
      // themselves are attached, not copies, and the tuple set next replaces the property's old
      // list.
      for (Expr* item : prop_this->expressions()) schema->append(key::expressions, item);
      prop->set(key::this_, make(exp::Tuple, {{key::expressions, names}}));
    }
  }
  return e;
}

// Calls the root generator directly, skipping whatever the Spark 2 and Hive classes would do.
std::string SparkGenerator::ignorenulls_sql(Expr* e) { return Generator::ignorenulls_sql(e); }

// Safe access becomes TRY_ELEMENT_AT, which gives NULL for a missing element. Other brackets go to
// Spark 2's renderer, which handles the flag when it is explicitly false.
std::string SparkGenerator::bracket_sql(Expr* e) {
  if (has(e, key::safe)) {
    std::vector<Expr*> items(e->expressions().begin(), e->expressions().end());
    Expr* index = items.empty() ? nullptr : items[0];
    Arg offset_arg = e->arg(key::offset);
    long long offset = offset_arg.is_text() ? int_from_text(offset_arg.text()) : 0;
    // TRY_ELEMENT_AT counts array elements from one. With no offset recorded the source counts
    // from 0, so index 2 becomes 2 + 1 - 0 = 3; with offset 1 the index already fits. Only integer
    // literals are shifted, so a string key for a map stays as written.
    if (index != nullptr && offset != 1 && index->is(exp::Literal) && index->is_int()) {
      index = Literal::number(arena(), int_from_text(index->name()) + 1 - offset);
    }
    return func("TRY_ELEMENT_AT", {e->this_(), index});
  }
  return Spark2Generator::bracket_sql(e);
}

std::string SparkGenerator::computedcolumnconstraint_sql(Expr* e) {
  return "GENERATED ALWAYS AS (" + sql(e, key::this_) + ")";
}

std::string SparkGenerator::anyvalue_sql(Expr* e) { return function_fallback_sql(e); }

// The operand order depends on the unit. DATEDIFF(unit, start, end) ends with the later date,
// while the two-argument DATEDIFF(end, start) begins with it.
std::string SparkGenerator::datediff_sql(Expr* e) {
  std::string end = sql(e, key::this_);
  std::string start = sql(e, key::expression);
  if (has(e, key::unit))
    return func("DATEDIFF", {dialect_common::unit_to_var(*this, e), start, end});
  return func("DATEDIFF", {end, start});
}

// A widget renders as its name in braces, so the name env gives {env}. Ordinary placeholders keep
// the inherited form.
std::string SparkGenerator::placeholder_sql(Expr* e) {
  if (!has(e, key::widget)) return Spark2Generator::placeholder_sql(e);
  return "{" + std::string(e->name()) + "}";
}

// Spark reads a file in place of a table name, as in parquet.`/data/x`. That syntax holds a single
// path, so any other number of arguments is reported as unsupported and yields empty text.
std::string SparkGenerator::readparquet_sql(Expr* e) {
  auto files = e->expressions();
  if (files.size() != 1) {
    unsupported("READ_PARQUET with multiple arguments is not supported");
    return "";
  }
  return "parquet.`" + std::string(files[0]->name()) + "`";
}

std::string SparkGenerator::ifblock_sql(Expr* e) {
  // IF OBJECT_ID(x) IS NOT NULL DROP ... becomes DROP ... IF EXISTS.
  Expr* condition = e->this_();
  Expr* true_block = e->arg(key::true_).node();
  Expr* object = nullptr;
  // IS NOT NULL is held as Not around Is with a Null operand, so the tested object is two levels
  // down. The variable object stays null for any other condition.
  if (condition != nullptr && condition->is(exp::Not)) {
    Expr* inner = condition->this_();
    if (inner != nullptr && inner->is(exp::Is) && inner->expression() != nullptr &&
        inner->expression()->is(exp::Null)) {
      object = inner->this_();
    }
  }
  if (object != nullptr && object->is(exp::ObjectId)) {
    Expr* object_type = object->expression();
    // A missing object type is accepted like U, and the comparison ignores case. Other object
    // types fall through to the inherited rendering.
    if ((object_type == nullptr || ascii_upper(object_type->name()) == "U") &&
        true_block != nullptr && true_block->is(exp::Block) && !true_block->expressions().empty() &&
        true_block->expressions()[0]->is(exp::Drop)) {
      Expr* drop = true_block->expressions()[0];
      // The flag is set on the tree's own Drop node, so a later rendering of the same tree also
      // shows IF EXISTS.
      drop->set(key::exists, true);
      return sql(drop);
    }
  }
  return Spark2Generator::ifblock_sql(e);
}

}  // namespace sqlkit

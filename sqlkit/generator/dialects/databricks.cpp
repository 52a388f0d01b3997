// Databricks' generator tables and renderers.
#include "sqlkit/generator/dialects/databricks.hpp"

#include <string>

#include "sqlkit/dialect_settings/identifiers.hpp"
#include "sqlkit/dialect_settings/kept_tables.hpp"
#include "sqlkit/generator/dialects/common.hpp"
#include "sqlkit/generator/render_util.hpp"
#include "sqlkit/tree/builders.hpp"

namespace sqlkit {
namespace {

using G = Generator;

// Adapts Spark's generator to Databricks. build_tables starts from Spark's tables and then
// overrides settings and renderers, some with plain functions and some with methods of the
// generator. The methods that adjust a CREATE, a column definition or a JSON path change the node
// first and then hand it to the Spark version, so their edits stay in the tree.
std::string jsonextract_sql(G& g, Expr* e) {
  return g.sql(e, key::this_) + ":" + g.sql(e, key::expression);
}

// NAME(unit, expression, this).
template <dialect_common::Name N>
std::string date_delta_sql(G& g, Expr* e) {
  // unit_to_var falls back to DAY, so a node without a unit still gets a first argument:
  // DATEADD(DAY, 1, x).
  return g.func(N.view(), {dialect_common::unit_to_var(g, e), e->expression(), e->this_()});
}

}  // namespace

void DatabricksGenerator::build_tables(GeneratorTables& t) {
  // Must come first: the assignments below replace what Spark sets, and would be lost if it ran
  // after them.
  SparkGenerator::build_tables(t);
  t.tablesample_seed_keyword = "REPEATABLE";
  t.copy_params_are_wrapped = false;
  t.copy_params_eq_required = true;
  t.json_path_single_quote_escape = false;
  t.quote_json_path = false;
  t.parse_json_name = "PARSE_JSON";
  t.type_mapping.set("NULL", "VOID");

  auto& tr = t.transforms;
  // Spark's tables replace these two renderings, so the base ones are put back.
  dialect_common::restore_base_transforms(t, {exp::RegexpLike, exp::TryCast});
  tr[exp::CurrentVersion] = [](G&, Expr*) { return std::string("CURRENT_VERSION()"); };
  tr[exp::DateAdd] = date_delta_sql<"DATEADD">;
  tr[exp::DateDiff] = date_delta_sql<"DATEDIFF">;
  tr[exp::DatetimeAdd] = [](G& g, Expr* e) {
    return g.func("TIMESTAMPADD", {e->arg(key::unit).node(), e->expression(), e->this_()});
  };
  tr[exp::DatetimeSub] = [](G& g, Expr* e) {
    // Subtraction is written as adding the negated amount: taking away 5 gives TIMESTAMPADD(unit,
    // 5 * -1, x).
    Expr* negated = g.make(exp::Mul, {{key::this_, e->expression()},
                                      {key::expression, Literal::number(g.arena(), -1)}});
    return g.func("TIMESTAMPADD", {e->arg(key::unit).node(), negated, e->this_()});
  };
  tr[exp::DatetimeTrunc] = [](G& g, Expr* e) {
    // DATE_TRUNC takes its unit as a string, hence unit_to_str here and not unit_to_var.
    return g.func("DATE_TRUNC", {dialect_common::unit_to_str(g, e), e->this_()});
  };
  tr[exp::GroupConcat] = spark_family::groupconcat_sql;
  tr[exp::JSONExtract] = jsonextract_sql;
  tr[exp::JSONExtractScalar] = jsonextract_sql;
  tr[exp::JSONPathRoot] = [](G&, Expr*) { return std::string(); };
  tr[exp::ToChar] = [](G& g, Expr* e) {
    // A numeric value is turned into text with a cast to STRING; other values keep the ordinary
    // function call.
    if (has(e, key::is_numeric)) {
      return g.cast_sql(g.make(
          exp::Cast,
          {{key::this_, e->this_()}, {key::to, g.make(exp::DataType, {{key::this_, "STRING"}})}}));
    }
    return g.function_fallback_sql(e);
  };
  tr[exp::CurrentCatalog] = [](G&, Expr*) { return std::string("CURRENT_CATALOG()"); };
  tr[exp::Uniform] = method<DatabricksGenerator, &DatabricksGenerator::uniform_sql>();
}

const GeneratorTables& DatabricksGenerator::class_tables() {
  return kept_tables<GeneratorTables, &DatabricksGenerator::build_tables>();
}

// Each rewrite works on the node the one before it returned, which may be a different one, so the
// results have to be passed along.
Expr* DatabricksGenerator::preprocess_select(Expr* e) {
  Expr* select = dialect_common::eliminate_distinct_on(e);
  select = hive_family::unnest_to_explode(*this, select, unnest_using_arrays_zip());
  return hive_family::any_to_exists(*this, select);
}

std::string DatabricksGenerator::create_sql(Expr* e) {
  Expr* body = e->expression();
  // A function that returns a table needs RETURN before its query. A body that already is a Return
  // is left alone, so the word is not written twice.
  if (body != nullptr && !body->is(exp::Return) && e->text(key::kind) == "FUNCTION") {
    bool returns_table = false;
    for (Expr* p : e->find_all(exp::ReturnsProperty)) returns_table |= has(p, key::is_table);
    if (returns_table) e->set(key::expression, make(exp::Return, {{key::this_, body}}));
  }
  return SparkGenerator::create_sql(e);
}

std::string DatabricksGenerator::columndef_sql(Expr* e, std::string_view sep) {
  Expr* kind = e->arg(key::kind).node();
  // Identity columns are BIGINT only.
  if (e->find(exp::GeneratedAsIdentityColumnConstraint) != nullptr && kind != nullptr &&
      kind->is(exp::DataType) &&
      in_data_type_set(DataTypeSet::INTEGER_TYPES, kind->arg(key::this_).text())) {
    e->set(key::kind, make(exp::DataType, {{key::this_, dtype::BIGINT}}));
  }
  return SparkGenerator::columndef_sql(e, sep);
}

std::string DatabricksGenerator::jsonpath_sql(Expr* e) {
  // Clears the escape flag before Spark's renderer reads it.
  e->set(key::escape, Value());
  return SparkGenerator::jsonpath_sql(e);
}

bool DatabricksGenerator::json_path_key_is_safe(std::string_view key) const {
  // Decides by the rule for plain identifiers whether a JSON key can stand without quoting.
  return is_safe_identifier(key);
}

std::string DatabricksGenerator::uniform_sql(Expr* e) {
  Expr* seed = e->arg(key::seed).node();
  // Snowflake's UNIFORM(min, max, RANDOM(seed)) carries the seed in its generator.
  if (Expr* gen = e->arg(key::gen).node()) seed = gen->this_();
  return func("UNIFORM", {e->this_(), e->expression(), seed});
}

}  // namespace sqlkit

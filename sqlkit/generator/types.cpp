// Data types.
#include "sqlkit/generator/generator.hpp"
#include "sqlkit/generator/render_util.hpp"
#include "sqlkit/tokens/int_text.hpp"
#include "sqlkit/tree/builders.hpp"

namespace sqlkit {

// A parameter 10 with the specifier CHAR renders as "10 CHAR" where the dialect allows specifiers,
// and as "10" elsewhere.
std::string Generator::datatypeparam_sql(Expr* e) {
  std::string specifier = sql(e, key::expression);
  specifier =
      !specifier.empty() && cached_tables().data_type_specifiers_allowed ? " " + specifier : "";
  return sql(e, key::this_) + specifier;
}

// Edits the type node itself, so the caller must run it before rendering the parameters. A type
// without parameters receives the defaults, if there are any, and returns without a bounds check;
// otherwise numeric parameters above their bound are lowered to it. With bounds {38, 37}, (50, 10)
// becomes (38, 10).
void Generator::datatype_param_bound_limiter(Expr* e, std::string_view type_value,
                                             const std::vector<int>& defaults,
                                             const std::vector<int>& bounds) {
  std::span<Expr* const> params = e->expressions();
  if (params.empty()) {
    if (!defaults.empty()) {
      std::vector<Expr*> items;
      for (int d : defaults) {
        items.push_back(make(exp::DataTypeParam,
                             {{key::this_, Literal::number(arena(), static_cast<long long>(d))}}));
      }
      e->set(key::expressions, items);
    }
    return;
  }
  if (bounds.empty()) return;
  // Works on a copy of the list, which is written back only if a parameter was capped.
  std::vector<Expr*> items(params.begin(), params.end());
  bool changed = false;
  for (size_t i = 0; i < items.size(); ++i) {
    // Parameters past the end of the bounds list are unbounded, just like those with a bound of 0.
    int bound = i < bounds.size() ? bounds[i] : 0;
    if (bound <= 0) continue;
    // The number may sit inside a DataTypeParam or stand bare; anything that is not a numeric
    // literal is left as it is.
    Expr* value = items[i]->is(exp::DataTypeParam) ? items[i]->this_() : items[i];
    if (value && value->is(exp::Literal) && value->is_number()) {
      long long n = int_from_text(value->name());
      if (n > bound) {
        unsupported(std::string(type_value) + " parameter " + std::string(value->name()) +
                    " exceeds " + std::string(dialect_class_name()) + "'s maximum of " +
                    std::to_string(bound) + "; capping");
        items[i] = make(exp::DataTypeParam,
                        {{key::this_, Literal::number(arena(), static_cast<long long>(bound))}});
        changed = true;
      }
    }
  }
  if (changed) e->set(key::expressions, items);
}

std::string Generator::datatype_sql(Expr* e) {
  const GeneratorTables& t = cached_tables();
  bool expr_nested = has(e, key::nested);
  // A DataType.Type member is a text flagged as such; other texts are types spelled out.
  Arg this_arg = e->arg(key::this_);
  std::string type_value(this_arg.text());
  bool is_member = this_arg.is_member();

  // Must come before the interior is rendered below, since it may add or cap the parameters that
  // go into it.
  if (!expr_nested && is_member) {
    auto it = t.type_param_settings.find(type_value);
    if (it != t.type_param_settings.end()) {
      datatype_param_bound_limiter(e, type_value, it->second.first, it->second.second);
    }
  }

  std::string interior;
  if (expr_nested && options_.pretty) {
    ExpressionsOptions o;
    o.dynamic = true;
    o.new_line = true;
    o.skip_first = true;
    o.skip_last = true;
    interior = expressions(e, o);
  } else {
    ExpressionsOptions o;
    o.flat = true;
    interior = expressions(e, o);
  }

  // Only reports the type; rendering carries on and still produces SQL for it.
  if (is_member && t.unsupported_types.count(type_value)) {
    unsupported("Data type " + type_value + " is not supported when targeting " +
                std::string(dialect_class_name()));
  }

  std::string type_sql;
  if (type_value == "USERDEFINED" && has(e, key::kind)) {
    type_sql = sql(e, key::kind);
  } else if (type_value == "CHARACTER_SET") {
    // Returns at once, so none of the suffixes added further down apply to this type.
    return "CHAR CHARACTER SET " + sql(e, key::kind);
  } else if (const std::string* mapped = is_member ? t.type_mapping.get(type_value) : nullptr) {
    type_sql = *mapped;
  } else if (this_arg.is_node()) {
    // A node as the type (INTERVAL DAYS) renders as its generic SQL, as the reference's str().
    type_sql = generate_sql(this_arg.node(), default_dialect_settings());
  } else {
    type_sql = type_value;
  }

  // The interior's form depends on the type: a nested ARRAY of INT gives ARRAY<INT> with the
  // default delimiters, INTERVAL puts it after a space, and DECIMAL with 10 and 2 gives
  // DECIMAL(10, 2). Values are rendered only for a nested type with a non-empty interior, in
  // square brackets for ARRAY and in parentheses otherwise.
  std::string nested, values;
  if (!interior.empty()) {
    if (expr_nested) {
      nested = t.struct_delimiter.first + interior + t.struct_delimiter.second;
      if (is_set(e, key::values)) {
        bool array = type_value == "ARRAY";
        ExpressionsOptions o;
        o.key = key::values;
        o.flat = true;
        values = std::string(array ? "[" : "(") + expressions(e, o) + (array ? "]" : ")");
      }
    } else if (type_value == "INTERVAL") {
      nested = " " + interior;
    } else {
      nested = "(" + interior + ")";
    }
  }
  type_sql += nested + values;
  // Tests the name from before the mapping, and follows the parameters: TIMESTAMPTZ mapped to
  // TIMESTAMP with parameter 3 gives TIMESTAMP(3) WITH TIME ZONE.
  if (t.tz_to_with_time_zone && (type_value == "TIMETZ" || type_value == "TIMESTAMPTZ")) {
    type_sql += " WITH TIME ZONE";
  }
  std::string collate = sql(e, key::collate);
  if (!collate.empty()) type_sql += " COLLATE " + collate;
  return type_sql;
}

}  // namespace sqlkit

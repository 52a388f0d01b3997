// CREATE SCHEMA and CREATE DATABASE: a record of the namespace and its options in the graph's
// metadata, for the explorer tree. Dialects with a schema layer list both kinds as schemas,
// the others both as databases.
#include <algorithm>
#include <cctype>
#include <string>

#include "ostrel/lineage/metadata/hierarchy.hpp"
#include "ostrel/lineage/resolver/visitors/ddl_visitor/ddl_visitor.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/node_class.hpp"
#include "sqlkit/tree/properties.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;
namespace key = sqlkit::key;

namespace {

std::string namespace_name(const sqlkit::Expr& target) {
  std::string name;
  if (target.is(exp::Table)) {
    name = std::string(target.name());
    const sqlkit::Expr* db = target.find_arg(key::db).node();
    if (name.empty() && db != nullptr && db->is(exp::Identifier)) name = std::string(db->name());
  } else if (target.is(exp::Schema)) {
    if (const sqlkit::Expr* inner = target.this_()) name = std::string(inner->name());
  }
  return text::strip(text::strip(name, "`"), "\"");
}

// "CharacterSetProperty" -> "character_set".
std::string snake_case_kind(std::string_view class_name) {
  if (class_name.ends_with("Property")) class_name.remove_suffix(8);
  std::string out;
  for (char c : class_name) {
    if (std::isupper(static_cast<unsigned char>(c)) && !out.empty()) out += '_';
    out += c;
  }
  return out;
}

// One option as a record entry. The key is the option's name as the parser knows it, lower-cased
// with blanks as "_": a generic option's own name (OWNER -> "owner"), else the parser's name for
// the option's kind (CHARACTER SET -> "character_set", COMMENT -> "comment"), else the kind itself
// ("Foo" of FooProperty -> "foo"). The value is the SQL text of what the option sets, null when
// it sets nothing.
void add_option(const sqlkit::Expr& property, Json& record) {
  const sqlkit::Expr* value = nullptr;
  std::string option;
  if (property.cls()->name() == "Property") {
    const sqlkit::Expr* name = property.this_();
    option = name != nullptr ? name_or_sql(*name) : std::string(property.text(key::this_));
    value = property.find_arg(key::value).node();
  } else {
    option = std::string(sqlkit::property_name(property.cls()));
    if (option.empty()) option = snake_case_kind(property.cls()->name());
    value = property.this_();
  }
  option = text::lower(option);
  std::replace(option.begin(), option.end(), ' ', '_');
  // An option never replaces the record's own name or kind.
  if (option.empty() || option == "name" || option == "kind") return;
  record[option] = value != nullptr ? Json(value->sql()) : Json(nullptr);
}

bool dialect_has_schema(const std::string& dialect) {
  try {
    const metadata::DialectHierarchyDef* hierarchy = metadata::get_hierarchy(text::lower(dialect));
    return hierarchy != nullptr && hierarchy->has_schema();
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

void DdlVisitor::visit_create_schema(const sqlkit::Expr& stmt, Scope&) {
  const sqlkit::Expr* target = stmt.this_();
  if (target == nullptr) return;
  std::string name = namespace_name(*target);
  if (name.empty()) return;
  LineageGraph& lineage = graph().graph();
  bool has_schema = dialect_has_schema(lineage.dialect);

  Json record = Json::object();
  record["name"] = name;
  record["kind"] = has_schema ? "SCHEMA" : "DATABASE";
  for (const sqlkit::Expr* property : property_list(stmt.arg(key::properties).node())) {
    add_option(*property, record);
  }
  Json& records = lineage.metadata[has_schema ? "schema_defs" : "database_defs"];
  if (!records.is_array()) records = Json::array();
  for (const Json& existing : records) {
    if (existing.is_object() && existing.value("name", "") == name) return;
  }
  records.push_back(std::move(record));
}

}  // namespace ostrel::lineage::resolver

// Facts of the script's CREATE FUNCTION and CREATE TYPE statements that registration and the
// visitors need before they meet those statements: function bodies, user-defined return types,
// composite and collection types.
#include <unordered_map>

#include "ostrel/lineage/resolver/run/phases.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {

namespace exp = sqlkit::exp;
namespace key = sqlkit::key;
using sqlkit::Expr;

namespace {

// A node that cannot be generated as SQL still yields some text, its dump, so one odd statement
// does not stop the prescan.
std::string rendered(const Expr& node) {
  try {
    return node.sql();
  } catch (const std::exception&) {
    return node.dump();
  }
}

// Tries the postgres dialect, then the default one, then the dump.
std::string postgres_text(const Expr& node) {
  try {
    return node.sql("postgres");
  } catch (const std::exception&) {
    return rendered(node);
  }
}

// The first subprogram record of each lower-cased name.
using RecordsByName = std::unordered_map<std::string, const protocol::SubprogramMeta*>;

// The map points into the subprogram list of the AST, so the AST must stay alive and unchanged
// while the records are in use. Records without a name are left out, and for overloads the first
// one listed is kept.
RecordsByName first_records_by_name(const NormalizedAST& ast) {
  RecordsByName records;
  if (!ast.extra.subprograms) return records;
  for (const protocol::SubprogramMeta& record : *ast.extra.subprograms) {
    if (record.name) records.try_emplace(text::lower(*record.name), &record);
  }
  return records;
}

// The first subprogram record of that name, lower-cased on both sides, gets the body.
void attach_function_body(RunState& run, const RecordsByName& records, const Expr& create) {
  const Expr* body = create.expression();
  const Expr* target = create.this_();
  if (body == nullptr || target == nullptr) return;
  // A quoted body is the function's text, not a value it returns.
  if (body->is(exp::Literal) && body->is_string()) return;
  // A signature is named by the table inside it.
  const Expr* named = target;
  if (target->is(exp::UserDefinedFunction) && target->this_() != nullptr &&
      target->this_()->is(exp::Table)) {
    named = target->this_();
  }
  std::string name(named->name());
  if (name.empty() && target->is(exp::UserDefinedFunction)) name = rendered(*target);
  if (name.empty()) return;
  // A record names the routine with its schema where the script does.
  auto found = records.end();
  // For a function s.f the key s.f is tried first and plain f only if that is missing, so a record
  // that carries no schema is still found.
  if (const Expr* schema = named->find_arg(key::db).node(); schema != nullptr) {
    found = records.find(text::lower(std::string(schema->name()) + "." + name));
  }
  if (found == records.end()) found = records.find(text::lower(name));
  // emplace keeps the body already held for a record: when two CREATE statements lead to the same
  // record, the first body stays. Both the key and the value point into the AST.
  if (found != records.end()) run.ret_exprs.emplace(found->second, body);
}

void record_return_type(const Expr& create, std::map<std::string, std::string>& return_types) {
  std::string name = create.this_() ? get_create_name(*create.this_()) : "";
  const Expr* properties = create.find_arg(key::properties).node();
  if (properties == nullptr) return;
  for (const Expr* property : properties->expressions()) {
    if (property == nullptr || !property->is(exp::ReturnsProperty)) continue;
    const Expr* type = property->this_();
    const Expr* kind =
        type != nullptr && type->is(exp::DataType) ? type->find_arg(key::kind).node() : nullptr;
    // Only a return type whose kind is an identifier node, that is a type named by the script, is
    // recorded; for other types the function gets no entry. A later function of the same name
    // overwrites the entry.
    if (kind != nullptr && kind->is(exp::Identifier)) {
      std::string type_name(kind->name());
      if (!name.empty() && !type_name.empty()) return_types[text::lower(name)] = type_name;
    }
    // The first ReturnsProperty ends the search, whether or not it gave a type.
    return;
  }
}

// The type name is lower-cased as the key, while field names keep their spelling. A definition by
// columns fills the field list and the field types; a definition by a data type, such as a
// collection, records its element type instead. A later type of the same name replaces the earlier
// entry.
void record_type(RunState& run, const Expr& create) {
  std::string name = create.this_() ? get_create_name(*create.this_()) : "";
  if (name.empty()) return;
  std::string lowered = text::lower(name);
  const Expr* definition = create.expression();
  if (definition == nullptr) return;
  if (definition->is(exp::Schema)) {
    std::vector<std::string> fields;
    std::map<std::string, std::string> field_types;
    for (const Expr* field : definition->expressions()) {
      if (field == nullptr || !field->is(exp::ColumnDef)) continue;
      std::string field_name(field->name());
      fields.push_back(field_name);
      const Expr* type = field->find_arg(key::kind).node();
      // A field without a data type stays in the field list but has no entry among the types, so
      // the two can differ in size.
      if (type != nullptr && type->is(exp::DataType))
        field_types[field_name] = postgres_text(*type);
    }
    // A definition without any column definition stores nothing.
    if (fields.empty()) return;
    run.builder.composite_type_fields[lowered] = std::move(fields);
    run.builder.composite_type_dtypes[lowered] = std::move(field_types);
  } else if (definition->is(exp::DataType)) {
    std::string element = udt_type_name(*definition);
    if (!element.empty()) run.builder.composite_type_element[lowered] = text::lower(element);
  }
}

}  // namespace

// A function signature whose name part is a table gives that table's bare name, without arguments
// or schema. Other targets give their own name, or their rendered text when the name is empty.
std::string get_create_name(const Expr& target) {
  if (target.is(exp::UserDefinedFunction)) {
    const Expr* name_part = target.this_();
    if (name_part != nullptr && name_part->is(exp::Table)) return std::string(name_part->name());
    return rendered(target);
  }
  std::string_view name = target.name();
  if (!name.empty()) return std::string(name);
  return rendered(target);
}

// Finds the user-defined type at the heart of a data type, going down through nested types: for a
// collection of address_t it returns address_t. The result is empty when no level names one.
std::string udt_type_name(const Expr& data_type) {
  sqlkit::Arg type_kind = data_type.find_arg(key::this_);
  sqlkit::Arg kind = data_type.find_arg(key::kind);
  if (type_kind.is_text() && type_kind.text() == "USERDEFINED" && !kind.is_null()) {
    // The name may be held as plain text or as a node, and a node without a name is rendered
    // instead.
    if (kind.is_text()) return std::string(kind.text());
    if (const Expr* node = kind.node()) {
      std::string_view name = node->name();
      return name.empty() ? rendered(*node) : std::string(name);
    }
  }
  static const sqlkit::ArgKey inner = sqlkit::ArgKey::intern("inner");
  for (sqlkit::ArgKey nested : {inner, key::values}) {
    const Expr* candidate = data_type.find_arg(nested).node();
    // The first nested data type decides: if inner holds one, values is not looked at, even when
    // the answer is empty.
    if (candidate != nullptr && candidate->is(exp::DataType)) return udt_type_name(*candidate);
  }
  return "";
}

// Bodies and type definitions are stored in the run, while the return types go back to the caller,
// keyed by lower-cased function name.
std::map<std::string, std::string> prescan_create_statements(RunState& run,
                                                             const NormalizedAST& ast) {
  std::map<std::string, std::string> return_types;
  // Indexed once: a script of many functions would otherwise search the records per function.
  const RecordsByName records = first_records_by_name(ast);
  for (const Expr* stmt : ast.statements) {
    if (stmt == nullptr || !stmt->is(exp::Create)) continue;
    std::string kind = text::upper(stmt->text(key::kind));
    if (kind == "FUNCTION") {
      attach_function_body(run, records, *stmt);
      record_return_type(*stmt, return_types);
    } else if (kind == "TYPE") {
      record_type(run, *stmt);
    }
  }
  return return_types;
}

}  // namespace ostrel::lineage::resolver

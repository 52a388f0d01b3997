/*
 * Reads and writes table and column records as JSON, and finds a table from a partly qualified
 * name. The registry keeps its tables in a vector and files their positions under several folded
 * keys. A search builds its candidate keys with the same joining helpers and the same folding,
 * then takes the first one that is filed. The find and get methods all end in lookup(), and the
 * index is rebuilt on construction and after each added table.
 */
#include "ostrel/lineage/models/table_metadata.hpp"

#include <utility>

#include "ostrel/lineage/models/field_reader.hpp"

namespace ostrel::lineage {
namespace {

std::string dotted(std::string_view left, std::string_view right) {
  std::string out(left);
  out += '.';
  out += right;
  return out;
}

std::string qualified(std::string_view datasource, std::string_view path) {
  std::string out(datasource);
  out += "::";
  out += path;
  return out;
}

}  // namespace

// Only the name is required. A field left out keeps the default of the struct, so {"name": "note"}
// gives a nullable column with ordinal 0.
ColumnMeta ColumnMeta::from_json(const Json& input) {
  detail::FieldReader reader("ColumnMeta", input);
  ColumnMeta column;
  reader.text("name", column.name, detail::REQUIRED);
  reader.text("data_type", column.data_type);
  reader.boolean("is_nullable", column.is_nullable);
  reader.boolean("is_primary_key", column.is_primary_key);
  reader.boolean("is_foreign_key", column.is_foreign_key);
  reader.text("references", column.references);
  reader.text("comment", column.comment);
  reader.integer("ordinal", column.ordinal);
  reader.finish();
  return column;
}

Json ColumnMeta::to_json() const {
  Json out = Json::object();
  out["name"] = name;
  out["data_type"] = data_type;
  out["is_nullable"] = is_nullable;
  out["is_primary_key"] = is_primary_key;
  out["is_foreign_key"] = is_foreign_key;
  out["references"] = references;
  out["comment"] = comment;
  out["ordinal"] = ordinal;
  return out;
}

// The dot is written only once something precedes it, so a missing layer leaves no stray dot:
// database "db1", no schema and table "t" give "db1.t".
std::string TableMeta::path() const {
  std::string out;
  for (const std::string* part : {&database, &schema_name, &table}) {
    if (part->empty()) continue;
    if (!out.empty()) out += '.';
    out += *part;
  }
  return out;
}

// The "::" is written even when the path is empty, so a data source "ds" alone gives "ds::" and
// not an empty name.
std::string TableMeta::fqn() const {
  return datasource.empty() ? path() : qualified(datasource, path());
}

std::vector<std::string> TableMeta::column_names() const {
  std::vector<std::string> names;
  names.reserve(columns.size());
  for (const auto& column : columns) names.push_back(column.name);
  return names;
}

TableMeta TableMeta::from_json(const Json& input) {
  detail::FieldReader reader("TableMeta", input);
  TableMeta meta;
  reader.text("datasource", meta.datasource);
  reader.text("database", meta.database);
  reader.text(reader.has("schema") ? "schema" : "schema_name", meta.schema_name);
  reader.text("table", meta.table, detail::REQUIRED);
  reader.enumeration("object_type", meta.object_type);
  reader.text("view_definition", meta.view_definition);
  reader.text("comment", meta.comment);
  reader.records<ColumnMeta>("columns", meta.columns);
  reader.text_list("tags", meta.tags);
  reader.finish();
  return meta;
}

Json TableMeta::to_json(bool by_alias) const {
  Json out = Json::object();
  out["datasource"] = datasource;
  out["database"] = database;
  // from_json takes either key, so both forms can be read back.
  out[by_alias ? "schema" : "schema_name"] = schema_name;
  out["table"] = table;
  out["object_type"] = to_string(object_type);
  out["view_definition"] = view_definition;
  out["comment"] = comment;
  Json column_list = Json::array();
  for (const auto& column : columns) column_list.push_back(column.to_json());
  out["columns"] = std::move(column_list);
  out["tags"] = tags;
  return out;
}

MetadataRegistry::MetadataRegistry(std::vector<TableMeta> tables, CaseFolding case_folding)
    : tables_(std::move(tables)), case_folding_(case_folding) {
  // Filing needs both the tables and the folding, so it runs once the two members are set.
  _rebuild_index();
}

MetadataRegistry MetadataRegistry::from_json(const Json& input) {
  detail::FieldReader reader("MetadataRegistry", input);
  std::vector<TableMeta> tables;
  // Stands when the input names no folding.
  CaseFolding case_folding = CaseFolding::LOWER;
  reader.records<TableMeta>("tables", tables);
  reader.enumeration("case_folding", case_folding);
  reader.finish();
  return MetadataRegistry(std::move(tables), case_folding);
}

// The index is left out, since from_json goes through the constructor, which builds it again.
Json MetadataRegistry::to_json(bool by_alias) const {
  Json table_list = Json::array();
  for (const auto& table : tables_) table_list.push_back(table.to_json(by_alias));
  Json out = Json::object();
  out["tables"] = std::move(table_list);
  out["case_folding"] = to_string(case_folding_);
  return out;
}

// Growing the vector may move the records, which ends the life of pointers handed out before. Each
// call files all tables again, so a long list is cheaper to pass to the constructor.
void MetadataRegistry::add_table(TableMeta table) {
  tables_.push_back(std::move(table));
  _rebuild_index();
}

// Tables are filed in order and a later one overwrites a key already taken, whichever layers the
// key came from. After db1.s1.orders and db2.s2.orders, the bare key "orders" stands for position
// 1, while "s1.orders" still stands for position 0.
void MetadataRegistry::_rebuild_index() {
  index_.clear();
  auto file = [this](const std::string& key, std::size_t position) {
    index_.insert_or_assign(apply_case_folding(key, case_folding_), position);
  };
  for (std::size_t i = 0; i < tables_.size(); ++i) {
    const TableMeta& meta = tables_[i];
    if (std::string fqn = meta.fqn(); !fqn.empty()) file(fqn, i);
    if (std::string path = meta.path(); !path.empty()) file(path, i);
    // A table with both a schema and a database is not filed under database.table: b, s, t give
    // "b.s.t", "s.t" and "t", but no "b.t".
    if (!meta.schema_name.empty()) {
      file(dotted(meta.schema_name, meta.table), i);
    } else if (!meta.database.empty()) {
      file(dotted(meta.database, meta.table), i);
    }
    file(meta.table, i);
  }
}

const TableMeta* MetadataRegistry::lookup(std::string_view table, std::string_view schema,
                                          std::string_view database,
                                          std::string_view datasource) const {
  // The order of the candidates decides the result. For table t, schema s, database b and data
  // source d they are d::b.s.t, d::b.t, d::s.t, d::t, then b.s.t, b.t, s.t and t.
  std::vector<std::string> candidates;
  std::vector<std::string> unqualified;
  if (!database.empty() && !schema.empty()) {
    unqualified.push_back(dotted(dotted(database, schema), table));
  }
  if (!database.empty()) unqualified.push_back(dotted(database, table));
  if (!schema.empty()) unqualified.push_back(dotted(schema, table));
  unqualified.emplace_back(table);
  if (!datasource.empty()) {
    for (const auto& key : unqualified) candidates.push_back(qualified(datasource, key));
  }
  // The plain keys follow even when a data source was given, so an unknown data source or schema
  // does not prevent a match by the bare name.
  candidates.insert(candidates.end(), unqualified.begin(), unqualified.end());

  for (const auto& candidate : candidates) {
    // Keys were folded when filed, so a candidate must be folded the same way or it would miss.
    auto it = index_.find(apply_case_folding(candidate, case_folding_));
    if (it != index_.end()) return &tables_[it->second];
  }
  return nullptr;
}

TableMeta* MetadataRegistry::find_table(std::string_view table, std::string_view schema,
                                        std::string_view database, std::string_view datasource) {
  // The cast is sound because this overload runs only on a registry that is not const, so the
  // record itself may be changed.
  return const_cast<TableMeta*>(lookup(table, schema, database, datasource));
}

const TableMeta* MetadataRegistry::find_table(std::string_view table, std::string_view schema,
                                              std::string_view database,
                                              std::string_view datasource) const {
  return lookup(table, schema, database, datasource);
}

std::vector<ColumnMeta>* MetadataRegistry::get_columns(std::string_view table,
                                                       std::string_view schema,
                                                       std::string_view database,
                                                       std::string_view datasource) {
  // No key is built from columns, so a caller may change the list without the index going stale.
  TableMeta* meta = find_table(table, schema, database, datasource);
  return meta == nullptr ? nullptr : &meta->columns;
}

const std::vector<ColumnMeta>* MetadataRegistry::get_columns(std::string_view table,
                                                             std::string_view schema,
                                                             std::string_view database,
                                                             std::string_view datasource) const {
  const TableMeta* meta = find_table(table, schema, database, datasource);
  return meta == nullptr ? nullptr : &meta->columns;
}

}  // namespace ostrel::lineage

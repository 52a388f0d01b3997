// Parsing an upload into table records and arranging them as a tree.
#include <unicode/utf8.h>

#include "ostrel/lineage/metadata/ddl_extractor.hpp"
#include "ostrel/lineage/parser/registry/registry.hpp"
#include "ostrel/server/api/routers/metadata/metadata.hpp"
#include "ostrel/server/api/routers/route_support.hpp"

namespace ostrel::server::api::routers::metadata {
namespace {

// Gives "" when neither the value nor the fallback holds text.
std::string non_empty_or(const std::string& value, const std::optional<std::string>& fallback) {
  if (!value.empty()) return value;
  return fallback.value_or("");
}

// Two names a and b give ['a', 'b'], and no names give [].
std::string available_list(const std::vector<std::string>& names) {
  std::string out = "[";
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out += ", ";
    out += "'" + names[i] + "'";
  }
  return out + "]";
}

}  // namespace

// Picks a dialect adapter, parses the content into an AST, extracts its tables and flattens each
// into a record. The defaults fill in only what the statement itself leaves empty.
std::vector<TableRecord> parse_file(const std::string& content,
                                    const std::optional<std::string>& dialect,
                                    const std::optional<std::string>& default_database,
                                    const std::optional<std::string>& default_schema) {
  auto registry = lineage::parser::get_default_registry();
  std::optional<lineage::parser::NormalizedAST> ast;
  if (dialect && !dialect->empty()) {
    std::shared_ptr<const lineage::parser::DialectAdapter> adapter;
    // Only the lookup is guarded, so an error from parsing with a named dialect is not reported as
    // an unknown dialect.
    try {
      adapter = registry->get(*dialect);
    } catch (const MissingKey&) {
      throw HttpError(400, "Unknown dialect '" + *dialect +
                               "'. Available: " + available_list(registry->canonical_names()));
    }
    ast.emplace(adapter->parse(content));
  } else {
    // Detection and parsing share one handler here, so a failure of either becomes a 400 with the
    // same opening words.
    try {
      ast.emplace(registry->auto_detect(content)->parse(content));
    } catch (const std::exception& error) {
      throw HttpError(400, std::string("Cannot auto-detect dialect: ") + error.what());
    }
  }
  const lineage::MetadataRegistry extracted =
      ostrel::lineage::metadata::DdlExtractor().extract(*ast);
  std::vector<TableRecord> records;
  for (const lineage::TableMeta& table : extracted.tables()) {
    TableRecord record;
    record.name = table.table;
    record.database = non_empty_or(table.database, default_database);
    record.schema_name = non_empty_or(table.schema_name, default_schema);
    // Empty parts leave no stray dot: no database, schema "raw" and name "orders" give
    // "raw.orders". The defaults are already applied, so they appear in the FQN too.
    for (const std::string* part : {&record.database, &record.schema_name, &record.name}) {
      if (part->empty()) continue;
      if (!record.fqn.empty()) record.fqn += '.';
      record.fqn += *part;
    }
    // Every type whose text contains "VIEW" in capitals is reduced to "VIEW", and all others to
    // "BASE TABLE".
    record.table_type =
        std::string(lineage::to_string(table.object_type)).find("VIEW") != std::string::npos
            ? "VIEW"
            : "BASE TABLE";
    for (const lineage::ColumnMeta& column : table.columns) {
      record.columns.push_back({.name = column.name,
                                .data_type = column.data_type,
                                .is_nullable = column.is_nullable,
                                .is_primary_key = column.is_primary_key});
    }
    records.push_back(std::move(record));
  }
  return records;
}

// Nests the flat records as databases, schemas, tables and columns. Databases and schemas are
// merged by exact name, tables are not: a table listed twice appears twice.
Json normalize_extracted(const std::vector<TableRecord>& tables,
                         const std::string& default_database, const std::string& default_schema) {
  // Takes the table's own name, then the caller's default, then the word "default", so no level is
  // left unnamed.
  auto pick = [](const std::string& own, const std::string& fallback) {
    if (!own.empty()) return own;
    return fallback.empty() ? std::string("default") : fallback;
  };
  // Both levels keep their first-seen order.
  Json databases = Json::array();
  for (const TableRecord& table : tables) {
    const std::string database = pick(table.database, default_database);
    const std::string schema = pick(table.schema_name, default_schema);
    Json* db_entry = nullptr;
    for (Json& entry : databases) {
      if (entry["name"] == database) db_entry = &entry;
    }
    if (db_entry == nullptr) {
      databases.push_back({{"name", database}, {"schemas", Json::array()}});
      // Taken after the push, which may move the array's elements. The pointer is used only within
      // this pass of the loop, before databases can grow again.
      db_entry = &databases.back();
    }
    Json* schema_entry = nullptr;
    for (Json& entry : (*db_entry)["schemas"]) {
      if (entry["name"] == schema) schema_entry = &entry;
    }
    if (schema_entry == nullptr) {
      (*db_entry)["schemas"].push_back({{"name", schema}, {"tables", Json::array()}});
      // Fetched anew for the same reason, as the push may have moved the schemas.
      schema_entry = &(*db_entry)["schemas"].back();
    }
    Json columns = Json::array();
    for (const ColumnRecord& column : table.columns) {
      Json entry = Json::object();
      entry["name"] = column.name;
      entry["data_type"] = column.data_type;
      entry["is_nullable"] = column.is_nullable;
      entry["is_primary_key"] = column.is_primary_key;
      columns.push_back(std::move(entry));
    }
    Json entry = Json::object();
    entry["name"] = table.name;
    entry["table_type"] = table.table_type;
    entry["columns"] = std::move(columns);
    (*schema_entry)["tables"].push_back(std::move(entry));
  }
  return Json({{"databases", std::move(databases)}});
}

std::string decode_text(const std::string& bytes) {
  // Valid UTF-8 stays as it is; otherwise every byte is the Latin-1 character of its number.
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  const auto length = static_cast<int32_t>(bytes.size());
  bool valid = true;
  // The loop has no step of its own because U8_NEXT advances i past each character; it sets c
  // below zero for an ill-formed sequence, which ends the loop.
  for (int32_t i = 0; i < length && valid;) {
    UChar32 c = 0;
    U8_NEXT(data, i, length, c);
    valid = c >= 0;
  }
  if (valid) return bytes;
  std::string out;
  // No byte grows to more than two, so this is the upper bound.
  out.reserve(bytes.size() * 2);
  for (char byte : bytes) {
    // Where char is signed, a byte such as 0xE9 would be negative and pass the ASCII test below.
    const auto c = static_cast<unsigned char>(byte);
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      // Splits the byte into a two-byte UTF-8 sequence: for 0xE9 the top two bits give 0xC3 and
      // the low six give 0xA9, which together are "é".
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

}  // namespace ostrel::server::api::routers::metadata

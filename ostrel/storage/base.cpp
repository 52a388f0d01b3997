/*
 * Turns a TOML document into an open store. load_config() parses the file, then
 * backend_from_config() reads the storage table, picks the backend and builds it with defaults for
 * absent keys. Two small lookup helpers keep absence apart from a wrong kind: the first yields a
 * default, the second throws WrongType with the full dotted key.
 */
#include "ostrel/storage/base.hpp"

#include <cerrno>
#include <fstream>
#include <system_error>

#include "ostrel/storage/kuzu_backend/kuzu_backend.hpp"
#include "ostrel/storage/neo4j_backend/neo4j_backend.hpp"
#include "ostrel/util/errors.hpp"
#include "ostrel/util/runtime/runtime.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::storage {

namespace {

// Has static lifetime, so table_or_empty() can return a reference to it.
const toml::table EMPTY_TABLE;

// The result refers into parent or to EMPTY_TABLE, so parent must outlive it. The where argument
// serves only the message: "storage = 3" gives "'storage' must be a table".
const toml::table& table_or_empty(const toml::table& parent, std::string_view key,
                                  std::string_view where) {
  const toml::node* node = parent.get(key);
  if (node == nullptr) return EMPTY_TABLE;
  const toml::table* table = node->as_table();
  if (table == nullptr) throw WrongType("'" + std::string(where) + "' must be a table");
  return *table;
}

// A key present with another kind than text is an error, not a default.
std::optional<std::string> text_value(const toml::table& table, std::string_view key,
                                      std::string_view where) {
  const toml::node* node = table.get(key);
  if (node == nullptr) return std::nullopt;
  const auto* text = node->as_string();
  if (text == nullptr) throw WrongType("'" + std::string(where) + "' must be a string");
  return text->get();
}

}  // namespace

StoreScope::~StoreScope() {
  // Destructors are noexcept by default, so an exception leaving this one would end the process
  // through std::terminate.
  try {
    store_.close();
  } catch (...) {
    // Leaving a scope never throws.
  }
}

toml::table load_config(const std::filesystem::path& config_path) {
  std::ifstream file(config_path, std::ios::binary);
  if (!file) {
    throw std::filesystem::filesystem_error("cannot open configuration file", config_path,
                                            std::error_code(errno, std::generic_category()));
  }
  try {
    return toml::parse(file, config_path.string());
  } catch (const toml::parse_error& error) {
    // Copied into the message by line and column: for an unclosed "[storage" on the first line the
    // text after the path starts with ":1:9: ", just past its eight characters.
    const toml::source_position begin = error.source().begin;
    throw InvalidValue(config_path.string() + ":" + std::to_string(begin.line) + ":" +
                       std::to_string(begin.column) + ": " + std::string(error.description()));
  }
}

std::unique_ptr<StorageBackend> open_kuzu_store(const std::string& db_path) {
  // The constructor opens the store, and whatever standard exception it throws becomes an
  // InvalidValue that names the path.
  try {
    return std::make_unique<KuzuBackend>(db_path);
  } catch (const std::exception& error) {
    throw InvalidValue("Cannot open the Kuzu store at " + db_path + ": " + error.what());
  }
}

std::unique_ptr<StorageBackend> backend_from_config(const toml::table& config) {
  const toml::table& storage_table = table_or_empty(config, "storage", "storage");
  // Lower-casing comes before the comparisons, so "KuZu" selects kuzu, and an unknown name appears
  // in lower case in the error below.
  const std::string backend =
      text::lower(text_value(storage_table, "backend", "storage.backend").value_or("kuzu"));
  if (backend == "kuzu") {
    const toml::table& kuzu_table = table_or_empty(storage_table, "kuzu", "storage.kuzu");
    std::string db_path = text_value(kuzu_table, "db_path", "storage.kuzu.db_path").value_or("");
    // An empty path counts as absent and falls back to the data directory.
    if (db_path.empty()) db_path = runtime::data_file("ostrel_kuzu.db").string();
    return open_kuzu_store(db_path);
  }
  if (backend == "neo4j") {
    const toml::table& neo4j_table = table_or_empty(storage_table, "neo4j", "storage.neo4j");
    // The fallback applies only to an absent key; an empty string in the file is passed on as it
    // is, unlike db_path above.
    auto setting = [&](std::string_view key, std::string_view fallback) {
      return text_value(neo4j_table, key, "storage.neo4j." + std::string(key))
          .value_or(std::string(fallback));
    };
    return std::make_unique<Neo4jBackend>(setting("uri", "bolt://localhost:7687"),
                                          setting("user", "neo4j"), setting("password", ""),
                                          setting("database", "ostrel"));
  }
  throw InvalidValue("Unknown storage backend: '" + backend + "'. Choose 'kuzu' or 'neo4j'.");
}

}  // namespace ostrel::storage

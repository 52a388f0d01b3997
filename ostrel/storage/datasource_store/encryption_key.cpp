/*
 * Picks the key for stored data-source passwords and returns it only after it has parsed as a
 * Fernet key. resolve_encryption_key tries the environment setting, then the key file in the
 * database's directory. The first source with content decides: a malformed value there throws
 * instead of falling through to the next. Only when both give nothing is the database searched,
 * and a key is generated only if no encrypted password is found there.
 */
#include "ostrel/storage/datasource_store/encryption_key.hpp"

#include <SQLiteCpp/SQLiteCpp.h>

#include <cstdlib>
#include <filesystem>

#include "ostrel/storage/datasource_store/datasource_store.hpp"
#include "ostrel/storage/datasource_store/fernet.hpp"
#include "ostrel/util/errors.hpp"
#include "ostrel/util/logging/logging_config.hpp"
#include "ostrel/util/runtime/private_file.hpp"

namespace ostrel::storage {
namespace {

namespace fs = std::filesystem;

std::string checked(std::string key, const std::string& where) {
  try {
    // Braces build a temporary just to run the constructor's check; parentheses would declare a
    // new variable named key.
    Fernet{key};
  } catch (const InvalidValue&) {
    throw InvalidValue(where + " is not a Fernet key (the URL-safe base64 text of 32 bytes); set " +
                       ENCRYPTION_KEY_SETTING + " to the key that encrypted the stored passwords");
  }
  return key;
}

bool passwords_stored(const std::string& db_path) {
  if (!fs::exists(db_path)) return false;
  SQLite::Database db = open_store_connection(db_path);
  // Preparing the query below would throw if the table did not exist yet.
  if (!db.tableExists("datasources")) return false;
  SQLite::Statement query(db,
                          "SELECT 1 FROM datasources WHERE encrypted_password IS NOT NULL LIMIT 1");
  return query.executeStep();
}

}  // namespace

std::string resolve_encryption_key(const std::string& db_path) {
  if (const char* configured = std::getenv(ENCRYPTION_KEY_SETTING);
      configured != nullptr && *configured != '\0') {
    return checked(configured, ENCRYPTION_KEY_SETTING);
  }
  const fs::path path = fs::path(db_path).parent_path() / ENCRYPTION_KEY_FILE;
  if (auto stored = private_file::read_trimmed(path); stored && !stored->empty()) {
    return checked(*stored, path.string());
  }
  // A new key cannot read what an earlier one encrypted: refuse rather than orphan them.
  if (passwords_stored(db_path)) {
    throw InvalidValue(std::string(ENCRYPTION_KEY_SETTING) +
                       " is not set and stored data-source passwords need the key that encrypted "
                       "them; set it to that key");
  }
  const private_file::Placement placed = private_file::place(path, Fernet::generate_key());
  if (placed.written) {
    logging_config::logger("ostrel.server.storage.datasource_store")
        ->warn(
            "{} not set - generated a data-source password key at {}. Keep it with the "
            "database: stored passwords can only be read with it.",
            ENCRYPTION_KEY_SETTING, path.string());
  }
  // The content reported by place is returned, not the generated key, so caller and key file
  // agree.
  return checked(placed.content, path.string());
}

}  // namespace ostrel::storage

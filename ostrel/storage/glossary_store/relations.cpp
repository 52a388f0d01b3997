// Links between terms and assets, favourite terms and the glossary's counts.
#include "ostrel/storage/glossary_store/glossary_store.hpp"
#include "ostrel/storage/sqlite_common/store_rows.hpp"

namespace ostrel::storage {
namespace {

// Runs the statement to its end, so its parameters must be bound beforehand. No rows give an empty
// list.
std::vector<std::string> first_column(SQLite::Statement& select) {
  std::vector<std::string> values;
  while (select.executeStep()) values.push_back(select.getColumn(0).getString());
  return values;
}

}  // namespace

// The column has SQLite's default binary collation, so the order is by byte. An unknown term gives
// an empty list, not an error.
std::vector<std::string> GlossaryStore::get_related_assets(std::string_view term_id) const {
  SQLite::Database db = get_connection();
  SQLite::Statement select(
      db, "SELECT asset_fqn FROM glossary_asset_relations WHERE term_id = ? ORDER BY asset_fqn");
  select.bind(1, std::string(term_id));
  return first_column(select);
}

// Deletes the old links and inserts the new ones in one transaction, so a failure part-way
// restores the old set. An empty list just clears the term's links.
std::vector<std::string> GlossaryStore::relate_assets(std::string_view term_id,
                                                      const std::vector<std::string>& asset_fqns) {
  // Read once, so the whole batch carries one stamp.
  const std::string now = now_text();
  {
    // The block closes this connection before the result is read back through another.
    SQLite::Database db = get_connection();
    // IMMEDIATE takes the write lock at the start, not at the first write.
    SQLite::Transaction transaction(db, SQLite::TransactionBehavior::IMMEDIATE);
    SQLite::Statement remove(db, "DELETE FROM glossary_asset_relations WHERE term_id = ?");
    remove.bind(1, std::string(term_id));
    remove.exec();
    // OR IGNORE skips an asset listed twice, but SQLite does not apply it to foreign keys: an
    // unknown term still throws.
    SQLite::Statement insert(db,
                             "INSERT OR IGNORE INTO glossary_asset_relations "
                             "(term_id, asset_fqn, created_at) VALUES (?, ?, ?)");
    for (const std::string& fqn : asset_fqns) {
      // SQLite accepts new bindings only after a reset.
      insert.reset();
      insert.bind(1, std::string(term_id));
      insert.bind(2, fqn);
      insert.bind(3, now);
      insert.exec();
    }
    transaction.commit();
  }
  return get_related_assets(term_id);
}

// An existing link keeps its original stamp, because the insert is ignored rather than replacing
// the row. The returned list is read after the change, over a new connection.
std::vector<std::string> GlossaryStore::add_asset_relation(std::string_view term_id,
                                                           std::string_view asset_fqn) {
  const std::string now = now_text();
  SQLite::Database db = get_connection();
  in_transaction(db, [&] {
    SQLite::Statement insert(db,
                             "INSERT OR IGNORE INTO glossary_asset_relations "
                             "(term_id, asset_fqn, created_at) VALUES (?, ?, ?)");
    insert.bind(1, std::string(term_id));
    insert.bind(2, std::string(asset_fqn));
    insert.bind(3, now);
    insert.exec();
  });
  return get_related_assets(term_id);
}

// Removing a link that is not there changes nothing and returns the current list.
std::vector<std::string> GlossaryStore::remove_asset_relation(std::string_view term_id,
                                                              std::string_view asset_fqn) {
  SQLite::Database db = get_connection();
  in_transaction(db, [&] {
    SQLite::Statement remove(
        db, "DELETE FROM glossary_asset_relations WHERE term_id = ? AND asset_fqn = ?");
    remove.bind(1, std::string(term_id));
    remove.bind(2, std::string(asset_fqn));
    remove.exec();
  });
  return get_related_assets(term_id);
}

// The query sets no order, so callers must not rely on one.
std::vector<std::string> GlossaryStore::get_favorites(std::string_view user_id) const {
  SQLite::Database db = get_connection();
  SQLite::Statement select(db, "SELECT term_id FROM glossary_favorites WHERE user_id = ?");
  select.bind(1, std::string(user_id));
  return first_column(select);
}

// True also when the favourite already existed; the primary key keeps one row per term and user.
// An unknown term throws through the foreign key.
bool GlossaryStore::add_favorite(std::string_view term_id, std::string_view user_id) {
  const std::string now = now_text();
  SQLite::Database db = get_connection();
  SQLite::Transaction transaction(db);
  SQLite::Statement insert(
      db,
      "INSERT OR IGNORE INTO glossary_favorites (term_id, user_id, created_at) VALUES (?, ?, ?)");
  insert.bind(1, std::string(term_id));
  insert.bind(2, std::string(user_id));
  insert.bind(3, now);
  insert.exec();
  transaction.commit();
  return true;
}

// The number of deleted rows is not looked at, so true does not mean that a favourite existed.
bool GlossaryStore::remove_favorite(std::string_view term_id, std::string_view user_id) {
  SQLite::Database db = get_connection();
  SQLite::Transaction transaction(db);
  SQLite::Statement remove(db, "DELETE FROM glossary_favorites WHERE term_id = ? AND user_id = ?");
  remove.bind(1, std::string(term_id));
  remove.bind(2, std::string(user_id));
  remove.exec();
  transaction.commit();
  return true;
}

// Each count is a query that yields exactly one row, even on an empty table, where all three are
// 0.
Json GlossaryStore::get_stats() const {
  SQLite::Database db = get_connection();
  Json stats = Json::object();
  stats["totalTerms"] = db.execAndGet("SELECT COUNT(*) as c FROM glossary_terms").getInt64();
  stats["totalTags"] =
      db.execAndGet("SELECT COUNT(DISTINCT tag) as c FROM glossary_terms").getInt64();
  // Counts parents, not children: two terms under the same parent add 1.
  stats["termsWithChildren"] =
      db.execAndGet(
            "SELECT COUNT(DISTINCT parent_id) as c FROM glossary_terms WHERE parent_id IS NOT NULL")
          .getInt64();
  return stats;
}

}  // namespace ostrel::storage

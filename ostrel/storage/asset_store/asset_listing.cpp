// Many assets at once: a filtered page, newest first, and deletion under a name prefix.
#include <algorithm>
#include <unordered_set>

#include "ostrel/storage/asset_store/asset_store.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::storage {
namespace {

// Bound values per deletion statement: below every SQLite build's limit on parameters.
constexpr std::size_t DELETE_CHUNK = 500;

// Joins n question marks with commas for an IN list: 3 gives "?,?,?" and 0 gives empty text.
std::string placeholders(std::size_t n) {
  std::string out;
  out.reserve(n * 2);
  for (std::size_t i = 0; i < n; ++i) out += i == 0 ? "?" : ",?";
  return out;
}

// Deletes the rows whose key is in values[begin, end) and returns how many went. `head` has to end
// inside an open "IN (" list, because the closing bracket is added here. SQLite numbers parameters
// from 1 in each statement, so with begin 500 the value values[500] is bound at index 1.
std::int64_t delete_in(SQLite::Database& db, const std::string& head,
                       const std::vector<std::string>& values, std::size_t begin, std::size_t end) {
  SQLite::Statement statement(db, head + placeholders(end - begin) + ")");
  for (std::size_t i = begin; i < end; ++i) {
    statement.bind(static_cast<int>(i - begin + 1), values[i]);
  }
  return statement.exec();
}

}  // namespace

// The link to the table is in column_assets and the column's own name in assets, hence the join. A
// table with no stored columns gives an empty list.
std::vector<std::string> AssetStore::get_columns_for_table(std::string_view table_fqn) const {
  SQLite::Database db = get_connection();
  SQLite::Statement query(db,
                          "SELECT a.fqn FROM column_assets c JOIN assets a ON a.id = c.asset_id "
                          "WHERE c.table_fqn = ? ORDER BY a.fqn");
  query.bind(1, std::string(table_fqn));
  std::vector<std::string> out;
  while (query.executeStep()) out.push_back(query.getColumn(0).getString());
  return out;
}

// Reads only what an outline needs, without building full records. The LEFT JOIN keeps assets that
// have no table_assets row; for those, as for a NULL ddl, `definition` is left unset.
std::vector<AssetOutline> AssetStore::asset_outlines() const {
  SQLite::Database db = get_connection();
  SQLite::Statement query(db,
                          "SELECT a.fqn, a.type, t.ddl FROM assets a "
                          "LEFT JOIN table_assets t ON t.asset_id = a.id WHERE a.type != 'column'");
  std::vector<AssetOutline> out;
  while (query.executeStep()) {
    AssetOutline outline{.fqn = query.getColumn(0).getString(),
                         .type = catalog::asset_type_from_string(query.getColumn(1).getString())};
    if (!query.getColumn(2).isNull()) outline.definition = query.getColumn(2).getString();
    out.push_back(std::move(outline));
  }
  return out;
}

// Builds the WHERE clause from the filters that are set; "1=1" lets each of them start with AND.
// Every added placeholder needs its value pushed to `values` in the same order, since binding goes
// by position, with limit and offset last.
std::vector<AssetPtr> AssetStore::list_assets(const AssetQuery& query) const {
  std::string sql = "SELECT * FROM assets WHERE 1=1";
  std::vector<std::string> values;
  if (query.asset_type) {
    sql += " AND type = ?";
    values.emplace_back(catalog::to_string(*query.asset_type));
  }
  if (query.owner_id && !query.owner_id->empty()) {
    sql += " AND owner_id = ?";
    values.push_back(*query.owner_id);
  }
  if (query.search && !query.search->empty()) {
    sql += " AND (fqn LIKE ? OR name LIKE ? OR description LIKE ?)";
    const std::string pattern = "%" + *query.search + "%";
    // One pattern serves three placeholders, so three copies keep the positions in step.
    values.insert(values.end(), 3, pattern);
  }
  sql += " ORDER BY created_at DESC LIMIT ? OFFSET ?";
  SQLite::Database db = get_connection();
  SQLite::Statement statement(db, sql);
  int index = 1;
  for (const std::string& value : values) statement.bind(index++, value);
  statement.bind(index++, query.limit);
  statement.bind(index, query.skip);
  std::vector<AssetPtr> out;
  while (statement.executeStep()) out.push_back(row_to_asset(statement, db));
  return out;
}

namespace {

// The assets under `prefix` that `keep` names by fqn nor `kept_ids` by id, with their side rows
// and grants, in one transaction however many there are.
std::int64_t delete_under_prefix(SQLite::Database& db, std::string_view prefix,
                                 const std::unordered_set<std::string>& keep,
                                 const std::unordered_set<std::string>& kept_ids = {}) {
  // Compared character by character, so "_" and "%" match only themselves and case counts.
  SQLite::Statement select(db, "SELECT id, fqn FROM assets WHERE substr(fqn, 1, ?) = ?");
  // SQLite's substr counts characters of text, not bytes, so the length has to be in characters as
  // well: "é." is 2 characters but 3 bytes in UTF-8.
  select.bind(1, static_cast<std::int64_t>(text::length(prefix)));
  select.bind(2, std::string(prefix));
  std::vector<std::string> ids;
  std::vector<std::string> names;
  while (select.executeStep()) {
    std::string fqn = select.getColumn("fqn").getString();
    std::string id = select.getColumn("id").getString();
    if (keep.contains(fqn) || kept_ids.contains(id)) continue;
    // The two lists grow together, so one index range names the same assets by id and by fqn.
    ids.push_back(std::move(id));
    names.push_back(std::move(fqn));
  }
  select.reset();
  if (ids.empty()) return 0;
  SQLite::Transaction transaction(db);
  std::int64_t deleted = 0;
  // With 1200 matches the ranges are 0 to 500, 500 to 1000 and 1000 to 1200.
  for (std::size_t begin = 0; begin < ids.size(); begin += DELETE_CHUNK) {
    const std::size_t end = std::min(ids.size(), begin + DELETE_CHUNK);
    delete_in(db, "DELETE FROM table_assets WHERE asset_id IN (", ids, begin, end);
    delete_in(db, "DELETE FROM column_assets WHERE asset_id IN (", ids, begin, end);
    // Grants refer to an asset by fqn, not by id, so this statement takes the other list.
    delete_in(db, "DELETE FROM asset_permissions WHERE asset_fqn IN (", names, begin, end);
    // Only assets rows count towards the result; side rows and grants do not.
    deleted += delete_in(db, "DELETE FROM assets WHERE id IN (", ids, begin, end);
  }
  transaction.commit();
  return deleted;
}

}  // namespace

// Uses the same prefix test as the deletion, so it tells whether anything is stored there to
// delete. The first match ends the search.
bool AssetStore::holds_assets_under_prefix(std::string_view prefix) const {
  SQLite::Database db = get_connection();
  SQLite::Statement select(db, "SELECT 1 FROM assets WHERE substr(fqn, 1, ?) = ? LIMIT 1");
  select.bind(1, static_cast<std::int64_t>(text::length(prefix)));
  select.bind(2, std::string(prefix));
  return select.executeStep();
}

// An empty prefix matches every fqn and so deletes all assets.
std::int64_t AssetStore::delete_assets_by_fqn_prefix(std::string_view prefix) {
  SQLite::Database db = get_connection();
  return delete_under_prefix(db, prefix, {});
}

// Saves the harvested records first and then deletes what else is stored under the prefix, apart
// from `kept_ids`. The two steps commit separately. With no records given, everything under the
// prefix goes except the kept ids. The result counts saved records, not deleted ones.
std::int64_t AssetStore::resync_assets_under_prefix(
    std::string_view prefix, const std::vector<catalog::DataAsset*>& assets,
    const UpsertFailure& on_failure, const std::unordered_set<std::string>& kept_ids) {
  const std::int64_t saved = upsert_assets(assets, on_failure, {.keep_curated_values = true});
  std::unordered_set<std::string> harvested;
  for (const catalog::DataAsset* asset : assets) {
    // Records whose upsert failed are named here too, so a stored row that could not be refreshed
    // is kept and not taken for one that left the source.
    if (asset != nullptr) harvested.insert(asset->fqn);
  }
  SQLite::Database db = get_connection();
  delete_under_prefix(db, prefix, harvested, kept_ids);
  return saved;
}

}  // namespace ostrel::storage

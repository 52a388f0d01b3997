// Listing, reading, creating, changing and deleting terms.
#include <unordered_set>
#include <utility>

#include "ostrel/storage/glossary_store/glossary_store.hpp"
#include "ostrel/storage/sqlite_common/store_rows.hpp"
#include "ostrel/util/errors.hpp"
#include "ostrel/util/text.hpp"
#include "ostrel/util/uuid.hpp"

namespace ostrel::storage {
namespace {

// None and an empty list both become "[]", which suits columns that must not be null.
std::string list_json(const std::optional<std::vector<std::string>>& items) {
  Json list = Json::array();
  if (items) {
    for (const std::string& item : *items) list.push_back(item);
  }
  return json_dumps(list);
}

// Only plain spaces are replaced, one for one: "Gross  Margin" gives "glossary.gross__margin".
std::string generated_fqn(std::string_view name) {
  std::string fqn = "glossary." + text::lower(name);
  // Starts at 9, the length of "glossary.".
  for (std::size_t i = 9; i < fqn.size(); ++i) {
    if (fqn[i] == ' ') fqn[i] = '_';
  }
  return fqn;
}

// Works on the caller's connection, so update_term can read inside its own transaction.
std::optional<Json> term_row(SQLite::Database& db, std::string_view term_id) {
  return find_by_id(db, "glossary_terms", term_id, row_to_term);
}

// Walks up from `start`; a chain that loops back on itself ends the walk.
bool has_ancestor(SQLite::Database& db, std::string_view ancestor, std::string_view start) {
  SQLite::Statement parent_of(db, "SELECT parent_id FROM glossary_terms WHERE id = ?");
  std::unordered_set<std::string> seen;
  std::string current(start);
  // An empty id or one already seen ends the climb, so each id is looked up at most once.
  while (!current.empty() && seen.insert(current).second) {
    parent_of.reset();
    parent_of.bind(1, current);
    // A start that is not stored has no ancestors.
    if (!parent_of.executeStep()) return false;
    const SQLite::Column parent = parent_of.getColumn(0);
    if (parent.isNull()) return false;
    // Copies the text out before the next reset discards the row.
    current = parent.getString();
    // Tested only after a step up, so a term does not count as its own ancestor unless the stored
    // data loops.
    if (current == ancestor) return true;
  }
  return false;
}

}  // namespace

std::vector<Json> GlossaryStore::list_terms(const std::optional<std::string>& parent_id) const {
  SQLite::Database db = get_connection();
  std::string sql = "SELECT * FROM glossary_terms WHERE parent_id = ? ORDER BY name";
  if (!parent_id) sql = "SELECT * FROM glossary_terms WHERE parent_id IS NULL ORDER BY name";
  // The empty text selects every term, so it cannot ask for the children of an empty id.
  if (parent_id && parent_id->empty()) sql = "SELECT * FROM glossary_terms ORDER BY name";
  SQLite::Statement select(db, sql);
  // Only the first query has a parameter; binding to the others would throw.
  if (parent_id && !parent_id->empty()) select.bind(1, *parent_id);
  std::vector<Json> terms;
  while (select.executeStep()) terms.push_back(row_to_term(select));
  return terms;
}

// Always sets "children", as an empty array for a leaf, unlike the tree.
std::optional<Json> GlossaryStore::get_term(std::string_view term_id) const {
  std::optional<Json> term;
  {
    // The block closes this connection before list_terms opens its own.
    SQLite::Database db = get_connection();
    term = term_row(db, term_id);
  }
  if (!term) return std::nullopt;
  Json children = Json::array();
  for (Json& child : list_terms(std::string(term_id))) children.push_back(std::move(child));
  (*term)["children"] = std::move(children);
  return term;
}

std::optional<Json> GlossaryStore::create_term(const NewTerm& term) {
  // Made here, not by the database, so the new row can be read back by id after the commit.
  const std::string id = uuid4();
  const std::string now = now_text();
  SQLite::Database db = get_connection();
  in_transaction(db, [&] {
    SQLite::Statement insert(
        db,
        "INSERT INTO glossary_terms (id, name, description, fqn, icon, tag, synonyms, examples, "
        "parent_id, created_by, created_at, updated_at) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    insert.bind(1, id);
    insert.bind(2, term.name);
    insert.bind(3, term.description);
    // Only a missing FQN is generated; an empty one is stored as given.
    insert.bind(4, term.fqn ? *term.fqn : generated_fqn(term.name));
    insert.bind(5, term.icon);
    insert.bind(6, term.tag);
    insert.bind(7, list_json(term.synonyms));
    insert.bind(8, list_json(term.examples));
    // No parent is written as null and makes a root. An unknown id breaks the foreign key and
    // throws.
    bind_optional(insert, 9, term.parent_id);
    bind_optional(insert, 10, term.created_by);
    insert.bind(11, now);
    insert.bind(12, now);
    insert.exec();
  });
  return get_term(id);
}

// Collects "column = ?" fragments with their values, checks the new parent under the write lock,
// then writes one UPDATE. An unknown id gives none.
std::optional<Json> GlossaryStore::update_term(std::string_view term_id,
                                               const TermChanges& changes) {
  std::vector<std::string> fragments;
  std::vector<std::optional<std::string>> values;
  auto set = [&](const char* fragment, const std::optional<std::string>& value) {
    // Only a missing value is skipped; empty text is written.
    if (!value) return;
    fragments.emplace_back(fragment);
    values.push_back(value);
  };
  set("name = ?", changes.name);
  set("description = ?", changes.description);
  set("fqn = ?", changes.fqn);
  set("icon = ?", changes.icon);
  set("tag = ?", changes.tag);
  // The check matters because list_json turns none into "[]", which would wipe the stored list.
  if (changes.synonyms) set("synonyms = ?", list_json(changes.synonyms));
  if (changes.examples) set("examples = ?", list_json(changes.examples));

  SQLite::Database db = get_connection();
  {
    // The cycle test and the write see one hierarchy: no other writer re-parents in between.
    SQLite::Transaction transaction(db, SQLite::TransactionBehavior::IMMEDIATE);
    std::optional<Json> current = term_row(db, term_id);
    if (!current) return std::nullopt;
    if (changes.clear_parent) {
      // A fragment without a value. Clearing the parent and setting a name gives three fragments
      // with the stamp but two values, so the id is bound at 3.
      fragments.emplace_back("parent_id = NULL");
    } else if (changes.parent_id) {
      const std::string& parent = *changes.parent_id;
      // Needs its own test, since has_ancestor does not count the start.
      if (parent == term_id) throw InvalidValue("A term cannot be its own parent");
      // Climbs from the new parent: with D under C under A, moving A below D finds A after two
      // steps.
      if (has_ancestor(db, term_id, parent)) {
        throw InvalidValue("Cannot set parent to " + parent + ": it is a descendant of " +
                           std::string(term_id));
      }
      set("parent_id = ?", parent);
    }
    // Comes before the stamp is added, so an empty change leaves updated_at alone.
    if (fragments.empty()) return current;
    set("updated_at = ?", now_text());

    std::string sql = "UPDATE glossary_terms SET ";
    for (std::size_t i = 0; i < fragments.size(); ++i) {
      if (i > 0) sql += ", ";
      sql += fragments[i];
    }
    sql += " WHERE id = ?";
    SQLite::Statement update(db, sql);
    int index = 1;
    for (const std::optional<std::string>& value : values) bind_optional(update, index++, value);
    // After the loop `index` is one past the last value, which is the id's place in the WHERE
    // clause.
    update.bind(index, std::string(term_id));
    update.exec();
    transaction.commit();
  }
  // Read after the commit, because get_term uses another connection and would not see uncommitted
  // changes.
  return get_term(term_id);
}

// The climb starts at the candidate, so the order of the arguments matters. A term is not its own
// descendant in a hierarchy without loops.
bool GlossaryStore::is_descendant(std::string_view term_id,
                                  std::string_view candidate_parent_id) const {
  SQLite::Database db = get_connection();
  return has_ancestor(db, term_id, candidate_parent_id);
}

bool GlossaryStore::delete_term(std::string_view term_id) {
  SQLite::Database db = get_connection();
  // Rolled back by the guard on every early or failed exit.
  SQLite::Transaction transaction(db, SQLite::TransactionBehavior::IMMEDIATE);
  SQLite::Statement parent_of(db, "SELECT parent_id FROM glossary_terms WHERE id = ?");
  parent_of.bind(1, std::string(term_id));
  if (!parent_of.executeStep()) return false;
  // Taken before the reset, which ends the row it is read from. Null means the deleted term was a
  // root.
  const std::optional<std::string> grandparent = optional_text(parent_of.getColumn(0));
  parent_of.reset();

  // Must run before the delete, whose ON DELETE SET NULL would otherwise turn the children into
  // roots.
  SQLite::Statement reattach(db, "UPDATE glossary_terms SET parent_id = ? WHERE parent_id = ?");
  bind_optional(reattach, 1, grandparent);
  reattach.bind(2, std::string(term_id));
  reattach.exec();
  int removed = 0;
  // The term goes last, so `removed` ends as the count for the term itself and not for its links.
  for (const char* sql : {"DELETE FROM glossary_asset_relations WHERE term_id = ?",
                          "DELETE FROM glossary_favorites WHERE term_id = ?",
                          "DELETE FROM glossary_terms WHERE id = ?"}) {
    SQLite::Statement remove(db, sql);
    remove.bind(1, std::string(term_id));
    removed = remove.exec();
  }
  transaction.commit();
  return removed > 0;
}

}  // namespace ostrel::storage

// The store frame, the term record and the tree builder.
#include "ostrel/storage/glossary_store/glossary_store.hpp"

#include <unordered_map>
#include <utility>

#include "ostrel/storage/glossary_store/glossary_schema.hpp"
#include "ostrel/util/logging/logging_config.hpp"
#include "ostrel/util/runtime/runtime.hpp"

namespace ostrel::storage {

// The path must be set before init_db, which opens its connection from it.
GlossaryStore::GlossaryStore(std::string db_path, StoreOptions options)
    : db_path_(std::move(db_path)), options_(std::move(options)) {
  init_db();
}

// SQLite keeps the foreign key switch per connection, so it is set on each open; without it the
// parent check and the ON DELETE actions may not run.
SQLite::Database GlossaryStore::get_connection() const {
  return open_with_pragmas(db_path_, {"PRAGMA foreign_keys = ON", "PRAGMA journal_mode=WAL",
                                      "PRAGMA busy_timeout=5000"});
}

std::string GlossaryStore::now_text() const { return timeutil::isoformat(options_.clock()); }

void GlossaryStore::init_db() {
  SQLite::Database db = get_connection();
  // One transaction, so a failing statement leaves none of the new tables behind.
  SQLite::Transaction transaction(db);
  for (const char* statement : GLOSSARY_SCHEMA) db.exec(statement);
  transaction.commit();
}

// Columns are found by name, so their order in the table does not matter, but the query must
// select them all. SQL nulls become JSON nulls.
Json row_to_term(const SQLite::Statement& row) {
  auto text = [&](const char* column) -> Json {
    const SQLite::Column value = row.getColumn(column);
    if (value.isNull()) return nullptr;
    return value.getString();
  };
  Json term = Json::object();
  term["id"] = text("id");
  term["name"] = text("name");
  term["description"] = text("description");
  term["fqn"] = text("fqn");
  term["icon"] = text("icon");
  term["tag"] = text("tag");
  term["synonyms"] = decode_json_column(text("synonyms"), "[]");
  term["examples"] = decode_json_column(text("examples"), "[]");
  term["parentId"] = text("parent_id");
  term["createdBy"] = text("created_by");
  term["createdAt"] = text("created_at");
  term["updatedAt"] = text("updated_at");
  return term;
}

// Indexes the terms by parent, then walks depth first with its own stack. For A over B and C, with
// D under C, the nodes finish in the order B, D, C, A, each moving into its parent's list.
std::vector<Json> build_tree(std::vector<Json> all_terms,
                             const std::optional<std::string>& parent_id,
                             std::unordered_set<std::string>& visited) {
  // Children by parent, in the list's order; null parents under `roots`.
  std::unordered_map<std::string, std::vector<std::size_t>> children_of;
  std::vector<std::size_t> roots;
  for (std::size_t i = 0; i < all_terms.size(); ++i) {
    const Json& parent = all_terms[i]["parentId"];
    if (parent.is_string()) {
      children_of[parent.get<std::string>()].push_back(i);
    } else {
      roots.push_back(i);
    }
  }
  // Static, because kids_of returns a reference that frames keep as a pointer.
  static const std::vector<std::size_t> none;
  auto kids_of = [&](const std::optional<std::string>& id) -> const std::vector<std::size_t>& {
    if (!id) return roots;
    const auto found = children_of.find(*id);
    return found == children_of.end() ? none : found->second;
  };

  // One open term: `next` counts the children already taken, `built` holds the finished ones.
  struct Frame {
    std::size_t term;  // unused by the outermost frame
    const std::vector<std::size_t>* kids;
    std::size_t next = 0;
    std::vector<Json> built{};
  };
  std::vector<Frame> stack;
  stack.push_back({0, &kids_of(parent_id)});
  while (true) {
    // Pushing a frame may move the stack's storage, so `top` must not be used after a push.
    Frame& top = stack.back();
    if (top.next < top.kids->size()) {
      const std::size_t index = (*top.kids)[top.next++];
      const std::string id = all_terms[index]["id"].get<std::string>();
      if (!visited.insert(id).second) {
        logging_config::logger("ostrel.server.storage.glossary_store")
            ->warn("Cycle detected in glossary tree at term {}, skipping children", id);
        // Copied, not moved: in a cycle the original still belongs to an open frame that moves it
        // out later.
        top.built.push_back(all_terms[index]);
        continue;
      }
      stack.push_back({index, &kids_of(id)});
      continue;
    }
    if (stack.size() == 1) return std::move(top.built);
    Frame done = std::move(top);
    stack.pop_back();
    Json node = std::move(all_terms[done.term]);
    // Leaves get no "children" key at all.
    if (!done.built.empty()) {
      Json children = Json::array();
      for (Json& child : done.built) children.push_back(std::move(child));
      node["children"] = std::move(children);
    }
    stack.back().built.push_back(std::move(node));
  }
}

// The empty text asks for every term by name, which puts siblings in name order too. Terms on a
// stored cycle have no root above them and do not appear.
std::vector<Json> GlossaryStore::get_term_tree() const {
  std::unordered_set<std::string> visited;
  return build_tree(list_terms(std::string()), std::nullopt, visited);
}

// One store for the process, built on the first call.
GlossaryStore& get_glossary_store() {
  // A throwing initialiser leaves the static unset, so the next call tries again.
  static GlossaryStore store(runtime::data_file("ostrel.db").string());
  return store;
}

}  // namespace ostrel::storage

#pragma once
// Business terms arranged as a forest, their links to catalogue assets and users' favourite
// terms, in ostrel.db. A term record carries camel-case keys for its last four fields.
#include <SQLiteCpp/SQLiteCpp.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "ostrel/storage/sqlite_common/json_rows.hpp"
#include "ostrel/util/json.hpp"

namespace ostrel::storage {

inline constexpr std::string_view DEFAULT_TERM_ICON = "\U0001F4DD";
inline constexpr std::string_view DEFAULT_TERM_TAG = "Business";

struct NewTerm {
  std::string name;
  std::string description{};
  std::optional<std::string> fqn{};  // none: "glossary." and the name lower-cased, blanks as "_"
  std::string icon = std::string(DEFAULT_TERM_ICON);
  std::string tag = std::string(DEFAULT_TERM_TAG);
  std::optional<std::vector<std::string>> synonyms{};
  std::optional<std::vector<std::string>> examples{};
  std::optional<std::string> parent_id{};
  std::optional<std::string> created_by{};
};

// Fields left empty stay as they are; an empty text or list is written.
struct TermChanges {
  std::optional<std::string> name{};
  std::optional<std::string> description{};
  std::optional<std::string> fqn{};
  std::optional<std::string> icon{};
  std::optional<std::string> tag{};
  std::optional<std::vector<std::string>> synonyms{};
  std::optional<std::vector<std::string>> examples{};
  std::optional<std::string> parent_id{};
  bool clear_parent = false;  // makes the term a root, whatever parent_id says
};

class GlossaryStore {
 public:
  explicit GlossaryStore(std::string db_path = "data/ostrel.db", StoreOptions options = {});

  const std::string& db_path() const { return db_path_; }
  // Foreign keys on, write-ahead journal, 5 s busy wait.
  SQLite::Database get_connection() const;

  // none: the roots; the empty text: every term; else the direct children. By name.
  std::vector<Json> list_terms(const std::optional<std::string>& parent_id = std::nullopt) const;
  // The roots by name, each with its descendants nested under "children" (leaves have none).
  std::vector<Json> get_term_tree() const;
  // The term with its direct children.
  std::optional<Json> get_term(std::string_view term_id) const;
  std::optional<Json> create_term(const NewTerm& term);
  // InvalidValue when the new parent is the term or one of its descendants; nothing is written.
  std::optional<Json> update_term(std::string_view term_id, const TermChanges& changes = {});
  // The term's children move up to its parent.
  bool delete_term(std::string_view term_id);
  // Whether `term_id` is an ancestor of `candidate_parent_id`, at any depth.
  bool is_descendant(std::string_view term_id, std::string_view candidate_parent_id) const;

  // By FQN, byte-wise.
  std::vector<std::string> get_related_assets(std::string_view term_id) const;
  // Replaces every relation of the term at once.
  std::vector<std::string> relate_assets(std::string_view term_id,
                                         const std::vector<std::string>& asset_fqns);
  std::vector<std::string> add_asset_relation(std::string_view term_id, std::string_view asset_fqn);
  std::vector<std::string> remove_asset_relation(std::string_view term_id,
                                                 std::string_view asset_fqn);
  std::vector<std::string> get_favorites(std::string_view user_id) const;
  bool add_favorite(std::string_view term_id, std::string_view user_id);
  bool remove_favorite(std::string_view term_id, std::string_view user_id);
  // totalTerms, totalTags, termsWithChildren.
  Json get_stats() const;

 private:
  void init_db();
  std::string now_text() const;

  std::string db_path_;
  StoreOptions options_;
};

Json row_to_term(const SQLite::Statement& row);
// The terms under `parent_id` (none: the roots) with their subtrees, without recursion, so any
// depth builds; a term met twice is kept but not expanded again.
std::vector<Json> build_tree(std::vector<Json> all_terms,
                             const std::optional<std::string>& parent_id,
                             std::unordered_set<std::string>& visited);

GlossaryStore& get_glossary_store();

}  // namespace ostrel::storage

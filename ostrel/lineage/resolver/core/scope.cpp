/*
 * Resolves variables, tables, columns and join sides through a chain of nested scopes, from the
 * nearest outwards. Names are folded by FiledKey before they are filed or sought, so both sides
 * must go through it. Tables live in table_storage_ and are found through tables_, while kinds_
 * caches their positions by kind and is built up lazily by the const readers. visit_visible joins
 * those position lists along the chain and leaves out tables whose name a nearer scope has taken.
 * Code that changes a filed table's kind or fqn must mark kinds_ stale.
 */
#include "ostrel/lineage/resolver/core/scope.hpp"

#include <algorithm>
#include <exception>

#include "ostrel/lineage/resolver/core/naming.hpp"

#include "ostrel/util/pyrepr.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::resolver {

namespace {

// The text as filed: most callers pass names lower-cased already, which need no copy.
class FiledKey {
 public:
  // `variable`: a variable's name, which is exact in double quotes.
  explicit FiledKey(std::string_view name, bool variable = false) {
    // When no folding is needed the key views the caller's text, which must then outlive this
    // object.
    if (text::is_lower_ascii(name) || (variable && is_exact(name))) {
      key_ = name;
    } else {
      lowered_ = text::lower(name);
      key_ = lowered_;
    }
  }
  // key_ may view this object's own lowered_, so a copied key_ would point into the object it was
  // copied from.
  FiledKey(const FiledKey&) = delete;
  FiledKey& operator=(const FiledKey&) = delete;
  std::string_view view() const { return key_; }
  // A variable's name in double quotes is one the name reader filed exactly as its language
  // spells it.
  static bool is_exact(std::string_view name) {
    // Two bare quotes with nothing between them are not exact; "a" with its quotes, three
    // characters, is the shortest that is.
    return name.size() > 2 && name.front() == '"' && name.back() == '"';
  }

 private:
  std::string lowered_;
  std::string_view key_;
};

}  // namespace

TableSource TableSource::create(TableSource fields) {
  // Sources built without create may keep an empty fqn, which view_positions allows for by falling
  // back to the name.
  if (fields.fqn.empty()) fields.fqn = fields.name;
  return fields;
}

LineageNode* TableSource::get_column(std::string_view col_name) const {
  // Column names fold even in double quotes, as the variable flag is not given. The temporary key
  // lives to the end of this statement, long enough for the lookup.
  LineageNode* const* node = columns.find(FiledKey(col_name).view());
  return node == nullptr ? nullptr : *node;
}

bool TableSource::has_column(std::string_view col_name) const {
  return columns.contains(FiledKey(col_name).view());
}

Scope::Scope(Scope* parent, const metadata::MetadataProvider* metadata, std::string result_table)
    : parent_(parent), metadata_(metadata), result_table_(std::move(result_table)) {}

void Scope::set_named_windows(std::unordered_map<std::string, sqlkit::Expr*> windows) {
  // Replaces the earlier map and takes the keys as they come: get_named_window asks with a
  // lower-cased name, so they must be lower-cased already.
  named_windows_ = std::move(windows);
}

// Reads this scope alone; a window named in an enclosing scope is not found from here.
sqlkit::Expr* Scope::get_named_window(std::string_view name) const {
  if (named_windows_.empty()) return nullptr;
  auto found = named_windows_.find(text::lower(name));
  return found == named_windows_.end() ? nullptr : found->second;
}

void Scope::define_variable(std::string_view name, LineageNode* node) {
  std::string key = FiledKey::is_exact(name) ? std::string(name) : text::lower(name);
  // Files each dotted tail of a new name: pkg.proc.total can also be found as proc.total and as
  // total. emplace keeps the first owner of a tail, so a later other.total does not take total
  // over. A redefined name needs no new tails, because they lead to the key and not to the node.
  if (!variables_.contains(key)) {
    for (std::size_t dot = key.find('.'); dot != std::string::npos; dot = key.find('.', dot + 1)) {
      variable_suffixes_.emplace(key.substr(dot + 1), key);
    }
  }
  variables_.insert_or_assign(key, node);
}

// Within one scope the full name wins over a tail, but a nearer tail wins over a farther full
// name: with p.total here and total in the parent, total reads p.total.
LineageNode* Scope::lookup(std::string_view name) const {
  FiledKey filed_key(name, true);
  std::string_view key = filed_key.view();
  for (const Scope* scope = this; scope != nullptr; scope = scope->parent_) {
    if (LineageNode* const* exact = scope->variables_.find(key)) return *exact;
    if (scope->variable_suffixes_.empty()) continue;
    if (auto filed = scope->variable_suffixes_.find(std::string(key));
        filed != scope->variable_suffixes_.end()) {
      // No null check is made, because define_variable files a tail along with its full key.
      // Removing a variable without its tails would break this.
      return *scope->variables_.find(filed->second);
    }
  }
  return nullptr;
}

// Matches tails only: with total and p.total in one scope, lookup of total gives the first and
// this gives the second.
LineageNode* Scope::lookup_dotted(std::string_view name) const {
  FiledKey filed_key(name, true);
  std::string_view key = filed_key.view();
  for (const Scope* scope = this; scope != nullptr; scope = scope->parent_) {
    if (scope->variable_suffixes_.empty()) continue;
    if (auto filed = scope->variable_suffixes_.find(std::string(key));
        filed != scope->variable_suffixes_.end()) {
      return *scope->variables_.find(filed->second);
    }
  }
  return nullptr;
}

// Neither parents nor dotted tails are tried, so this tells whether the scope itself defines the
// full name.
LineageNode* Scope::lookup_local(std::string_view name) const {
  LineageNode* const* node = variables_.find(FiledKey(name, true).view());
  return node == nullptr ? nullptr : *node;
}

void Scope::register_table(TableSource source) { file_table(std::move(source)); }

void Scope::register_table_also_as(TableSource source, std::string indirect_name) {
  // Copied before source is moved from below. The second entry counts as an indirect reference,
  // which keeps it out of direct_physical_tables.
  TableSource indirect = source;
  indirect.name = std::move(indirect_name);
  indirect.is_direct_reference = false;
  file_table(std::move(source));
  file_table(std::move(indirect));
}

void Scope::file_table(TableSource&& source) {
  FiledKey filed_key(source.name);
  std::string_view key = filed_key.view();
  if (TableSource* const* filed = tables_.find(key)) {
    TableSource& existing = **filed;
    // A source without columns must not wipe out the columns already known under its name. It only
    // updates the filed entry's fqn, kind flags and node type, and empty texts leave the old ones
    // in place.
    if (!existing.columns.empty() && source.columns.empty()) {
      if (!source.fqn.empty()) existing.fqn = std::move(source.fqn);
      existing.is_physical = source.is_physical;
      existing.is_cte = source.is_cte;
      existing.is_subquery = source.is_subquery;
      existing.is_direct_reference = source.is_direct_reference;
      if (!source.node_type.empty()) existing.node_type = std::move(source.node_type);
      // The flags and fqn may have changed, so the cached position lists and fqn map can no longer
      // be relied on.
      kinds_.stale = true;
      return;
    }
  }
  // A replaced source stays alive for whoever still holds it.
  TableSource& stored = table_storage_.emplace_back(std::move(source));
  // The key may have viewed the name just moved.
  FiledKey stored_key(stored.name);
  // A new key lands at the end, so the old size is its position: with three tables filed, the
  // fourth gets position 3.
  std::size_t before = tables_.size();
  // tables_ keeps a plain pointer, so table_storage_ must not move its elements when it grows.
  tables_.insert_or_assign(stored_key.view(), &stored);
  if (tables_.size() == before) {
    // An unchanged size means a key was replaced, possibly by another kind of source, and its old
    // position may sit in the wrong lists. The index is rebuilt at the next read.
    kinds_.stale = true;
  } else if (!kinds_.stale) {
    // A stale index is left alone, since its rebuild walks all tables, this one included.
    file_kind(before);
  }
}

TableSource* Scope::get_table(std::string_view name) const {
  FiledKey filed_key(name);
  std::string_view key = filed_key.view();
  for (const Scope* scope = this; scope != nullptr; scope = scope->parent_) {
    if (TableSource* const* source = scope->tables_.find(key)) return *source;
  }
  return nullptr;
}

TableSource* Scope::get_table_local(std::string_view name) const {
  TableSource* const* source = tables_.find(FiledKey(name).view());
  return source == nullptr ? nullptr : *source;
}

std::vector<LineageNode*> Scope::lookup_column(std::optional<std::string_view> table,
                                               std::string_view column) const {
  std::vector<LineageNode*> found;
  if (table.has_value() && !table->empty()) {
    // A qualified column is sought in the nearest table of that name and nowhere else: if that
    // table lacks it, the result is empty even when an outer table of the same name has it.
    if (TableSource* source = get_table(*table)) {
      if (LineageNode* node = source->get_column(column)) found.push_back(node);
    }
    return found;
  }
  FiledKey filed_column(column);
  std::string_view column_key = filed_column.view();
  for (const Scope* scope = this; scope != nullptr; scope = scope->parent_) {
    for (const auto& [key, source] : scope->tables_) {
      // A source that is a definition does not offer its columns to unqualified names.
      if (source->is_definition) continue;
      if (LineageNode* const* node = source->columns.find(column_key)) found.push_back(*node);
    }
    // The nearest scope with a match ends the search, but all its matches are returned: with id in
    // a and b here and in c outside, the caller gets the nodes of a and b and has to handle two.
    if (!found.empty()) break;
  }
  return found;
}

std::vector<TableSource*> Scope::all_tables() const {
  std::vector<TableSource*> sources;
  std::unordered_set<std::string> taken;
  for (const Scope* scope = this; scope != nullptr; scope = scope->parent_) {
    for (const auto& [key, source] : scope->tables_) {
      // Keys are taken nearest first, so an outer table whose name was already seen is left out.
      if (taken.insert(key).second) sources.push_back(source);
    }
  }
  return sources;
}

// Files one position into the lists its flags call for; a source that is both physical and derived
// goes into both. Rebuilding and filing a new table share this, so the lists follow one rule.
void Scope::file_kind(std::size_t position) const {
  const TableSource& source = *tables_.at_position(position).second;
  if (source.is_physical) {
    kinds_.physical.push_back(position);
    if (source.is_direct_reference) kinds_.direct_physical.push_back(position);
  }
  if (source.is_cte || source.is_subquery || source.is_tvf) kinds_.derived.push_back(position);
}

const Scope::KindIndex& Scope::kind_index() const {
  if (kinds_.stale) {
    // Drops the lists, the fqn map and the progress counters together, so the catch-up loops in
    // kind_index_by_fqn and view_positions start over with the new lists.
    kinds_ = KindIndex{};
    for (std::size_t position = 0; position < tables_.size(); ++position) file_kind(position);
  }
  return kinds_;
}

const Scope::KindIndex& Scope::kind_index_by_fqn() const {
  const KindIndex& index = kind_index();
  // Files only what was added since the last call: with five physical positions and three filed,
  // it handles the last two. The map holds each fqn as it was when filed, so a later change shows
  // only after a rebuild.
  for (; kinds_.physical_by_fqn_filed < index.physical.size(); ++kinds_.physical_by_fqn_filed) {
    std::size_t position = index.physical[kinds_.physical_by_fqn_filed];
    kinds_.physical_by_fqn[tables_.at_position(position).second->fqn].push_back(position);
  }
  return kinds_;
}

const std::vector<std::size_t>& Scope::view_positions(
    const metadata::MetadataProvider& metadata) const {
  const KindIndex& index = kind_index();
  // Asks the provider about each physical source once and remembers the views. The cache does not
  // record which provider answered, so the scopes of a chain need to share one; push hands
  // metadata_ on for that.
  for (; kinds_.physical_asked < index.physical.size(); ++kinds_.physical_asked) {
    std::size_t position = index.physical[kinds_.physical_asked];
    const TableSource& source = *tables_.at_position(position).second;
    auto [database, schema, table] = parse_fqn_parts(source.fqn.empty() ? source.name : source.fqn);
    std::optional<ObjectType> object_type;
    try {
      object_type = metadata.get_object_type(table, schema, database);
    } catch (const std::exception&) {
      // The loop still steps physical_asked, so a source whose lookup threw counts as no view and
      // is not asked about again until a rebuild.
      continue;
    }
    if (object_type == ObjectType::VIEW || object_type == ObjectType::MATERIALIZED_VIEW) {
      kinds_.views.push_back(position);
    }
  }
  return kinds_.views;
}

// Looks at the scopes nearer than owner, which must be this scope or one of its ancestors, as the
// walk has no null check. Any kind of table hides: a CTE named orders here hides a physical orders
// outside.
bool Scope::hides(const Scope* owner, std::string_view key) const {
  for (const Scope* scope = this; scope != owner; scope = scope->parent_) {
    if (scope->tables_.contains(key)) return true;
  }
  return false;
}

template <class Positions, class Visit>
void Scope::visit_visible(Positions positions_of, Visit visit) const {
  for (const Scope* scope = this; scope != nullptr; scope = scope->parent_) {
    // positions_of may return a reference into the cached index, so visit must not register tables
    // while this loop runs.
    for (std::size_t position : positions_of(*scope)) {
      const auto& [key, source] = scope->tables_.at_position(position);
      if (hides(scope, key)) continue;
      // A false from visit ends the whole walk, outer scopes included.
      if (!visit(source)) return;
    }
  }
}

template <class Positions>
std::vector<TableSource*> Scope::visible_at(Positions positions_of, std::size_t limit) const {
  std::vector<TableSource*> found;
  visit_visible(positions_of, [&](TableSource* source) {
    found.push_back(source);
    // The size is compared after the push: a limit of 2 stops at the second table, while 0 is
    // never met and gathers them all.
    return found.size() != limit;
  });
  return found;
}

std::vector<TableSource*> Scope::physical_tables() const {
  return visible_at([](const Scope& scope) -> const std::vector<std::size_t>& {
    return scope.kind_index().physical;
  });
}

std::vector<TableSource*> Scope::derived_tables() const {
  return visible_at([](const Scope& scope) -> const std::vector<std::size_t>& {
    return scope.kind_index().derived;
  });
}

bool Scope::has_physical_table() const {
  auto physical = [](const Scope& scope) -> const std::vector<std::size_t>& {
    return scope.kind_index().physical;
  };
  bool found = false;
  // The assignment yields true and the negation returns false, so the walk stops at the first
  // physical table.
  visit_visible(physical, [&found](TableSource*) { return !(found = true); });
  return found;
}

std::size_t Scope::physical_count() const {
  // Each scope's physical sources, less those a nearer scope hides: nearer scopes are the
  // small ones, so their names are walked rather than the outer scope's sources.
  std::size_t count = 0;
  // A set, so that a name filed in two nearer scopes is subtracted once.
  std::unordered_set<std::string_view> nearer_keys;
  for (const Scope* scope = this; scope != nullptr; scope = scope->parent_) {
    std::size_t hidden = 0;
    for (std::string_view key : nearer_keys) {
      if (TableSource* const* source = scope->tables_.find(key); source && (*source)->is_physical)
        ++hidden;
    }
    // With a CTE orders and a physical x here, and physical orders and customers outside, the
    // count is 1 + (2 - 1) = 2.
    count += scope->kind_index().physical.size() - hidden;
    // The outermost scope's names can hide nothing, so they are not gathered.
    if (scope->parent_ == nullptr) break;
    for (const auto& [key, source] : scope->tables_) nearer_keys.insert(key);
  }
  return count;
}

bool Scope::has_physical_fqn(std::string_view fqn) const {
  for (const Scope* scope = this; scope != nullptr; scope = scope->parent_) {
    const auto& by_fqn = scope->kind_index_by_fqn().physical_by_fqn;
    auto filed = by_fqn.find(fqn);
    if (filed == by_fqn.end()) continue;
    for (std::size_t position : filed->second) {
      // A hidden match does not settle the answer; another table of the same fqn, here or farther
      // out, may still be visible.
      if (!hides(scope, scope->tables_.at_position(position).first)) return true;
    }
  }
  return false;
}

std::vector<TableSource*> Scope::direct_physical_tables() const {
  return visible_at([](const Scope& scope) -> const std::vector<std::size_t>& {
    return scope.kind_index().direct_physical;
  });
}

std::vector<TableSource*> Scope::physical_views() const {
  if (metadata_ == nullptr) return {};
  return visible_at([this](const Scope& scope) -> const std::vector<std::size_t>& {
    // Each scope caches its own views, but the provider asked is that of the scope the call began
    // at.
    return scope.view_positions(*metadata_);
  });
}

std::string Scope::infer_table() const {
  auto physical_of = [](const Scope& scope) -> const std::vector<std::size_t>& {
    return scope.kind_index().physical;
  };
  // Asked for per column: the answer is found without gathering the sources.
  const TableSource* single = nullptr;
  bool several = false;
  visit_visible(physical_of, [&](TableSource* source) {
    // False at the first table, true at the second, which also stops the walk.
    several = single != nullptr;
    single = source;
    return !several;
  });
  if (single != nullptr && !several) return single->fqn;
  // Else the one fqn the nearest scope's own physical sources share, if they share one: a clause's
  // scope (UPDATE's SET) reads its statement's tables, not the script's created ones around it.
  for (const Scope* scope = this; scope != nullptr; scope = scope->parent_) {
    const std::string* shared_fqn = nullptr;
    for (const auto& [key, source] : scope->tables_) {
      // Sources that are also a CTE, subquery or table function are passed over here, though the
      // first step counted them when physical.
      if (!source->is_physical || source->is_cte || source->is_subquery || source->is_tvf) {
        continue;
      }
      if (shared_fqn == nullptr) {
        shared_fqn = &source->fqn;
      } else if (*shared_fqn != source->fqn) {
        // Two different fqns leave the table undecided, and outer scopes are not asked. An orders
        // and an alias o, both with fqn db.orders, do agree and give db.orders.
        return std::string();
      }
    }
    if (shared_fqn != nullptr) return *shared_fqn;
  }
  return std::string();
}

OrderedMap<ColumnMap> Scope::cte_sources() const {
  OrderedMap<ColumnMap> sources;
  for (const TableSource* source : derived_tables()) {
    // Keyed by the source's name as written, not by the folded key it is filed under.
    sources.insert_or_assign(source->name, source->columns);
  }
  return sources;
}

const std::set<std::string>& Scope::get_merge_columns(std::string_view left_tbl,
                                                      std::string_view right_tbl) const {
  // Static, so that the reference returned for no match stays valid after the call.
  static const std::set<std::string> kNone;
  // Most scopes file no merge at all: the keys are built only once one does.
  std::optional<std::pair<MergeKey, MergeKey>> keys;
  for (const Scope* scope = this; scope != nullptr; scope = scope->parent_) {
    if (scope->join_merge_.empty()) continue;
    if (!keys) {
      // Copied into strings because the temporary FiledKey, and any view into it, ends with this
      // statement.
      std::string left(FiledKey(left_tbl).view());
      std::string right(FiledKey(right_tbl).view());
      keys.emplace(MergeKey{left, right}, MergeKey{right, left});
    }
    for (const MergeKey* pair : {&keys->first, &keys->second}) {
      auto found = scope->join_merge_.find(*pair);
      // The pair matches in either order, and an empty set does not end the search, so an outer
      // scope may still answer.
      if (found != scope->join_merge_.end() && !found->second.empty()) return found->second;
    }
  }
  return kNone;
}

void Scope::add_join_side(std::string_view column, LineageNode* side) {
  std::vector<LineageNode*>& sides = join_sides_[std::string(FiledKey(column).view())];
  // Keeps each node once, in the order first added, so that a repeated join does not double a
  // column's sources.
  if (std::find(sides.begin(), sides.end(), side) == sides.end()) sides.push_back(side);
}

// Goes outwards only past scopes without tables, so a clause's scope finds the join sides of its
// statement. Null means that no scope on the way filed the column.
const std::vector<LineageNode*>* Scope::join_sides(std::string_view column) const {
  for (const Scope* scope = this; scope != nullptr; scope = scope->parent_) {
    if (!scope->join_sides_.empty()) {
      auto found = scope->join_sides_.find(FiledKey(column).view());
      if (found != scope->join_sides_.end()) return &found->second;
    }
    // An enclosing query's joins are no columns of a query with sources of its own.
    if (!scope->tables_.empty()) return nullptr;
  }
  return nullptr;
}

std::unique_ptr<Scope> Scope::push(const VariablePairs& extra_vars) {
  // The child keeps a plain pointer to this scope, which must therefore outlive it. Tables and
  // variables are reached through that pointer; named windows are not.
  auto child = std::make_unique<Scope>(this, metadata_, result_table_);
  child->cte_column_aliases_ = cte_column_aliases_;
  for (const auto& [name, node] : extra_vars) child->define_variable(name, node);
  return child;
}

const Scope& Scope::root() const {
  const Scope* scope = this;
  while (scope->parent_ != nullptr) scope = scope->parent_;
  return *scope;
}

Scope& Scope::root() {
  Scope* scope = this;
  while (scope->parent_ != nullptr) scope = scope->parent_;
  return *scope;
}

int Scope::depth() const {
  // Counts the links to the root, whose own depth is 0.
  int links = 0;
  for (const Scope* scope = parent_; scope != nullptr; scope = scope->parent_) ++links;
  return links;
}

namespace {

template <class Map>
std::string key_list(const Map& map) {
  std::string out = "[";
  bool first = true;
  for (const auto& [key, value] : map) {
    if (!first) out += ", ";
    first = false;
    out += py_repr_string(key);
  }
  return out + "]";
}

}  // namespace

// Writes this scope alone, neither its parents nor its children; indent adds two spaces a level,
// and an empty map gets no line. A root with variable x starts with Scope(depth=0), followed by a
// line for its variables.
std::string Scope::dump_tree(int indent) const {
  std::string prefix;
  for (int i = 0; i < indent; ++i) prefix += "  ";
  std::string out = prefix + "Scope(depth=" + std::to_string(depth()) + ")";
  if (!variables_.empty()) out += "\n" + prefix + "  variables: " + key_list(variables_);
  if (!tables_.empty()) out += "\n" + prefix + "  tables: " + key_list(tables_);
  return out;
}

std::string Scope::to_string() const {
  // The counts are of this scope's own entries; a variable's dotted tails are not included.
  return "Scope(vars=" + std::to_string(variables_.size()) +
         ", tables=" + std::to_string(tables_.size()) + ", depth=" + std::to_string(depth()) + ")";
}

}  // namespace ostrel::lineage::resolver

/*
 * Goes through a script's statements in order and builds a catalogue of the tables they declare. A
 * CREATE TABLE or ALTER TABLE is reduced to a folded text key, and an index from key to position
 * finds that table's entry in one growing vector, so later statements edit what earlier ones left.
 * When shapes are wanted, the entry's columns are copied after each statement that reports a key.
 * The finishing methods move the collected tables out, so they must come last.
 */
#include "ostrel/lineage/metadata/ddl_extractor.hpp"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "sqlkit/api/sqlkit.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::metadata {
namespace {

namespace exp = sqlkit::exp;
namespace key = sqlkit::key;
using lineage::CaseFolding;
using lineage::ColumnMeta;
using lineage::TableMeta;
using sqlkit::Expr;

std::string upper_ascii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// apply_case_folding, with ASCII names (nearly all of them) spared the Unicode case mapping.
std::string fold(std::string_view name, CaseFolding folding) {
  if (folding == CaseFolding::SENSITIVE) return std::string(name);
  std::string out(name);
  for (char& c : out) {
    // One byte outside ASCII hands the whole original name, not the half-folded copy, to the full
    // mapping.
    if (static_cast<unsigned char>(c) >= 0x80) return lineage::apply_case_folding(name, folding);
    if (folding == CaseFolding::UPPER) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    } else if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return out;
}

// Empty parts leave no stray dots: ("", "s", "parent") gives "s.parent".
std::string dotted_path(const Expr* table) {
  auto [database, schema, name] = tbl_name_parts(table);
  std::string path;
  for (const std::string* part : {&database, &schema, &name}) {
    if (part->empty()) continue;
    if (!path.empty()) path += '.';
    path += *part;
  }
  return path;
}

// "table.column" of a REFERENCES clause; `columns` is empty when it names none.
std::optional<std::string> reference_target(const Expr* reference) {
  const Expr* target = reference->this_();
  if (target == nullptr) return std::nullopt;
  std::span<Expr* const> columns;
  const Expr* table = nullptr;
  // The column list sits in one of two places: inside a Schema node wrapped round the table, or on
  // the reference itself beside a bare table.
  if (target->is(exp::Schema)) {
    table = target->this_();
    columns = target->expressions();
  } else if (target->is(exp::Table)) {
    table = target;
    columns = reference->expressions();
  }
  if (table == nullptr || !table->is(exp::Table)) return std::nullopt;
  std::string path = dotted_path(table);
  // The first listed column ends the path: s.parent(id) gives "s.parent.id", while parent alone
  // stays "parent".
  if (!columns.empty() && columns.front() != nullptr) {
    path += '.';
    path += columns.front()->name();
  }
  return path;
}

// The column a key list or an ALTER action names: an identifier, a column or an ordered column.
std::string_view named_column(const Expr* node) {
  // A sort direction wraps the column in an Ordered node, so that layer comes off before the name
  // is read.
  if (node != nullptr && node->is(exp::Ordered)) node = node->this_();
  return node == nullptr ? std::string_view() : node->name();
}

// Holds the state of one pass over a script. Entries are added or replaced but not erased while
// statements are handled, so a position stored in index_ keeps pointing at the same table.
class Extraction {
 public:
  explicit Extraction(CaseFolding folding) : folding_(folding) {}

  // Shapes are kept only when asked for: the plain registry needs none.
  void keep_shapes() { keep_shapes_ = true; }

  // Handles the statement at `position` of the script.
  void handle(const Expr* statement, std::size_t position) {
    std::optional<std::string> changed;
    if (statement->is(exp::Create)) {
      changed = handle_create(statement);
    } else if (statement->is(exp::Alter)) {
      changed = handle_alter(statement);
    }
    if (!keep_shapes_ || !changed) return;
    // An ALTER can report a key that has no entry, as when it drops a column of a table the script
    // has not declared; no shape is taken then.
    auto found = index_.find(*changed);
    if (found != index_.end()) record_shape(found->second, position);
  }

  ScriptTables finish_with_shapes() && {
    std::vector<std::vector<TableShape>> shapes = std::move(shapes_);
    // Must run before finish() moves tables_ away, since the size is read here. It gives each
    // table a list, if need be an empty one.
    shapes.resize(tables_.size());
    return {.registry = std::move(*this).finish(), .shapes = std::move(shapes)};
  }

  // The key of the table it changed, if any.
  std::optional<std::string> handle_create(const Expr* create) {
    const Expr* query = create->expression();
    // With a query as its body the statement declares no typed columns, so nothing is recorded.
    if (query != nullptr && query->is({exp::Select, exp::Union, exp::Except, exp::Intersect})) {
      return std::nullopt;
    }
    if (upper_ascii(create->text(key::kind)).find("TABLE") == std::string::npos) {
      return std::nullopt;
    }
    // A column list shows as a Schema node around the table. Without one the statement is passed
    // over, and any earlier entry of that name stays as it was.
    const Expr* schema = create->this_();
    if (schema == nullptr || !schema->is(exp::Schema)) return std::nullopt;
    const Expr* table = schema->this_();
    if (table == nullptr || !table->is(exp::Table)) return std::nullopt;

    TableMeta meta = named_table(table);
    meta.columns.reserve(schema->expressions().size());
    meta.object_type =
        is_temporary(create) ? lineage::ObjectType::TEMP_TABLE : lineage::ObjectType::TABLE;
    for (const Expr* entry : schema->expressions()) {
      if (entry != nullptr && entry->is(exp::ColumnDef)) {
        meta.columns.push_back(extract_col_def(entry));
      }
    }
    // Hive's PARTITIONED BY (dt STRING) declares columns after the list.
    if (const Expr* properties = create->arg(key::properties).node()) {
      for (const Expr* property : properties->expressions()) {
        const Expr* keys = property != nullptr && property->is(exp::PartitionedByProperty)
                               ? property->this_()
                               : nullptr;
        if (keys == nullptr || !keys->is(exp::Schema)) continue;
        // These columns are appended before the key pass below, so a table-level key can name them
        // too.
        for (const Expr* entry : keys->expressions()) {
          if (entry != nullptr && entry->is(exp::ColumnDef)) {
            meta.columns.push_back(extract_col_def(entry));
          }
        }
      }
    }
    // A table-level key marks its columns as a column-level one would.
    for (const Expr* entry : schema->expressions()) {
      if (entry == nullptr || !entry->is(exp::PrimaryKey)) continue;
      for (const Expr* part : entry->expressions()) {
        for (ColumnMeta& column : meta.columns) {
          // Matching follows the folding: under LOWER, PRIMARY KEY (ID) marks a column written id.
          // The scan goes on after a match, so columns equal under the folding are all marked.
          if (!same_name(column.name, named_column(part))) continue;
          column.is_primary_key = true;
          column.is_nullable = false;
        }
      }
    }
    std::string table_key = key_of(table);
    put(table_key, std::move(meta));
    return table_key;
  }

  std::optional<std::string> handle_alter(const Expr* alter) {
    if (upper_ascii(alter->text(key::kind)) != "TABLE") return std::nullopt;
    const Expr* table = alter->this_();
    if (table == nullptr || !table->is(exp::Table)) return std::nullopt;
    std::string table_key = key_of(table);
    // Actions apply in the order written, so a later one sees the columns as the earlier ones left
    // them.
    for (const Expr* action : alter->arg(key::actions).list()) {
      if (action == nullptr) continue;
      if (action->is(exp::ColumnDef)) {
        // Adding a column is the one action that creates a missing entry; dropping and renaming
        // leave an undeclared table undeclared.
        entry_for(table_key, table).columns.push_back(extract_col_def(action));
      } else if (action->is(exp::Drop)) {
        drop_column(table_key, action);
      } else if (action->is(exp::RenameColumn)) {
        rename_column(table_key, action);
      }
    }
    // Reported even if no action touched a column; a known table then gets a shape equal to its
    // last one.
    return table_key;
  }

  lineage::MetadataRegistry finish() && {
    return lineage::MetadataRegistry(std::move(tables_), folding_);
  }

 private:
  // The registry holds the script's final columns, so a dropped column leaves it.
  void drop_column(const std::string& table_key, const Expr* drop) {
    // Dropping something else, such as a constraint, must not remove a column that happens to
    // share its name.
    if (upper_ascii(drop->text(key::kind)) != "COLUMN") return;
    TableMeta* meta = find(table_key);
    if (meta == nullptr) return;
    const std::string_view name = named_column(drop->this_());
    std::erase_if(meta->columns,
                  [&](const ColumnMeta& column) { return same_name(column.name, name); });
  }

  // Changes the name in place, so the column keeps its position, type and key flags.
  void rename_column(const std::string& table_key, const Expr* rename) {
    TableMeta* meta = find(table_key);
    if (meta == nullptr) return;
    const std::string_view from = named_column(rename->this_());
    const std::string_view to = named_column(rename->arg(key::to).node());
    // Without a new name the rename is ignored, so no column ends up nameless.
    if (to.empty()) return;
    for (ColumnMeta& column : meta->columns) {
      if (same_name(column.name, from)) column.name = std::string(to);
    }
  }

  // One statement's changes make one shape, whatever number of actions it has.
  void record_shape(std::size_t table, std::size_t position) {
    // The outer list grows on demand: a first shape for table 2 makes three lists.
    if (shapes_.size() <= table) shapes_.resize(table + 1);
    const TableMeta& meta = tables_[table];
    // The columns are copied, so later statements that edit the entry cannot alter a shape already
    // taken.
    TableShape shape{.since = position,
                     .object_type = meta.object_type,
                     .columns = std::make_shared<const std::vector<ColumnMeta>>(meta.columns)};
    std::vector<TableShape>& taken = shapes_[table];
    // A position recorded twice replaces its shape, so with positions handed over in script order
    // they strictly rise within a table.
    if (!taken.empty() && taken.back().since == position) {
      taken.back() = std::move(shape);
    } else {
      taken.push_back(std::move(shape));
    }
  }

  static bool is_temporary(const Expr* create) {
    const Expr* properties = create->arg(key::properties).node();
    if (properties == nullptr) return false;
    return std::any_of(properties->expressions().begin(), properties->expressions().end(),
                       [](const Expr* p) { return p != nullptr && p->is(exp::TemporaryProperty); });
  }

  static TableMeta named_table(const Expr* table) {
    TableMeta meta;
    std::tie(meta.database, meta.schema_name, meta.table) = tbl_name_parts(table);
    return meta;
  }

  // Equal under the folding; ASCII names compare in place, with no folded copies.
  bool same_name(std::string_view a, std::string_view b) const {
    if (folding_ == CaseFolding::SENSITIVE) return a == b;
    // Differing lengths don't settle it: Unicode case mapping can change a name's byte length, so
    // both are folded in full.
    if (a.size() != b.size()) return fold(a, folding_) == fold(b, folding_);
    for (std::size_t i = 0; i < a.size(); ++i) {
      const auto x = static_cast<unsigned char>(a[i]);
      const auto y = static_cast<unsigned char>(b[i]);
      if (x >= 0x80 || y >= 0x80) return fold(a, folding_) == fold(b, folding_);
      // Lower case serves for UPPER as well, because two ASCII names equal under one mapping are
      // equal under the other.
      if (x != y && ascii_lower(x) != ascii_lower(y)) return false;
    }
    return true;
  }

  static unsigned char ascii_lower(unsigned char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
  }

  // The separator keeps parts apart: s.t gives an empty part, "s" and "t", while a single quoted
  // name "s.t" gives two empty parts and "s.t", so the keys differ.
  std::string key_of(const Expr* table) const {
    auto [database, schema, name] = tbl_name_parts(table);
    std::string out = fold(database, folding_);
    out += '\x1f';
    out += fold(schema, folding_);
    out += '\x1f';
    out += fold(name, folding_);
    return out;
  }

  // The pointer goes into tables_ and holds until the vector next grows.
  TableMeta* find(const std::string& table_key) {
    auto found = index_.find(table_key);
    return found == index_.end() ? nullptr : &tables_[found->second];
  }

  TableMeta& entry_for(const std::string& table_key, const Expr* table) {
    if (TableMeta* meta = find(table_key)) return *meta;
    // The size is read before the append, so it is the position the new entry will take.
    index_.emplace(table_key, tables_.size());
    return tables_.emplace_back(named_table(table));
  }

  // A redefinition replaces the entry whole but keeps its place in the order.
  void put(const std::string& table_key, TableMeta meta) {
    if (TableMeta* existing = find(table_key)) {
      *existing = std::move(meta);
      return;
    }
    index_.emplace(table_key, tables_.size());
    tables_.push_back(std::move(meta));
  }

  CaseFolding folding_;
  bool keep_shapes_ = false;
  std::vector<TableMeta> tables_;
  // Indexed like tables_, but may be shorter until finish_with_shapes() evens it out.
  std::vector<std::vector<TableShape>> shapes_;
  // From key_of() text to a position in tables_; a position survives the vector's growth where a
  // pointer would not.
  std::unordered_map<std::string, std::size_t> index_;
};

}  // namespace

// Parts are gathered outermost first, so their count tells which are absent: c.s.t fills all
// three, s.t leaves the database empty, t leaves both empty. The catalog is read only beside a db,
// so two parts mean schema and table.
std::tuple<std::string, std::string, std::string> tbl_name_parts(const Expr* table) {
  std::vector<std::string> parts;
  if (const Expr* db = table->arg(key::db).node()) {
    if (const Expr* catalog = table->arg(key::catalog).node()) {
      parts.emplace_back(catalog->name());
    }
    parts.emplace_back(db->name());
  }
  parts.emplace_back(table->name());
  if (parts.size() == 1) return {"", "", parts[0]};
  if (parts.size() == 2) return {"", parts[0], parts[1]};
  return {parts[0], parts[1], parts[2]};
}

ColumnMeta extract_col_def(const Expr* column_def) {
  ColumnMeta column;
  column.name = std::string(column_def->name());
  // Looked up once: every column's type renders in the neutral dialect.
  static const sqlkit::Dialect& neutral = sqlkit::Dialect::get_or_raise("");
  if (const Expr* type = column_def->arg(key::kind).node()) {
    column.data_type = sqlkit::generate(type, neutral);
  }
  // Constraints apply in written order, so where two set the same flag the later one wins.
  for (const Expr* constraint : column_def->arg(key::constraints).list()) {
    const Expr* kind = constraint == nullptr ? nullptr : constraint->arg(key::kind).node();
    if (kind == nullptr) continue;
    if (kind->is(exp::PrimaryKeyColumnConstraint)) {
      column.is_primary_key = true;
      column.is_nullable = false;
    } else if (kind->is(exp::NotNullColumnConstraint)) {
      // One node kind stands for both NOT NULL and an explicit NULL; allow_null marks the latter,
      // so "note TEXT NULL" stays nullable.
      column.is_nullable = kind->arg(key::allow_null).truthy();
    } else if (kind->is(exp::Reference)) {
      column.is_foreign_key = true;
      // If the target can't be read, the column still counts as a foreign key, just without a
      // path.
      if (auto target = reference_target(kind)) column.references = std::move(*target);
    }
  }
  return column;
}

lineage::MetadataRegistry DdlExtractor::extract(const lineage::parser::NormalizedAST& ast) const {
  Extraction extraction(case_folding_);
  for (std::size_t position = 0; position < ast.statements.size(); ++position) {
    if (const Expr* statement = ast.statements[position]) extraction.handle(statement, position);
  }
  return std::move(extraction).finish();
}

ScriptTables DdlExtractor::extract_shapes(const lineage::parser::NormalizedAST& ast) const {
  Extraction extraction(case_folding_);
  // Must precede the first handle() call, or the shapes of earlier statements would be lost.
  extraction.keep_shapes();
  for (std::size_t position = 0; position < ast.statements.size(); ++position) {
    // Null statements are skipped but still counted, so a shape's `since` indexes ast.statements
    // directly.
    if (const Expr* statement = ast.statements[position]) extraction.handle(statement, position);
  }
  return std::move(extraction).finish_with_shapes();
}

}  // namespace ostrel::lineage::metadata

#pragma once
// CREATE, DROP, ALTER, COPY and COMMENT into lineage: the catalogue objects a script defines and
// the columns that feed them.
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_set>
#include <vector>

#include "ostrel/lineage/resolver/visitors/delegating_visitor.hpp"

namespace ostrel::lineage::resolver {

// Where a table reference lives; a missing part is "".
struct TableParts {
  std::string database{};
  std::string schema_name{};
  std::string table_name{};

  friend bool operator==(const TableParts&, const TableParts&) = default;
};

class DdlVisitor : public DelegatingVisitor {
 public:
  using DelegatingVisitor::DelegatingVisitor;
  friend class DelegatingVisitor;

  // ---- CREATE and DROP
  // Routes a CREATE to the handler of its kind; kinds without one are ignored.
  void visit_create(const sqlkit::Expr& stmt, Scope& scope) override;
  // DROP INDEX takes the index off its columns; every other DROP leaves the graph as it is.
  void visit_drop(const sqlkit::Expr& stmt, Scope& scope) override;
  void visit_create_table(const sqlkit::Expr& stmt, Scope& scope);
  void visit_create_view(const sqlkit::Expr& stmt, Scope& scope);
  void visit_create_index(const sqlkit::Expr& stmt, Scope& scope);
  void visit_create_schema(const sqlkit::Expr& stmt, Scope& scope);
  void visit_create_trigger(const sqlkit::Expr& stmt, Scope& scope);
  // A user-defined type is metadata, not a data object; the driver has read its structure.
  void visit_create_type(const sqlkit::Expr&, Scope&) {}

  // The query of a CREATE ... AS into an intermediate "__<fqn>_src__", whose columns feed the
  // created object's columns of the same lower-cased names.
  void resolve_ctas(const std::string& tbl_fqn, const sqlkit::Expr* select_expr, Scope& scope,
                    const sqlkit::Expr* stmt = nullptr);
  // Flags the table's distribution and partition key columns named by the statement's
  // properties, case-insensitively.
  void mark_key_columns(const std::string& tbl_fqn, const sqlkit::Expr& stmt);
  // A FOREIGN KEY of `tbl_fqn`: flags its columns, makes placeholders of what it references
  // and records one relation per column pair.
  void apply_foreign_key(const std::string& tbl_fqn, const sqlkit::Expr& col_def,
                         const std::string& constraint_name = "");
  // The NEW and OLD columns a trigger body mentions, fed from the trigger table's columns.
  void rewrite_trigger_new_old(const sqlkit::Expr& body, const std::string& trigger_name,
                               const std::string& source_table);

  // ---- views the catalogue defines
  // Registers each physical table of the scope that the catalogue knows as a view as a source
  // with the columns of its resolved definition.
  void expand_view_references(Scope& scope);
  std::vector<LineageNode*> resolve_view_ddl(const std::string& view_fqn,
                                             const std::string& view_ddl, Scope& scope);
  // The SELECT branches of a set operation, left to right; nested set operations flattened.
  static std::vector<const sqlkit::Expr*> select_branches(const sqlkit::Expr& union_expr);

  // ---- naming shared by CREATE and ALTER
  // Catalog, database (or the run's default database) and name joined by ".", as written.
  std::string table_node_fqn(const sqlkit::Expr& tbl) const;
  // The type as the parser recorded it ("INT", "VARCHAR(255)", a user-defined type's name).
  static std::string data_type_str(const sqlkit::Expr& kind);
  // A one-part qualifier is always the schema; the default database fills an unqualified name.
  TableParts extract_table_parts(const sqlkit::Expr& tbl) const;
  // (database, schema, table) of a dotted name, a "source::" prefix dropped.
  static std::tuple<std::string, std::string, std::string> parse_fqn(std::string_view fqn);

  // Views whose definitions this visitor is resolving, by fqn.
  std::set<std::string> resolving_views{};

  // ---- ALTER: the driver and its action handlers
  void visit_alter(const sqlkit::Expr& stmt, Scope& scope) override;
  // Adds a column of `tbl_fqn` with the lineage of its generating expression, if any.
  LineageNode& add_column_with_computed(const std::string& tbl_fqn, const sqlkit::Expr& col_def);
  void apply_table_option(const std::string& table_fqn, const sqlkit::Expr& prop);

  // ---- COPY and LOAD DATA
  void visit_copy(const sqlkit::Expr& stmt, Scope& scope) override;
  // The columns of `src_fqn` for a table created as a copy of its structure: no lineage.
  void copy_table_structure(const std::string& tgt_fqn, const LineageNode& tgt_node,
                            const std::string& src_fqn, Scope& scope);

  // ---- SET SEARCH_PATH, unparsed commands, COMMENT ON
  // Commands the parser keeps unparsed that carry no lineage and deserve no warning.
  static const std::set<std::string, std::less<>>& KNOWN_PG_COMMANDS();
  void visit_command(const sqlkit::Expr& stmt, Scope& scope) override;
  void visit_comment(const sqlkit::Expr&, Scope&) override {}
  void visit_set(const sqlkit::Expr& stmt, Scope& scope) override;

 private:
  // ---- CREATE TABLE
  // What the phases of one CREATE TABLE share.
  struct CreateTableWork {
    const sqlkit::Expr& stmt;
    Scope& scope;
    std::vector<const sqlkit::Expr*> column_defs{};
    const sqlkit::Expr* table_ref = nullptr;
    std::string tbl_fqn{};
    std::string tbl_name{};
    const sqlkit::Expr* props = nullptr;  // a Properties node or null
    std::string partition_of_parent{};
    std::string partition_bound{};
    bool temporary = false;
    TableParts tbl_parts{};
    LineageNode* tbl_node = nullptr;
    std::vector<std::string> partition_cols_to_mark{};
    std::vector<std::string> inherits_parents{};
  };
  // The properties of `props`, or none when it is not a Properties node.
  static std::vector<const sqlkit::Expr*> property_list(const sqlkit::Expr* props);

  bool create_table_target(CreateTableWork& work);
  void scan_partition_of(CreateTableWork& work);
  void test_temporary(CreateTableWork& work);
  void warn_conflicting_definition(const CreateTableWork& work);
  void add_table_node(CreateTableWork& work);
  void copy_partition_parent(CreateTableWork& work);
  void apply_table_options(CreateTableWork& work);
  void copy_like_by_fqn(CreateTableWork& work);
  void add_column_definitions(CreateTableWork& work);
  void mark_partition_keys_and_inherit(CreateTableWork& work);
  void apply_table_constraints(CreateTableWork& work);
  void copy_like_by_name(CreateTableWork& work);
  void resolve_create_query(CreateTableWork& work);
  void register_created_table(CreateTableWork& work);

  // How much of a column a copy into the new table takes.
  enum class ColumnCopy {
    PARENT,         // PARTITION OF, INHERITS: fields and metadata, not the partition key
    STRUCTURE,      // LIKE of a known table: fields, no metadata
    WITH_METADATA,  // LIKE by name: fields with the key flags, all metadata
  };
  void copy_into_created_table(const CreateTableWork& work, const LineageNode& from,
                               ColumnCopy copy);
  // A column-level REFERENCES: placeholders for its target, the column's foreign-key facts and
  // the relation.
  void apply_column_reference(const CreateTableWork& work, const std::string& col_fqn,
                              const sqlkit::Expr& reference, std::optional<bool>& is_foreign_key,
                              Json& metadata);
  void apply_unnamed_foreign_key(CreateTableWork& work, const sqlkit::Expr& foreign_key);
  // FIELD nodes of a column whose type is a composite (or a collection of one).
  void add_composite_fields(const CreateTableWork& work, const std::string& col_fqn,
                            const std::string& type_text);
  // Appends the relation unless one with its id is held already.
  void record_relation(Relation relation);
  // A comment's text without one pair of enclosing quotes; nothing inside is unescaped.
  static std::string strip_enclosing_quotes(const std::string& text);
  // Records an index name in the column's "indices": a name once, the unnamed index ("") only
  // into an empty list.
  static void record_index_name(LineageNode& column, const std::string& index_name);

  // The query's outputs as the object's columns; returns this query's ones in output order.
  // Output i takes entry i of `position_names`, the rest their own lower-cased names.
  std::vector<LineageNode*> resolve_query_columns(const std::string& tbl_fqn,
                                                  const sqlkit::Expr* select_expr, Scope& scope,
                                                  const sqlkit::Expr* stmt,
                                                  const std::vector<std::string>& position_names);
  void rename_view_columns(const std::string& view_fqn, const std::vector<LineageNode*>& outputs,
                           const std::vector<std::string>& column_list);
  // The names of a CREATE TABLE's column list written without types; none otherwise.
  static std::vector<std::string> positional_column_names(const sqlkit::Expr* stmt);

  // Ids of the graph's relations, read up to `relation_ids_seen_` entries of its list.
  std::unordered_set<std::string> relation_ids_{};
  std::size_t relation_ids_seen_ = 0;

  // The table's COLUMN nodes, "*" included, in graph order.
  std::vector<LineageNode*> table_column_nodes(std::string_view table_fqn) const;
  // The named table's columns other than "*", in graph order.
  std::vector<LineageNode*> table_columns(const std::string& table_fqn) const;

  // ---- ALTER
  // The statement an ALTER action belongs to, and its target as the actions so far left it.
  struct AlterTarget {
    const sqlkit::Expr& stmt;
    std::string old_table;
    NodeType node_type = NodeType::TABLE;
  };
  void alter_modify_column(const sqlkit::Expr& action, const AlterTarget& target);
  void alter_column(const sqlkit::Expr& action, const AlterTarget& target);
  void alter_drop_column(const sqlkit::Expr& action, const AlterTarget& target);
  void alter_add_constraint(const sqlkit::Expr& action, const AlterTarget& target);
  void alter_add_index(const sqlkit::Expr& index, const AlterTarget& target);
  void alter_drop_index(const sqlkit::Expr& action, const AlterTarget& target);
  void alter_drop_foreign_key(const sqlkit::Expr& action, const AlterTarget& target);
  void alter_partition_by(const sqlkit::Expr& action, const AlterTarget& target);
  void alter_rename_column(const sqlkit::Expr& action, const AlterTarget& target);
  void alter_set_schema(const sqlkit::Expr& action, const AlterTarget& target);
  // Partitions and inheritance: membership and history in table metadata, and columns copied
  // from the parent so that later statements find them on the table itself.
  void attach_partition(const sqlkit::Expr& action, const AlterTarget& target);
  void merge_partitions(const sqlkit::Expr& action, const AlterTarget& target);
  void split_partition(const sqlkit::Expr& action, const AlterTarget& target);
  void no_inherit(const sqlkit::Expr& action, const AlterTarget& target);
  void detach_partition(const sqlkit::Expr& action, const AlterTarget& target);
  void validate_constraint(const sqlkit::Expr& action, const AlterTarget& target);
  void rename_constraint(const sqlkit::Expr& action, const AlterTarget& target);
  std::string operand_fqn(const sqlkit::Expr* operand) const;
  LineageNode& partition_node(const std::string& fqn, const Json& metadata);
  void copy_column(const LineageNode& source, const std::string& receiving_fqn,
                   bool unless_present);
  // The rename forms that reach no earlier handler; may move the target to its new name.
  void alter_rename(const sqlkit::Expr& action, AlterTarget& target);
  void rename_event(const std::string& new_name, const AlterTarget& target);
  void rename_table(const sqlkit::Expr& action, const std::string& new_table, AlterTarget& target);
  // Hands the edges leaving `from` (its RENAME edges aside) to `to`, each with its texts,
  // positions and metadata; the old edges leave the graph but keep their keys.
  void move_outgoing_edges(const LineageNode& from, const LineageNode& to);
  // The expression a computed column's constraint computes it by, without its parentheses; null
  // for any other constraint. GENERATED ALWAYS AS (expr) without STORED or VIRTUAL is one too.
  static const sqlkit::Expr* computed_expression(const sqlkit::Expr& constraint_kind);
  // The table a REFERENCES clause names, qualified as the script writes it (schema.table
  // included), and the placeholder made for it when the script never declared it.
  std::string referenced_table_fqn(const sqlkit::Expr& table) const;
  void add_referenced_table_stub(const std::string& table_fqn);
  LineageNode& column_of(const std::string& table_fqn, std::string_view name);

  void load_data(const sqlkit::Expr& stmt, Scope& scope);
  void copy_table(const sqlkit::Expr& stmt, const sqlkit::Expr& table,
                  const std::vector<const sqlkit::Expr*>& columns);
  void copy_query(const sqlkit::Expr& stmt, const sqlkit::Expr& query, Scope& scope);
};

}  // namespace ostrel::lineage::resolver

// Collection of the tree's objects from the graph and the side data, and their placement under
// servers, databases and schemas.
#include <memory>
#include <optional>

#include "ostrel/lineage/metadata/hierarchy.hpp"
#include "ostrel/lineage/resolver/core/ordered_map.hpp"
#include "ostrel/lineage/resolver/run/metadata_tree_builder/metadata_tree_builder.hpp"
#include "ostrel/util/errors.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::resolver {

namespace {

// The name shown for a level whose real name is unknown. The level's fqn stays empty, except for a
// server, which uses this text there too.
constexpr const char* kDefault = "(default)";
// Stands for an empty name in lookup keys only and is not shown in the tree.
constexpr const char* kDefaultKey = "__default__";

// The node types that become objects of the tree. Columns, parameters and the like are attached
// below them later, and CTEs and subqueries get no object of their own.
bool is_container_type(NodeType type) {
  switch (type) {
    case NodeType::TABLE:
    case NodeType::VIEW:
    case NodeType::MATERIALIZED_VIEW:
    case NodeType::TEMP_TABLE:
    case NodeType::FUNCTION:
    case NodeType::PROCEDURE:
    case NodeType::EVENT:
    case NodeType::TRIGGER:
    case NodeType::RECORD:
    case NodeType::SEQUENCE:
      return true;
    default:
      return false;
  }
}

// OLD or NEW in any case: a trigger's pseudo table.
bool is_record_name(std::string_view name) {
  std::string upper = text::upper(name);
  return upper == "OLD" || upper == "NEW";
}

// Only a boolean true counts; a missing key, a number or the text "true" gives false.
bool is_true(const Json& metadata, const char* key) {
  auto found = metadata.find(key);
  return found != metadata.end() && found->is_boolean() && found->get<bool>();
}

// A missing or null field gives the fallback, but a value of another type throws, so malformed
// definitions stop the build instead of being read as empty.
std::string text_field(const Json& record, const char* key, std::string fallback) {
  auto found = record.find(key);
  if (found == record.end() || found->is_null()) return fallback;
  if (!found->is_string()) throw WrongType(std::string("expected text under '") + key + "'");
  return found->get<std::string>();
}

// Definitions by name, in order of first appearance; a later one of a name replaces the value.
OrderedMap<Json> definitions_by_name(const Json* list) {
  OrderedMap<Json> by_name;
  // No list at all is normal and gives an empty map; a value of the wrong shape is an error.
  if (list == nullptr || list->is_null()) return by_name;
  if (!list->is_array()) throw WrongType("definitions are not a list");
  for (const Json& definition : *list) {
    if (!definition.is_object()) throw WrongType("definition is not a record");
    // A definition without a name is filed under the empty name, so several of them collapse into
    // the last one.
    by_name.insert_or_assign(text_field(definition, "name", ""), definition);
  }
  return by_name;
}

// A SERVER, DATABASE or SCHEMA level while the tree is assembled: its sub-levels are held by
// pointer, as objects keep being added to them after they are placed.
struct Level {
  MetadataTreeNode node;
  std::vector<std::unique_ptr<Level>> levels;
};

using Levels = std::vector<std::unique_ptr<Level>>;

// The reference stays valid when the vector grows, because each Level lives in its own heap
// allocation. The pointers kept in db_map_ and schema_map_ depend on that.
Level& add_level(Levels& levels, MetadataTreeNode node) {
  levels.push_back(std::make_unique<Level>(Level{std::move(node), {}}));
  return *levels.back();
}

// Moves the nodes out of the level and everything below it, so it can run only once per level.
// Objects placed directly come first and sub-levels after them, until sort_tree orders the result.
MetadataTreeNode finish_level(Level& level) {
  MetadataTreeNode node = std::move(level.node);
  for (auto& child : level.levels) node.children.push_back(finish_level(*child));
  return node;
}

// An object waiting to be placed. Collecting is kept apart from placing because the child index
// needs the keys of the objects before the first one is placed.
struct Container {
  // Empty when the database is unknown; the object then goes to the default level. The schema name
  // works the same way.
  std::string db_name;
  std::string schema_name;
  std::string obj_fqn;
  NodeType obj_type;
  std::string obj_name;
  // Null for a routine that only the side data declares. For a table known only through its star
  // column this is the star column's node, so the table's properties are built from that.
  const LineageNode* obj_node;
};

// Assembles one tree and is used once: the constructor reads the definitions, run() collects the
// objects, places them and then moves the levels out. It refers to the graph and the AST without
// copying them, so both must outlive it.
class TreeBuild {
 public:
  TreeBuild(const LineageGraph& graph, const parser::NormalizedAST& ast)
      : graph_(graph), ast_(ast) {
    // The AST's dialect wins; the graph's is used only when the AST names none.
    std::string dialect = ast.dialect.empty() ? graph.dialect : ast.dialect;
    // A dialect without a known hierarchy keeps the member defaults: a database level and no
    // schema level.
    if (const auto* hierarchy = metadata::get_hierarchy(dialect)) {
      has_db_ = hierarchy->has_database();
      has_schema_ = hierarchy->has_schema();
    }
    if (ast.extra.server_defs) {
      for (const protocol::ServerDefinition& definition : *ast.extra.server_defs) {
        // A repeated name replaces the definition. The order of this map matters later, as
        // attach_database takes the first server that fits.
        server_defs_.insert_or_assign(definition.name, protocol::to_json(definition));
      }
    }
    schema_defs_ = definitions_by_name(metadata_list("schema_defs"));
    database_defs_ = definitions_by_name(metadata_list("database_defs"));
    // A value that is not a record is ignored here, whereas malformed definitions above throw.
    if (auto links = graph.metadata.find("dblink_servers");
        links != graph.metadata.end() && links->is_object()) {
      dblink_map_ = *links;
    }
  }

  std::vector<MetadataTreeNode> run() {
    // The order of collection decides who owns a name, since the first to take a key keeps it:
    // real graph objects, then tables known by a star, then declared routines.
    collect_star_tables(collect_graph_objects());
    collect_subprograms();
    // Only the graph's own objects have children among its nodes.
    std::vector<std::string> object_keys;
    for (const Container& container : containers_) {
      if (container.obj_node != nullptr) object_keys.push_back(text::lower(container.obj_fqn));
    }
    // Built only now because the index is filed for exactly these keys. place() reads it for each
    // object, so it has to exist before the next loop.
    index_.emplace(graph_, ast_, object_keys);
    for (const Container& container : containers_) place(container);
    // Definitions come after the objects, so that they add only levels no object has opened. Among
    // them databases go before schemas, because a defined schema hangs under the first database
    // found at the root.
    add_defined_servers();
    add_defined_databases();
    add_defined_schemas();
    std::vector<MetadataTreeNode> roots;
    for (auto& root : roots_) roots.push_back(finish_level(*root));
    sort_tree(roots);
    return roots;
  }

 private:
  // Points into the graph's own metadata; null when the key is absent.
  const Json* metadata_list(const char* key) const {
    auto found = graph_.metadata.find(key);
    return found == graph_.metadata.end() ? nullptr : &*found;
  }

  // True the first time a key is seen. Callers pass lower-case keys, so "Orders" and "orders"
  // count as one object.
  bool take_key(const std::string& key) { return seen_fqns_.insert(key).second; }

  // The graph's objects; returns the star columns met on the way, so that no second look at
  // every node is needed for them.
  std::vector<const LineageNode*> collect_graph_objects() {
    std::vector<const LineageNode*> star_columns;
    for (const LineageNode& node : graph_.nodes) {
      // Parents starting with "__", such as "__result__", are synthetic and must not turn into
      // tables.
      if (node.type == NodeType::COLUMN && node.name == "*" && node.parent_id &&
          !node.parent_id->starts_with("__")) {
        star_columns.push_back(&node);
      }
      if (!is_container_type(node.type)) continue;
      // A table called OLD or NEW is shown only if DDL declared it. Its key is not taken here,
      // which collect_star_tables has to allow for.
      if (node.type == NodeType::TABLE && is_record_name(node.name) &&
          !is_true(node.metadata, "_from_ddl")) {
        continue;
      }
      // A node without an fqn is told apart by its id, so such nodes do not all collapse into one
      // empty key.
      if (!take_key(text::lower(node.fqn.empty() ? node.id : node.fqn))) continue;
      auto [db_name, schema_name] = effective_db_schema(node, has_db_, has_schema_);
      containers_.push_back({db_name, schema_name, node.fqn, node.type, node.name, &node});
    }
    return star_columns;
  }

  // Tables the graph knows only through a star column.
  void collect_star_tables(const std::vector<const LineageNode*>& star_columns) {
    // The graph's sources are filed only once a star column needs them; most graphs have none.
    std::optional<std::set<std::string>> known_sources;
    auto file_known_sources = [&] {
      known_sources.emplace();
      for (const LineageNode& node : graph_.nodes) {
        // CTEs and subqueries are sources without being tables of the tree. TABLE nodes are listed
        // although most objects were seen already: a skipped OLD or NEW is missing from
        // seen_fqns_, and its star column would otherwise bring it back.
        if (node.type == NodeType::TABLE || node.type == NodeType::CTE ||
            node.type == NodeType::SUBQUERY) {
          known_sources->insert(text::lower(node.fqn));
        }
      }
    };
    for (const LineageNode* star : star_columns) {
      const LineageNode& node = *star;
      std::string key = text::lower(*node.parent_id);
      // Checked first, so that the walk over the nodes for known sources is not made for parents
      // already collected.
      if (seen_fqns_.contains(key)) continue;
      if (!known_sources) file_known_sources();
      if (known_sources->contains(key)) continue;
      seen_fqns_.insert(key);
      // The name is the part after the last dot: "db.s.t" gives "t", and a parent without a dot is
      // used whole.
      std::size_t dot = node.parent_id->rfind('.');
      std::string name =
          dot == std::string::npos ? *node.parent_id : node.parent_id->substr(dot + 1);
      auto [db_name, schema_name] = effective_db_schema(node, has_db_, has_schema_);
      containers_.push_back({db_name, schema_name, *node.parent_id, NodeType::TABLE, name, &node});
    }
  }

  void collect_subprograms() {
    if (!ast_.extra.subprograms) return;
    for (const protocol::SubprogramMeta& record : *ast_.extra.subprograms) {
      std::string name = record.name.value_or("");
      std::string kind = record.kind.value_or("PROCEDURE");
      if (!take_key(text::lower(name))) continue;
      // A kind other than FUNCTION or EVENT, or a missing one, is shown as a procedure.
      NodeType type = kind == "FUNCTION" ? NodeType::FUNCTION
                      : kind == "EVENT"  ? NodeType::EVENT
                                         : NodeType::PROCEDURE;
      // Routines from the side data carry no database or schema, so they land under the default
      // levels.
      containers_.push_back({"", "", name, type, name, nullptr});
    }
  }

  // Returns the root server of that name or creates it. One without a definition, such as
  // "(default)", gets empty properties.
  Level& server(const std::string& name) {
    for (auto& root : roots_) {
      if (root->node.type == "SERVER" && root->node.name == name) return *root;
    }
    const Json* definition = server_defs_.find(name);
    return add_level(roots_,
                     {.type = "SERVER",
                      .name = name,
                      .fqn = name,
                      .properties = definition ? server_properties(*definition) : Json::object()});
  }

  // Hangs a DATABASE under the first server whose definition names it or names no database,
  // else at the root.
  Level& attach_database(MetadataTreeNode db_node, const std::string& db_name) {
    // With server A defined for database "x" and then B without a database, "x" goes under A and
    // "y" under B. If B came first, it would take both.
    for (const auto& [server_name, definition] : server_defs_) {
      std::string database = text_field(definition, "database", "");
      if (database == db_name || database.empty()) {
        return add_level(server(server_name).levels, std::move(db_node));
      }
    }
    return add_level(roots_, std::move(db_node));
  }

  Json definition_properties(const OrderedMap<Json>& definitions, const std::string& name) const {
    // Without this check the default level would pick up the properties of a nameless definition,
    // which is filed under the empty name.
    if (name.empty()) return Json::object();
    const Json* definition = definitions.find(name);
    return definition ? copy_props(*definition, {"name"}) : Json::object();
  }

  // Returns the level an object belongs in, creating missing levels on the way. A database link
  // comes first and overrides the object's own database; otherwise the path is a database or the
  // default server, then a schema if the dialect has them.
  Level& parent_of(const Container& container) {
    auto link = dblink_map_.find(text::lower(container.obj_fqn));
    if (link != dblink_map_.end() && link->is_string() && !link->get<std::string>().empty()) {
      std::string server_name = link->get<std::string>();
      // The prefix keeps a schema on a linked server apart from a local one of the same name:
      // server "srv" and schema "REMOTE" give "__srv__srv__REMOTE".
      std::string schema_key =
          "__srv__" + server_name + "__" +
          (container.schema_name.empty() ? kDefaultKey : container.schema_name);
      if (Level* const* schema = schema_map_.find(schema_key)) return **schema;
      Level& schema =
          add_level(server(server_name).levels,
                    {.type = "SCHEMA",
                     .name = container.schema_name.empty() ? kDefault : container.schema_name,
                     .fqn = container.schema_name});
      schema_map_.insert_or_assign(schema_key, &schema);
      return schema;
    }

    Level* parent = nullptr;
    if (has_db_) {
      std::string db_key = container.db_name.empty() ? kDefaultKey : container.db_name;
      if (Level* const* database = db_map_.find(db_key)) {
        parent = *database;
      } else {
        parent = &attach_database(
            {.type = "DATABASE",
             .name = container.db_name.empty() ? kDefault : container.db_name,
             .fqn = container.db_name,
             .properties = definition_properties(database_defs_, container.db_name)},
            container.db_name);
        db_map_.insert_or_assign(db_key, parent);
      }
    } else {
      // Without a database level in the dialect, everything that is not linked shares one default
      // server.
      parent = &server(kDefault);
    }
    if (!has_schema_) return *parent;

    // The key has a database part even when none is known, so schema "sales" is filed as
    // "__default__.sales" while its fqn is just "sales". With database "shop" both are
    // "shop.sales".
    std::string schema_key = (container.db_name.empty() ? kDefaultKey : container.db_name) + "." +
                             (container.schema_name.empty() ? kDefaultKey : container.schema_name);
    if (Level* const* schema = schema_map_.find(schema_key)) return **schema;
    bool both = !container.db_name.empty() && !container.schema_name.empty();
    Level& schema = add_level(
        parent->levels,
        {.type = "SCHEMA",
         .name = container.schema_name.empty() ? kDefault : container.schema_name,
         .fqn = both ? container.db_name + "." + container.schema_name : container.schema_name,
         .properties = definition_properties(schema_defs_, container.schema_name)});
    schema_map_.insert_or_assign(schema_key, &schema);
    return schema;
  }

  void place(const Container& container) {
    Level& parent = parent_of(container);
    MetadataTreeNode object{.type = asset_type(container.obj_type),
                            .name = container.obj_name,
                            .fqn = container.obj_fqn,
                            .properties = build_properties(container.obj_node)};
    // Children from the graph go first, because the side data then adds only parameters and
    // variables whose names are not there yet.
    if (container.obj_node != nullptr) attach_child_tree(*index_, object, container.obj_fqn);
    attach_subprogram_children(*index_, object, container.obj_fqn);
    parent.node.children.push_back(std::move(object));
  }

  void add_defined_servers() {
    // server() returns existing roots, so this adds just the servers that no object or database
    // has brought in.
    for (const auto& [name, definition] : server_defs_) server(name);
  }

  void add_defined_databases() {
    for (const auto& [name, definition] : database_defs_) {
      // Uses the same key as parent_of, so a nameless definition does not open a second default
      // database.
      std::string db_key = name.empty() ? kDefaultKey : name;
      if (db_map_.contains(db_key)) continue;
      Level& database = attach_database({.type = "DATABASE",
                                         .name = name,
                                         .fqn = name,
                                         .properties = copy_props(definition, {"name"})},
                                        name);
      db_map_.insert_or_assign(db_key, &database);
    }
  }

  void add_defined_schemas() {
    for (const auto& [name, definition] : schema_defs_) {
      if (schema_map_.contains(name)) continue;
      bool nested = false;
      for (const auto& [schema_key, unused] : schema_map_) {
        // Schemas placed for objects are filed as "database.schema", so a definition of "sales"
        // counts as present when a key such as "shop.sales" exists. The dot keeps "presales" from
        // matching.
        if (schema_key.size() > name.size() && schema_key.ends_with("." + name)) nested = true;
      }
      if (nested) continue;
      MetadataTreeNode schema{.type = "SCHEMA",
                              .name = name,
                              .fqn = name,
                              .properties = copy_props(definition, {"name"})};
      // Only databases directly at the root are looked at; if all of them sit under servers, or
      // there is none, the schema becomes a root itself.
      Level* first_database = nullptr;
      for (auto& root : roots_) {
        if (root->node.type == "DATABASE") {
          first_database = root.get();
          break;
        }
      }
      Level& placed =
          add_level(first_database ? first_database->levels : roots_, std::move(schema));
      // Filed under the bare name, which is enough here as all objects have been placed and no
      // lookup by database and schema follows.
      schema_map_.insert_or_assign(name, &placed);
    }
  }

  const LineageGraph& graph_;
  const parser::NormalizedAST& ast_;
  std::optional<TreeChildIndex> index_;  // filed once the objects are known
  bool has_db_ = true;
  bool has_schema_ = false;
  OrderedMap<Json> server_defs_;
  OrderedMap<Json> schema_defs_;
  OrderedMap<Json> database_defs_;
  Json dblink_map_ = Json::object();

  std::vector<Container> containers_;
  std::set<std::string> seen_fqns_;
  Levels roots_;
  // These maps point to levels owned by the trees under roots_; they let later objects join a
  // level without searching for it.
  OrderedMap<Level*> db_map_;
  OrderedMap<Level*> schema_map_;
};

}  // namespace

std::vector<MetadataTreeNode> MetadataTreeBuilder::build(const LineageGraph& graph,
                                                         const parser::NormalizedAST& ast) const {
  // A new TreeBuild for each call, so the builder itself keeps nothing between graphs.
  return TreeBuild(graph, ast).run();
}

}  // namespace ostrel::lineage::resolver

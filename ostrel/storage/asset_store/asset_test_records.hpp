/*
 * Builds fixtures that approach the asset store from two sides. record() sets the fields that the
 * kinds share, column() and fill_table() add table content, and one_of_each_kind() combines them
 * into a list of owned records. insert_raw() bypasses the store: it opens the database file itself
 * and writes the text of a RawRow as given, so a test can read back rows of its own making. The
 * file and its assets table must exist before that call.
 */
#pragma once
// One record of every asset kind, each with values away from its defaults, and a raw row writer
// for rows the store itself would not write.
#include <SQLiteCpp/SQLiteCpp.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ostrel/catalog/models/models.hpp"
#include "ostrel/storage/asset_store/asset_store.hpp"

namespace ostrel::storage::testing {

using namespace catalog;

// The parse result is dereferenced without a check, so pass only text that parse_isoformat
// accepts.
inline timeutil::TimePoint at(std::string_view text) { return *timeutil::parse_isoformat(text); }

// The caller passes the type because R alone does not settle it: DataAsset serves both DASHBOARD
// and REPORT.
template <class R>
std::unique_ptr<R> record(AssetType type, const std::string& fqn) {
  auto out = std::make_unique<R>();
  out->id = "id:" + fqn;
  out->type = type;
  // Without a dot, rfind gives npos and npos + 1 wraps to 0, so "db" stays whole, while
  // "db.sales.orders" gives "orders".
  out->name = fqn.substr(fqn.rfind('.') + 1);
  out->fqn = fqn;
  out->description = "about " + fqn;
  out->owner_id = "owner-1";
  out->tags = {"pii", "gold"};
  out->custom_properties = {{"steward", "dana"}, {"score", 1.5}};
  out->created_at = at("2025-03-04T05:06:07.123456+00:00");
  out->version = 3;
  return out;
}

// Returns a value because a table holds its columns by value. For "db.sales.orders" and "id" the
// record id is "id:db.sales.orders.id". Owner, tags and version keep their defaults, unlike in
// record().
inline ColumnAsset column(const std::string& table, const std::string& name) {
  ColumnAsset c;
  c.id = "id:" + table + "." + name;
  c.type = AssetType::COLUMN;
  c.name = name;
  c.fqn = table + "." + name;
  c.created_at = at("2025-01-01T00:00:00+00:00");
  c.table_fqn = table;
  c.data_type = "INT";
  c.is_nullable = false;
  return c;
}

// Needs t.fqn set beforehand, as record() does, because the columns derive their id, fqn and
// table_fqn from it.
template <class R>
void fill_table(R& t) {
  t.database = "db";
  t.schema_name = "sales";
  t.columns = {column(t.fqn, "id"), column(t.fqn, "amount")};
  t.row_count = 42;
  t.table_type = "VIEW";
  t.ddl = "CREATE ...";
}

// All nineteen kinds, in the order of AssetType.
inline std::vector<AssetPtr> one_of_each_kind() {
  std::vector<AssetPtr> out;
  out.push_back(record<Database>(AssetType::DATABASE, "db"));
  {
    auto s = record<Schema>(AssetType::SCHEMA, "db.sales");
    s->database = "db";
    s->schema_name = "sales";
    out.push_back(std::move(s));
  }
  {
    auto t = record<TableAsset>(AssetType::TABLE, "db.sales.orders");
    fill_table(*t);
    // Has to follow fill_table(), which would overwrite it with "VIEW".
    t->table_type = "BASE TABLE";
    out.push_back(std::move(t));
  }
  {
    auto v = record<ViewAsset>(AssetType::VIEW, "db.sales.v_orders");
    fill_table(*v);
    v->view_definition = "SELECT * FROM orders";
    v->is_updatable = true;
    v->check_option = "CASCADED";
    out.push_back(std::move(v));
  }
  {
    auto m = record<MaterializedViewAsset>(AssetType::MATERIALIZED_VIEW, "db.sales.mv_orders");
    fill_table(*m);
    m->query = "SELECT 1";
    m->refresh_mode = "ON DEMAND";
    // The fraction is 7 microseconds; dropping its leading zeros would turn it into 0.7 seconds.
    m->last_refresh_date = at("2025-02-03T04:05:06.000007+00:00");
    m->is_build_immediate = false;
    out.push_back(std::move(m));
  }
  {
    // Starts from column(), so this record has none of the owner, tags and properties that
    // record() sets.
    auto c = std::make_unique<ColumnAsset>(column("db.sales.orders", "status"));
    c->default_value = "'new'";
    c->is_foreign_key = true;
    c->foreign_key_to = "db.sales.states.code";
    out.push_back(std::move(c));
  }
  {
    // DataAsset itself is used for this kind and for REPORT, since asset_type_model() has no
    // factory for either.
    auto d = record<DataAsset>(AssetType::DASHBOARD, "bi.sales_board");
    out.push_back(std::move(d));
  }
  out.push_back(record<DataAsset>(AssetType::REPORT, "bi.monthly"));
  {
    auto p = record<StoredProcedureAsset>(AssetType::PROCEDURE, "db.sales.refresh");
    p->database = "db";
    p->parameters = {Parameter{.name = "p_day", .data_type = "DATE", .mode = ParameterMode::OUT}};
    p->return_type = "VOID";
    p->language = "PLSQL";
    out.push_back(std::move(p));
  }
  {
    auto f = record<FunctionAsset>(AssetType::FUNCTION, "db.sales.total");
    f->database = "db";
    f->is_aggregate = true;
    f->is_deterministic = true;
    out.push_back(std::move(f));
  }
  {
    auto k = record<PackageAsset>(AssetType::PACKAGE, "db.sales.pkg");
    k->database = "db";
    k->header = "PACKAGE pkg IS ...";
    // Built by hand because procedures holds values while record() returns a pointer. Its creation
    // time differs from the package's, so a mix-up of the two would show.
    StoredProcedureAsset inner;
    inner.id = "id:db.sales.pkg.run";
    inner.name = "run";
    inner.fqn = "db.sales.pkg.run";
    inner.database = "db";
    inner.created_at = at("2025-06-07T08:09:10+00:00");
    inner.parameters = {
        Parameter{.name = "n", .data_type = "NUMBER", .mode = ParameterMode::INOUT}};
    k->procedures = {inner};
    out.push_back(std::move(k));
  }
  {
    auto b = record<PackageBodyAsset>(AssetType::PACKAGE_BODY, "db.sales.pkg_body");
    b->database = "db";
    b->package_name = "pkg";
    b->body = "BEGIN NULL; END;";
    out.push_back(std::move(b));
  }
  {
    auto t = record<TriggerAsset>(AssetType::TRIGGER, "db.sales.trg");
    t->database = "db";
    t->timing = TriggerTiming::INSTEAD_OF;
    t->events = {TriggerEvent::INSERT, TriggerEvent::UPDATE};
    t->update_columns = {"amount"};
    out.push_back(std::move(t));
  }
  {
    auto s = record<SynonymAsset>(AssetType::SYNONYM, "db.sales.syn");
    s->database = "db";
    s->target_fqn = "db.sales.orders";
    s->is_public = true;
    out.push_back(std::move(s));
  }
  {
    auto q = record<SequenceAsset>(AssetType::SEQUENCE, "db.sales.seq");
    q->database = "db";
    // Parsed from text because 28 nines do not fit a 64-bit integer, whose maximum has 19 digits.
    q->max_value = *SequenceInteger::parse("9999999999999999999999999999");
    q->increment_by = -2;
    out.push_back(std::move(q));
  }
  {
    auto i = record<IndexAsset>(AssetType::INDEX, "db.sales.ix_orders");
    i->database = "db";
    i->index_type = IndexType::HASH;
    i->columns = {IndexColumn{.name = "id", .ordinal = 1, .is_descending = true}};
    i->statistics = {{"leaf_blocks", 12}};
    out.push_back(std::move(i));
  }
  {
    auto c = record<ConstraintAsset>(AssetType::CONSTRAINT, "db.sales.fk_orders");
    c->database = "db";
    c->constraint_type = ConstraintType::FOREIGN_KEY;
    c->columns = {"state"};
    ForeignKeyReference ref;
    ref.ref_table = "states";
    ref.ref_columns = {"code"};
    ref.on_delete = "CASCADE";
    c->foreign_key_ref = ref;
    out.push_back(std::move(c));
  }
  {
    auto p = record<PartitionAsset>(AssetType::PARTITION, "db.sales.orders.p1");
    p->database = "db";
    p->partition_type = PartitionType::LIST;
    p->list_values = {"'EU'", "'US'"};
    p->partition_position = 2;
    out.push_back(std::move(p));
  }
  {
    auto u = record<UserDefinedTypeAsset>(AssetType::USER_DEFINED_TYPE, "db.sales.mood");
    u->database = "db";
    u->udt_type = UdtType::ENUM;
    u->enum_values = {EnumValue{.name = "happy", .value = "h", .ordinal = 1}};
    out.push_back(std::move(u));
  }
  return out;
}

// The type is plain text rather than an AssetType, so a row can carry a kind that the enum lacks.
// The optional columns start out unset.
struct RawRow {
  std::string id;
  std::string fqn;
  std::string type;
  std::optional<std::string> type_data{};
  std::optional<std::string> tags{};
  std::optional<std::string> custom_properties{};
  std::string created_at = "2025-01-01T00:00:00+00:00";
};

inline void insert_raw(const std::string& db_path, const RawRow& row) {
  // Without OPEN_CREATE a missing file throws instead of leaving a new empty database behind.
  SQLite::Database db(db_path, SQLite::OPEN_READWRITE);
  SQLite::Statement insert(db,
                           "INSERT INTO assets (id, fqn, name, type, tags, custom_properties, "
                           "type_data, created_at, updated_at, version) "
                           "VALUES (?, ?, 'n', ?, ?, ?, ?, ?, ?, 1)");
  // Indexes count placeholders from 1, not columns: name and version are literals, so type is 3
  // although it is the fourth column listed.
  insert.bind(1, row.id);
  insert.bind(2, row.fqn);
  insert.bind(3, row.type);
  bind_optional(insert, 4, row.tags);
  bind_optional(insert, 5, row.custom_properties);
  bind_optional(insert, 6, row.type_data);
  insert.bind(7, row.created_at);
  insert.bind(8, row.created_at);
  insert.exec();
}

}  // namespace ostrel::storage::testing

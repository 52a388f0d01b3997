// The renderings of the distribution, storage and partition clauses.
#include <string>
#include <vector>

#include "ostrel/lineage/parser/dialects/gaussdb/grammar/gaussdb.hpp"
#include "ostrel/lineage/parser/dialects/gaussdb/grammar/generator.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::parser::dialects {

namespace key = sqlkit::key;
namespace exp = sqlkit::exp;
using sqlkit::Expr;

namespace {

// Accepts null because partition_sql passes a node's parent, which a root node does not have.
bool is_partitioning(const Expr* e) {
  return e != nullptr &&
         (e->is(exp::PartitionByRangeProperty) || e->is(exp::PartitionByListProperty) ||
          e->is(gaussdb_nodes().PartitionByHashProperty));
}

// A name node's bare text: HASH partitions hold an Identifier around the name identifier.
std::string bare_name(Expr* identifier) {
  // The name argument may be a nested node or plain text, and both are reduced to the text without
  // quotes: a partition read as "P1" is written P1.
  sqlkit::Arg name = identifier->arg(key::this_);
  if (name.is_node()) return std::string(name.node()->name());
  return std::string(name.text());
}

}  // namespace

std::string GaussDBGenerator::distributedbyproperty_sql(Expr* e) {
  // The kind is upper-cased before it is compared, so a lower-case roundrobin still matches below.
  // A missing kind means HASH: DISTRIBUTE BY (a) becomes DISTRIBUTE BY HASH(a).
  std::string kind = text::upper(e->text(key::kind));
  if (kind.empty()) kind = "HASH";
  // These two kinds take no columns. Any other kind gets its parentheses even when the list is
  // empty, as in HASH().
  if (kind == "REPLICATION" || kind == "ROUNDROBIN") return "DISTRIBUTE BY " + kind;
  return "DISTRIBUTE BY " + kind + "(" + flat_list(e, key::expressions) + ")";
}

std::string GaussDBGenerator::tablespaceproperty_sql(Expr* e) {
  return "TABLESPACE " + sql(e, key::this_);
}

std::string GaussDBGenerator::localproperty_sql(Expr*) { return "LOCAL"; }

std::string GaussDBGenerator::partialclusterkey_sql(Expr* e) {
  return "PARTIAL CLUSTER KEY (" + flat_list(e, key::expressions) + ")";
}

std::string GaussDBGenerator::rowmovementproperty_sql(Expr* e) {
  sqlkit::Arg enable = e->arg(gaussdb_keys::kEnable);
  // A missing argument counts as enabled; only a value that is present and false gives DISABLE.
  bool enabled = enable.is_null() || enable.boolean();
  return enabled ? "ENABLE ROW MOVEMENT" : "DISABLE ROW MOVEMENT";
}

std::string GaussDBGenerator::partitionbyrangeproperty_sql(Expr* e) {
  return partition_by_kind_sql(e, "RANGE");
}

std::string GaussDBGenerator::partitionbylistproperty_sql(Expr* e) {
  return partition_by_kind_sql(e, "LIST");
}

std::string GaussDBGenerator::partitionbyhashproperty_sql(Expr* e) {
  return partition_by_kind_sql(e, "HASH");
}

std::string GaussDBGenerator::partitionrange_sql(Expr* e) {
  return "PARTITION " + sql(e, key::this_) + " VALUES LESS THAN (" +
         flat_list(e, key::expressions) + ")";
}

std::string GaussDBGenerator::partitionlist_sql(Expr* e) {
  return "PARTITION " + sql(e, key::this_) + " VALUES (" + flat_list(e, key::expressions) + ")";
}

std::string GaussDBGenerator::partitionrangestartend_sql(Expr* e) {
  std::string out = "PARTITION " + sql(e, key::this_);
  // The bounds come out in this fixed order and absent ones are skipped, so a partition with only
  // an end gives PARTITION p2 END(200). The keyword is the argument's own name in upper case,
  // which ties the output to the key names; each value present must be a node.
  for (sqlkit::ArgKey bound : {key::start, key::end, key::every}) {
    sqlkit::Arg value = e->arg(bound);
    if (value.is_null()) continue;
    out += " " + text::upper(bound.name()) + "(" + sql(value.node()) + ")";
  }
  return out;
}

std::string GaussDBGenerator::partition_sql(Expr* e) {
  // The same node class also occurs outside these clauses, so the parent decides: only a child of
  // a RANGE, LIST or HASH property is written as a definition here.
  if (!is_partitioning(e->parent())) return PostgresGenerator::partition_sql(e);
  std::span<Expr* const> children = e->expressions();
  Expr* first = children.empty() ? nullptr : children[0];
  std::string head;
  // Three shapes of child are told apart. An Identifier is a HASH partition and gives just its
  // name, a start/end node renders itself, and anything else is rendered as a list whose
  // PartitionRange or PartitionList items write their own PARTITION keyword.
  if (first != nullptr && first->is(exp::Identifier)) {
    head = "PARTITION " + bare_name(first);
  } else if (first != nullptr && first->is(gaussdb_nodes().PartitionRangeStartEnd)) {
    head = sql(first);
  } else {
    head = flat_list(e, key::expressions);
  }
  std::span<Expr* const> subparts = e->find_arg(gaussdb_keys::kSubpartitions).list();
  if (subparts.empty()) return head;
  std::vector<std::string> items;
  // Range and list items are spelled out again because partitionrange_sql and partitionlist_sql
  // would begin with PARTITION. With one list item under p1 the result is PARTITION p1 VALUES LESS
  // THAN (10) (SUBPARTITION s1 VALUES (1, 2)). A child of any other class is left out.
  for (Expr* sub : subparts) {
    if (sub == nullptr) continue;
    if (sub->is(exp::PartitionRange)) {
      items.push_back("SUBPARTITION " + sql(sub, key::this_) + " VALUES LESS THAN (" +
                      flat_list(sub, key::expressions) + ")");
    } else if (sub->is(exp::PartitionList)) {
      items.push_back("SUBPARTITION " + sql(sub, key::this_) + " VALUES (" +
                      flat_list(sub, key::expressions) + ")");
    } else if (sub->is(exp::Identifier)) {
      items.push_back("SUBPARTITION " + bare_name(sub));
    }
  }
  return head + " (" + text::join(items, ", ") + ")";
}

// Writes the clause in a fixed order: keys, INTERVAL, SUBPARTITION BY, then the partition
// definitions. The last pair of parentheses appears even without definitions, so PARTITION BY
// RANGE (a) ends in an empty ().
std::string GaussDBGenerator::partition_by_kind_sql(Expr* e, std::string_view kind) {
  std::string out =
      "PARTITION BY " + std::string(kind) + " (" + flat_list(e, "partition_expressions") + ")";
  if (Expr* interval = e->find_arg(gaussdb_keys::kInterval).node())
    out += " INTERVAL (" + sql(interval) + ")";
  if (Expr* sub = e->arg("subpartition").node()) out += _subpartition_by_sql(sub);
  return out + " (" + flat_list(e, "create_expressions") + ")";
}

// Uses only the keys of the nested property; the subpartitions themselves are written by
// partition_sql under their partition. The clause brings its own leading space, and an unknown
// class gives an empty string, which drops the clause.
std::string GaussDBGenerator::_subpartition_by_sql(Expr* e) {
  std::string keys = flat_list(e, "partition_expressions");
  if (e->is(exp::PartitionByRangeProperty)) return " SUBPARTITION BY RANGE (" + keys + ")";
  if (e->is(exp::PartitionByListProperty)) return " SUBPARTITION BY LIST (" + keys + ")";
  if (e->is(gaussdb_nodes().PartitionByHashProperty)) return " SUBPARTITION BY HASH (" + keys + ")";
  return "";
}

}  // namespace ostrel::lineage::parser::dialects

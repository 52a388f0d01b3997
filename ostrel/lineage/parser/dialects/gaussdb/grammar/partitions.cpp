// DISTRIBUTE BY and PARTITION BY RANGE | LIST | HASH with INTERVAL, SUBPARTITION BY and the
// partition definitions (VALUES LESS THAN, VALUES [IN], START/END/EVERY, bare HASH names),
// each of which may hold its own subpartition list.
#include "ostrel/lineage/parser/dialects/gaussdb/grammar/gaussdb.hpp"
#include "ostrel/lineage/parser/dialects/gaussdb/grammar/parser.hpp"

namespace ostrel::lineage::parser::dialects {

namespace key = sqlkit::key;
namespace exp = sqlkit::exp;
using sqlkit::Expr;
using sqlkit::Exprs;
using sqlkit::Value;
using TT = sqlkit::TokenType;

namespace {

// The partitioning class of a kind word.
const sqlkit::NodeClass* partition_class(std::string_view kind) {
  // Any word other than RANGE or LIST falls through to the hash class, so callers pass only the
  // three kind words they have matched.
  if (kind == "RANGE") return exp::PartitionByRangeProperty;
  if (kind == "LIST") return exp::PartitionByListProperty;
  return gaussdb_nodes().PartitionByHashProperty;
}

}  // namespace

// The kind defaults to HASH, so DISTRIBUTE BY (a) yields kind HASH with column a. For REPLICATION
// and ROUNDROBIN the expressions value stays unset and the node carries the kind alone.
sqlkit::Expr* GaussDBParser::parse_gaussdb_distribute_by() {
  std::string kind = "HASH";
  Value expressions;
  Exprs columns;
  if (curr_in({"HASH", "REPLICATION", "ROUNDROBIN", "RANGE", "LIST", "MODULO"})) {
    // The word is matched in any letter case but stored in upper case, so the comparisons below
    // and the node see one spelling.
    kind = upper(curr_token->text);
    advance_cursor();
  }
  bool takes_columns = kind == "HASH" || kind == "RANGE" || kind == "LIST" || kind == "MODULO";
  // The parenthesis is only looked at here, because parse_wrapped_csv reads the opening one
  // itself.
  if (takes_columns && match_token(TT::L_PAREN, false)) {
    columns = parse_wrapped_csv([&] { return parse_id_var(); });
    expressions = Value::list_in(arena(), columns);
  }
  return build(exp::DistributedByProperty,
               {{key::expressions, expressions}, {key::kind, std::string_view(kind)}});
}

// Reads the clause from its kind word on, in source order: key, INTERVAL, SUBPARTITION BY,
// definitions. Returns null, having taken no token, when the kind is not RANGE, LIST or HASH.
sqlkit::Expr* GaussDBParser::parse_partition_property() {
  std::string kind;
  for (std::string_view word : {"RANGE", "LIST", "HASH"}) {
    if (match_text_seq(word)) {
      kind = std::string(word);
      break;
    }
  }
  if (kind.empty()) return nullptr;

  Exprs keys = parse_wrapped_csv([&] { return parse_assignment(); });
  Expr* interval = nullptr;
  if (kind == "RANGE" && match_text_seq("INTERVAL") && match_token(TT::L_PAREN)) {
    interval = parse_primary();
    match_r_paren();
  }

  Expr* subpartition = nullptr;
  std::optional<std::string> sub_kind;
  // This has to come before the definitions, since the subpartition kind decides how the list
  // nested in each partition is read.
  if (match_text_seq({"SUBPARTITION", "BY"})) {
    for (std::string_view word : {"RANGE", "LIST", "HASH"}) {
      if (!match_text_seq(word)) continue;
      sub_kind = std::string(word);
      Exprs sub_keys = parse_wrapped_csv([&] { return parse_assignment(); });
      // The subpartitions hang under each partition; this node only carries the key, so it is
      // not checked for the definitions it never holds.
      subpartition = make(partition_class(word), {{"partition_expressions", sub_keys}});
      break;
    }
  }

  Exprs definitions;
  // Looks ahead without consuming: the wrapped list below needs the parenthesis, and each
  // definition reads its own PARTITION word.
  bool has_definitions = match_text_seq({"(", "PARTITION"}, false);
  if (has_definitions) {
    // The member carries the kind down to parse_subpartition_block, which takes no arguments and
    // is reached through the definition parsers. It is cleared after the list so that the kind
    // does not outlive its clause.
    sub_part_type_ = sub_kind;
    definitions = parse_wrapped_csv([&] {
      if (kind == "RANGE") return parse_partition_range_value();
      if (kind == "LIST") return parse_partition_list_value();
      return parse_partition_hash_value();
    });
    sub_part_type_.reset();
  }

  std::initializer_list<sqlkit::InitArg> args = {{"partition_expressions", keys},
                                                 {"create_expressions", definitions}};
  // Without definitions (PARTITION BY RANGE (a), declarative partitioning) the key alone is
  // kept; the required definition list is then not checked.
  Expr* node =
      has_definitions ? build(partition_class(kind), args) : make(partition_class(kind), args);
  // These two are set only when present, so a plain clause has no such arguments at all.
  if (interval != nullptr) node->set(gaussdb_keys::kInterval, interval);
  if (subpartition != nullptr) node->set("subpartition", subpartition);
  return node;
}

// One partition definition, with its optional subpartition list.
static Expr* wrap_partition(GaussDBParser& p, Expr* definition) {
  // The nested list follows the values in the text, so the definition must be fully parsed before
  // this call. With no list, or with an empty one, the partition gets no subpartitions argument.
  Exprs subparts = p.parse_subpartition_block();
  Expr* partition = p.build(exp::Partition, {{key::expressions, Exprs{definition}}});
  if (!subparts.empty()) partition->set(gaussdb_keys::kSubpartitions, subparts);
  return partition;
}

sqlkit::Expr* GaussDBParser::parse_partition_range_value() {
  match_text_seq("PARTITION");
  Expr* name = parse_id_var();
  if (match_text_seq({"VALUES", "LESS", "THAN"})) {
    Exprs values = parse_wrapped_csv([&] { return parse_expression(); });
    for (Expr*& value : values) {
      // The expression parser reads MAXVALUE as a column name. It is swapped for a Var, through
      // the reference into the list, so that LESS THAN (MAXVALUE) does not look like a use of a
      // column.
      if (value != nullptr && value->is(exp::Column) && upper(value->name()) == "MAXVALUE") {
        value = var("MAXVALUE");
      }
    }
    return wrap_partition(
        *this, build(exp::PartitionRange, {{key::this_, name}, {key::expressions, values}}));
  }
  Expr* bounds[3] = {nullptr, nullptr, nullptr};
  const char* words[3] = {"START", "END", "EVERY"};
  // Each bound is optional, but they are taken in this order. END (100) alone fills only the
  // second slot and leaves the others null.
  for (int i = 0; i < 3; ++i) {
    if (match_text_seq(words[i])) bounds[i] = parse_wrapped([&] { return parse_expression(); });
  }
  // A definition without START or END is the bare name, returned without a Partition around it.
  if (bounds[0] == nullptr && bounds[1] == nullptr) return name;
  Expr* range =
      build(gaussdb_nodes().PartitionRangeStartEnd,
            {{key::this_, name}, {"start", bounds[0]}, {"end", bounds[1]}, {"every", bounds[2]}});
  return build(exp::Partition, {{key::expressions, Exprs{range}}});
}

sqlkit::Expr* GaussDBParser::parse_partition_list_value() {
  match_text_seq("PARTITION");
  Expr* name = parse_id_var();
  if (match_text_seq("VALUES")) {
    // IN is optional, so VALUES ('c') and VALUES IN ('c') give the same node.
    match_text_seq("IN");
    Exprs values = parse_wrapped_csv([&] { return parse_expression(); });
    return wrap_partition(
        *this, build(exp::PartitionList, {{key::this_, name}, {key::expressions, values}}));
  }
  return name;
}

sqlkit::Expr* GaussDBParser::parse_partition_hash_value() {
  match_text_seq("PARTITION");
  Expr* name = parse_id_var();
  // The parsed name is already an identifier and is wrapped in a second one, so p1 becomes
  // Identifier(this=Identifier(this="p1")).
  return wrap_partition(*this, build(exp::Identifier, {{key::this_, name}}));
}

sqlkit::Exprs GaussDBParser::parse_subpartition_block() {
  Exprs subparts;
  // No parenthesis means no subpartitions, and nothing is consumed.
  if (!match_token(TT::L_PAREN)) return subparts;
  while (true) {
    if (match_text_seq("SUBPARTITION")) {
      Expr* name = parse_id_var();
      const std::string kind = sub_part_type_.value_or("");
      if (kind == "RANGE" && match_text_seq({"VALUES", "LESS", "THAN"})) {
        Exprs values = parse_wrapped_csv([&] { return parse_expression(); });
        subparts.push_back(
            build(exp::PartitionRange, {{key::this_, name}, {key::expressions, values}}));
      } else if (kind == "LIST" && match_text_seq("VALUES")) {
        match_text_seq("IN");
        Exprs values = parse_wrapped_csv([&] { return parse_expression(); });
        subparts.push_back(
            build(exp::PartitionList, {{key::this_, name}, {key::expressions, values}}));
      } else if (kind == "HASH") {
        subparts.push_back(build(exp::Identifier, {{key::this_, name}}));
      }
      // Back to the top for the comma or the closing parenthesis. Each pass either consumes a
      // token or leaves the loop, which is what makes it end on malformed input.
      continue;
    }
    if (match_token(TT::R_PAREN)) break;
    if (match_token(TT::COMMA)) continue;
    // Anything else (a storage clause, a value form the kind does not take, the end of the
    // statement) ends the list where it stands.
    match_r_paren();
    break;
  }
  return subparts;
}

}  // namespace ostrel::lineage::parser::dialects

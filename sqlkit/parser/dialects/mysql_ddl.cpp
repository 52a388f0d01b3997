// MySQL's DDL: index constraints, ALTER ... MODIFY/CHANGE/ALTER INDEX/RENAME INDEX, generated
// columns, key prefixes and PARTITION BY RANGE/LIST.
#include "sqlkit/parser/dialects/mysql.hpp"

namespace sqlkit {
namespace {

using TT = TokenType;

}  // namespace

// Only INDEX or KEY after RENAME is handled here: RENAME INDEX a TO b gives RenameIndex(this=a,
// to=b). With neither word nothing has been consumed, so the base parser sees the whole rename
// clause.
Expr* MySQLParser::parse_alter_table_rename() {
  if (match_texts({"INDEX", "KEY"})) {
    Expr* old_name = parse_field(true);
    match_text_seq("TO");
    Expr* new_name = parse_field(true);
    return build(exp::RenameIndex, {{key::this_, old_name}, {key::to, new_name}});
  }
  return Parser::parse_alter_table_rename();
}

Expr* MySQLParser::parse_alter_drop_action() {
  // PRIMARY_KEY is a single token, so the pair covers DROP PRIMARY KEY. It must be tried before
  // the base, which handles every other DROP action.
  if (match_pair(TT::DROP, TT::PRIMARY_KEY)) return build(exp::DropPrimaryKey);
  return Parser::parse_alter_drop_action();
}

// MODIFY [COLUMN] col definition, CHANGE [COLUMN] old new definition.
Expr* MySQLParser::parse_alter_table_modify(bool rename) {
  match_token(TT::COLUMN);
  Expr* column = parse_field(true);
  if (column == nullptr) return nullptr;

  Expr* rename_from = nullptr;
  // CHANGE gives the old name first, so the field already read moves to rename_from and the next
  // one becomes the column. In CHANGE COLUMN a b INT FIRST, a is rename_from and b heads the
  // definition; for MODIFY rename_from stays null.
  if (rename) {
    rename_from = column;
    column = parse_field(true);
    if (column == nullptr) return nullptr;
  }

  Expr* column_def = parse_column_def(column);
  // A name without a definition does not yield a ColumnDef. Returning nullptr then keeps
  // ModifyColumn's `this` a ColumnDef in every node built here.
  if (column_def == nullptr || column_def->cls() != exp::ColumnDef) return nullptr;
  return build(exp::ModifyColumn, {{key::this_, column_def}, {key::rename_from, rename_from}});
}

Expr* MySQLParser::parse_generated_as_identity() {
  Expr* this_ = Parser::parse_generated_as_identity();
  // The base has already read the AS (...) part, so the storage word can only be matched after it.
  // Without that word the base's node is returned unchanged.
  if (match_texts({"STORED", "VIRTUAL"})) {
    bool persisted = upper(prev_token->text) == "STORED";
    if (this_->cls() == exp::ComputedColumnConstraint) {
      this_->set(key::persisted, persisted);
    } else if (this_->cls() == exp::GeneratedAsIdentityColumnConstraint) {
      // An identity node followed by STORED or VIRTUAL is really a computed column, so its
      // expression moves to a new node: GENERATED ALWAYS AS (a + 1) STORED becomes
      // ComputedColumnConstraint(this=a + 1, persisted=true).
      this_ = build(exp::ComputedColumnConstraint,
                    {{key::this_, this_->expression()}, {key::persisted, persisted}});
    }
  }
  return this_;
}

// A key part may be a column prefix: col(10).
Expr* MySQLParser::parse_primary_key_part() {
  Expr* this_ = parse_id_var();
  if (!match_token(TT::L_PAREN)) return this_;
  Expr* expression = parse_number();
  match_r_paren();
  return build(exp::ColumnPrefix, {{key::this_, this_}, {key::expression, expression}});
}

Expr* MySQLParser::parse_primary_key(bool wrapped_optional, bool in_props, bool) {
  // The third argument is unnamed and ignored: every MySQL primary key is parsed with
  // named_primary_key set to true, whatever the caller passes.
  return Parser::parse_primary_key(wrapped_optional, in_props, true);
}

Expr* MySQLParser::parse_index_constraint(std::optional<std::string_view> kind) {
  // After a kind word, INDEX or KEY is optional noise: FULLTEXT INDEX (b) keeps kind FULLTEXT and
  // skips INDEX. Without a kind, neither word is looked for here.
  if (kind) match_texts({"INDEX", "KEY"});

  Expr* this_ = parse_id_var(false);
  Value index_type;
  // This USING stands before the column list and fills index_type; one after the list is collected
  // as an option in the loop below.
  if (match_token(TT::USING) && advance_any() != nullptr)
    index_type = Value::text_in(arena(), prev_token->text);
  Exprs expressions = parse_wrapped_csv([&] { return parse_ordered(); });

  Exprs options;
  // Options may come in any order and may repeat, each becoming its own node. Every matching
  // branch sets option, so the loop ends at the first token that starts none of them.
  while (true) {
    Expr* option = nullptr;
    if (match_text_seq("KEY_BLOCK_SIZE")) {
      match_token(TT::EQ);
      option = make(exp::IndexConstraintOption, {{key::key_block_size, parse_number()}});
    } else if (match_token(TT::USING)) {
      Value using_;
      if (advance_any() != nullptr) using_ = Value::text_in(arena(), prev_token->text);
      option = make(exp::IndexConstraintOption, {{key::using_, using_}});
    } else if (match_text_seq({"WITH", "PARSER"})) {
      option = make(exp::IndexConstraintOption, {{key::parser, parse_var(true)}});
    } else if (match_token(TT::COMMENT)) {
      option = make(exp::IndexConstraintOption, {{key::comment, parse_string()}});
    } else if (match_text_seq("VISIBLE")) {
      option = make(exp::IndexConstraintOption, {{key::visible, true}});
    } else if (match_text_seq("INVISIBLE")) {
      option = make(exp::IndexConstraintOption, {{key::visible, false}});
    } else if (match_text_seq("ENGINE_ATTRIBUTE")) {
      match_token(TT::EQ);
      option = make(exp::IndexConstraintOption, {{key::engine_attr, parse_string()}});
    } else if (match_text_seq("SECONDARY_ENGINE_ATTRIBUTE")) {
      match_token(TT::EQ);
      option = make(exp::IndexConstraintOption, {{key::secondary_engine_attr, parse_string()}});
    }
    if (option == nullptr) break;
    options.push_back(option);
  }

  return build(exp::IndexColumnConstraint, {{key::this_, this_},
                                            {key::expressions, expressions},
                                            {key::kind, kind ? ValueRef(*kind) : Value()},
                                            {key::index_type, index_type},
                                            {key::options, options}});
}

Expr* MySQLParser::parse_alter_table_alter_index() {
  Expr* index = parse_field(true);
  Value visible;
  if (match_text_seq("VISIBLE")) {
    visible = true;
  } else if (match_text_seq("INVISIBLE")) {
    visible = false;
  }
  // visible has three states: true, false, or an empty Value when neither word follows the index
  // name.
  return build(exp::AlterIndex, {{key::this_, index}, {key::visible, visible}});
}

Parsed MySQLParser::parse_partition_property() {
  const NodeClass* partition_cls = nullptr;
  bool range = false;
  if (match_text_seq("RANGE")) {
    partition_cls = exp::PartitionByRangeProperty;
    range = true;
  } else if (match_text_seq("LIST")) {
    partition_cls = exp::PartitionByListProperty;
  }
  if (partition_cls == nullptr) return Parsed();

  Exprs partition_expressions = parse_wrapped_csv([&] { return parse_assignment(); });

  // Doris and StarRocks follow with their own partition definitions.
  if (!match_text_seq({"(", "PARTITION"}, false)) return Parsed(partition_expressions);

  // The check above only peeks, so the opening parenthesis is still there for parse_wrapped_csv
  // and PARTITION for the per-partition parser.
  Exprs create_expressions = parse_wrapped_csv(
      [&] { return range ? parse_partition_range_value() : parse_partition_list_value(); });
  return build(partition_cls, {{key::partition_expressions, partition_expressions},
                               {key::create_expressions, create_expressions}});
}

Expr* MySQLParser::parse_partition_range_value() {
  match_text_seq("PARTITION");
  Expr* name = parse_id_var();
  if (!match_text_seq({"VALUES", "LESS", "THAN"})) return name;

  Exprs values = parse_wrapped_csv([&] { return parse_expression(); });
  // MAXVALUE parses as a column name, so a lone one is replaced by a Var to keep it from looking
  // like a column reference. LESS THAN (10) keeps its literal, and a list of several values is
  // left as parsed.
  if (values.size() == 1 && values[0]->cls() == exp::Column &&
      upper(values[0]->name()) == "MAXVALUE") {
    values = {var("MAXVALUE")};
  }
  Expr* part_range = build(exp::PartitionRange, {{key::this_, name}, {key::expressions, values}});
  return build(exp::Partition, {{key::expressions, {part_range}}});
}

Expr* MySQLParser::parse_partition_list_value() {
  match_text_seq("PARTITION");
  Expr* name = parse_id_var();
  match_text_seq({"VALUES", "IN"});
  Exprs values = parse_wrapped_csv([&] { return parse_expression(); });
  Expr* part_list = build(exp::PartitionList, {{key::this_, name}, {key::expressions, values}});
  // The same shape as a range partition: p0 VALUES IN (1, 2) gives a Partition holding one
  // PartitionList named p0 with the values 1 and 2.
  return build(exp::Partition, {{key::expressions, {part_list}}});
}

}  // namespace sqlkit

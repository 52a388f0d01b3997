// ALTER: the statement and its actions (add, drop, rename and alter columns, constraints and
// partitions, SET of table options); what it does not know falls back to a Command.
#include "sqlkit/parser/parser.hpp"

namespace sqlkit {
namespace {

using TT = TokenType;

}  // namespace

// Returns null with the cursor back at the start when no column definition follows. COLUMN and IF
// NOT EXISTS may have been read by then, and parse_alter_table_add needs them again for "ADD IF
// NOT EXISTS PARTITION (...)".
Expr* Parser::parse_column_def_with_exists() {
  int64_t start = token_index;
  match_token(TT::COLUMN);

  bool exists_column = parse_exists(true);
  Expr* expression = parse_field_def();

  if (expression == nullptr || !expression->is(exp::ColumnDef)) {
    retreat_to(start);
    return nullptr;
  }
  expression->set(key::exists, exists_column);
  return expression;
}

Expr* Parser::parse_add_column() {
  // Looks backwards: ADD must be the token just read. For a later list item written without ADD
  // the previous token is the comma, so the result is null.
  if (upper(prev_token->text) != "ADD") return nullptr;
  return parse_column_def_with_exists();
}

Expr* Parser::parse_drop_column() {
  // parse_drop takes the token before the cursor as the start of its statement, so DROP has to be
  // matched right before the call.
  Expr* drop = match_token(TT::DROP) ? parse_drop() : nullptr;
  if (drop != nullptr && !drop->is(exp::Command) && !drop->has_arg(key::kind)) {
    drop->set(key::kind, "COLUMN");
  }
  return drop;
}

Expr* Parser::parse_alter_drop_action() { return parse_drop_column(); }

// The commas are consumed here, so "PARTITION (a = 1), PARTITION (b = 2)" becomes one
// DropPartition with two entries. An empty exists leaves the argument unset instead of false.
Expr* Parser::parse_drop_partition(std::optional<bool> exists) {
  Exprs expressions = parse_csv([&] { return parse_partition_list(); });
  return build(exp::DropPartition,
               {{key::expressions, expressions}, {key::exists, exists ? Value(*exists) : Value()}});
}

Exprs Parser::parse_alter_table_add() {
  auto parse_add_alteration = [&]() -> Expr* {
    // The first ADD was already read by parse_alter, so this match serves the later items, as in
    // "ADD a INT, ADD b INT".
    match_text_seq("ADD");
    if (match_set(tables_->add_constraint_tokens, false)) {
      Exprs constraints = parse_csv([&] { return parse_constraint(); });
      return build(exp::AddConstraint, {{key::expressions, constraints}});
    }

    Expr* column_def = parse_add_column();
    if (column_def != nullptr && column_def->is(exp::ColumnDef)) return column_def;

    bool exists = parse_exists(true);
    // Both tokens are peeked at, which leaves PARTITION for parse_field to read as part of the
    // partition. LOCATION is likewise left for parse_property.
    if (match_pair(TT::PARTITION, TT::L_PAREN, false)) {
      Expr* this_ = parse_field(true);
      Expr* location = nullptr;
      if (match_text_seq("LOCATION", false)) location = parse_property().node;
      return build(exp::AddPartition,
                   {{key::exists, exists}, {key::this_, this_}, {key::location, location}});
    }
    return nullptr;
  };

  // The short circuit matters: COLUMNS is consumed when the dialect wants ADD before each column,
  // and is not looked for otherwise. Constraints skip this path and go to parse_add_alteration.
  if (!match_set(tables_->add_constraint_tokens, false) &&
      (!dialect().alter_table_add_required_for_each_column || match_text_seq("COLUMNS"))) {
    Expr* schema = parse_schema();
    // "ADD COLUMNS (a INT, b INT)" gives one schema node as the single action. Without such a
    // list, "a INT, b INT" gives one action per column.
    if (schema != nullptr) return {schema};
    return parse_csv([&] { return parse_column_def_with_exists(); });
  }
  return parse_csv(parse_add_alteration);
}

Expr* Parser::parse_alter_table_alter() {
  // The handler is called with its keyword already read, and the lookup uses the upper-cased text.
  if (match_texts(tables_->alter_alter_parsers)) {
    return tables_->alter_alter_parsers.at(upper(prev_token->text))(*this);
  }

  // Many dialects take ALTER [COLUMN] without a keyword after ALTER.
  match_token(TT::COLUMN);
  Expr* column = parse_field(true);

  if (match_pair(TT::DROP, TT::DEFAULT)) {
    return build(exp::AlterColumn, {{key::this_, column}, {key::drop, true}});
  }
  if (match_pair(TT::SET, TT::DEFAULT)) {
    return build(exp::AlterColumn, {{key::this_, column}, {key::default_, parse_disjunction()}});
  }
  if (match_token(TT::COMMENT)) {
    return build(exp::AlterColumn, {{key::this_, column}, {key::comment, parse_string()}});
  }
  // Removing NOT NULL sets both drop and allow_null to true, while SET NOT NULL sets allow_null to
  // false without drop. DROP must still be unread here, after the DROP DEFAULT test above has
  // failed.
  if (match_text_seq({"DROP", "NOT", "NULL"})) {
    return build(exp::AlterColumn,
                 {{key::this_, column}, {key::drop, true}, {key::allow_null, true}});
  }
  if (match_text_seq({"SET", "NOT", "NULL"})) {
    return build(exp::AlterColumn, {{key::this_, column}, {key::allow_null, false}});
  }
  if (match_text_seq({"SET", "VISIBLE"})) {
    return build(exp::AlterColumn, {{key::this_, column}, {key::visible, "VISIBLE"}});
  }
  if (match_text_seq({"SET", "INVISIBLE"})) {
    return build(exp::AlterColumn, {{key::this_, column}, {key::visible, "INVISIBLE"}});
  }

  // Whatever matched none of the forms above is read as a type change. Both matches are optional,
  // so "c SET DATA TYPE BIGINT", "c TYPE BIGINT" and "c BIGINT" give the same node.
  match_text_seq({"SET", "DATA"});
  match_text_seq("TYPE");
  Expr* dtype = parse_types();
  Expr* collate = match_token(TT::COLLATE) ? parse_term() : nullptr;
  Expr* using_ = match_token(TT::USING) ? parse_disjunction() : nullptr;
  return build(
      exp::AlterColumn,
      {{key::this_, column}, {key::dtype, dtype}, {key::collate, collate}, {key::using_, using_}});
}

// The kind of node tells the two forms apart: ALL, EVEN and AUTO are stored as an upper-case Var,
// while KEY DISTKEY stores the column.
Expr* Parser::parse_alter_diststyle() {
  if (match_texts({"ALL", "EVEN", "AUTO"})) {
    return build(exp::AlterDistStyle, {{key::this_, var(upper(prev_token->text))}});
  }
  match_text_seq({"KEY", "DISTKEY"});
  return build(exp::AlterDistStyle, {{key::this_, parse_column()}});
}

Expr* Parser::parse_alter_sortkey(std::optional<bool> compound) {
  Value compound_value = compound ? Value(*compound) : Value();
  // SORTKEY is still unread when compound is true, so it is skipped here. For false or unset it is
  // not looked for, but the node keeps those two cases apart.
  if (compound.value_or(false)) match_text_seq("SORTKEY");

  if (match_token(TT::L_PAREN, false)) {
    Exprs columns = parse_wrapped_id_vars();
    return build(exp::AlterSortKey, {{key::expressions, columns}, {key::compound, compound_value}});
  }

  match_texts({"AUTO", "NONE"});
  return build(exp::AlterSortKey,
               {{key::this_, var(upper(prev_token->text))}, {key::compound, compound_value}});
}

Exprs Parser::parse_alter_table_drop() {
  // This is the index of DROP, which the caller has read. With DROP at 3 the cursor is at 4, and
  // IF EXISTS would take it to 6; retreating to 3 puts all three words back.
  int64_t index = token_index - 1;

  bool partition_exists = parse_exists();
  if (match_token(TT::PARTITION, false)) {
    // Becomes true or stays unset, so a missing IF EXISTS is not stored as false.
    std::optional<bool> exists;
    if (partition_exists) exists = true;
    return parse_csv([&] { return parse_drop_partition(exists); });
  }

  retreat_to(index);
  // Starting again from DROP lets the first item parse like the later ones, since
  // parse_drop_column matches DROP itself.
  return parse_csv([&] { return parse_alter_drop_action(); });
}

Expr* Parser::parse_alter_table_rename() {
  // TO is peeked at to tell the two forms apart where the dialect lets COLUMN be left out: "RENAME
  // a TO b" renames a column, "RENAME TO b" the table.
  if (match_token(TT::COLUMN) ||
      (!tables_->alter_rename_requires_column && !match_text_seq("TO", false))) {
    bool exists = parse_exists();
    Expr* old_column = parse_column();
    bool to = match_text_seq("TO");
    Expr* new_column = parse_column();

    // Without the old name, TO and the new name together, null is returned rather than a
    // half-filled RenameColumn.
    if (old_column == nullptr || !to || new_column == nullptr) return nullptr;

    return build(exp::RenameColumn,
                 {{key::this_, old_column}, {key::to, new_column}, {key::exists, exists}});
  }

  match_text_seq("TO");
  return build(exp::AlterRename, {{key::this_, parse_table(true)}});
}

Expr* Parser::parse_alter_table_set() {
  Expr* alter_set = build(exp::AlterSet);

  // The parenthesis is peeked at in the first form and follows TABLE PROPERTIES in the second, so
  // parse_wrapped_csv finds it unread in both.
  if (match_token(TT::L_PAREN, false) || match_text_seq({"TABLE", "PROPERTIES"})) {
    alter_set->set(key::expressions, parse_wrapped_csv([&] { return parse_assignment(); }));
  } else if (match_text_seq("FILESTREAM_ON", false)) {
    // FILESTREAM_ON is the left side of the assignment, so it is peeked at and then read by
    // parse_assignment. The one-item list gives expressions the same shape as in the branch above.
    alter_set->set(key::expressions, Exprs{parse_assignment()});
  } else if (match_texts({"LOGGED", "UNLOGGED"})) {
    alter_set->set(key::option, var(upper(prev_token->text)));
  } else if (match_text_seq("WITHOUT") && match_texts({"CLUSTER", "OIDS"})) {
    alter_set->set(key::option, var("WITHOUT " + upper(prev_token->text)));
  } else if (match_text_seq("LOCATION")) {
    alter_set->set(key::location, parse_field());
  } else if (match_text_seq({"ACCESS", "METHOD"})) {
    alter_set->set(key::access_method, parse_field());
  } else if (match_text_seq("TABLESPACE")) {
    alter_set->set(key::tablespace, parse_field());
  } else if (match_text_seq({"FILE", "FORMAT"}) || match_text_seq("FILEFORMAT")) {
    alter_set->set(key::file_format, Exprs{parse_field()});
  } else if (match_text_seq("STAGE_FILE_FORMAT")) {
    alter_set->set(key::file_format, parse_wrapped_options());
  } else if (match_text_seq("STAGE_COPY_OPTIONS")) {
    alter_set->set(key::copy_options, parse_wrapped_options());
  } else if (match_text_seq("TAG") || match_text_seq("TAGS")) {
    alter_set->set(key::tag, parse_csv([&] { return parse_assignment(); }));
  } else {
    // SERDE and its value come before the properties, and both may be present in one SET.
    if (match_text_seq("SERDE")) alter_set->set(key::serde, parse_field());

    Expr* properties = parse_wrapped([&] { return parse_properties(); }, true);
    alter_set->set(key::expressions, Exprs{properties});
  }
  return alter_set;
}

// SET reads assignments. UNSET reads bare names, each put in a SetItem without a value, and the
// unset flag records which form it was.
Expr* Parser::parse_alter_session() {
  if (match_token(TT::SET)) {
    Exprs expressions = parse_csv([&] { return parse_set_item_assignment(); });
    return build(exp::AlterSession, {{key::expressions, expressions}, {key::unset, false}});
  }

  match_text_seq("UNSET");
  Exprs expressions = parse_csv([&] {
    return build(exp::SetItem, {{key::this_, parse_id_var(true)}});
  });
  return build(exp::AlterSession, {{key::expressions, expressions}, {key::unset, true}});
}

// Reads the object, picks a handler by the action word, then collects the trailing options.
// Whatever this does not cover falls through to the Command at the end, built from start, so a
// half-read action does not reach the tree.
Expr* Parser::parse_alter() {
  const Token* start = prev_token;

  bool iceberg = match_text_seq("ICEBERG");

  const Token* alter_token = match_set(tables_->alterables) ? prev_token : nullptr;
  if (alter_token == nullptr) return parse_as_command(start);
  if (iceberg && alter_token->token_type != TT::TABLE) return parse_as_command(start);

  bool exists = parse_exists();
  bool only = match_text_seq("ONLY");

  Expr* this_ = nullptr;
  bool check = false;
  Expr* cluster = nullptr;
  if (alter_token->token_type != TT::SESSION) {
    // A session has no name, WITH CHECK or cluster to read, so this_ stays null for it.
    this_ = parse_table(true, false, nullptr, false, false, tables_->alter_table_partitions);
    check = match_text_seq({"WITH", "CHECK"});
    cluster = match_token(TT::ON) ? parse_on_property() : nullptr;

    // Steps over the action word because the lookup below reads prev_token: for "ALTER TABLE t ADD
    // ..." that makes it ADD. ALTER SESSION skips the step, so SESSION itself is the key.
    if (present(next_token)) advance_cursor();
  }

  const auto& parsers = tables_->alter_parsers;
  auto it = present(prev_token) ? parsers.find(upper(prev_token->text)) : parsers.end();
  if (it != parsers.end()) {
    // Handlers start with their keyword behind the cursor. parse_add_column and
    // parse_alter_table_drop depend on this, one by testing prev_token and the other by stepping
    // back one token.
    Exprs actions = it->second(*this).nodes();
    bool not_valid = match_text_seq({"NOT", "VALID"});

    Exprs options;
    auto add_option = [&](const Parsed& parsed) {
      for (Expr* node : parsed.nodes()) options.push_back(node);
    };
    Parsed last = parse_property();
    add_option(last);
    while (match_token(TT::COMMA)) {
      // This runs while the comma is still the last token read, before parse_property moves on. A
      // result that is a list has no single node to attach to and is skipped.
      if (!last.is_list) add_comments(last.node);
      last = parse_property();
      add_option(last);
    }

    // Where the dialect lacks support, CASCADE stays unread, and the leftover test below then
    // makes the statement a Command.
    bool cascade = dialect().alter_table_supports_cascade && match_text_seq("CASCADE");

    // An Alter is built when the input is used up and at least one action was found; one unread
    // token is enough to refuse it.
    if (!present(curr_token) && !actions.empty()) {
      return build(exp::Alter, {{key::this_, this_},
                                {key::kind, upper(alter_token->text)},
                                {key::exists, exists},
                                {key::actions, actions},
                                {key::only, only},
                                {key::options, options},
                                {key::cluster, cluster},
                                {key::not_valid, not_valid},
                                {key::check, check},
                                {key::cascade, cascade},
                                {key::iceberg, iceberg}});
    }
  }

  return parse_as_command(start);
}

}  // namespace sqlkit

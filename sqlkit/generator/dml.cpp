// DML: INSERT, UPDATE, DELETE, MERGE, COPY and LOAD.
#include "sqlkit/generator/generator.hpp"
#include "sqlkit/generator/render_util.hpp"
#include "sqlkit/tree/builders.hpp"

namespace sqlkit {

// Turns data-changing statement nodes into SQL text. Each renderer first renders its clauses into
// separate strings, which are empty when a clause is absent, and then joins them in the order the
// syntax demands. Dialect differences come from the flags in cached_tables; returning_end, for
// one, decides whether INSERT, UPDATE and DELETE print the returning clause late or early. UPDATE
// and MERGE may alter the tree first, so those edits must come before the affected node is
// rendered. INSERT, UPDATE, DELETE and MERGE hand the finished text to prepend_ctes.
std::string Generator::insert_sql(Expr* e) {
  const GeneratorTables& t = cached_tables();
  std::string hint = sql(e, key::hint);
  bool overwrite = has(e, key::overwrite);
  std::string this_sql;
  // A directory target takes the bare keyword, while a table target uses the dialect's own
  // overwrite wording.
  if (e->this_() && e->this_()->is(exp::Directory)) {
    this_sql = overwrite ? " OVERWRITE" : " INTO";
  } else {
    this_sql = overwrite ? t.insert_overwrite : " INTO";
  }
  std::string stored = wrap_if(" ", sql(e, key::stored));
  std::string alternative = wrap_if(" OR ", sql(e, key::alternative));
  std::string ignore = has(e, key::ignore) ? " IGNORE" : "";
  if (has(e, key::is_function)) this_sql += " FUNCTION";
  this_sql += " " + sql(e, key::this_);
  std::string exists = has(e, key::exists) ? " IF EXISTS" : "";
  std::string where = sql(e, key::where);
  where = where.empty() ? "" : sep() + "REPLACE WHERE " + where;
  std::string expression_sql = sep() + sql(e, key::expression);
  std::string on_conflict = wrap_if(" ", sql(e, key::conflict));
  std::string by_name = has(e, key::by_name) ? " BY NAME" : "";
  std::string default_values = has(e, key::default_) ? "DEFAULT VALUES" : "";
  std::string returning = sql(e, key::returning);
  if (t.returning_end) {
    expression_sql += on_conflict + default_values + returning;
  } else {
    // Puts the clause between the target and the rows, as T-SQL's OUTPUT needs: `INSERT INTO t (a)
    // OUTPUT inserted.a VALUES (1)`.
    expression_sql = returning + expression_sql + on_conflict;
  }
  std::string partition_by = wrap_if(" ", sql(e, key::partition));
  std::string settings = wrap_if(" ", sql(e, key::settings));
  std::string source = wrap_if("TABLE ", sql(e, key::source));
  std::string out = "INSERT" + hint + alternative + ignore + this_sql + stored + by_name + exists +
                    partition_by + settings + where + expression_sql + source;
  return prepend_ctes(e, out);
}

std::string Generator::onconflict_sql(Expr* e) {
  std::string conflict = has(e, key::duplicate) ? "ON DUPLICATE KEY" : "ON CONFLICT";
  std::string constraint = wrap_if(" ON CONSTRAINT ", sql(e, key::constraint));
  ExpressionsOptions o;
  o.key = key::conflict_keys;
  o.flat = true;
  std::string conflict_keys = wrap_if("(", expressions(e, o), ")");
  // The trailing space is added even without keys, since it is what separates the action from the
  // text before it: `ON CONFLICT(id) DO NOTHING`.
  conflict_keys += sql(e, key::index_predicate) + " ";
  std::string action = sql(e, key::action);
  ExpressionsOptions flat;
  flat.flat = true;
  std::string exprs = expressions(e, flat);
  if (!exprs.empty()) {
    // Some dialects want SET in front of the assignments, and the leading space parts them from
    // the action.
    exprs =
        std::string(" ") + (cached_tables().duplicate_key_update_with_set ? "SET " : "") + exprs;
  }
  return conflict + constraint + conflict_keys + action + exprs + sql(e, key::where);
}

std::string Generator::returning_sql(Expr* e) {
  ExpressionsOptions flat;
  flat.flat = true;
  return seg("RETURNING") + " " + expressions(e, flat);
}

std::string Generator::update_sql(Expr* e) {
  const GeneratorTables& t = cached_tables();
  std::string hint = sql(e, key::hint);
  std::string this_sql = sql(e, key::this_);
  std::string join_sql, from_sql;
  Expr* from = e->arg(key::from_).node();
  // Without a FROM this branch also runs, and from_sql is simply empty.
  if (t.update_statement_supports_from || !from) {
    from_sql = sql(e, key::from_);
  } else {
    // Dialects without UPDATE ... FROM join the source in instead.
    Expr* target = e->this_();
    if (target && target->is(exp::Table)) {
      // Once the source is joined in, a bare column in SET could belong to either table, so it is
      // qualified with the target's alias or name. Columns that already have a table are left
      // alone.
      for (Expr* eq : e->expressions()) {
        Expr* col = eq->this_();
        if (col && col->is(exp::Column) && col->text(key::table).empty()) {
          col->set(key::table, to_identifier(arena(), target->alias_or_name()));
        }
      }
    }
    Expr* table = from->this_();
    // The nested joins are copied out before being cleared on the table; otherwise they would
    // print inside the new join as well as after it.
    std::vector<Expr*> nested(table->arg(key::joins).list().begin(),
                              table->arg(key::joins).list().end());
    if (!nested.empty()) table->set(key::joins, nullptr);
    // The join condition is always true and the original WHERE still does the filtering: `UPDATE t
    // SET a = 1 FROM s WHERE ...` becomes roughly `UPDATE t JOIN s ON TRUE SET t.a = 1 WHERE ...`.
    join_sql = sql(make(exp::Join, {{key::this_, table}, {key::on, true_(arena())}}));
    for (Expr* j : nested) {
      // Joins that were written without a condition get the same ON TRUE; those with ON or USING
      // keep theirs.
      if (!has(j, key::on) && !has(j, key::using_)) j->set(key::on, true_(arena()));
      join_sql += sql(j);
    }
  }
  ExpressionsOptions flat;
  flat.flat = true;
  std::string set_sql = expressions(e, flat);
  std::string where = sql(e, key::where);
  std::string returning = sql(e, key::returning);
  std::string order = sql(e, key::order);
  std::string limit = sql(e, key::limit);
  // Either way the clause stays ahead of ORDER BY and LIMIT; the flag only moves it to before FROM
  // or after WHERE.
  std::string expression_sql =
      t.returning_end ? from_sql + where + returning : returning + from_sql + where;
  ExpressionsOptions o;
  o.key = key::options;
  std::string opts = wrap_if(" OPTION(", expressions(e, o), ")");
  std::string out = "UPDATE" + hint + " " + this_sql + join_sql + " SET " + set_sql +
                    expression_sql + order + limit + opts;
  return prepend_ctes(e, out);
}

std::string Generator::delete_sql(Expr* e) {
  std::string hint = sql(e, key::hint);
  std::string this_sql = wrap_if(" FROM ", sql(e, key::this_));
  ExpressionsOptions o;
  o.key = key::using_;
  std::string using_ = wrap_if(" USING ", expressions(e, o));
  std::string cluster = wrap_if(" ", sql(e, key::cluster));
  std::string where = sql(e, key::where);
  std::string returning = sql(e, key::returning);
  std::string order = sql(e, key::order);
  std::string limit = sql(e, key::limit);
  // The options object is reused with another key. These are the tables named between DELETE and
  // FROM, as in `DELETE a FROM a ...`.
  o.key = key::tables;
  std::string tables_sql = wrap_if(" ", expressions(e, o));
  // An early returning clause precedes even FROM, because this_sql carries the FROM keyword; a
  // late one follows WHERE but precedes ORDER BY.
  std::string expression_sql =
      cached_tables().returning_end
          ? this_sql + using_ + cluster + where + returning + order + limit
          : returning + this_sql + using_ + cluster + where + order + limit;
  return prepend_ctes(e, "DELETE" + hint + tables_sql + expression_sql);
}

// Renders one branch of a MERGE. INSERT and UPDATE are written out here instead of by insert_sql
// and update_sql, because inside a branch the target is implied and neither a table name nor INTO
// may appear.
std::string Generator::when_sql(Expr* e) {
  std::string matched = has(e, key::matched) ? "MATCHED" : "NOT MATCHED";
  std::string source = cached_tables().matched_by_source && has(e, key::source) ? " BY SOURCE" : "";
  std::string condition = wrap_if(" AND ", sql(e, key::condition));
  Expr* then_node = e->arg(key::then).node();
  std::string then;
  bool is_insert = then_node && then_node->is(exp::Insert);
  bool is_update = then_node && then_node->is(exp::Update);
  if (is_insert) {
    std::string this_sql = sql(then_node, key::this_);
    // Here this_ holds the column list, which is optional: `INSERT (a) VALUES (b)` or `INSERT
    // VALUES (b)`.
    this_sql = this_sql.empty() ? "INSERT" : "INSERT " + this_sql;
    std::string values = sql(then_node, key::expression);
    then = values.empty() ? this_sql : this_sql + " VALUES " + values;
  } else if (is_update) {
    // `UPDATE *` stores a single star node where the assignments would otherwise be a list, so it
    // is read with node() and printed without SET.
    Expr* star = then_node->arg(key::expressions).node();
    if (star && star->is(exp::Star)) {
      then = "UPDATE " + sql(star);
    } else {
      std::string exprs = expressions(then_node);
      then = exprs.empty() ? "UPDATE" : "UPDATE SET" + sep() + exprs;
    }
  } else {
    then = sql(then_node);
  }
  if (is_insert || is_update) {
    std::string where = sql(then_node, key::where);
    // Where the dialect has no such filter it is reported and left out, so the printed branch
    // applies to more rows than the source asked for.
    if (!where.empty() && !cached_tables().supports_merge_where) {
      unsupported(std::string("WHERE clause in MERGE ") + (is_insert ? "INSERT" : "UPDATE") +
                  " is not supported");
      where.clear();
    }
    then += where;
  }
  return "WHEN " + matched + source + condition + " THEN " + then;
}

std::string Generator::whens_sql(Expr* e) {
  ExpressionsOptions o;
  // WHEN branches follow each other without commas, so the separator is a plain space.
  o.sep = " ";
  o.indent = false;
  return expressions(e, o);
}

std::string Generator::merge_sql(Expr* e) {
  Expr* table = e->this_();
  std::string table_alias;
  std::span<Expr* const> hints = table ? table->arg(key::hints).list() : std::span<Expr* const>();
  // With table hints the alias must come after them, as in `t WITH (HOLDLOCK) AS a`. The alias is
  // therefore detached before the table is rendered and appended by hand.
  if (!hints.empty() && !table->alias().empty() && hints[0]->is(exp::WithTableHint)) {
    Expr* alias = table->arg(key::alias).node();
    alias->pop();
    table_alias = " AS " + sql(alias);
  }
  std::string this_sql = sql(table);
  std::string using_ = "USING " + sql(e, key::using_);
  std::string whens = sql(e, key::whens);
  std::string on = wrap_if("ON ", sql(e, key::on));
  // Without an ON condition, the columns in using_cond give the `USING (...)` form.
  if (on.empty()) {
    ExpressionsOptions o;
    o.key = key::using_cond;
    on = wrap_if("USING (", expressions(e, o), ")");
  }
  std::string returning = sql(e, key::returning);
  // The clause follows the last WHEN branch, whatever returning_end says.
  if (!returning.empty()) whens += returning;
  std::string s = sep();
  return prepend_ctes(e, "MERGE INTO " + this_sql + table_alias + s + using_ + s + on + s + whens);
}

std::string Generator::conditionalinsert_sql(Expr* e) {
  std::string else_ = has(e, key::else_) ? "ELSE " : "";
  std::string condition = sql(e, key::expression);
  // A condition wins over the else flag; with neither, the insert stands alone and is
  // unconditional.
  condition = condition.empty() ? else_ : "WHEN " + condition + " THEN ";
  std::string insert = sql(e, key::this_);
  // Removes the six letters of `INSERT`, which multitableinserts_sql writes once for all branches:
  // `INSERT INTO t` becomes `INTO t`. The length check keeps substr from throwing on shorter text.
  insert = std::string(strip(insert.size() >= 6 ? insert.substr(6) : ""));
  return condition + insert;
}

std::string Generator::multitableinserts_sql(Expr* e) {
  ExpressionsOptions o;
  o.sep = " ";
  std::string exprs = seg(expressions(e, o));
  // The branches come before the query that feeds them, so the source is printed last.
  return "INSERT " + sql(e, key::kind) + exprs + seg(sql(e, key::source));
}

std::string Generator::directory_sql(Expr* e) {
  std::string local = has(e, key::local) ? "LOCAL " : "";
  return local + "DIRECTORY " + sql(e, key::this_) + wrap_if(" ", sql(e, key::row_format));
}

std::string Generator::loaddata_sql(Expr* e) {
  bool is_overwrite = has(e, key::overwrite);
  std::string overwrite = is_overwrite ? " OVERWRITE" : "";
  std::string this_sql = sql(e, key::this_);
  // The FILES form has a syntax of its own and returns early, so local, inpath, partition, input
  // format and serde play no part in it.
  if (Expr* files = e->arg(key::files).node()) {
    ExpressionsOptions flat;
    flat.flat = true;
    std::string files_sql = "FILES" + wrap(expressions(files, flat));
    // OVERWRITE already stands before the table and takes the place of INTO TABLE; it is checked
    // before the temp flag.
    if (is_overwrite) {
      this_sql = " " + this_sql;
    } else if (has(e, key::temp)) {
      this_sql = " INTO TEMP TABLE " + this_sql;
    } else {
      this_sql = " INTO TABLE " + this_sql;
    }
    return "LOAD DATA" + overwrite + this_sql + " FROM " + files_sql;
  }
  std::string local = has(e, key::local) ? " LOCAL" : "";
  std::string inpath = " INPATH " + sql(e, key::inpath);
  this_sql = " INTO TABLE " + this_sql;
  std::string partition = wrap_if(" ", sql(e, key::partition));
  std::string input_format = wrap_if(" INPUTFORMAT ", sql(e, key::input_format));
  std::string serde = wrap_if(" SERDE ", sql(e, key::serde));
  // In this form OVERWRITE follows the path: `LOAD DATA INPATH 'p' OVERWRITE INTO TABLE t`.
  return "LOAD DATA" + local + inpath + overwrite + this_sql + partition + input_format + serde;
}

std::string Generator::copyparameter_sql(Expr* e) {
  std::string option = sql(e, key::this_);
  if (!e->expressions().empty()) {
    // Upper-cased just for the comparisons below; the option prints in its own spelling.
    std::string upper = ascii_upper(option);
    ExpressionsOptions o;
    o.flat = true;
    // FILE_FORMAT lists its settings with spaces, other options with commas. COPY_OPTIONS and
    // FORMAT_OPTIONS also go without the equals sign, giving `COPY_OPTIONS (a, b)` but
    // `FILE_FORMAT = (a b)`.
    o.sep = upper == "FILE_FORMAT" ? " " : ", ";
    std::string op = upper == "COPY_OPTIONS" || upper == "FORMAT_OPTIONS" ? " " : " = ";
    return option + op + "(" + expressions(e, o) + ")";
  }
  std::string value = sql(e, key::expression);
  if (value.empty()) return option;
  return option + (cached_tables().copy_params_eq_required ? " = " : " ") + value;
}

std::string Generator::credentials_sql(Expr* e) {
  Arg cred = e->arg(key::credentials);
  std::string credentials;
  // A single literal prints as `CREDENTIALS 'x'`, while a list of settings prints as `CREDENTIALS
  // = (...)`. When the argument is null, nothing is written.
  if (cred.node() && cred.node()->is(exp::Literal)) {
    credentials = wrap_if("CREDENTIALS ", sql(e, key::credentials));
  } else {
    ExpressionsOptions o;
    o.key = key::credentials;
    o.flat = true;
    o.sep = " ";
    std::string c = expressions(e, o);
    credentials = cred.is_null() ? "" : "CREDENTIALS = (" + c + ")";
  }
  std::string storage = wrap_if("STORAGE_INTEGRATION = ", sql(e, key::storage));
  ExpressionsOptions enc;
  enc.key = key::encryption;
  enc.flat = true;
  enc.sep = " ";
  std::string encryption = wrap_if(" ENCRYPTION = (", expressions(e, enc), ")");
  std::string iam_role = wrap_if("IAM_ROLE ", sql(e, key::iam_role));
  std::string region = wrap_if(" REGION ", sql(e, key::region));
  return credentials + storage + encryption + iam_role + region;
}

std::string Generator::copy_sql(Expr* e) {
  const GeneratorTables& t = cached_tables();
  std::string this_sql = sql(e, key::this_);
  this_sql = t.copy_has_into_keyword ? " INTO " + this_sql : " " + this_sql;
  std::string credentials = sql(e, key::credentials);
  credentials = credentials.empty() ? "" : seg(credentials);
  ExpressionsOptions fo;
  fo.key = key::files;
  fo.flat = true;
  std::string files = expressions(e, fo);
  // The kind flag gives the direction: set means loading FROM the files, unset means writing TO
  // them. Without files neither word is printed.
  std::string kind = files.empty() ? "" : seg(has(e, key::kind) ? "FROM" : "TO");
  ExpressionsOptions po;
  po.key = key::params;
  // The parameter separator comes from the dialect's settings, while the wrapping comes from the
  // generator tables, so the two can vary independently.
  po.sep = dialect_.copy_params_are_csv ? ", " : " ";
  po.new_line = true;
  po.skip_last = true;
  po.skip_first = true;
  po.indent = t.copy_params_are_wrapped;
  std::string params = expressions(e, po);
  if (!params.empty()) {
    if (t.copy_params_are_wrapped) {
      params = " WITH (" + params + ")";
    } else if (!options_.pretty && (!files.empty() || !credentials.empty())) {
      // Files or credentials in front need a space before the parameters. Without them, the fixed
      // space after the kind already separates the parameters from the table.
      params = " " + params;
    }
  }
  return "COPY" + this_sql + kind + " " + files + credentials + params;
}

}  // namespace sqlkit

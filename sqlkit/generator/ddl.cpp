// DDL: CREATE, DROP, ALTER and their parts (column definitions, constraints, indexes).
#include "sqlkit/generator/generator.hpp"
#include "sqlkit/generator/render_util.hpp"
#include "sqlkit/tree/builders.hpp"

namespace sqlkit {

std::string Generator::createable_sql(Expr* e, const PropertiesByLocation&) {
  return sql(e, key::this_);
}

// Builds each optional clause as text with its own leading space, so an absent clause adds
// nothing, and joins them in a fixed order at the end. Properties are first sorted by location,
// because one property list feeds several places in the statement.
std::string Generator::create_sql(Expr* e) {
  std::string kind = sql(e, key::kind);
  if (const std::string* mapped = dialect_.inverse_creatable_kind_mapping.get(kind)) {
    // An empty mapping leaves the kind as the tree has it, so it cannot blank out the keyword.
    if (!mapped->empty()) kind = *mapped;
  }
  Expr* properties = e->arg(key::properties).node();
  // Only the first property is examined. A trigger with a constraint set there is written CREATE
  // CONSTRAINT TRIGGER, and the longer kind is also what the precedence lookup below sees.
  if (kind == "TRIGGER" && properties && !properties->expressions().empty() &&
      properties->expressions()[0]->is(exp::TriggerProperties) &&
      has(properties->expressions()[0], key::constraint)) {
    kind = "CONSTRAINT " + kind;
  }
  PropertiesByLocation locs;
  if (properties) locs = locate_properties(properties);
  // Returns a reference either into locs or to a shared empty vector, so a missing location reads
  // as no properties. locs must not change while these references are in use.
  auto at = [&](PropertyLocation loc) -> const std::vector<Expr*>& {
    static const std::vector<Expr*> empty;
    auto it = locs.find(loc);
    return it == locs.end() ? empty : it->second;
  };

  std::string this_sql = createable_sql(e, locs);

  std::string properties_sql;
  const auto& post_schema = at(PropertyLocation::POST_SCHEMA);
  const auto& post_with = at(PropertyLocation::POST_WITH);
  if (!post_schema.empty() || !post_with.empty()) {
    std::vector<Expr*> props(post_schema.begin(), post_schema.end());
    props.insert(props.end(), post_with.begin(), post_with.end());
    properties_sql = properties_sql_of(props, e);
    // The separator in front depends on the mix: any POST_SCHEMA property brings sep(), while
    // POST_WITH properties alone get a plain space, and only outside pretty mode.
    if (!post_schema.empty()) {
      properties_sql = sep() + properties_sql;
    } else if (!options_.pretty) {
      properties_sql = " " + properties_sql;
    }
  }

  std::string begin = has(e, key::begin) ? " BEGIN" : "";
  std::string expression_sql = sql(e, key::expression);
  if (!expression_sql.empty()) {
    expression_sql = begin + sep() + expression_sql;
    Expr* body = e->expression();
    // Decides whether the body is introduced by AS. Macro overloads write their own AS in
    // macrooverload_sql, and a RETURN body gets one only if the dialect sets
    // create_function_return_as. POST_ALIAS properties go between AS and the body, so they are
    // written only on this path.
    if (!body->is(exp::MacroOverloads) &&
        (cached_tables().create_function_return_as || !body->is(exp::Return))) {
      std::string postalias;
      const auto& post_alias = at(PropertyLocation::POST_ALIAS);
      if (!post_alias.empty()) postalias = properties_of(post_alias, "", ", ", "", false);
      expression_sql = " AS" + wrap_if(" ", postalias) + expression_sql;
    }
  }

  std::string postindex;
  const auto& post_index = at(PropertyLocation::POST_INDEX);
  if (!post_index.empty()) postindex = properties_of(post_index, " ", ", ", "", false);

  ExpressionsOptions idx;
  idx.key = key::indexes;
  idx.indent = false;
  idx.sep = " ";
  std::string indexes = wrap_if(" ", expressions(e, idx));
  std::string index_sql = indexes + postindex;

  std::string replace = has(e, key::replace) ? " OR REPLACE" : "";
  std::string refresh = has(e, key::refresh) ? " OR REFRESH" : "";
  std::string unique = has(e, key::unique) ? " UNIQUE" : "";
  // Three states: true and false name the two columnstore forms, and anything that is not a
  // boolean, such as an absent argument, writes nothing.
  Arg clustered = e->arg(key::clustered);
  std::string clustered_sql;
  if (clustered.is_bool()) {
    clustered_sql = clustered.boolean() ? " CLUSTERED COLUMNSTORE" : " NONCLUSTERED COLUMNSTORE";
  }
  std::string postcreate;
  const auto& post_create = at(PropertyLocation::POST_CREATE);
  if (!post_create.empty()) postcreate = properties_of(post_create, " ", " ", "", false);
  std::string modifiers = clustered_sql + replace + refresh + unique + postcreate;

  std::string postexpression;
  const auto& post_expression = at(PropertyLocation::POST_EXPRESSION);
  if (!post_expression.empty()) {
    postexpression = properties_of(post_expression, " ", " ", "", false);
  }
  std::string concurrently = has(e, key::concurrently) ? " CONCURRENTLY" : "";
  std::string exists = has(e, key::exists) ? " IF NOT EXISTS" : "";
  std::string no_schema_binding = has(e, key::no_schema_binding) ? " WITH NO SCHEMA BINDING" : "";
  std::string clone = wrap_if(" ", sql(e, key::clone));

  // Some kinds put the body before the properties. The lookup uses the kind after dialect mapping,
  // so the set must hold the mapped names.
  std::string properties_expression =
      cached_tables().expression_precedes_properties_creatables.count(kind)
          ? expression_sql + properties_sql
          : properties_sql + expression_sql;
  std::string out = "CREATE" + modifiers + " " + kind + concurrently + exists + " " + this_sql +
                    properties_expression + postexpression + index_sql + no_schema_binding + clone;
  return prepend_ctes(e, out);
}

// Every piece but START WITH carries a leading space, so the result is stripped on the left: with
// only an increment of 2, " INCREMENT BY 2" becomes "INCREMENT BY 2". OWNED BY is written last,
// after the options.
std::string Generator::sequenceproperties_sql(Expr* e) {
  std::string start = wrap_if("START WITH ", sql(e, key::start));
  std::string increment = wrap_if(" INCREMENT BY ", sql(e, key::increment));
  std::string minvalue = wrap_if(" MINVALUE ", sql(e, key::minvalue));
  std::string maxvalue = wrap_if(" MAXVALUE ", sql(e, key::maxvalue));
  std::string owned = wrap_if(" OWNED BY ", sql(e, key::owned));
  // The argument is either a flag or a value: true writes the bare keyword, a value such as 20
  // writes CACHE 20, and null writes nothing.
  Arg cache = e->arg(key::cache);
  std::string cache_sql;
  if (cache.is_bool() && cache.boolean()) {
    cache_sql = " CACHE";
  } else if (!cache.is_null() && !cache.is_bool()) {
    cache_sql = " CACHE " + sql(e, key::cache);
  } else if (cache.is_bool()) {
    cache_sql = " CACHE False";
  }
  ExpressionsOptions o;
  o.key = key::options;
  o.flat = true;
  o.sep = " ";
  std::string opts = wrap_if(" ", expressions(e, o));
  return std::string(lstrip(start + increment + minvalue + maxvalue + cache_sql + opts + owned));
}

// Collects the clauses in order and joins them with sep(). An optional clause is pushed only when
// present, since an empty entry would leave a doubled separator. AFTER with the events INSERT and
// DELETE gives AFTER INSERT OR DELETE as the first entry.
std::string Generator::triggerproperties_sql(Expr* e) {
  std::string timing(e->text(key::timing));
  std::vector<std::string> events;
  for (Expr* ev : e->arg(key::events).list()) events.push_back(sql(ev));
  std::string events_sql = join(events, " OR ");
  std::string timing_events =
      !timing.empty() || !events_sql.empty() ? std::string(strip(timing + " " + events_sql)) : "";
  std::vector<std::string> parts = {timing_events, "ON", sql(e, key::table)};
  if (has(e, key::referenced_table)) {
    parts.push_back("FROM");
    parts.push_back(sql(e, key::referenced_table));
  }
  if (has(e, key::deferrable)) parts.push_back(sql(e, key::deferrable));
  if (has(e, key::initially)) parts.push_back("INITIALLY " + sql(e, key::initially));
  if (has(e, key::referencing)) parts.push_back(sql(e, key::referencing));
  if (has(e, key::for_each)) parts.push_back("FOR EACH " + sql(e, key::for_each));
  if (has(e, key::when)) parts.push_back("WHEN (" + sql(e, key::when) + ")");
  parts.push_back(sql(e, key::execute));
  return join(parts, sep());
}

std::string Generator::triggerreferencing_sql(Expr* e) {
  std::vector<std::string> parts;
  if (has(e, key::old)) parts.push_back("OLD TABLE AS " + sql(e, key::old));
  if (has(e, key::new_)) parts.push_back("NEW TABLE AS " + sql(e, key::new_));
  return "REFERENCING " + join(parts, " ");
}

std::string Generator::triggerevent_sql(Expr* e) {
  if (has(e, key::columns)) {
    ExpressionsOptions o;
    o.key = key::columns;
    o.flat = true;
    return sql(e, key::this_) + " OF " + expressions(e, o);
  }
  return sql(e, key::this_);
}

// COPY needs both the node's flag and dialect support. If the dialect lacks it, the same node is
// written with CLONE and nothing is reported.
std::string Generator::clone_sql(Expr* e) {
  std::string shallow = has(e, key::shallow) ? "SHALLOW " : "";
  std::string keyword = has(e, key::copy) && cached_tables().supports_table_copy ? "COPY" : "CLONE";
  return shallow + keyword + " " + sql(e, key::this_);
}

std::string Generator::describe_sql(Expr* e) {
  std::string style = wrap_if(" ", sql(e, key::style));
  std::string partition = wrap_if(" ", sql(e, key::partition));
  std::string format = wrap_if(" ", sql(e, key::format));
  std::string as_json = has(e, key::as_json) ? " AS JSON" : "";
  return "DESCRIBE" + style + format + " " + sql(e, key::this_) + partition + as_json;
}

// exists is either " IF EXISTS " or a single space, so the name is always set apart from what
// precedes it. With exists and cascade set, a table t gives DROP TABLE IF EXISTS t CASCADE.
std::string Generator::drop_sql(Expr* e) {
  std::string this_sql = sql(e, key::this_);
  ExpressionsOptions flat;
  flat.flat = true;
  std::string exprs = wrap_if(" (", expressions(e, flat), ")");
  std::string kind = sql(e, key::kind);
  if (const std::string* mapped = dialect_.inverse_creatable_kind_mapping.get(kind)) {
    if (!mapped->empty()) kind = *mapped;
  }
  std::string iceberg = has(e, key::iceberg) && cached_tables().supports_drop_alter_iceberg_property
                            ? " ICEBERG"
                            : "";
  std::string exists = has(e, key::exists) ? " IF EXISTS " : " ";
  std::string concurrently = has(e, key::concurrently) ? " CONCURRENTLY" : "";
  std::string on_cluster = wrap_if(" ", sql(e, key::cluster));
  std::string temporary = has(e, key::temporary) ? " TEMPORARY" : "";
  std::string materialized = has(e, key::materialized) ? " MATERIALIZED" : "";
  std::string cascade = has(e, key::cascade) ? " CASCADE" : "";
  std::string restrict = has(e, key::restrict) ? " RESTRICT" : "";
  std::string constraints = has(e, key::constraints) ? " CONSTRAINTS" : "";
  std::string purge = has(e, key::purge) ? " PURGE" : "";
  std::string sync = has(e, key::sync) ? " SYNC" : "";
  return "DROP" + temporary + materialized + iceberg + " " + kind + concurrently + exists +
         this_sql + on_cluster + exprs + cascade + restrict + constraints + purge + sync;
}

// --- columns and constraints

std::string Generator::columndef_sql(Expr* e, std::string_view s) {
  // s is the text placed between the name and the type; the one-argument overload passes a space.
  // It is added only when there is a type, so an untyped column keeps no stray blank.
  std::string column = sql(e, key::this_);
  std::string kind = sql(e, key::kind);
  ExpressionsOptions o;
  o.key = key::constraints;
  o.sep = " ";
  o.flat = true;
  std::string constraints = wrap_if(" ", expressions(e, o));
  std::string exists = has(e, key::exists) ? "IF NOT EXISTS " : "";
  kind = kind.empty() ? "" : std::string(s) + kind;
  std::string position = wrap_if(" ", sql(e, key::position));
  // A dialect that allows no type on computed columns gets the name and constraints without it.
  // The check runs after kind is complete, so clearing it also removes the separator.
  if (!cached_tables().computed_column_with_type && e->find(exp::ComputedColumnConstraint))
    kind.clear();
  return exists + column + kind + constraints + position;
}
std::string Generator::columndef_sql(Expr* e) { return columndef_sql(e, " "); }

// An unnamed constraint is just its kind. The kind is stripped so that outer blanks in its own
// text do not double the space after the name.
std::string Generator::columnconstraint_sql(Expr* e) {
  std::string this_sql = sql(e, key::this_);
  std::string kind_sql(strip(sql(e, key::kind)));
  return this_sql.empty() ? kind_sql : "CONSTRAINT " + this_sql + " " + kind_sql;
}

std::string Generator::computedcolumnconstraint_sql(Expr* e) {
  std::string persisted;
  // not_null is tested first and implies PERSISTED in the output, even if the persisted flag
  // itself is absent.
  if (has(e, key::not_null)) {
    persisted = " PERSISTED NOT NULL";
  } else if (has(e, key::persisted)) {
    persisted = " PERSISTED";
  }
  return "AS " + sql(e, key::this_) + persisted;
}

std::string Generator::autoincrementcolumnconstraint_sql(Expr*) {
  return token_sql("AUTO_INCREMENT");
}

std::string Generator::compresscolumnconstraint_sql(Expr* e) {
  Arg this_arg = e->arg(key::this_);
  std::string this_sql;
  if (this_arg.is_list()) {
    ExpressionsOptions o;
    o.key = key::this_;
    o.flat = true;
    this_sql = wrap(expressions(e, o));
  } else {
    this_sql = sql(e, key::this_);
  }
  return "COMPRESS " + this_sql;
}

// Assembles GENERATED, the mode, AS, the source and the sequence options. An identity starting at
// 1 in steps of 1 with this_ true gives GENERATED ALWAYS AS IDENTITY (START WITH 1 INCREMENT BY
// 1).
std::string Generator::generatedasidentitycolumnconstraint_sql(Expr* e) {
  Arg this_arg = e->arg(key::this_);
  std::string this_sql;
  // this_ has three states: null writes no mode, true ALWAYS, false BY DEFAULT. ON NULL joins only
  // the BY DEFAULT form, since + binds tighter than the conditional operator.
  if (!this_arg.is_null()) {
    std::string on_null = has(e, key::on_null) ? " ON NULL" : "";
    this_sql = this_arg.truthy() ? " ALWAYS" : " BY DEFAULT" + on_null;
  }
  std::string start = wrap_if("START WITH ", sql(e, key::start));
  std::string increment = wrap_if(" INCREMENT BY ", sql(e, key::increment));
  std::string minvalue = wrap_if(" MINVALUE ", sql(e, key::minvalue));
  std::string maxvalue = wrap_if(" MAXVALUE ", sql(e, key::maxvalue));
  Arg cycle = e->arg(key::cycle);
  std::string cycle_sql;
  // A false cycle is not the same as a missing one: false writes NO CYCLE, null writes nothing.
  if (!cycle.is_null()) {
    cycle_sql = std::string(cycle.truthy() ? "" : " NO") + " CYCLE";
    if (start.empty() && increment.empty()) cycle_sql = std::string(strip(cycle_sql));
  }
  std::string sequence_opts;
  if (!start.empty() || !increment.empty() || !cycle_sql.empty()) {
    sequence_opts =
        " (" + std::string(strip(start + increment + minvalue + maxvalue + cycle_sql)) + ")";
  }
  std::string expr = sql(e, key::expression);
  expr = expr.empty() ? "IDENTITY" : "(" + expr + ")";
  return "GENERATED" + this_sql + " AS " + expr + sequence_opts;
}

std::string Generator::generatedasrowcolumnconstraint_sql(Expr* e) {
  std::string start = has(e, key::start) ? "START" : "END";
  std::string hidden = has(e, key::hidden) ? " HIDDEN" : "";
  return "GENERATED ALWAYS AS ROW " + start + hidden;
}

std::string Generator::periodforsystemtimeconstraint_sql(Expr* e) {
  return "PERIOD FOR SYSTEM_TIME (" + sql(e, key::this_) + ", " + sql(e, key::expression) + ")";
}

// One node covers both forms: allow_null turns NOT NULL into an explicit NULL.
std::string Generator::notnullcolumnconstraint_sql(Expr* e) {
  return std::string(has(e, key::allow_null) ? "" : "NOT ") + "NULL";
}

std::string Generator::primarykeycolumnconstraint_sql(Expr* e) {
  // desc must be tested for null, not for truth, because false asks for an explicit ASC. A node
  // with a direction returns here, and the options are rendered only without one.
  Arg desc = e->arg(key::desc);
  if (!desc.is_null()) return std::string("PRIMARY KEY") + (desc.truthy() ? " DESC" : " ASC");
  ExpressionsOptions o;
  o.key = key::options;
  o.flat = true;
  o.sep = " ";
  return "PRIMARY KEY" + wrap_if(" ", expressions(e, o));
}

std::string Generator::uniquecolumnconstraint_sql(Expr* e) {
  std::string this_sql = wrap_if(" ", sql(e, key::this_));
  std::string index_type = wrap_if(" USING ", sql(e, key::index_type));
  std::string on_conflict = wrap_if(" ", sql(e, key::on_conflict));
  std::string nulls = has(e, key::nulls) ? " NULLS NOT DISTINCT" : "";
  ExpressionsOptions o;
  o.key = key::options;
  o.flat = true;
  o.sep = " ";
  std::string opts = wrap_if(" ", expressions(e, o));
  return "UNIQUE" + nulls + this_sql + index_type + on_conflict + opts;
}

// VARIADIC wins over the other flags. With both input and output set the dialect's separator
// decides the spelling: an empty one gives INOUT, a space gives IN OUT. No flag gives an empty
// string.
std::string Generator::inoutcolumnconstraint_sql(Expr* e) {
  if (has(e, key::variadic)) return "VARIADIC";
  bool input = has(e, key::input_);
  bool output = has(e, key::output);
  if (input && output) return "IN" + cached_tables().inout_separator + "OUT";
  if (input) return "IN";
  if (output) return "OUT";
  return "";
}

std::string Generator::checkcolumnconstraint_sql(Expr* e) {
  std::string enforced = has(e, key::enforced) ? " ENFORCED" : "";
  return "CHECK (" + sql(e, key::this_) + ")" + enforced;
}

// The kind is a prefix to the keyword, so FULLTEXT gives FULLTEXT INDEX and an empty kind gives
// INDEX.
std::string Generator::indexcolumnconstraint_sql(Expr* e) {
  std::string kind = sql(e, key::kind);
  kind = kind.empty() ? "INDEX" : kind + " INDEX";
  std::string this_sql = wrap_if(" ", sql(e, key::this_));
  std::string index_type = wrap_if(" USING ", sql(e, key::index_type));
  ExpressionsOptions flat;
  flat.flat = true;
  std::string exprs = wrap_if(" (", expressions(e, flat), ")");
  ExpressionsOptions o;
  o.key = key::options;
  o.sep = " ";
  std::string opts = wrap_if(" ", expressions(e, o));
  return kind + this_sql + index_type + exprs + opts;
}

// Writes one option per node: the first argument set, in this order, wins and the rest are not
// looked at. A node with none of them is reported as unsupported and yields an empty string.
std::string Generator::indexconstraintoption_sql(Expr* e) {
  std::string v = sql(e, key::key_block_size);
  if (!v.empty()) return "KEY_BLOCK_SIZE = " + v;
  v = sql(e, key::using_);
  if (!v.empty()) return "USING " + v;
  v = sql(e, key::parser);
  if (!v.empty()) return "WITH PARSER " + v;
  v = sql(e, key::comment);
  if (!v.empty()) return "COMMENT " + v;
  // Tested for null instead of for text, as false is a real setting that writes INVISIBLE.
  Arg visible = e->arg(key::visible);
  if (!visible.is_null()) return visible.truthy() ? "VISIBLE" : "INVISIBLE";
  v = sql(e, key::engine_attr);
  if (!v.empty()) return "ENGINE_ATTRIBUTE = " + v;
  v = sql(e, key::secondary_engine_attr);
  if (!v.empty()) return "SECONDARY_ENGINE_ATTRIBUTE = " + v;
  unsupported("Unsupported index constraint option.");
  return "";
}

std::string Generator::maskingpolicycolumnconstraint_sql(Expr* e) {
  ExpressionsOptions flat;
  flat.flat = true;
  return "MASKING POLICY " + sql(e, key::this_) + wrap_if(" USING (", expressions(e, flat), ")");
}

std::string Generator::watermarkcolumnconstraint_sql(Expr* e) {
  return "WATERMARK FOR " + sql(e, key::this_) + " AS " + sql(e, key::expression);
}

std::string Generator::constraint_sql(Expr* e) {
  ExpressionsOptions flat;
  flat.flat = true;
  return "CONSTRAINT " + sql(e, key::this_) + " " + expressions(e, flat);
}

std::string Generator::check_sql(Expr* e) { return "CHECK (" + sql(e, key::this_) + ")"; }

std::string Generator::foreignkey_sql(Expr* e) {
  ExpressionsOptions flat;
  flat.flat = true;
  std::string exprs = wrap_if(" (", expressions(e, flat), ")");
  std::string reference = wrap_if(" ", sql(e, key::reference));
  std::string del = wrap_if(" ON DELETE ", sql(e, key::delete_));
  std::string update = wrap_if(" ON UPDATE ", sql(e, key::update));
  ExpressionsOptions o;
  o.key = key::options;
  o.flat = true;
  o.sep = " ";
  std::string opts = wrap_if(" ", expressions(e, o));
  return "FOREIGN KEY" + exprs + reference + del + update + opts;
}

std::string Generator::primarykey_sql(Expr* e) {
  std::string this_sql = wrap_if(" ", sql(e, key::this_));
  ExpressionsOptions flat;
  flat.flat = true;
  std::string exprs = expressions(e, flat);
  // include is appended without a separator, so its rendering has to supply its own leading space.
  std::string include = sql(e, key::include);
  ExpressionsOptions o;
  o.key = key::options;
  o.flat = true;
  o.sep = " ";
  std::string opts = wrap_if(" ", expressions(e, o));
  return "PRIMARY KEY" + this_sql + " (" + exprs + ")" + include + opts;
}

std::string Generator::reference_sql(Expr* e) {
  ExpressionsOptions flat;
  flat.flat = true;
  std::string exprs = wrap_if("(", expressions(e, flat), ")");
  ExpressionsOptions o;
  o.key = key::options;
  o.flat = true;
  o.sep = " ";
  std::string opts = wrap_if(" ", expressions(e, o));
  return "REFERENCES " + sql(e, key::this_) + exprs + opts;
}

// Joins the name and the column list with a space only if both exist, so a schema with just one of
// them has no stray blank.
std::string Generator::schema_sql(Expr* e) {
  std::string this_sql = sql(e, key::this_);
  std::string cols = schema_columns_sql(e);
  if (!this_sql.empty() && !cols.empty()) return this_sql + " " + cols;
  return this_sql.empty() ? cols : this_sql;
}

std::string Generator::schema_columns_sql(Expr* e) {
  // Returning early avoids an empty pair of parentheses, and schema_sql takes the empty string as
  // a sign that there is no list.
  if (e->expressions().empty()) return "";
  return "(" + sep("") + expressions(e) + seg(")", "");
}

// The INDEX keyword appears only when no table is attached. With a table, the text is the part
// that follows a keyword written elsewhere, as create_sql does with its kind: name i on table t
// gives i ON t when index_on is ON.
std::string Generator::index_sql(Expr* e) {
  std::string unique = has(e, key::unique) ? "UNIQUE " : "";
  std::string primary = has(e, key::primary) ? "PRIMARY " : "";
  std::string amp = has(e, key::amp) ? "AMP " : "";
  std::string name = wrap_if("", sql(e, key::this_), " ");
  std::string table = sql(e, key::table);
  table = table.empty() ? "" : cached_tables().index_on + " " + table;
  std::string index = table.empty() ? "INDEX " : "";
  return unique + primary + amp + index + name + table + sql(e, key::params);
}

// One options object is reused and only its key changes, so each assignment must stand before the
// call that reads it. The clauses are emitted in a different order than they are built: PARTITION
// BY comes after the tablespace.
std::string Generator::indexparameters_sql(Expr* e) {
  std::string using_ = wrap_if(" USING ", sql(e, key::using_));
  ExpressionsOptions o;
  o.flat = true;
  o.key = key::columns;
  std::string columns = wrap_if("(", expressions(e, o), ")");
  o.key = key::partition_by;
  std::string partition_by = wrap_if(" PARTITION BY ", expressions(e, o));
  // Added with no keyword or separator, so the WHERE text must bring both.
  std::string where = sql(e, key::where);
  o.key = key::include;
  std::string include = wrap_if(" INCLUDE (", expressions(e, o), ")");
  o.key = key::with_storage;
  std::string with_storage = wrap_if(" WITH (", expressions(e, o), ")");
  std::string tablespace = wrap_if(" USING INDEX TABLESPACE ", sql(e, key::tablespace));
  std::string on = wrap_if(" ON ", sql(e, key::on));
  return using_ + columns + include + with_storage + tablespace + partition_by + where + on;
}

// --- ALTER

std::string Generator::alter_sql(Expr* e) {
  std::span<Expr* const> actions = e->arg(key::actions).list();
  std::string actions_sql;
  // Where the dialect needs no ADD per column, a list that starts with a column definition shares
  // one, as in ADD a INT, b INT. Only the first action is tested; the whole list then takes this
  // form.
  if (!dialect_.alter_table_add_required_for_each_column && !actions.empty() &&
      actions[0]->is(exp::ColumnDef)) {
    ExpressionsOptions o;
    o.key = key::actions;
    o.flat = true;
    actions_sql = "ADD " + expressions(e, o);
  } else {
    SqlArgs list;
    for (Expr* action : actions) {
      // Column definitions and schemas render without a verb, so add_column_sql supplies ADD.
      // Other actions are written as they render, except queries, which get AS in front.
      if (action->is({exp::ColumnDef, exp::Schema})) {
        list.emplace_back(add_column_sql(action));
      } else {
        std::string s = sql(action);
        if (action->is(exp::Query)) s = "AS " + s;
        list.emplace_back(s);
      }
    }
    actions_sql = format_args(list);
    // Leading line breaks are removed because sep() in the result already separates the actions
    // from the table. Text made of line breaks alone becomes empty.
    size_t start = actions_sql.find_first_not_of('\n');
    actions_sql = start == std::string::npos ? "" : actions_sql.substr(start);
  }
  std::string iceberg = has(e, key::iceberg) && cached_tables().supports_drop_alter_iceberg_property
                            ? "ICEBERG "
                            : "";
  std::string exists = has(e, key::exists) ? " IF EXISTS" : "";
  std::string on_cluster = wrap_if(" ", sql(e, key::cluster));
  std::string only = has(e, key::only) ? " ONLY" : "";
  ExpressionsOptions o;
  o.key = key::options;
  std::string opts = wrap_if(", ", expressions(e, o));
  std::string kind = sql(e, key::kind);
  std::string not_valid = has(e, key::not_valid) ? " NOT VALID" : "";
  std::string check = has(e, key::check) ? " WITH CHECK" : "";
  std::string cascade =
      has(e, key::cascade) && dialect_.alter_table_supports_cascade ? " CASCADE" : "";
  std::string this_sql = wrap_if(" ", sql(e, key::this_));
  return "ALTER " + iceberg + kind + exists + only + this_sql + on_cluster + check + sep() +
         actions_sql + not_valid + opts + cascade;
}

// A schema takes COLUMNS whatever the dialect setting, while COLUMN before a single definition
// depends on it. So a INT gives ADD COLUMN a INT or ADD a INT.
std::string Generator::add_column_sql(Expr* e) {
  std::string s = sql(e);
  std::string column_text;
  if (e->is(exp::Schema)) {
    column_text = " COLUMNS";
  } else if (e->is(exp::ColumnDef) && cached_tables().alter_table_include_column_keyword) {
    column_text = " COLUMN";
  }
  return "ADD" + column_text + " " + s;
}

// Writes one change per node; the tests run in the order type, default, comment, visibility,
// nullability, and the first that applies returns. A node holding both a type and a default is
// therefore written with the type alone.
std::string Generator::altercolumn_sql(Expr* e) {
  std::string this_sql = sql(e, key::this_);
  std::string dtype = sql(e, key::dtype);
  if (!dtype.empty()) {
    std::string collate = wrap_if(" COLLATE ", sql(e, key::collate));
    std::string using_ = wrap_if(" USING ", sql(e, key::using_));
    std::string set_type = wrap_if("", cached_tables().alter_set_type, " ");
    return "ALTER COLUMN " + this_sql + " " + set_type + dtype + collate + using_;
  }
  std::string default_sql = sql(e, key::default_);
  if (!default_sql.empty()) return "ALTER COLUMN " + this_sql + " SET DEFAULT " + default_sql;
  std::string comment = sql(e, key::comment);
  if (!comment.empty()) return "ALTER COLUMN " + this_sql + " COMMENT " + comment;
  if (has(e, key::visible)) return "ALTER COLUMN " + this_sql + " SET " + sql(e, key::visible);
  Arg allow_null = e->arg(key::allow_null);
  bool drop = has(e, key::drop);
  if (!drop && !allow_null.truthy()) unsupported("Unsupported ALTER COLUMN syntax");
  // Whether allow_null is present selects the NOT NULL forms, and drop selects the verb: drop with
  // allow_null present gives DROP NOT NULL. Without allow_null the only form left is DROP DEFAULT.
  if (!allow_null.is_null()) {
    return "ALTER COLUMN " + this_sql + " " + (drop ? "DROP" : "SET") + " NOT NULL";
  }
  return "ALTER COLUMN " + this_sql + " DROP DEFAULT";
}

// An old name turns MODIFY into CHANGE, with the old name before the new definition. Missing
// dialect support is reported, and if unsupported returns, the statement is still written.
std::string Generator::modifycolumn_sql(Expr* e) {
  std::string this_sql = sql(e, key::this_);
  std::string rename_from = sql(e, key::rename_from);
  if (!rename_from.empty()) {
    if (!cached_tables().supports_change_column) {
      unsupported("CHANGE COLUMN is not supported in this dialect");
    }
    return "CHANGE COLUMN " + rename_from + " " + this_sql;
  }
  if (!cached_tables().supports_modify_column)
    unsupported("MODIFY COLUMN is not supported in this dialect");
  return "MODIFY COLUMN " + this_sql;
}

std::string Generator::alterindex_sql(Expr* e) {
  return "ALTER INDEX " + sql(e, key::this_) + " " +
         (has(e, key::visible) ? "VISIBLE" : "INVISIBLE");
}

std::string Generator::alterdiststyle_sql(Expr* e) {
  std::string this_sql = sql(e, key::this_);
  // A Var is written as a bare style word, as in ALTER DISTSTYLE EVEN; another kind of node is
  // treated as the distribution key and gets KEY DISTKEY in front.
  if (!(e->this_() && e->this_()->is(exp::Var))) this_sql = "KEY DISTKEY " + this_sql;
  return "ALTER DISTSTYLE " + this_sql;
}

std::string Generator::altersortkey_sql(Expr* e) {
  std::string compound = has(e, key::compound) ? " COMPOUND" : "";
  std::string this_sql = sql(e, key::this_);
  ExpressionsOptions flat;
  flat.flat = true;
  std::string exprs = wrap_if("(", expressions(e, flat), ")");
  return "ALTER" + compound + " SORTKEY " + (this_sql.empty() ? exprs : this_sql);
}

std::string Generator::alterrename_sql(Expr* e, bool include_to) {
  Expr* target = e;
  if (!cached_tables().rename_table_with_db) {
    // The db and catalog are removed from a copy, so the caller's tree keeps them. For a target
    // db.t the output is RENAME TO t.
    target = e->copy(arena());
    for (Expr* t : target->find_all(exp::Table).to_vector()) {
      t->set(key::db, nullptr);
      t->set(key::catalog, nullptr);
    }
  }
  return std::string("RENAME") + (include_to ? " TO" : "") + " " + sql(target, key::this_);
}
std::string Generator::alterrename_sql(Expr* e) { return alterrename_sql(e, true); }

std::string Generator::renamecolumn_sql(Expr* e) {
  std::string exists = has(e, key::exists) ? " IF EXISTS" : "";
  return "RENAME COLUMN" + exists + " " + sql(e, key::this_) + " TO " + sql(e, key::to);
}

std::string Generator::renameindex_sql(Expr* e) {
  return "RENAME INDEX " + sql(e, key::this_) + " TO " + sql(e, key::to);
}

std::string Generator::alterset_sql(Expr* e) {
  ExpressionsOptions flat;
  flat.flat = true;
  std::string exprs = expressions(e, flat);
  if (cached_tables().alter_set_wrapped) exprs = "(" + exprs + ")";
  return "SET " + exprs;
}

std::string Generator::altersession_sql(Expr* e) {
  ExpressionsOptions flat;
  flat.flat = true;
  return std::string(has(e, key::unset) ? "UNSET" : "SET") + " " + expressions(e, flat);
}

std::string Generator::altermodifysqlsecurity_sql(Expr* e) {
  ExpressionsOptions o;
  o.sep = " ";
  return "MODIFY " + expressions(e, o);
}

// exists carries its spaces on both sides, or is one space, so the partition list is always set
// apart from DROP.
std::string Generator::droppartition_sql(Expr* e) {
  std::string exists = has(e, key::exists) ? " IF EXISTS " : " ";
  return "DROP" + exists + expressions(e);
}

std::string Generator::dropprimarykey_sql(Expr*) { return "DROP PRIMARY KEY"; }

std::string Generator::addconstraint_sql(Expr* e) {
  ExpressionsOptions o;
  // Indentation is off so the first constraint stays on the line of ADD.
  o.indent = false;
  return "ADD " + expressions(e, o);
}

std::string Generator::addpartition_sql(Expr* e) {
  std::string exists = has(e, key::exists) ? "IF NOT EXISTS " : "";
  return "ADD " + exists + sql(e->this_()) + wrap_if(" ", sql(e, key::location));
}

std::string Generator::partition_sql(Expr* e) {
  std::string keyword = has(e, key::subpartition) ? "SUBPARTITION" : "PARTITION";
  ExpressionsOptions flat;
  flat.flat = true;
  return keyword + "(" + expressions(e, flat) + ")";
}

std::string Generator::partitionrange_sql(Expr* e) {
  return sql(e, key::this_) + " TO " + sql(e, key::expression);
}

// Chooses among three bound forms by the shape of this_. A list gives IN (...), a single value the
// hash form, so 4 with expression 1 gives WITH (MODULUS 4, REMAINDER 1), and an absent value the
// range form. The list test comes first, so the second branch sees only single values.
std::string Generator::partitionboundspec_sql(Expr* e) {
  Arg this_arg = e->arg(key::this_);
  ExpressionsOptions o;
  o.flat = true;
  if (this_arg.is_list()) {
    o.key = key::this_;
    return "IN (" + expressions(e, o) + ")";
  }
  if (this_arg.truthy()) {
    return "WITH (MODULUS " + sql(e, key::this_) + ", REMAINDER " + sql(e, key::expression) + ")";
  }
  o.key = key::from_expressions;
  std::string from = expressions(e, o);
  o.key = key::to_expressions;
  std::string to = expressions(e, o);
  return "FROM (" + from + ") TO (" + to + ")";
}

// Without wrapped and without parameters the text is a lone space, which strip reduces to nothing,
// so just the name is returned.
std::string Generator::userdefinedfunction_sql(Expr* e) {
  std::string this_sql = sql(e, key::this_);
  std::string exprs = no_identify_expressions(e);
  exprs = has(e, key::wrapped) ? wrap(exprs) : " " + exprs;
  return strip(exprs).empty() ? this_sql : this_sql + exprs;
}

std::string Generator::macrooverloads_sql(Expr* e) {
  ExpressionsOptions flat;
  flat.flat = true;
  return expressions(e, flat);
}

// Writes its own AS between parameters and body, which is why create_sql adds none for overloads.
std::string Generator::macrooverload_sql(Expr* e) {
  ExpressionsOptions flat;
  flat.flat = true;
  std::string params = no_identify_expressions(e, flat);
  std::string prefix = has(e, key::is_table) ? "TABLE " : "";
  return "(" + params + ") AS " + prefix + sql(e, key::this_);
}

std::string Generator::return_sql(Expr* e) { return "RETURN " + sql(e, key::this_); }

}  // namespace sqlkit

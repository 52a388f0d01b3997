// Properties of CREATE statements and where each goes.
#include "sqlkit/generator/generator.hpp"
#include "sqlkit/generator/render_util.hpp"
#include "sqlkit/tree/builders.hpp"

namespace sqlkit {

namespace {
// Looks a property up by its exact class. UNSUPPORTED can come only from an explicit table entry,
// because a class missing from the table is placed after WITH.
PropertyLocation location_of(const GeneratorTables& t, const Expr* p) {
  auto it = t.properties_location.find(p->cls());
  // Classes without an entry raise a KeyError in the reference; keep them where Property goes.
  return it == t.properties_location.end() ? PropertyLocation::POST_WITH : it->second;
}
}  // namespace

// Groups the properties by location and keeps their source order within each group. A property the
// dialect marks UNSUPPORTED is reported by its key and left out of the result.
Generator::PropertiesByLocation Generator::locate_properties(Expr* properties) {
  PropertiesByLocation locs;
  for (Expr* p : properties->expressions()) {
    PropertyLocation loc = location_of(cached_tables(), p);
    if (loc != PropertyLocation::UNSUPPORTED) {
      locs[loc].push_back(p);
    } else {
      unsupported("Unsupported property " + std::string(p->key()));
    }
  }
  return locs;
}

// Renders the properties of two locations, POST_SCHEMA first and POST_WITH after it. Properties
// with other locations are skipped here without a message; locate_properties is what sorts those
// out by place.
std::string Generator::properties_sql(Expr* e) {
  std::vector<Expr*> root, with;
  for (Expr* p : e->expressions()) {
    PropertyLocation loc = location_of(cached_tables(), p);
    if (loc == PropertyLocation::POST_WITH) with.push_back(p);
    if (loc == PropertyLocation::POST_SCHEMA) root.push_back(p);
  }
  // Each group goes into a temporary Properties node, because the two helpers read their list from
  // a node's expressions.
  std::string root_props = root_properties(make(exp::Properties, {{key::expressions, root}}));
  std::string with_props = with_properties(make(exp::Properties, {{key::expressions, with}}));
  // with_properties gives seg an empty separator, so in one-line output the two parts would run
  // together without this space. It is added only when both parts have text.
  if (!root_props.empty() && !with_props.empty() && !options_.pretty) with_props = " " + with_props;
  return root_props + with_props;
}

std::string Generator::properties_sql_of(const std::vector<Expr*>& props, Expr*) {
  return properties_sql(make(exp::Properties, {{key::expressions, props}}));
}

// These properties stand side by side with a space between them, with no list commas, prefix or
// parentheses.
std::string Generator::root_properties(Expr* properties) {
  if (properties->expressions().empty()) return "";
  ExpressionsOptions o;
  o.indent = false;
  o.sep = " ";
  return expressions(properties, o);
}

// Joins the properties with s and puts prefix and suffix around them. With prefix "PROPERTIES" and
// wrapping on, a single x=1 comes out in one-line mode as PROPERTIES (x=1). A blank prefix gets no
// space after it.
std::string Generator::properties(Expr* properties, std::string_view prefix, std::string_view s,
                                  std::string_view suffix, bool wrapped) {
  if (properties->expressions().empty()) return "";
  ExpressionsOptions o;
  o.sep = s;
  o.indent = false;
  std::string exprs = expressions(properties, o);
  // A list that is not empty can still render to nothing, and stopping here avoids a prefix
  // followed by empty parentheses.
  if (exprs.empty()) return "";
  if (wrapped) exprs = wrap(exprs);
  return std::string(prefix) + (strip(prefix).empty() ? "" : " ") + exprs + std::string(suffix);
}

std::string Generator::properties_of(const std::vector<Expr*>& props, std::string_view prefix,
                                     std::string_view s, std::string_view suffix, bool wrapped) {
  return properties(make(exp::Properties, {{key::expressions, props}}), prefix, s, suffix, wrapped);
}

// The introducing keyword comes from the dialect's table; seg puts it on a new line in pretty
// output.
std::string Generator::with_properties(Expr* properties_node) {
  return properties(properties_node, seg(cached_tables().with_properties_prefix, ""));
}

// A dotted name is rendered through sql, part by part, whatever string_key says. Other names are
// taken as plain text, in single quotes when string_key is set.
std::string Generator::property_name(Expr* e, bool string_key) {
  if (e->this_() && e->this_()->is(exp::Dot)) return sql(e, key::this_);
  std::string name(e->name());
  return string_key ? "'" + name + "'" : name;
}

// A generic Property carries its own name and value. The specific classes keep their value in
// this_ and take their name from the dialect's property_to_name table; a class without an entry
// there is reported as unsupported.
std::string Generator::property_sql(Expr* e) {
  if (e->cls() == exp::Property) return property_name(e) + "=" + sql(e, key::value);
  const auto& names = cached_tables().property_to_name;
  auto it = names.find(e->cls());
  std::string name = "None";
  if (it == names.end()) {
    unsupported("Unsupported property " + std::string(e->key()));
  } else {
    name = it->second;
  }
  return name + "=" + sql(e, key::this_);
}

std::string Generator::characterset_sql(Expr* e) {
  return std::string(has(e, key::default_) ? "DEFAULT " : "") +
         "CHARACTER SET=" + sql(e, key::this_);
}

std::string Generator::uuidproperty_sql(Expr* e) { return "UUID " + sql(e, key::this_); }

// Renders LIKE where the dialect has it. Elsewhere CREATE TABLE a LIKE b is expressed as AS SELECT
// * FROM b LIMIT 0, which takes over the columns and copies no rows.
std::string Generator::likeproperty_sql(Expr* e) {
  const GeneratorTables& t = cached_tables();
  if (t.supports_create_table_like) {
    std::vector<std::string> options;
    for (Expr* x : e->expressions()) {
      options.push_back(std::string(x->name()) + " " + sql(x, key::value));
    }
    std::string like = "LIKE " + sql(e, key::this_) + wrap_if(" ", join(options, " "));
    // Some dialects want LIKE inside the column list's parentheses. They are added here unless a
    // Schema parent already supplies them; a property with no parent counts as outside a schema.
    if (t.like_property_inside_schema && !(e->parent() && e->parent()->is(exp::Schema))) {
      like = "(" + like + ")";
    }
    return like;
  }
  // The options have no counterpart in the SELECT form, so they are reported and then left out.
  if (!e->expressions().empty()) {
    unsupported("Transpilation of LIKE property options is unsupported");
  }
  // The source table is copied, since the new From must not share a node with the property that
  // still holds it.
  Expr* select =
      make(exp::Select,
           {{key::expressions, std::vector<Expr*>{make(exp::Star)}},
            {key::from_, make(exp::From, {{key::this_, e->this_()->copy(arena())}})},
            {key::limit, make(exp::Limit, {{key::expression, Literal::number(arena(), 0LL)}})}});
  return "AS " + sql(select);
}

std::string Generator::fallbackproperty_sql(Expr* e) {
  return std::string(has(e, key::no) ? "NO " : "") + "FALLBACK" +
         (has(e, key::protection) ? " PROTECTION" : "");
}

// The words have a fixed order: NO, local, DUAL, BEFORE, AFTER, JOURNAL. Each modifier brings its
// own trailing space, so absent ones leave no gap.
std::string Generator::journalproperty_sql(Expr* e) {
  std::string no = has(e, key::no) ? "NO " : "";
  std::string local = wrap_if("", sql(e, key::local), " ");
  std::string dual = has(e, key::dual) ? "DUAL " : "";
  std::string before = has(e, key::before) ? "BEFORE " : "";
  std::string after = has(e, key::after) ? "AFTER " : "";
  return no + local + dual + before + after + "JOURNAL";
}

std::string Generator::freespaceproperty_sql(Expr* e) {
  return "FREESPACE=" + sql(e, key::this_) + (has(e, key::percent) ? " PERCENT" : "");
}

// DEFAULT wins over ON, and a node with neither flag set renders OFF.
std::string Generator::checksumproperty_sql(Expr* e) {
  std::string p = has(e, key::default_) ? "DEFAULT" : (has(e, key::on) ? "ON" : "OFF");
  return "CHECKSUM=" + p;
}

// The NO and DEFAULT forms take no number, so they return before the ratio and its PERCENT are
// read.
std::string Generator::mergeblockratioproperty_sql(Expr* e) {
  if (has(e, key::no)) return "NO MERGEBLOCKRATIO";
  if (has(e, key::default_)) return "DEFAULT MERGEBLOCKRATIO";
  return "MERGEBLOCKRATIO=" + sql(e, key::this_) + (has(e, key::percent) ? " PERCENT" : "");
}

// The parentheses appear only when the module has arguments; without them the name stands alone.
std::string Generator::moduleproperty_sql(Expr* e) {
  ExpressionsOptions flat;
  flat.flat = true;
  return "USING " + sql(e, key::this_) + wrap_if("(", expressions(e, flat), ")");
}

// DEFAULT, MINIMUM and MAXIMUM are tested in that order and each replaces the explicit size, which
// is read only when none of them is set.
std::string Generator::datablocksizeproperty_sql(Expr* e) {
  if (has(e, key::default_)) return "DEFAULT DATABLOCKSIZE";
  if (has(e, key::minimum)) return "MINIMUM DATABLOCKSIZE";
  if (has(e, key::maximum)) return "MAXIMUM DATABLOCKSIZE";
  return "DATABLOCKSIZE=" + sql(e, key::size) + wrap_if(" ", sql(e, key::units));
}

// The settings exclude one another and the first match wins, with AUTOTEMP and its argument list
// ahead of the plain keywords.
std::string Generator::blockcompressionproperty_sql(Expr* e) {
  std::string p;
  if (is_set(e, key::autotemp)) {
    p = "AUTOTEMP(" + expressions(e->arg(key::autotemp).node()) + ")";
  } else if (has(e, key::always)) {
    p = "ALWAYS";
  } else if (has(e, key::default_)) {
    p = "DEFAULT";
  } else if (has(e, key::manual)) {
    p = "MANUAL";
  } else if (has(e, key::never)) {
    p = "NEVER";
  }
  return "BLOCKCOMPRESSION=" + p;
}

std::string Generator::isolatedloadingproperty_sql(Expr* e) {
  std::string no = has(e, key::no) ? " NO" : "";
  std::string concurrent = has(e, key::concurrent) ? " CONCURRENT" : "";
  return "WITH" + no + concurrent + " ISOLATED LOADING" + wrap_if(" ", sql(e, key::target));
}

// A PartitionBoundSpec gives FOR VALUES; any other bound, or none, makes this the DEFAULT
// partition.
std::string Generator::partitionedofproperty_sql(Expr* e) {
  Expr* bound = e->expression();
  std::string for_values =
      bound && bound->is(exp::PartitionBoundSpec) ? " FOR VALUES " + sql(bound) : " DEFAULT";
  return "PARTITION OF " + sql(e, key::this_) + for_values;
}

// The locked object is optional, as for a row lock: with kind ROW, FOR and ACCESS the text is
// LOCKING ROW FOR ACCESS.
std::string Generator::lockingproperty_sql(Expr* e) {
  std::string kind(e->text(key::kind));
  std::string this_sql = e->this_() ? " " + sql(e, key::this_) : "";
  std::string for_or_in = wrap_if(" ", std::string(e->text(key::for_or_in)));
  std::string lock_type(e->text(key::lock_type));
  std::string override = has(e, key::override) ? " OVERRIDE" : "";
  return "LOCKING " + kind + this_sql + for_or_in + " " + lock_type + override;
}

std::string Generator::withdataproperty_sql(Expr* e) {
  std::string data = std::string("WITH ") + (has(e, key::no) ? "NO " : "") + "DATA";
  // Statistics has three states: null adds nothing, true adds AND STATISTICS and false adds AND NO
  // STATISTICS. The argument is read directly because has() would not tell false from absent.
  Arg statistics = e->arg(key::statistics);
  std::string stats;
  if (!statistics.is_null()) {
    stats = std::string(" AND ") + (statistics.truthy() ? "" : "NO ") + "STATISTICS";
  }
  return data + stats;
}

std::string Generator::withsystemversioningproperty_sql(Expr* e) {
  std::string this_sql = wrap_if("HISTORY_TABLE=", sql(e, key::this_));
  std::string data_consistency = sql(e, key::data_consistency);
  std::string retention_period = sql(e, key::retention_period);
  std::string on_sql;
  // A history table implies ON and brings the consistency check and retention period in as further
  // arguments. Without one these two are not written, and the flag alone picks ON or OFF.
  if (!this_sql.empty()) {
    on_sql = func(
        "ON", {this_sql,
               data_consistency.empty() ? SqlArg(nullptr)
                                        : SqlArg("DATA_CONSISTENCY_CHECK=" + data_consistency),
               retention_period.empty() ? SqlArg(nullptr)
                                        : SqlArg("HISTORY_RETENTION_PERIOD=" + retention_period)});
  } else {
    on_sql = has(e, key::on) ? "ON" : "OFF";
  }
  std::string out = "SYSTEM_VERSIONING=" + on_sql;
  // with_ adds the surrounding WITH( ) for places where the option is not already inside such a
  // list.
  return has(e, key::with_) ? "WITH(" + out + ")" : out;
}

// The subclauses follow a fixed order whatever order the tree was built in, and an absent one
// contributes neither its keyword nor a space.
std::string Generator::rowformatdelimitedproperty_sql(Expr* e) {
  std::string fields = wrap_if(" FIELDS TERMINATED BY ", sql(e, key::fields));
  std::string escaped = wrap_if(" ESCAPED BY ", sql(e, key::escaped));
  std::string items = wrap_if(" COLLECTION ITEMS TERMINATED BY ", sql(e, key::collection_items));
  std::string keys = wrap_if(" MAP KEYS TERMINATED BY ", sql(e, key::map_keys));
  std::string lines = wrap_if(" LINES TERMINATED BY ", sql(e, key::lines));
  std::string null = wrap_if(" NULL DEFINED AS ", sql(e, key::null));
  return "ROW FORMAT DELIMITED" + fields + escaped + items + keys + lines + null;
}

std::string Generator::withtablehint_sql(Expr* e) {
  ExpressionsOptions flat;
  flat.flat = true;
  return "WITH (" + expressions(e, flat) + ")";
}

// For example this_ USE with target JOIN and indexes a and b gives USE INDEX FOR JOIN (a, b).
std::string Generator::indextablehint_sql(Expr* e) {
  std::string target = wrap_if(" FOR ", sql(e, key::target));
  ExpressionsOptions flat;
  flat.flat = true;
  return sql(e, key::this_) + " INDEX" + target + " (" + expressions(e, flat) + ")";
}

// Nests the kind inside the property: LAYOUT with kind FLAT and no settings gives LAYOUT(FLAT()).
// In pretty output the settings start on a new line and the closing parenthesis gets one of its
// own.
std::string Generator::dictproperty_sql(Expr* e) {
  ExpressionsOptions o;
  o.key = key::settings;
  o.sep = " ";
  std::string settings = expressions(e, o);
  std::string args = settings.empty() ? "()" : "(" + sep("") + settings + seg(")", "");
  return sql(e, key::this_) + "(" + sql(e, key::kind) + args + ")";
}

std::string Generator::dictrange_sql(Expr* e) {
  return sql(e, key::this_) + "(MIN " + sql(e, key::min) + " MAX " + sql(e, key::max) + ")";
}

std::string Generator::dictsubproperty_sql(Expr* e) {
  return sql(e, key::this_) + " " + sql(e, key::value);
}

std::string Generator::duplicatekeyproperty_sql(Expr* e) {
  ExpressionsOptions flat;
  flat.flat = true;
  return "DUPLICATE KEY (" + expressions(e, flat) + ")";
}

// The prefix is a parameter so the same column list can follow another keyword; the one-argument
// overload passes UNIQUE KEY.
std::string Generator::uniquekeyproperty_sql(Expr* e, std::string_view prefix) {
  ExpressionsOptions flat;
  flat.flat = true;
  return std::string(prefix) + " (" + expressions(e, flat) + ")";
}
std::string Generator::uniquekeyproperty_sql(Expr* e) {
  return uniquekeyproperty_sql(e, "UNIQUE KEY");
}

std::string Generator::distributedbyproperty_sql(Expr* e) {
  ExpressionsOptions flat;
  flat.flat = true;
  std::string exprs = expressions(e, flat);
  // The column list is wrapped only when it exists, so a kind without columns, such as RANDOM, is
  // not followed by empty parentheses. The order is appended below without a space because its
  // rendering starts with its own separator.
  exprs = exprs.empty() ? "" : " " + wrap(exprs);
  std::string buckets = wrap_if(" BUCKETS ", sql(e, key::buckets));
  return "DISTRIBUTED BY " + sql(e, key::kind) + exprs + buckets + sql(e, key::order);
}

// Yields no text and no message, so through this method the cluster clause disappears from the
// output.
std::string Generator::oncluster_sql(Expr*) { return ""; }

std::string Generator::clusteredbyproperty_sql(Expr* e) {
  ExpressionsOptions o;
  o.flat = true;
  std::string exprs = expressions(e, o);
  // The same options serve both lists; switching the key moves from the clustering columns to the
  // sort columns while flat stays on.
  o.key = key::sorted_by;
  std::string sorted_by = wrap_if(" SORTED BY (", expressions(e, o), ")");
  return "CLUSTERED BY (" + exprs + ")" + sorted_by + " INTO " + sql(e, key::buckets) + " BUCKETS";
}

std::string Generator::datadeletionproperty_sql(Expr* e) {
  std::string on_sql = has(e, key::on) ? "ON" : "OFF";
  std::string filter_col = sql(e, key::filter_column);
  std::string retention = sql(e, key::retention_period);
  // A filter column or a retention period forces the ON(...) form, even when the on flag is not
  // set.
  if (!filter_col.empty() || !retention.empty()) {
    on_sql =
        func("ON", {filter_col.empty() ? SqlArg(nullptr) : SqlArg("FILTER_COLUMN=" + filter_col),
                    retention.empty() ? SqlArg(nullptr) : SqlArg("RETENTION_PERIOD=" + retention)});
  }
  return "DATA_DELETION=" + on_sql;
}

std::string Generator::encodeproperty_sql(Expr* e) {
  std::string encode =
      std::string(has(e, key::key) ? "KEY ENCODE" : "ENCODE") + " " + sql(e, key::this_);
  if (Expr* props = e->arg(key::properties).node()) encode += " " + properties(props);
  return encode;
}

std::string Generator::includeproperty_sql(Expr* e) {
  std::string include = "INCLUDE " + sql(e, key::this_);
  std::string column_def = sql(e, key::column_def);
  if (!column_def.empty()) include += " " + column_def;
  std::string alias = sql(e, key::alias);
  if (!alias.empty()) include += " AS " + alias;
  return include;
}

// Two separate lists in fixed order: first the expressions to partition by, then the definitions
// of the partitions to create.
std::string Generator::partitionbyrangeproperty_sql(Expr* e) {
  ExpressionsOptions o;
  o.key = key::partition_expressions;
  std::string partitions = expressions(e, o);
  o.key = key::create_expressions;
  std::string create = expressions(e, o);
  return "PARTITION BY RANGE " + wrap(partitions) + " " + wrap(create);
}

std::string Generator::partitionbyrangepropertydynamic_sql(Expr* e) {
  Expr* every = e->arg(key::every).node();
  // Turns a quoted count into a number, so INTERVAL '1' DAY becomes INTERVAL 1 DAY. This edits the
  // tree itself; a second rendering finds a number, not a string, and skips the step.
  if (every && every->is(exp::Interval) && every->this_() && every->this_()->is_string()) {
    every->this_()->replace(Literal::number(arena(), every->this_()->name()));
  }
  return "START " + wrap(sql(e, key::start)) + " END " + wrap(sql(e, key::end)) + " EVERY " +
         wrap(sql(every));
}

std::string Generator::rollupindex_sql(Expr* e) {
  ExpressionsOptions flat;
  flat.flat = true;
  std::string from = wrap_if(" FROM ", sql(e, key::from_index));
  Expr* props = e->arg(key::properties).node();
  std::string props_sql = props ? " " + properties(props, "PROPERTIES") : "";
  return sql(e, key::this_) + "(" + expressions(e, flat) + ")" + from + props_sql;
}

std::string Generator::rollupproperty_sql(Expr* e) {
  ExpressionsOptions flat;
  flat.flat = true;
  return "ROLLUP (" + expressions(e, flat) + ")";
}

// Without a kind the result ends after the method, and interval and start are not looked at. In
// full it reads, for example, REFRESH ASYNC ON SCHEDULE EVERY 1 DAY. The unit is read only
// together with an interval.
std::string Generator::refreshtriggerproperty_sql(Expr* e) {
  std::string method = sql(e, key::method);
  if (!has(e, key::kind)) return "REFRESH " + method;
  std::string every = sql(e, key::every);
  every = every.empty() ? "" : " EVERY " + every + " " + sql(e, key::unit);
  std::string starts = wrap_if(" STARTS ", sql(e, key::starts));
  return "REFRESH " + method + " ON " + sql(e, key::kind) + every + starts;
}

std::string Generator::buildproperty_sql(Expr* e) { return "BUILD " + sql(e, key::this_); }

std::string Generator::usingproperty_sql(Expr* e) {
  return "USING " + std::string(e->text(key::kind)) + " " + sql(e, key::this_);
}

// The action follows the expression it applies to, and each optional part brings its own leading
// space.
std::string Generator::mergetreettlaction_sql(Expr* e) {
  std::string del = has(e, key::delete_) ? " DELETE" : "";
  std::string recompress = wrap_if(" RECOMPRESS ", sql(e, key::recompress));
  std::string to_disk = wrap_if(" TO DISK ", sql(e, key::to_disk));
  std::string to_volume = wrap_if(" TO VOLUME ", sql(e, key::to_volume));
  return sql(e, key::this_) + del + recompress + to_disk + to_volume;
}

std::string Generator::mergetreettl_sql(Expr* e) {
  std::string where = sql(e, key::where);
  std::string group = sql(e, key::group);
  ExpressionsOptions o;
  o.key = key::aggregates;
  std::string aggregates = expressions(e, o);
  aggregates = aggregates.empty() ? "" : seg("SET") + seg(aggregates);
  // A single expression with no WHERE, GROUP BY or SET stays on the TTL line. With anything more,
  // the expressions are set off by seg, and the further clauses follow with their own separators.
  if (where.empty() && group.empty() && aggregates.empty() && e->expressions().size() == 1) {
    ExpressionsOptions flat;
    flat.flat = true;
    return "TTL " + expressions(e, flat);
  }
  return "TTL" + seg(expressions(e)) + where + group + aggregates;
}

}  // namespace sqlkit

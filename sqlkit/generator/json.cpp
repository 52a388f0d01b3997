// JSON functions and JSON paths.
#include "sqlkit/dialect_settings/identifiers.hpp"
#include "sqlkit/generator/generator.hpp"
#include "sqlkit/generator/render_util.hpp"

namespace sqlkit {

// Renders JSON functions, their clauses and JSON paths as SQL text. A path is the joined text of
// its parts, and nested keys, indexes and union members pass through json_path_part, which checks
// the dialect's tables for support and quotes plain text. The function renderers first turn each
// optional clause into a string that carries its own leading space and is empty when the clause is
// absent. Those strings are then concatenated in grammar order and handed to func(), mostly in the
// suffix that also closes the parenthesis.
std::string Generator::jsonkeyvalue_sql(Expr* e) {
  return sql(e, key::this_) + cached_tables().json_key_value_pair_sep + " " +
         sql(e, key::expression);
}

// Joins the parts with no separator, since each brings its own punctuation, and strips leading
// dots: a path with no root whose first key renders as ".a" becomes "a", while "$.a" is untouched.
std::string Generator::jsonpath_sql(Expr* e) {
  ExpressionsOptions o;
  o.sep = "";
  o.flat = true;
  std::string path(lstrip(expressions(e, o)));
  while (!path.empty() && path.front() == '.') path.erase(path.begin());
  // Escaping comes before quoting, so that it affects the path's content and not the quotes put
  // around it.
  if (has(e, key::escape)) path = escape_str(path);
  if (cached_tables().quote_json_path) path = dialect_.quote_start + path + dialect_.quote_end;
  return path;
}

// A null part gives empty text, and a node that is no path part is rendered as ordinary SQL.
// Callers must expect an empty result, which is also what an unsupported part gives.
std::string Generator::json_path_part(Expr* part) {
  if (part == nullptr) return "";
  if (part->is(exp::JSONPathPart)) {
    const GeneratorTables& t = cached_tables();
    RenderFn render = t.transforms.find(part->cls());
    // Having a renderer is not enough: the dialect must also list the part's class as supported.
    // Failing either test reports the class name and leaves the part out of the path.
    if (render == nullptr || !t.supported_json_path_parts.count(part->cls())) {
      unsupported("Unsupported JSONPathPart type " + std::string(part->cls()->name()));
      return "";
    }
    return render(*this, part);
  }
  return sql(part);
}

// Handles a value that may be a node or plain text; anything else yields empty text. Text is
// quoted even when it looks like a number, which is why subscripts and slice bounds go through
// json_path_index first.
std::string Generator::json_path_part(const Arg& value) {
  if (value.is_node()) return json_path_part(value.node());
  if (value.is_text()) {
    std::string text(value.text());
    if (quote_json_path_key_using_brackets_ && cached_tables().json_path_single_quote_escape) {
      return "\\'" + text + "\\'";
    }
    // Inner double quotes get a backslash, so a"b is written as "a\"b".
    return "\"" + replace_all(text, "\"", "\\\"") + "\"";
  }
  return "";
}

// A name that is a safe identifier is written bare, as in .a. Otherwise the key is quoted: "a b"
// becomes ["a b"] when both the generator's flag and the dialect allow brackets, and ."a b" when
// they do not.
std::string Generator::jsonpathkey_sql(Expr* e) {
  Arg this_arg = e->arg(key::this_);
  if (this_arg.is_node() && this_arg.node()->is(exp::JSONPathWildcard)) {
    std::string s = json_path_part(this_arg.node());
    // If the wildcard is unsupported its text is empty, and the dot is dropped with it.
    return s.empty() ? "" : "." + s;
  }
  std::string_view text = this_arg.text();
  if (this_arg.is_text() && is_safe_identifier(text)) return "." + std::string(text);
  std::string s = json_path_part(this_arg);
  if (quote_json_path_key_using_brackets_ && cached_tables().json_path_bracketed_key_supported) {
    return "[" + s + "]";
  }
  return "." + s;
}

namespace {
// Integers of a path (subscripts, slice bounds) are stored as their text.
bool is_integer_text(std::string_view text) {
  if (!text.empty() && text.front() == '-') text.remove_prefix(1);
  // Rejects both empty text and a lone minus sign, which the loop would otherwise accept because
  // it has no character to fail on. So "-12" passes, while "-", "1.5" and "+3" do not.
  if (text.empty()) return false;
  for (char c : text) {
    if (!is_ascii_digit(c)) return false;
  }
  return true;
}
}  // namespace

// Integer text is written bare, so "0" stays 0; other text is quoted like a key, and nodes are
// rendered as path parts.
std::string Generator::json_path_index(const Arg& value) {
  if (value.is_text() && is_integer_text(value.text())) return std::string(value.text());
  return json_path_part(value);
}

std::string Generator::jsonpathsubscript_sql(Expr* e) {
  std::string s = json_path_index(e->arg(key::this_));
  // Empty content drops the brackets too, so an unsupported subscript does not leave "[]" in the
  // path.
  return s.empty() ? "" : "[" + s + "]";
}

std::string Generator::jsonpathroot_sql(Expr*) { return "$"; }
std::string Generator::jsonpathwildcard_sql(Expr*) { return "*"; }
std::string Generator::jsonpathfilter_sql(Expr* e) {
  return "?" + std::string(e->text(key::this_));
}
std::string Generator::jsonpathscript_sql(Expr* e) {
  return "(" + std::string(e->text(key::this_));
}
std::string Generator::jsonpathrecursive_sql(Expr* e) {
  return ".." + std::string(e->text(key::this_));
}
// Unlike a subscript, a selector keeps its brackets even when its content is empty.
std::string Generator::jsonpathselector_sql(Expr* e) {
  return "[" + json_path_index(e->arg(key::this_)) + "]";
}
std::string Generator::jsonpathslice_sql(Expr* e) {
  std::vector<std::string> parts;
  for (ArgKey k : {key::start, key::end, key::step}) {
    Arg a = e->arg(k);
    // A null bound is left out together with its colon, whereas a bound stored as false keeps an
    // empty place. Start 1, end false and no step give "1:"; start false and end 3 give ":3".
    if (a.is_null()) continue;
    parts.push_back(a.is_bool() && !a.boolean() ? "" : json_path_index(a));
  }
  return join(parts, ":");
}
std::string Generator::jsonpathunion_sql(Expr* e) {
  std::vector<std::string> parts;
  for (Expr* p : e->expressions()) parts.push_back(json_path_part(p));
  return "[" + join(parts, ",") + "]";
}

std::string Generator::formatjson_sql(Expr* e) { return sql(e, key::this_) + " FORMAT JSON"; }

// Shared by JSON_OBJECT and JSON_OBJECTAGG. An empty name means that the node's class decides
// which is written; a non-empty one is used as given.
std::string Generator::jsonobject_sql_impl(Expr* e, std::string name) {
  std::string null_handling = wrap_if(" ", sql(e, key::null_handling));
  Arg unique_keys = e->arg(key::unique_keys);
  std::string unique;
  // Three states are kept apart: null writes nothing, true writes WITH UNIQUE KEYS and false
  // writes WITHOUT UNIQUE KEYS. A plain truth test would lose the difference between null and
  // false.
  if (!unique_keys.is_null()) {
    unique = std::string(" ") + (unique_keys.truthy() ? "WITH" : "WITHOUT") + " UNIQUE KEYS";
  }
  std::string return_type = wrap_if(" RETURNING ", sql(e, key::return_type));
  std::string encoding = wrap_if(" ENCODING ", sql(e, key::encoding));
  if (name.empty()) name = e->is(exp::JSONObject) ? "JSON_OBJECT" : "JSON_OBJECTAGG";
  SqlArgs args;
  for (Expr* x : e->expressions()) args.emplace_back(x);
  // The clauses belong inside the parentheses after the last argument, without a comma. That is
  // why they travel in the closing suffix and not in the argument list.
  return func(name, args, "(", null_handling + unique + return_type + encoding + ")");
}

std::string Generator::jsonobject_sql(Expr* e) { return jsonobject_sql_impl(e, ""); }
std::string Generator::jsonobjectagg_sql(Expr* e) { return jsonobject_sql_impl(e, ""); }

std::string Generator::jsonarray_sql(Expr* e) {
  std::string null_handling = wrap_if(" ", sql(e, key::null_handling));
  std::string return_type = wrap_if(" RETURNING ", sql(e, key::return_type));
  std::string strict = has(e, key::strict) ? " STRICT" : "";
  SqlArgs args;
  for (Expr* x : e->expressions()) args.emplace_back(x);
  return func("JSON_ARRAY", args, "(", null_handling + return_type + strict + ")");
}

std::string Generator::jsonarrayagg_sql(Expr* e) {
  std::string order = sql(e, key::order);
  std::string null_handling = wrap_if(" ", sql(e, key::null_handling));
  std::string return_type = wrap_if(" RETURNING ", sql(e, key::return_type));
  std::string strict = has(e, key::strict) ? " STRICT" : "";
  // The ordering is appended without an added space, unlike the other clauses, so its own text has
  // to bring the separator.
  return func("JSON_ARRAYAGG", {sql(e, key::this_)}, "(",
              order + null_handling + return_type + strict + ")");
}

std::string Generator::jsoncolumndef_sql(Expr* e) {
  std::string path = wrap_if(" PATH ", sql(e, key::path));
  std::string nested_schema = sql(e, key::nested_schema);
  // A nested column is written as NESTED, its path and its column list. Returning here leaves out
  // the name, type, FORMAT JSON and FOR ORDINALITY of an ordinary column.
  if (!nested_schema.empty()) return "NESTED" + path + " " + nested_schema;
  std::string kind = wrap_if(" ", sql(e, key::kind));
  std::string format_json = has(e, key::format_json) ? " FORMAT JSON" : "";
  std::string ordinality = has(e, key::ordinality) ? " FOR ORDINALITY" : "";
  return sql(e, key::this_) + kind + format_json + path + ordinality;
}

std::string Generator::jsonschema_sql(Expr* e) {
  SqlArgs args;
  for (Expr* x : e->expressions()) args.emplace_back(x);
  return func("COLUMNS", args);
}

std::string Generator::jsontable_sql(Expr* e) {
  std::string path = wrap_if(", ", sql(e, key::path));
  std::string error_handling = wrap_if(" ", sql(e, key::error_handling));
  std::string empty_handling = wrap_if(" ", sql(e, key::empty_handling));
  std::string schema = sql(e, key::schema);
  // The path sits in the suffix with its own comma, so a missing path leaves no stray comma and
  // the error and empty handling can follow it directly.
  return func("JSON_TABLE", {sql(e, key::this_)}, "(",
              path + error_handling + empty_handling + " " + schema + ")");
}

std::string Generator::openjsoncolumndef_sql(Expr* e) {
  std::string path = wrap_if(" ", sql(e, key::path));
  std::string as_json = has(e, key::as_json) ? " AS JSON" : "";
  return sql(e, key::this_) + " " + sql(e, key::kind) + path + as_json;
}

std::string Generator::openjson_sql(Expr* e) {
  std::string path = wrap_if(", ", sql(e, key::path));
  std::string exprs = expressions(e);
  // Without column definitions the whole WITH clause is omitted. The empty separators keep spaces
  // from appearing just inside the parentheses in the plain layout.
  std::string with = exprs.empty() ? "" : " WITH (" + seg(indent(exprs), "") + seg(")", "");
  return "OPENJSON(" + sql(e, key::this_) + path + ")" + with;
}

std::string Generator::json_sql(Expr* e) {
  std::string this_sql = wrap_if(" ", sql(e, key::this_));
  Arg with = e->arg(key::with_);
  std::string with_sql;
  // Null writes neither word, so a stored false is distinct from an absent value and gives
  // WITHOUT.
  if (!with.is_null()) with_sql = with.truthy() ? " WITH" : " WITHOUT";
  std::string unique = has(e, key::unique) ? " UNIQUE KEYS" : "";
  return "JSON" + this_sql + with_sql + unique;
}

std::string Generator::jsonvalue_sql(Expr* e) {
  std::string path = sql(e, key::path);
  std::string returning = wrap_if(" RETURNING ", sql(e, key::returning));
  std::string on_condition = wrap_if(" ", sql(e, key::on_condition));
  // Path and clauses form one argument string, so the comma falls between value and path, as in
  // JSON_VALUE(x, '$.a' RETURNING INT).
  return func("JSON_VALUE", {e->this_(), path + returning + on_condition});
}

std::string Generator::jsonexists_sql(Expr* e) {
  std::string path = sql(e, key::path);
  ExpressionsOptions o;
  // Variables are read from the passing key instead of the default expression list.
  o.key = key::passing;
  std::string passing = wrap_if(" PASSING ", expressions(e, o));
  std::string on_condition = wrap_if(" ", sql(e, key::on_condition));
  return func("JSON_EXISTS", {e->this_(), path + passing + on_condition});
}

std::string Generator::jsonextractquote_sql(Expr* e) {
  std::string scalar = has(e, key::scalar) ? " ON SCALAR STRING" : "";
  return sql(e, key::option) + " QUOTES" + scalar;
}

// A node under empty or error is a default value and is wrapped as DEFAULT ... ON EMPTY or ON
// ERROR. Any other value is rendered as it stands and must already be the complete clause.
std::string Generator::oncondition_sql(Expr* e) {
  Arg empty_arg = e->arg(key::empty);
  std::string empty =
      empty_arg.is_node() ? "DEFAULT " + sql(empty_arg.node()) + " ON EMPTY" : sql(e, key::empty);
  Arg error_arg = e->arg(key::error);
  std::string error =
      error_arg.is_node() ? "DEFAULT " + sql(error_arg.node()) + " ON ERROR" : sql(e, key::error);
  if (!error.empty() && !empty.empty()) {
    // With both clauses present the dialect decides their order. The pair is merged into `error`
    // and `empty` is cleared, or the final concatenation would write the empty clause twice.
    error = dialect_.on_condition_empty_before_error ? empty + " " + error : error + " " + empty;
    empty.clear();
  }
  return empty + error + sql(e, key::null);
}

}  // namespace sqlkit

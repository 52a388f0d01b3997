/*
 * Expected column flows are checked here by crossing a list of PL/SQL templates with a list of
 * variants, which set spelling, placement, wrapping and neighbouring routines. For each
 * combination, make_row expands the template once per instance, joins the results into one script
 * and derives the pairs that must and must not appear. The script is then resolved as Oracle SQL,
 * and failures compares the resulting set of pairs with both lists. The test expects no failures,
 * except for rows named in kKnownGaps, which are expected to fail. Variants and instances point
 * into the static spelling list, so that list must stay alive and in its present order.
 */
#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ostrel/lineage/resolver/visitors/lineage_pairs_test.hpp"

// Column flow through PL/SQL routine variables, generated: each form of moving data through
// variables, parameters, cursors and records, in routines, blocks and packages, with its names
// spelled plain, in mixed case or quoted, placed alone, inside IF, a loop or a handler, before or
// after routines that reuse its names. Each script must give the end-to-end pairs its form
// knows (variables between them transparent) and none that cross between forms or routines.
namespace ostrel::lineage::resolver {
namespace {

using testing::flow_pairs;
using testing::resolve_script;

// How a variable is spelled where it is declared and where it is used; Oracle folds an unquoted
// name to upper case and keeps a quoted one as written.
struct Spelling {
  std::string name;
  // Both functions take the bare lower-case name from a template and return the text to write. For
  // one variable the two results must name the same thing under Oracle's folding rule, or the
  // script would refer to an undeclared name.
  std::function<std::string(const std::string&)> declared;
  std::function<std::string(const std::string&)> used;
};

std::string upper(std::string s) {
  // The lambda takes unsigned char because toupper is undefined for negative values, which a plain
  // char can hold.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
  return s;
}

// Only the first letter changes, so va becomes Va. An empty string is returned as it came, since
// s[0] must not be written then.
std::string capitalised(std::string s) {
  if (!s.empty()) s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
  return s;
}

// Order matters: rows() takes entry 0 as the plain spelling and entry 2 as the quoted one, and
// walks the rest from entry 1. A new spelling belongs at the end.
const std::vector<Spelling>& spellings() {
  // Being static, the vector is built once and never moves, so the Spelling pointers kept in
  // Variant and Instance stay valid for the whole run.
  static const std::vector<Spelling> all = {
      {"plain", [](const std::string& n) { return n; }, [](const std::string& n) { return n; }},
      {"mixed_case", capitalised, upper},
      {"quoted", [](const std::string& n) { return '"' + n + '"'; },
       [](const std::string& n) { return '"' + n + '"'; }},
      {"quoted_at_declaration", [](const std::string& n) { return '"' + upper(n) + '"'; },
       [](const std::string& n) { return n; }},
  };
  return all;
}

// Where the form's statements stand in their block.
enum class Place { Alone, InsideIf, InsideLoop, InsideHandler };

// The statements must end with a newline, because the closing keywords are glued straight on. Only
// executable statements go through here; declarations stay outside, as they cannot stand inside an
// IF, a loop or a handler.
std::string placed(const std::string& statements, Place place) {
  switch (place) {
    case Place::Alone:
      return statements;
    case Place::InsideIf:
      return "IF 1 = 1 THEN\n" + statements + "END IF;\n";
    case Place::InsideLoop:
      return "FOR i IN 1 .. 2 LOOP\n" + statements + "END LOOP;\n";
    case Place::InsideHandler:
      // PL/SQL needs at least one statement before EXCEPTION, which NULL supplies. The handler has
      // no END of its own: it runs on to the END that the caller appends, so nothing else may be
      // added to the block after this text.
      return "NULL;\nEXCEPTION\nWHEN OTHERS THEN\n" + statements;
  }
  // Reached only for a value outside the enumerators; every listed place returns inside the
  // switch.
  return statements;
}

// The unit a body form is declared in.
enum class Wrapper { Procedure, AnonymousBlock, PackageMember };

// What one instance of a form is written with: its tables and routine names, and how its
// variables are spelled and placed.
struct Instance {
  std::string src;
  std::string dst;
  // Base name from which forms build their own: templates add suffixes such as _get, _add or _f,
  // and the package wrapper adds _pkg. Instances in one script need different base names, or one
  // unit would replace another.
  std::string routine;
  // Not owned, and without a default: expand reads through it at each marked name, so it must
  // point to a Spelling before a template with names is expanded.
  const Spelling* spelling;
  Place place = Place::Alone;
  Wrapper wrapper = Wrapper::Procedure;

  // "#v" is a declared name, "@v" a used one, {src}, {dst} and {p} the instance's names.
  std::string expand(std::string_view text) const {
    // One pass from left to right, with replacements going only to the output. Inserted text is
    // never scanned again, so a table name or a quoted variable cannot be taken for another
    // marker.
    std::string out;
    // The loop header has no step; each branch moves i past what it consumed, and a new branch
    // must do the same or the loop will not end.
    for (std::size_t i = 0; i < text.size();) {
      const char c = text[i];
      // A marker counts only when a lower-case letter follows, so template names must start with
      // one. Any other # or @ is copied as it stands.
      if ((c == '#' || c == '@') && i + 1 < text.size() && std::islower(text[i + 1])) {
        // The name ends at the first character that is not a letter, digit or underscore. In
        // "@rec.a" only rec is respelled and the column stays bare, and in "@cur%NOTFOUND" the
        // attribute is untouched.
        std::size_t end = i + 1;
        while (end < text.size() && (std::isalnum(text[end]) || text[end] == '_')) ++end;
        const std::string name(text.substr(i + 1, end - i - 1));
        // With the mixed-case spelling, "#va" gives Va and "@va" gives VA; with the one quoted at
        // declaration they give "VA" in quotes and a bare va. Swapping the marks in a template
        // would therefore test something else.
        out += c == '#' ? spelling->declared(name) : spelling->used(name);
        i = end;
      } else if (text.substr(i, 5) == "{src}") {
        // The number skipped must equal the length of the placeholder matched above it: 5 here, 3
        // for {p}.
        out += src, i += 5;
      } else if (text.substr(i, 5) == "{dst}") {
        out += dst, i += 5;
      } else if (text.substr(i, 3) == "{p}") {
        out += routine, i += 3;
      } else {
        // Braces that match no placeholder also land here and are copied unchanged, so a
        // misspelled placeholder ends up in the script.
        out += c, ++i;
      }
    }
    return out;
  }
};

// A form: the units it declares for an instance, and its pairs by column ("a -> a": src.a
// reaches dst.a).
struct Form {
  // More than a label: it forms the first half of the row name looked up in kKnownGaps, and
  // function_caller and function_pairs choose their results by it.
  std::string name;
  std::function<std::string(const Instance&)> units;
  // Left empty by the forms that declare functions, whose pairs come from function_pairs instead.
  std::vector<std::string> present;
  std::vector<std::string> absent;
  // True when units obeys the instance's wrapper. Forms made of whole routines ignore it, so
  // wrapped variants would only repeat their plain rows.
  bool has_wrappers = false;
  // What the script runs after the instance's routines.
  std::string after = "";
};

// A form of declarations and statements inside one routine body.
Form body_form(std::string name, std::string declarations, std::string statements,
               std::vector<std::string> present, std::vector<std::string> absent = {}) {
  // The templates are captured by copy, since the form is stored in a static list and outlives
  // this function's parameters.
  auto units = [declarations, statements](const Instance& at) {
    // Declarations are expanded but not placed, so they stay before BEGIN whichever place the
    // variant asks for.
    const std::string decls = at.expand(declarations);
    const std::string body = placed(at.expand(statements), at.place);
    switch (at.wrapper) {
      case Wrapper::Procedure:
        return "CREATE OR REPLACE PROCEDURE " + at.routine + " IS\n" + decls + "BEGIN\n" + body +
               "END;\n/\n";
      case Wrapper::AnonymousBlock:
        return "DECLARE\n" + decls + "BEGIN\n" + body + "END;\n/\n";
      case Wrapper::PackageMember:
        // The member is called run in every package, so a script with two packages repeats that
        // name as well as the variable names. Only the package name and the tables tell the two
        // apart.
        return "CREATE OR REPLACE PACKAGE BODY " + at.routine + "_pkg AS\nPROCEDURE run IS\n" +
               decls + "BEGIN\n" + body + "END run;\nEND " + at.routine + "_pkg;\n/\n";
    }
    return std::string();
  };
  return {std::move(name), units, std::move(present), std::move(absent), true};
}

// A form whose instance is followed by the statements of `after`.
Form followed_by(Form form, std::string after) {
  // The text is kept unexpanded; make_row expands it for each instance, so one template serves the
  // form and its neighbours alike.
  form.after = std::move(after);
  return form;
}

// A form of several routines, written whole: "{{body}}" is where the placed statements go.
Form routines_form(std::string name, std::vector<std::pair<std::string, std::string>> routines,
                   std::vector<std::string> present, std::vector<std::string> absent = {}) {
  // Routines are written in list order, so a callee must come before its caller. Each head has to
  // end with its BEGIN line, because the statements and the closing END follow directly.
  auto units = [routines](const Instance& at) {
    std::string out;
    for (const auto& [head, statements] : routines) {
      // Placement applies to every routine of the form. With InsideIf, both the procedure that
      // fills an OUT parameter and the one that calls it get their statements wrapped in an IF.
      out += at.expand(head) + placed(at.expand(statements), at.place) + "END;\n/\n";
    }
    return out;
  };
  return {std::move(name), units, std::move(present), std::move(absent), false};
}

const std::vector<Form>& forms() {
  // The absent pairs mostly guard against mixing up positions. In select_into_two, a and b go
  // through va and vb to dst.a and dst.b; a resolver that joined all sources to all targets would
  // also give "a -> b" and "b -> a", which the row rejects. In assignment_chain, a is written to
  // column b, so the pair can only come from following va into vb.
  static const std::vector<Form> all = {
      body_form("select_into_one", "#va NUMBER;\n",
                "SELECT a INTO @va FROM {src} WHERE id = 1;\n"
                "INSERT INTO {dst} (a) VALUES (@va);\n",
                {"a -> a"}),
      body_form("select_into_two", "#va NUMBER;\n#vb NUMBER;\n",
                "SELECT a, b INTO @va, @vb FROM {src} WHERE id = 1;\n"
                "INSERT INTO {dst} (a, b) VALUES (@va, @vb);\n",
                {"a -> a", "b -> b"}, {"a -> b", "b -> a"}),
      body_form("select_into_three", "#va NUMBER;\n#vb NUMBER;\n#vc NUMBER;\n",
                "SELECT a, b, c INTO @va, @vb, @vc FROM {src} WHERE id = 1;\n"
                "INSERT INTO {dst} (a, b, c) VALUES (@va, @vb, @vc);\n",
                {"a -> a", "b -> b", "c -> c"}, {"a -> c", "c -> a"}),
      body_form("select_into_five",
                "#va NUMBER;\n#vb NUMBER;\n#vc NUMBER;\n#vd NUMBER;\n#ve NUMBER;\n",
                "SELECT a, b, c, d, e INTO @va, @vb, @vc, @vd, @ve FROM {src} WHERE id = 1;\n"
                "INSERT INTO {dst} (a, b, c, d, e) VALUES (@va, @vb, @vc, @vd, @ve);\n",
                {"a -> a", "b -> b", "c -> c", "d -> d", "e -> e"}, {"a -> e", "e -> a"}),
      body_form("scalar_subquery", "#va NUMBER;\n",
                "SELECT (SELECT a FROM {src} WHERE w = 1) INTO @va FROM dual;\n"
                "INSERT INTO {dst} (a) VALUES (@va);\n",
                {"a -> a"}),
      body_form("assignment_chain", "#va NUMBER;\n#vb NUMBER;\n",
                "SELECT a INTO @va FROM {src} WHERE id = 1;\n"
                "@vb := @va * 2;\n"
                "INSERT INTO {dst} (b) VALUES (@vb);\n",
                {"a -> b"}),
      body_form("cursor_open_fetch",
                "CURSOR #cur IS SELECT a, b FROM {src};\n#va NUMBER;\n#vb NUMBER;\n",
                "OPEN @cur;\nLOOP\nFETCH @cur INTO @va, @vb;\nEXIT WHEN @cur%NOTFOUND;\n"
                "INSERT INTO {dst} (a, b) VALUES (@va, @vb);\nEND LOOP;\nCLOSE @cur;\n",
                {"a -> a", "b -> b"}, {"a -> b", "b -> a"}),
      body_form("cursor_for_loop", "CURSOR #cur IS SELECT a, b FROM {src};\n",
                "FOR #rec IN @cur LOOP\n"
                "INSERT INTO {dst} (a, b) VALUES (@rec.a, @rec.b);\nEND LOOP;\n",
                {"a -> a", "b -> b"}, {"a -> b", "b -> a"}),
      body_form("query_for_loop", "",
                "FOR #rec IN (SELECT a, b FROM {src}) LOOP\n"
                "INSERT INTO {dst} (a, b) VALUES (@rec.a, @rec.b);\nEND LOOP;\n",
                {"a -> a", "b -> b"}, {"a -> b", "b -> a"}),
      body_form("rowtype_select_star", "#rec {src}%ROWTYPE;\n",
                "SELECT * INTO @rec FROM {src} WHERE id = 1;\n"
                "INSERT INTO {dst} (a, b) VALUES (@rec.a, @rec.b);\n",
                {"a -> a", "b -> b"}, {"a -> b", "b -> a"}),
      body_form("record_fields_one_by_one",
                "TYPE pair_t IS RECORD (x NUMBER, y NUMBER);\n#rec pair_t;\n#vb NUMBER;\n",
                "SELECT a INTO @rec.x FROM {src} WHERE id = 1;\n"
                "SELECT b INTO @vb FROM {src} WHERE id = 1;\n"
                "@rec.y := @vb;\n"
                "INSERT INTO {dst} (a, b) VALUES (@rec.x, @rec.y);\n",
                {"a -> a", "b -> b"}, {"a -> b", "b -> a"}),
      body_form("insert_values_record", "#rec {src}%ROWTYPE;\n",
                "SELECT * INTO @rec FROM {src} WHERE id = 1;\n"
                "INSERT INTO {dst} VALUES @rec;\n",
                {"a -> a", "b -> b", "e -> e"}, {"a -> b", "b -> a", "id -> a"}),
      body_form("type_is_record",
                "TYPE pair_t IS RECORD (x {src}.a%TYPE, y {src}.b%TYPE);\n#rec pair_t;\n",
                "SELECT a, b INTO @rec FROM {src} WHERE id = 1;\n"
                "INSERT INTO {dst} (a, b) VALUES (@rec.x, @rec.y);\n",
                {"a -> a", "b -> b"}, {"a -> b", "b -> a"}),
      body_form("returning_into", "#va NUMBER;\n",
                "UPDATE {src} SET a = a + 1 WHERE id = 1 RETURNING a INTO @va;\n"
                "INSERT INTO {dst} (a) VALUES (@va);\n",
                {"a -> a"}),
      body_form("cursor_with_parameter",
                "CURSOR #cur (#pid NUMBER) IS SELECT a, b FROM {src} WHERE id = @pid;\n",
                "FOR #rec IN @cur(1) LOOP\n"
                "INSERT INTO {dst} (a, b) VALUES (@rec.a, @rec.b);\nEND LOOP;\n",
                {"a -> a", "b -> b"}, {"a -> b", "b -> a"}),
      // A comment first in the block, before the loop.
      body_form("comment_before_cursor_loop", "CURSOR #cur IS SELECT a, b FROM {src};\n",
                "-- copy the rows\nFOR #rec IN @cur LOOP\n"
                "INSERT INTO {dst} (a, b) VALUES (@rec.a, @rec.b);\nEND LOOP;\n",
                {"a -> a", "b -> b"}, {"a -> b", "b -> a"}),
      // A local named like the loop's column: the record's field is the column, the bare name
      // the local.
      body_form("local_named_like_the_column", "#b NUMBER;\n",
                "FOR #rec IN (SELECT a, b FROM {src}) LOOP\n@b := @rec.a;\n"
                "INSERT INTO {dst} (b) VALUES (@b);\nEND LOOP;\n",
                {"a -> b"}, {"b -> b"}),
      body_form("bulk_collect_in_two_branches", "TYPE num_t IS TABLE OF NUMBER;\n#vs num_t;\n",
                "IF 1 = 1 THEN\nSELECT a BULK COLLECT INTO @vs FROM {src};\nELSE\n"
                "SELECT b BULK COLLECT INTO @vs FROM {src};\nEND IF;\n"
                "FORALL i IN 1 .. @vs.COUNT\nINSERT INTO {dst} (c) VALUES (@vs(i));\n",
                {"a -> c", "b -> c"}),
      body_form("fetch_bulk_collect",
                "CURSOR #cur IS SELECT a FROM {src};\nTYPE num_t IS TABLE OF NUMBER;\n#vs num_t;\n",
                "OPEN @cur;\nFETCH @cur BULK COLLECT INTO @vs;\nCLOSE @cur;\n"
                "FORALL i IN 1 .. @vs.COUNT\nINSERT INTO {dst} (a) VALUES (@vs(i));\n",
                {"a -> a"}),
      body_form("execute_immediate_using", "#va NUMBER;\n",
                "SELECT a INTO @va FROM {src} WHERE id = 1;\n"
                "EXECUTE IMMEDIATE 'INSERT INTO {dst} (a) VALUES (:1)' USING @va;\n",
                {"a -> a"}),
      // INSERT without a column list fills the table's columns by position; what a later query
      // reads of the table names columns, not positions.
      followed_by(body_form("positional_insert_then_read", "#va NUMBER;\n",
                            "INSERT INTO {dst} SELECT s.id, s.a, s.b, s.c, s.d, s.e, s.w "
                            "FROM {src} s;\n",
                            {"a -> a", "b -> b", "c -> c"}, {"a -> c", "c -> a", "id -> c"}),
                  "SELECT c FROM {dst};\n"),
      routines_form("out_parameter_plain_call",
                    {{"CREATE OR REPLACE PROCEDURE {p}_get(#pout OUT NUMBER) IS\nBEGIN\n",
                      "SELECT a INTO @pout FROM {src} WHERE id = 1;\n"},
                     {"CREATE OR REPLACE PROCEDURE {p} IS\n#va NUMBER;\nBEGIN\n",
                      "{p}_get(@va);\nINSERT INTO {dst} (a) VALUES (@va);\n"}},
                    {"a -> a"}),
      routines_form("out_parameter_positional",
                    {{"CREATE OR REPLACE PROCEDURE {p}_get(#pid IN NUMBER, #pout OUT NUMBER) "
                      "IS\nBEGIN\n",
                      "SELECT b INTO @pout FROM {src} WHERE id = @pid;\n"},
                     {"CREATE OR REPLACE PROCEDURE {p} IS\n#vb NUMBER;\nBEGIN\n",
                      "{p}_get(1, @vb);\nINSERT INTO {dst} (b) VALUES (@vb);\n"}},
                    {"b -> b"}),
      routines_form("out_parameter_named",
                    {{"CREATE OR REPLACE PROCEDURE {p}_get(#pid IN NUMBER, #pout OUT NUMBER) "
                      "IS\nBEGIN\n",
                      "SELECT b INTO @pout FROM {src} WHERE id = @pid;\n"},
                     {"CREATE OR REPLACE PROCEDURE {p} IS\n#vb NUMBER;\nBEGIN\n",
                      "{p}_get(@pout => @vb, @pid => 1);\nINSERT INTO {dst} (b) VALUES (@vb);\n"}},
                    {"b -> b"}),
      routines_form("in_out_parameter",
                    {{"CREATE OR REPLACE PROCEDURE {p}_add(#pacc IN OUT NUMBER) IS\nBEGIN\n",
                      "SELECT @pacc + c INTO @pacc FROM {src} WHERE id = 1;\n"},
                     {"CREATE OR REPLACE PROCEDURE {p} IS\n#vc NUMBER;\nBEGIN\n",
                      "@vc := 0;\n{p}_add(@vc);\nINSERT INTO {dst} (c) VALUES (@vc);\n"}},
                    {"c -> c"}),
      routines_form("function_through_local",
                    {{"CREATE OR REPLACE FUNCTION {p}_f(#pa NUMBER) RETURN NUMBER IS\n"
                      "#va NUMBER;\nBEGIN\n",
                      "@va := @pa * 2;\nRETURN @va;\n"}},
                    {}),
      routines_form("function_direct_return",
                    {{"CREATE OR REPLACE FUNCTION {p}_f(#pa NUMBER) RETURN NUMBER IS\nBEGIN\n",
                      "RETURN @pa * 2;\n"}},
                    {}),
      routines_form("two_functions_sharing_names",
                    {{"CREATE OR REPLACE FUNCTION {p}_f1(#pa NUMBER) RETURN NUMBER IS\n"
                      "#va NUMBER;\nBEGIN\n",
                      "@va := @pa + 1;\nRETURN @va;\n"},
                     {"CREATE OR REPLACE FUNCTION {p}_f2(#pa NUMBER) RETURN NUMBER IS\n"
                      "#va NUMBER;\nBEGIN\n",
                      "@va := @pa + 2;\nRETURN @va;\n"}},
                    {}),
  };
  return all;
}

// What a script runs after its routines, where a form's data leaves through a function.
std::string function_caller(const Form& form, const Instance& at) {
  // Both functions use pa and va for their own names. One is fed column a and the other column b,
  // so any sharing of those names between them would show up as "a -> b" or "b -> a".
  if (form.name == "two_functions_sharing_names") {
    return at.expand("INSERT INTO {dst} (a, b) SELECT {p}_f1(a), {p}_f2(b) FROM {src};\n");
  }
  // The prefix is a contract: a form whose name begins with function_ must declare {p}_f taking
  // one argument, since this call is appended for it and "a -> a" is expected.
  if (form.name.starts_with("function_")) {
    return at.expand("INSERT INTO {dst} (a) SELECT {p}_f(a) FROM {src};\n");
  }
  return "";
}

// Must stay in step with function_caller, which writes the INSERT these pairs describe. Forms
// without functions simply keep their own list.
std::vector<std::string> function_pairs(const Form& form) {
  if (form.name == "two_functions_sharing_names") return {"a -> a", "b -> b"};
  if (form.name.starts_with("function_")) return {"a -> a"};
  return form.present;
}

std::vector<std::string> function_absent(const Form& form) {
  if (form.name == "two_functions_sharing_names") return {"a -> b", "b -> a"};
  return form.absent;
}

// One generated test case. Its name, form/variant, is the key for kKnownGaps, so renaming either
// half means changing the list too.
struct Row {
  std::string name;
  std::string sql = {};
  std::vector<std::string> present = {};
  std::vector<std::string> absent = {};
};

// Source and target get the same columns in the same order. The forms using SELECT *, INSERT
// VALUES of a record or INSERT without a column list depend on this, since there column a reaches
// column a by position alone.
std::string table_ddl(const std::string& table) {
  return "CREATE TABLE " + table +
         " (id NUMBER, a NUMBER, b NUMBER, c NUMBER, d NUMBER, e NUMBER, w NUMBER);\n";
}

// "a -> b" of a form as "src.a -> dst.b" of its instance.
std::string column_pair(const std::string& pair, const Instance& at) {
  // The pair must contain the arrow with its spaces, four characters in all. For "a -> b" it is
  // found at 1, giving a on the left and b from position 5; an instance with o1_ tables turns that
  // into "o1_src.a -> o1_dst.b".
  const std::size_t arrow = pair.find(" -> ");
  return at.src + "." + pair.substr(0, arrow) + " -> " + at.dst + "." + pair.substr(arrow + 4);
}

// rows() fills this by position, so the order of the fields matters; a new field is best added
// last with a default.
struct Variant {
  std::string name;
  const Spelling* spelling;
  Place place = Place::Alone;
  Wrapper wrapper = Wrapper::Procedure;
  bool with_schema = false;
  // Instances of the form that reuse its names, before (negative) or after (positive) it.
  int neighbours = 0;
};

Row make_row(const Form& form, const Variant& variant) {
  // Only the main instance gets the schema prefix, on its tables and its routine. Neighbours are
  // always unqualified.
  const std::string schema = variant.with_schema ? "app." : "";
  Instance main{.src = schema + "src",
                .dst = schema + "dst",
                .routine = schema + "p",
                .spelling = variant.spelling,
                .place = variant.place,
                .wrapper = variant.wrapper};
  std::vector<Instance> others;
  // The sign of neighbours only decides the order, so the count uses its absolute value: -2 makes
  // instances with the prefixes o1_ and o2_. They share the variant's spelling, which is how the
  // same variable names come to be reused.
  for (int i = 1; i <= std::abs(variant.neighbours); ++i) {
    const std::string prefix = "o" + std::to_string(i) + "_";
    others.push_back({.src = prefix + "src",
                      .dst = prefix + "dst",
                      .routine = prefix + "p",
                      .spelling = variant.spelling,
                      .place = variant.place,
                      .wrapper = variant.wrapper});
  }
  // Holds pointers into others, so it may be filled only once that vector is complete; a later
  // push_back could move the instances and leave the pointers dangling.
  std::vector<const Instance*> order;
  if (variant.neighbours < 0) {
    for (const Instance& other : others) order.push_back(&other);
  }
  order.push_back(&main);
  if (variant.neighbours > 0) {
    for (const Instance& other : others) order.push_back(&other);
  }

  Row row{.name = form.name + "/" + variant.name};
  // Three passes rather than one per instance: all tables come first, then all routines, then the
  // statements that call or read them. Nothing is used before it is declared, and neighbouring
  // routines stand next to each other in the script.
  for (const Instance* at : order) row.sql += table_ddl(at->src) + table_ddl(at->dst);
  for (const Instance* at : order) row.sql += form.units(*at);
  // Both parts are empty for most forms, and then the script ends with the last routine.
  for (const Instance* at : order) row.sql += function_caller(form, *at) + at->expand(form.after);
  for (const std::string& pair : function_pairs(form)) {
    row.present.push_back(column_pair(pair, main));
    for (const Instance& other : others) row.present.push_back(column_pair(pair, other));
    // Nothing crosses between the form and its neighbours.
    for (const Instance& other : others) {
      // A crossing joins one instance's source to the other's target, in both directions. For "a
      // -> a" and neighbour o1_ the row forbids "src.a -> o1_dst.a" and "o1_src.a -> dst.a".
      Instance crossed = main;
      crossed.dst = other.dst;
      row.absent.push_back(column_pair(pair, crossed));
      crossed = other;
      crossed.dst = main.dst;
      row.absent.push_back(column_pair(pair, crossed));
    }
  }
  // The form's own forbidden pairs are checked for the main instance only; neighbours are held to
  // their expected pairs and to the crossings.
  for (const std::string& pair : function_absent(form)) {
    row.absent.push_back(column_pair(pair, main));
  }
  return row;
}

// Each form gets 12 variants, and those that can be wrapped get 3 more, so a body form yields 15
// rows and a form of whole routines 12.
std::vector<Row> rows() {
  const std::vector<Spelling>& spelled = spellings();
  const Spelling* plain = &spelled[0];
  std::vector<Variant> variants = {{"alone", plain}};
  // Starts at 1 because the plain spelling is already covered by the variant named alone.
  for (std::size_t i = 1; i < spelled.size(); ++i)
    variants.push_back({spelled[i].name, &spelled[i]});
  variants.push_back({"inside_if", plain, Place::InsideIf});
  variants.push_back({"inside_loop", plain, Place::InsideLoop});
  variants.push_back({"inside_handler", plain, Place::InsideHandler});
  variants.push_back({"first_of_two", plain, Place::Alone, Wrapper::Procedure, false, 1});
  variants.push_back({"after_one", plain, Place::Alone, Wrapper::Procedure, false, -1});
  variants.push_back({"after_two", plain, Place::Alone, Wrapper::Procedure, false, -2});
  variants.push_back({"with_schema", plain, Place::Alone, Wrapper::Procedure, true});
  // Quoted names with a neighbour are tried as a pair of conditions, since a name kept as written
  // and a name reused by an earlier routine are otherwise only tested apart.
  variants.push_back(
      {"quoted_after_one", &spelled[2], Place::Alone, Wrapper::Procedure, false, -1});
  const std::vector<Variant> wrapped = {
      {"anonymous_block", plain, Place::Alone, Wrapper::AnonymousBlock},
      {"package_member", plain, Place::Alone, Wrapper::PackageMember},
      {"package_member_after_one", plain, Place::Alone, Wrapper::PackageMember, false, -1},
  };
  std::vector<Row> all;
  for (const Form& form : forms()) {
    for (const Variant& variant : variants) all.push_back(make_row(form, variant));
    // Forms of whole routines stop here, as their text does not depend on the wrapper.
    if (!form.has_wrappers) continue;
    for (const Variant& variant : wrapped) all.push_back(make_row(form, variant));
  }
  return all;
}

// What a row misses or holds that it must not; empty when it holds.
std::string failures(const Row& row) {
  // Pairs are compared as exact strings, so column_pair must write names, dots and arrow just as
  // flow_pairs does. A set also means that a flow found twice counts once.
  const std::set<std::string> pairs = flow_pairs(resolve_script("oracle", row.sql));
  std::string out;
  for (const std::string& pair : row.present) {
    if (!pairs.contains(pair)) out += "  missing " + pair + "\n";
  }
  // Only listed pairs are judged. A pair in neither list is ignored, so a form that needs some
  // flow ruled out has to name it in absent.
  for (const std::string& pair : row.absent) {
    if (pairs.contains(pair)) out += "  unwanted " + pair + "\n";
  }
  return out;
}

// Rows that do not hold yet: each must still fail, so that a fix takes it off the list.
// Record types' declared fields are not read; a package member after another package reads the
// other's names where a loop over rows or a record keeps it on the statement-by-statement reading;
// EXECUTE IMMEDIATE's USING values and a second BULK COLLECT into one collection lose their rows.
const std::set<std::string> kKnownGaps = {
    "bulk_collect_in_two_branches/after_one",
    "bulk_collect_in_two_branches/after_two",
    "bulk_collect_in_two_branches/alone",
    "bulk_collect_in_two_branches/anonymous_block",
    "bulk_collect_in_two_branches/first_of_two",
    "bulk_collect_in_two_branches/inside_handler",
    "bulk_collect_in_two_branches/inside_if",
    "bulk_collect_in_two_branches/inside_loop",
    "bulk_collect_in_two_branches/mixed_case",
    "bulk_collect_in_two_branches/package_member",
    "bulk_collect_in_two_branches/package_member_after_one",
    "bulk_collect_in_two_branches/quoted",
    "bulk_collect_in_two_branches/quoted_after_one",
    "bulk_collect_in_two_branches/quoted_at_declaration",
    "bulk_collect_in_two_branches/with_schema",
    "execute_immediate_using/after_one",
    "execute_immediate_using/after_two",
    "execute_immediate_using/alone",
    "execute_immediate_using/anonymous_block",
    "execute_immediate_using/first_of_two",
    "execute_immediate_using/inside_handler",
    "execute_immediate_using/inside_if",
    "execute_immediate_using/inside_loop",
    "execute_immediate_using/mixed_case",
    "execute_immediate_using/package_member",
    "execute_immediate_using/package_member_after_one",
    "execute_immediate_using/quoted",
    "execute_immediate_using/quoted_after_one",
    "execute_immediate_using/quoted_at_declaration",
    "execute_immediate_using/with_schema",
    "fetch_bulk_collect/package_member_after_one",
    "fetch_bulk_collect/quoted",
    "fetch_bulk_collect/quoted_after_one",
    "insert_values_record/package_member_after_one",
    "record_fields_one_by_one/anonymous_block",
    "record_fields_one_by_one/package_member_after_one",
    "rowtype_select_star/package_member_after_one",
    "type_is_record/after_one",
    "type_is_record/after_two",
    "type_is_record/alone",
    "type_is_record/anonymous_block",
    "type_is_record/first_of_two",
    "type_is_record/inside_handler",
    "type_is_record/inside_if",
    "type_is_record/inside_loop",
    "type_is_record/mixed_case",
    "type_is_record/package_member",
    "type_is_record/package_member_after_one",
    "type_is_record/quoted",
    "type_is_record/quoted_after_one",
    "type_is_record/quoted_at_declaration",
    "type_is_record/with_schema",
};

// All rows run in one test. The EXPECT macros do not stop it, so a single run reports every row
// that is off rather than just the first.
TEST(RoutineFlowPlsql, EveryFormInEveryVariantGivesItsPairs) {
  std::size_t held = 0;
  const std::vector<Row> all = rows();
  for (const Row& row : all) {
    const std::string failed = failures(row);
    if (failed.empty()) ++held;
    // The expectation is turned round for these rows: one missing or unwanted pair is enough to
    // keep a row listed, and a row that gives exactly what it should makes the test fail until its
    // name is removed.
    if (kKnownGaps.contains(row.name)) {
      EXPECT_FALSE(failed.empty()) << row.name << " holds now: take it off the known gaps";
    } else {
      // The whole script follows the failed pairs in the message, so a failing case can be
      // reproduced without working out its template and variant by hand.
      EXPECT_TRUE(failed.empty()) << row.name << "\n" << failed << row.sql;
    }
  }
  // A row counts as held whenever it had no failures, whether or not it is listed as a gap, so the
  // total shows progress even between changes to the list.
  std::printf("PL/SQL routine flow rows held: %zu of %zu\n", held, all.size());
}

}  // namespace
}  // namespace ostrel::lineage::resolver

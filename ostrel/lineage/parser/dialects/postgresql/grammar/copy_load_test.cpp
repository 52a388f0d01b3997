/*
 * Checks COPY and LOAD by comparing dumps. The helpers nest: copy joins a source with its file
 * locations and parameters, param builds one parameter, and text renders the string literals that
 * both contain. LOAD is compared with the shared marker helper, since nothing of its argument
 * survives.
 */
#include <string>
#include <utility>
#include <vector>

#include "ostrel/lineage/parser/dialects/postgresql/grammar/postgresql_test_util.hpp"

namespace ostrel::lineage::parser::dialects::postgresql_test {
namespace {

// Locations, parameter names and values all have this form, even bare words such as STDIN or true.
std::string text(std::string_view value) {
  return "Literal(this=\"" + std::string(value) + "\", is_string=true)";
}

// An empty value leaves out the expression argument, which is the form of a parameter that stands
// alone, such as HEADER.
std::string param(std::string_view name, std::string_view value = "") {
  return "CopyParameter(this=" + text(name) + (value.empty() ? "" : ", expression=" + text(value)) +
         ")";
}

// Only FROM shows a kind: for TO the flag is false and the dump leaves it out. Credentials are
// expected in each statement, empty as they are, while params appear only when there are some.
std::string copy(const std::string& source, bool from, const std::vector<std::string>& files,
                 const std::vector<std::string>& params = {}) {
  std::string out = "Copy(this=" + source + (from ? ", kind=true" : "") + ", files=[";
  // The separator goes before every entry but the first: two files give text, comma, text.
  for (size_t i = 0; i < files.size(); ++i) out += (i ? ", " : "") + text(files[i]);
  out += "], credentials=Credentials()";
  if (!params.empty()) {
    out += ", params=[";
    for (size_t i = 0; i < params.size(); ++i) out += (i ? ", " : "") + params[i];
    out += "]";
  }
  return out + ")";
}

// The sources range over a table, a table with columns and a query. The locations show the plain
// token run: PROGRAM is joined to its command text, and a comma starts another file.
TEST_F(CustomPostgresTest, CopyStatements) {
  const std::string t = table("t");
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"COPY t FROM '/data/in.csv' WITH (HEADER true, DELIMITER ';')",
       copy(t, true, {"/data/in.csv"}, {param("HEADER", "true"), param("DELIMITER", ";")})},
      {"COPY t (a, b) FROM STDIN",
       copy("Schema(this=" + t + ", expressions=[Identifier(this=\"a\"), Identifier(this=\"b\")])",
            true, {"STDIN"})},
      {"COPY (SELECT a FROM t) TO PROGRAM 'gzip > /tmp/x.gz'",
       copy("Subquery(this=Select(expressions=[Column(this=Identifier(this=\"a\"))], "
            "from_=From(this=" +
                t + ")))",
            false, {"PROGRAM gzip > /tmp/x.gz"})},
      {"COPY t FROM :'datafile'", copy(t, true, {": datafile"})},
      {"COPY t FROM 'f.csv' CSV HEADER", copy(t, true, {"f.csv CSV HEADER"})},
      {"COPY t FROM 'f.csv' WITH CSV HEADER", copy(t, true, {"f.csv"}, {param("CSV", "HEADER")})},
      // FORMAT and NULL are keywords of their own: skipped, their values kept as names.
      {"COPY t FROM 'f.csv' WITH (FORMAT csv, NULL '')",
       copy(t, true, {"f.csv"}, {param("csv"), param("")})},
      {"COPY t FROM 'f.csv' WITH (a b c)", copy(t, true, {"f.csv"}, {param("a", "b"), param("c")})},
      {"COPY t FROM 'f.csv' WITH (HEADER, FREEZE true)",
       copy(t, true, {"f.csv"}, {param("HEADER"), param("FREEZE", "true")})},
      {"COPY t TO 'out.csv'", copy(t, false, {"out.csv"})},
      {"COPY t FROM 'a.csv', 'b.csv'", copy(t, true, {"a.csv", "b.csv"})},
  };
  for (const auto& [sql, expected] : cases) EXPECT_EQ(dump(sql), expected) << sql;
}

// The result is the same with and without a library name.
TEST_F(CustomPostgresTest, LoadIsAMarker) {
  EXPECT_EQ(dump("LOAD 'auto_explain'"), marker("LOAD"));
  EXPECT_EQ(dump("LOAD"), marker("LOAD"));
}

}  // namespace
}  // namespace ostrel::lineage::parser::dialects::postgresql_test

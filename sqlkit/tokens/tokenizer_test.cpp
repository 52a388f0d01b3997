// Tokens of texts that show where dialects differ, as the reference tokenizes them
// (python3 tools/ref.py tokens <dialect> '<sql>').
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "sqlkit/tokens/tokenizer.hpp"

namespace sqlkit {
namespace {

// Runs SQL texts through the shared tokenizers of `for_dialect` and compares the results with
// expected values written out by hand. A table of per-dialect texts covers token types, texts and
// attached comments, while smaller tables cover positions and error messages. The remaining tests
// cover blank runs, deep nesting, malformed UTF-8, the lookup of dialect keys and tokenizers made
// from edited tables. The tokenizers that `for_dialect` returns are shared by the tests, so a test
// that needs other rules copies the tables, edits the copy and builds its own tokenizer from it.
struct ExpectedToken {
  // The name that `to_string` gives the token type, so a row holds plain text and a failure prints
  // a readable name.
  std::string_view type;
  // The text after quotes are removed and escapes resolved: 'it''s' is expected as it's. A view
  // made from a literal stops at the first zero byte, so a text that contains one needs an
  // explicit length, as the clickhouse row with `std::string_view("x\0y", 3)` shows.
  std::string_view text;
  // Comment texts without their delimiters but with their inner blanks, so "-- trailing" is "
  // trailing". The empty default keeps rows short but is still compared: a token that carries a
  // comment its row does not list fails the test.
  std::vector<std::string> comments = {};
};

// One text and all the tokens it must give, in order. The views point at string literals, which
// live as long as the program, so the static table can hold them without owning copies.
struct DialectCase {
  // The key is handed to `for_dialect` as it stands, so it must be spelled exactly as that
  // function knows it; "" selects the default dialect.
  std::string_view dialect;
  std::string_view sql;
  std::vector<ExpectedToken> tokens;
};

std::string describe(const std::vector<Token>& tokens) {
  std::string out;
  for (const Token& t : tokens) {
    // The brackets make blanks at either end of a text visible, and also an empty text.
    out += std::string(to_string(t.token_type)) + " [" + t.text + "]";
    for (const std::string& c : t.comments) out += " /*" + c + "*/";
    out += "\n";
  }
  return out;
}

// Rows pass through two levels of escaping: C++ first, then the dialect's own. "'a\\'b'" is the
// SQL text 'a\'b', which mysql reads as a'b, while postgres keeps the backslash and the n of
// 'a\nb' as two characters. One piece of source can also give several tokens: hive's 1L becomes
// NUMBER 1, DCOLON :: and BIGINT L, so a row must list all three. In these rows a comment belongs
// to the token before it, or to the first token when nothing precedes it.
const std::vector<DialectCase>& dialect_cases() {
  // Built on the first call and kept until the program ends, which makes it valid to return a
  // reference. For command rows, the rest of the statement is one STRING that stops before the
  // semicolon. A semicolon inside a quoted body does not count: postgres gives "$$ BEGIN NULL; END
  // $$" as a single text. A command with nothing after it, such as UNLOCK TABLES, has no STRING at
  // all.
  static const std::vector<DialectCase> cases = {
      {"",
       "SELECT a FROM t ORDER  BY a GROUP\nBY b",
       {
           {"SELECT", "SELECT"},
           {"VAR", "a"},
           {"FROM", "FROM"},
           {"VAR", "t"},
           {"ORDER_BY", "ORDER BY"},
           {"VAR", "a"},
           {"GROUP_BY", "GROUP BY"},
           {"VAR", "b"},
       }},
      {"",
       "SELECT 'it''s', \"a\"\"b\", x'1F', N'n'",
       {
           {"SELECT", "SELECT"},
           {"STRING", "it's"},
           {"COMMA", ","},
           {"IDENTIFIER", "a\"b"},
           {"COMMA", ","},
           {"VAR", "x"},
           {"STRING", "1F"},
           {"COMMA", ","},
           {"NATIONAL_STRING", "n"},
       }},
      // Keywords in any case, of any length (more than sixteen letters too), near the end of
      // the text or not; a longer word is no keyword.
      {"",
       "Select a As b, CURRENT_timestamp, current_timestampx, localtimestamp FROM t WHERE a iS "
       "nuLL Or x bEtWeen 1 and 2 unioN all",
       {
           {"SELECT", "Select"},   {"VAR", "a"},
           {"ALIAS", "As"},        {"VAR", "b"},
           {"COMMA", ","},         {"CURRENT_TIMESTAMP", "CURRENT_timestamp"},
           {"COMMA", ","},         {"VAR", "current_timestampx"},
           {"COMMA", ","},         {"LOCALTIMESTAMP", "localtimestamp"},
           {"FROM", "FROM"},       {"VAR", "t"},
           {"WHERE", "WHERE"},     {"VAR", "a"},
           {"IS", "iS"},           {"NULL", "nuLL"},
           {"OR", "Or"},           {"VAR", "x"},
           {"BETWEEN", "bEtWeen"}, {"NUMBER", "1"},
           {"AND", "and"},         {"NUMBER", "2"},
           {"UNION", "unioN"},     {"ALL", "all"},
       }},
      {"",
       "SELECT 1.5e-3, .5, 1e, 1_000, 0x1F, 0b101",
       {
           {"SELECT", "SELECT"},
           {"NUMBER", "1.5e-3"},
           {"COMMA", ","},
           {"DOT", "."},
           {"NUMBER", "5"},
           {"COMMA", ","},
           {"NUMBER", "1e"},
           {"COMMA", ","},
           {"NUMBER", "1"},
           {"VAR", "_000"},
           {"COMMA", ","},
           {"NUMBER", "0"},
           {"VAR", "x1F"},
           {"COMMA", ","},
           {"NUMBER", "0"},
           {"VAR", "b101"},
       }},
      {"",
       "SELECT /*+ HINT */ a -- trailing\n, b /* lead */ FROM t;",
       {
           {"SELECT", "SELECT"},
           {"HINT", "/*+ HINT */", {" HINT "}},
           {"VAR", "a", {" trailing"}},
           {"COMMA", ","},
           {"VAR", "b", {" lead "}},
           {"FROM", "FROM"},
           {"VAR", "t"},
           {"SEMICOLON", ";"},
       }},
      {"",
       "-- first\nSELECT 1; -- after semi",
       {
           {"SELECT", "SELECT", {" first"}},
           {"NUMBER", "1"},
           {"SEMICOLON", ";", {" after semi"}},
       }},
      {"",
       "SHOW TABLES LIKE 'x'; SELECT 1",
       {
           {"SHOW", "SHOW"},
           {"STRING", "TABLES LIKE 'x'"},
           {"SEMICOLON", ";"},
           {"SELECT", "SELECT"},
           {"NUMBER", "1"},
       }},
      {"",
       "EXPLAIN SELECT * FROM t",
       {
           {"COMMAND", "EXPLAIN"},
           {"STRING", "SELECT * FROM t"},
       }},
      {"",
       "BEGIN; SHOW x",
       {
           {"BEGIN", "BEGIN"},
           {"SEMICOLON", ";"},
           {"SHOW", "SHOW"},
           {"STRING", "x"},
       }},
      {"",
       "a::INT, b?::INT, c -> 'k', d ->> 'k', e <=> f, g <> h, i != j, k || l",
       {
           {"VAR", "a"}, {"DCOLON", "::"},       {"INT", "INT"},  {"COMMA", ","},
           {"VAR", "b"}, {"QDCOLON", "?::"},     {"INT", "INT"},  {"COMMA", ","},
           {"VAR", "c"}, {"ARROW", "->"},        {"STRING", "k"}, {"COMMA", ","},
           {"VAR", "d"}, {"DARROW", "->>"},      {"STRING", "k"}, {"COMMA", ","},
           {"VAR", "e"}, {"NULLSAFE_EQ", "<=>"}, {"VAR", "f"},    {"COMMA", ","},
           {"VAR", "g"}, {"NEQ", "<>"},          {"VAR", "h"},    {"COMMA", ","},
           {"VAR", "i"}, {"NEQ", "!="},          {"VAR", "j"},    {"COMMA", ","},
           {"VAR", "k"}, {"DPIPE", "||"},        {"VAR", "l"},
       }},
      {"",
       "SELECT $1, ?, @x, :name, @@v",
       {
           {"SELECT", "SELECT"},
           {"VAR", "$1"},
           {"COMMA", ","},
           {"PLACEHOLDER", "?"},
           {"COMMA", ","},
           {"PARAMETER", "@"},
           {"VAR", "x"},
           {"COMMA", ","},
           {"COLON", ":"},
           {"VAR", "name"},
           {"COMMA", ","},
           {"PARAMETER", "@"},
           {"PARAMETER", "@"},
           {"VAR", "v"},
       }},
      {"",
       "{{+ x +}} {% if %} {# jinja #} y",
       {
           {"BLOCK_START", "{{+"},
           {"VAR", "x"},
           {"BLOCK_END", "+}}"},
           {"BLOCK_START", "{%"},
           {"VAR", "if"},
           {"BLOCK_END", "%}", {" jinja "}},
           {"VAR", "y"},
       }},
      {"",
       "SELECT /* outer /* inner */ still */ 1",
       {
           {"SELECT", "SELECT", {" outer /* inner */ still "}},
           {"NUMBER", "1"},
       }},
      {"mysql",
       "SELECT `a``b`, \"dq\", 'a\\'b', 'a\\nb', '\\%', '\\z' # hash comment",
       {
           {"SELECT", "SELECT"},
           {"IDENTIFIER", "a`b"},
           {"COMMA", ","},
           {"STRING", "dq"},
           {"COMMA", ","},
           {"STRING", "a'b"},
           {"COMMA", ","},
           {"STRING", "a\nb"},
           {"COMMA", ","},
           {"STRING", "\\%"},
           {"COMMA", ","},
           {"STRING", "z", {" hash comment"}},
       }},
      {"mysql",
       "SELECT b'101', B'1', 0b12, x'AB', X'ab', 0xAG, 1abc, 2e5",
       {
           {"SELECT", "SELECT"},
           {"BIT_STRING", "101"},
           {"COMMA", ","},
           {"BIT_STRING", "1"},
           {"COMMA", ","},
           {"IDENTIFIER", "0b12"},
           {"COMMA", ","},
           {"HEX_STRING", "AB"},
           {"COMMA", ","},
           {"HEX_STRING", "ab"},
           {"COMMA", ","},
           {"IDENTIFIER", "0xAG"},
           {"COMMA", ","},
           {"VAR", "1abc"},
           {"COMMA", ","},
           {"NUMBER", "2e5"},
       }},
      {"mysql",
       "SELECT 'a' 'b' FROM t WHERE a MEMBER OF ('[1]') AND b SOUNDS LIKE c",
       {
           {"SELECT", "SELECT"},
           {"STRING", "a"},
           {"STRING", "b"},
           {"FROM", "FROM"},
           {"VAR", "t"},
           {"WHERE", "WHERE"},
           {"VAR", "a"},
           {"MEMBER_OF", "MEMBER OF"},
           {"L_PAREN", "("},
           {"STRING", "[1]"},
           {"R_PAREN", ")"},
           {"AND", "AND"},
           {"VAR", "b"},
           {"SOUNDS_LIKE", "SOUNDS LIKE"},
           {"VAR", "c"},
       }},
      {"mysql",
       "LOCK TABLES t WRITE; UNLOCK TABLES",
       {
           {"COMMAND", "LOCK TABLES"},
           {"STRING", "t WRITE"},
           {"SEMICOLON", ";"},
           {"COMMAND", "UNLOCK TABLES"},
       }},
      {"mysql",
       "REPLACE INTO t VALUES (1); SHOW TABLES",
       {
           {"REPLACE", "REPLACE"},
           {"STRING", "INTO t VALUES (1)"},
           {"SEMICOLON", ";"},
           {"SHOW", "SHOW"},
           {"VAR", "TABLES"},
       }},
      {"mysql",
       "SELECT _utf8mb4'x', @@session.sql_mode, DISTINCTROW a",
       {
           {"SELECT", "SELECT"},
           {"INTRODUCER", "_utf8mb4"},
           {"STRING", "x"},
           {"COMMA", ","},
           {"SESSION_PARAMETER", "@@"},
           {"SESSION", "session"},
           {"DOT", "."},
           {"VAR", "sql_mode"},
           {"COMMA", ","},
           {"DISTINCT", "DISTINCTROW"},
           {"VAR", "a"},
       }},
      {"mysql",
       "SELECT /* a /* b */ c */",
       {
           {"SELECT", "SELECT", {" a /* b "}},
           {"VAR", "c"},
           {"STAR", "*"},
           {"SLASH", "/"},
       }},
      {"starrocks",
       "SELECT CAST(a AS LARGEINT)",
       {
           {"SELECT", "SELECT"},
           {"VAR", "CAST"},
           {"L_PAREN", "("},
           {"VAR", "a"},
           {"ALIAS", "AS"},
           {"INT128", "LARGEINT"},
           {"R_PAREN", ")"},
       }},
      {"doris",
       "SELECT `x` # c",
       {
           {"SELECT", "SELECT"},
           {"IDENTIFIER", "x", {" c"}},
       }},
      {"postgres",
       "SELECT $$body$$, $tag$ a $ b $tag$, $1, E'a\\nb', e'\\\\', B'01', X'1F'",
       {
           {"SELECT", "SELECT"},
           {"HEREDOC_STRING", "body"},
           {"COMMA", ","},
           {"HEREDOC_STRING", " a $ b "},
           {"COMMA", ","},
           {"PARAMETER", "$"},
           {"NUMBER", "1"},
           {"COMMA", ","},
           {"BYTE_STRING", "a\nb"},
           {"COMMA", ","},
           {"BYTE_STRING", "\\"},
           {"COMMA", ","},
           {"BIT_STRING", "01"},
           {"COMMA", ","},
           {"HEX_STRING", "1F"},
       }},
      {"postgres",
       "SELECT a ~ b, a @> b, a <@ b, a ?| b, a ?& b, a #- b, |/ 4, ||/ 8, a::int8",
       {
           {"SELECT", "SELECT"},   {"VAR", "a"},         {"RLIKE", "~"},       {"VAR", "b"},
           {"COMMA", ","},         {"VAR", "a"},         {"AT_GT", "@>"},      {"VAR", "b"},
           {"COMMA", ","},         {"VAR", "a"},         {"LT_AT", "<@"},      {"VAR", "b"},
           {"COMMA", ","},         {"VAR", "a"},         {"QMARK_PIPE", "?|"}, {"VAR", "b"},
           {"COMMA", ","},         {"VAR", "a"},         {"QMARK_AMP", "?&"},  {"VAR", "b"},
           {"COMMA", ","},         {"VAR", "a"},         {"HASH_DASH", "#-"},  {"VAR", "b"},
           {"COMMA", ","},         {"PIPE_SLASH", "|/"}, {"NUMBER", "4"},      {"COMMA", ","},
           {"DPIPE_SLASH", "||/"}, {"NUMBER", "8"},      {"COMMA", ","},       {"VAR", "a"},
           {"DCOLON", "::"},       {"BIGINT", "int8"},
       }},
      {"postgres",
       "DO $$ BEGIN NULL; END $$; SELECT 1",
       {
           {"COMMAND", "DO"},
           {"STRING", "$$ BEGIN NULL; END $$"},
           {"SEMICOLON", ";"},
           {"SELECT", "SELECT"},
           {"NUMBER", "1"},
       }},
      {"postgres",
       "SELECT 'a\\nb', 1 DIV 2, $a b$",
       {
           {"SELECT", "SELECT"},
           {"STRING", "a\\nb"},
           {"COMMA", ","},
           {"NUMBER", "1"},
           {"VAR", "DIV"},
           {"NUMBER", "2"},
           {"COMMA", ","},
           {"PARAMETER", "$a"},
           {"VAR", "b$"},
       }},
      {"postgres",
       "SELECT /* a /* b */ c */ 1",
       {
           {"SELECT", "SELECT", {" a /* b */ c "}},
           {"NUMBER", "1"},
       }},
      {"redshift",
       "SELECT 'a\\'b', #t, a(+), TOP 5 FROM t MINUS SELECT 1",
       {
           {"SELECT", "SELECT"},
           {"STRING", "a'b"},
           {"COMMA", ","},
           {"VAR", "#t"},
           {"COMMA", ","},
           {"VAR", "a"},
           {"JOIN_MARKER", "(+)"},
           {"COMMA", ","},
           {"TOP", "TOP"},
           {"NUMBER", "5"},
           {"FROM", "FROM"},
           {"VAR", "t"},
           {"EXCEPT", "MINUS"},
           {"SELECT", "SELECT"},
           {"NUMBER", "1"},
       }},
      {"redshift",
       "UNLOAD ('select 1') TO 's3://x'",
       {
           {"COMMAND", "UNLOAD"},
           {"STRING", "('select 1') TO 's3://x'"},
       }},
      {"oracle",
       "SELECT a FROM t@link WHERE b(+) = c AND d ^= e ORDER SIBLINGS BY f",
       {
           {"SELECT", "SELECT"},
           {"VAR", "a"},
           {"FROM", "FROM"},
           {"VAR", "t@link"},
           {"WHERE", "WHERE"},
           {"VAR", "b"},
           {"JOIN_MARKER", "(+)"},
           {"EQ", "="},
           {"VAR", "c"},
           {"AND", "AND"},
           {"VAR", "d"},
           {"NEQ", "^="},
           {"VAR", "e"},
           {"ORDER_SIBLINGS_BY", "ORDER SIBLINGS BY"},
           {"VAR", "f"},
       }},
      {"oracle",
       "SELECT u'x', U'y', n'z', x$y, a#b, SYSTIMESTAMP",
       {
           {"SELECT", "SELECT"},
           {"UNICODE_STRING", "x"},
           {"COMMA", ","},
           {"UNICODE_STRING", "y"},
           {"COMMA", ","},
           {"NATIONAL_STRING", "z"},
           {"COMMA", ","},
           {"VAR", "x$y"},
           {"COMMA", ","},
           {"VAR", "a#b"},
           {"COMMA", ","},
           {"SYSTIMESTAMP", "SYSTIMESTAMP"},
       }},
      {"tsql",
       "SELECT [a b], [x]]y], \"q\", 'it''s', 0x1F, 0X1f, #tmp, @v, $x",
       {
           {"SELECT", "SELECT"}, {"IDENTIFIER", "a b"}, {"COMMA", ","}, {"IDENTIFIER", "x]y"},
           {"COMMA", ","},       {"IDENTIFIER", "q"},   {"COMMA", ","}, {"STRING", "it's"},
           {"COMMA", ","},       {"HEX_STRING", "1F"},  {"COMMA", ","}, {"HEX_STRING", "1f"},
           {"COMMA", ","},       {"HASH", "#"},         {"VAR", "tmp"}, {"COMMA", ","},
           {"PARAMETER", "@"},   {"VAR", "v"},          {"COMMA", ","}, {"VAR", "$x"},
       }},
      {"tsql",
       "DECLARE @x INT; EXEC sp_who; GO",
       {
           {"DECLARE", "DECLARE"},
           {"PARAMETER", "@"},
           {"VAR", "x"},
           {"INT", "INT"},
           {"SEMICOLON", ";"},
           {"EXECUTE", "EXEC"},
           {"VAR", "sp_who"},
           {"SEMICOLON", ";"},
           {"COMMAND", "GO"},
       }},
      {"tsql",
       "SELECT 1 END",
       {
           {"SELECT", "SELECT"},
           {"NUMBER", "1"},
           {"END", "END"},
       }},
      {"tsql",
       "SELECT /*+ x */ 1",
       {
           {"SELECT", "SELECT", {"+ x "}},
           {"NUMBER", "1"},
       }},
      {"hive",
       "SELECT 1L, 2S, 3Y, 4D, 5F, 6BD, 7X, `a`, 'a\\'b', \"dq\", ${var}",
       {
           {"SELECT", "SELECT"}, {"NUMBER", "1"},    {"DCOLON", "::"}, {"BIGINT", "L"},
           {"COMMA", ","},       {"NUMBER", "2"},    {"DCOLON", "::"}, {"SMALLINT", "S"},
           {"COMMA", ","},       {"NUMBER", "3"},    {"DCOLON", "::"}, {"TINYINT", "Y"},
           {"COMMA", ","},       {"NUMBER", "4"},    {"DCOLON", "::"}, {"DOUBLE", "D"},
           {"COMMA", ","},       {"NUMBER", "5"},    {"DCOLON", "::"}, {"FLOAT", "F"},
           {"COMMA", ","},       {"NUMBER", "6"},    {"DCOLON", "::"}, {"DECIMAL", "BD"},
           {"COMMA", ","},       {"VAR", "7X"},      {"COMMA", ","},   {"IDENTIFIER", "a"},
           {"COMMA", ","},       {"STRING", "a'b"},  {"COMMA", ","},   {"STRING", "dq"},
           {"COMMA", ","},       {"PARAMETER", "$"}, {"L_BRACE", "{"}, {"VAR", "var"},
           {"R_BRACE", "}"},
       }},
      {"hive",
       "ADD JAR /tmp/x.jar; MSCK REPAIR TABLE t",
       {
           {"COMMAND", "ADD JAR"},
           {"STRING", "/tmp/x.jar"},
           {"SEMICOLON", ";"},
           {"COMMAND", "MSCK REPAIR"},
           {"STRING", "TABLE t"},
       }},
      {"hive",
       "SELECT x FROM t TIMESTAMP AS OF '2020' VERSION AS OF 1",
       {
           {"SELECT", "SELECT"},
           {"VAR", "x"},
           {"FROM", "FROM"},
           {"VAR", "t"},
           {"TIMESTAMP_SNAPSHOT", "TIMESTAMP AS OF"},
           {"STRING", "2020"},
           {"VERSION_SNAPSHOT", "VERSION AS OF"},
           {"NUMBER", "1"},
       }},
      {"spark2",
       "SELECT X'1F', x'ab', 1L",
       {
           {"SELECT", "SELECT"},
           {"HEX_STRING", "1F"},
           {"COMMA", ","},
           {"HEX_STRING", "ab"},
           {"COMMA", ","},
           {"NUMBER", "1"},
           {"DCOLON", "::"},
           {"BIGINT", "L"},
       }},
      {"spark",
       "SELECT r'a\\nb', R\"c\\d\", 'e\\nf', DECLARE",
       {
           {"SELECT", "SELECT"},
           {"RAW_STRING", "a\\nb"},
           {"COMMA", ","},
           {"RAW_STRING", "c\\d"},
           {"COMMA", ","},
           {"STRING", "e\nf"},
           {"COMMA", ","},
           {"DECLARE", "DECLARE"},
       }},
      {"databricks",
       "SELECT STREAM, VOID, 1L",
       {
           {"SELECT", "SELECT"},
           {"STREAM", "STREAM"},
           {"COMMA", ","},
           {"VOID", "VOID"},
           {"COMMA", ","},
           {"NUMBER", "1"},
           {"DCOLON", "::"},
           {"BIGINT", "L"},
       }},
      {"presto",
       "SELECT U&'\\0041', u&'x', x'1F', ROW(1), QUALIFY",
       {
           {"SELECT", "SELECT"},
           {"UNICODE_STRING", "\\0041"},
           {"COMMA", ","},
           {"UNICODE_STRING", "x"},
           {"COMMA", ","},
           {"HEX_STRING", "1F"},
           {"COMMA", ","},
           {"STRUCT", "ROW"},
           {"L_PAREN", "("},
           {"NUMBER", "1"},
           {"R_PAREN", ")"},
           {"COMMA", ","},
           {"VAR", "QUALIFY"},
       }},
      {"presto",
       "DEALLOCATE PREPARE p; DESCRIBE INPUT x",
       {
           {"COMMAND", "DEALLOCATE PREPARE"},
           {"STRING", "p"},
           {"SEMICOLON", ";"},
           {"COMMAND", "DESCRIBE INPUT"},
           {"STRING", "x"},
       }},
      {"trino",
       "REFRESH MATERIALIZED VIEW v",
       {
           {"REFRESH", "REFRESH"},
           {"VAR", "MATERIALIZED"},
           {"VIEW", "VIEW"},
           {"VAR", "v"},
       }},
      {"clickhouse",
       "SELECT \"a\\\"b\", `c`, 'x\\0y', 1_000_000, 0x1F, 0b11, 1abc, a.:b, x.^y",
       {
           {"SELECT", "SELECT"}, {"IDENTIFIER", "a\"b"}, {"COMMA", ","},
           {"IDENTIFIER", "c"},  {"COMMA", ","},         {"STRING", std::string_view("x\0y", 3)},
           {"COMMA", ","},       {"NUMBER", "1000000"},  {"COMMA", ","},
           {"HEX_STRING", "1F"}, {"COMMA", ","},         {"BIT_STRING", "11"},
           {"COMMA", ","},       {"VAR", "1abc"},        {"COMMA", ","},
           {"VAR", "a"},         {"DOTCOLON", ".:"},     {"VAR", "b"},
           {"COMMA", ","},       {"VAR", "x"},           {"DOTCARET", ".^"},
           {"VAR", "y"},
       }},
      {"clickhouse",
       "SELECT 1 # c1\n#! c2\n-- c3\n",
       {
           {"SELECT", "SELECT"},
           {"NUMBER", "1", {" c1", " c2", " c3"}},
       }},
      {"clickhouse",
       "SELECT $$heredoc$$, $t$x$t$",
       {
           {"SELECT", "SELECT"},
           {"HEREDOC_STRING", "heredoc"},
           {"COMMA", ","},
           {"HEREDOC_STRING", "x"},
       }},
      {"clickhouse",
       "SYSTEM FLUSH LOGS; ATTACH TABLE t",
       {
           {"COMMAND", "SYSTEM"},
           {"STRING", "FLUSH LOGS"},
           {"SEMICOLON", ";"},
           {"COMMAND", "ATTACH"},
           {"STRING", "TABLE t"},
       }},
      {"duckdb",
       "SELECT $$x$$, $1, $name, 1_000, a // b, a ** b, e'\\n', 'a\\nb'",
       {
           {"SELECT", "SELECT"}, {"HEREDOC_STRING", "x"},
           {"COMMA", ","},       {"PARAMETER", "$"},
           {"NUMBER", "1"},      {"COMMA", ","},
           {"PARAMETER", "$"},   {"VAR", "name"},
           {"COMMA", ","},       {"NUMBER", "1000"},
           {"COMMA", ","},       {"VAR", "a"},
           {"DIV", "//"},        {"VAR", "b"},
           {"COMMA", ","},       {"VAR", "a"},
           {"DSTAR", "**"},      {"VAR", "b"},
           {"COMMA", ","},       {"BYTE_STRING", "\n"},
           {"COMMA", ","},       {"STRING", "a\\nb"},
       }},
      {"duckdb",
       "SHOW TABLES",
       {
           {"SHOW", "SHOW"},
           {"VAR", "TABLES"},
       }},
      {"duckdb",
       "SELECT a ^@ b, a @> b, PIVOT_WIDER",
       {
           {"SELECT", "SELECT"},
           {"VAR", "a"},
           {"CARET_AT", "^@"},
           {"VAR", "b"},
           {"COMMA", ","},
           {"VAR", "a"},
           {"AT_GT", "@>"},
           {"VAR", "b"},
           {"COMMA", ","},
           {"PIVOT", "PIVOT_WIDER"},
       }},
      {"sqlite",
       "SELECT [a], `b`, \"c\", x'1F', 0x1F, 0X2",
       {
           {"SELECT", "SELECT"},
           {"IDENTIFIER", "a"},
           {"COMMA", ","},
           {"IDENTIFIER", "b"},
           {"COMMA", ","},
           {"IDENTIFIER", "c"},
           {"COMMA", ","},
           {"HEX_STRING", "1F"},
           {"COMMA", ","},
           {"HEX_STRING", "1F"},
           {"COMMA", ","},
           {"HEX_STRING", "2"},
       }},
      {"sqlite",
       "REPLACE INTO t VALUES (1)",
       {
           {"REPLACE", "REPLACE"},
           {"STRING", "INTO t VALUES (1)"},
       }},
      {"teradata",
       "SEL a FROM t WHERE b NOT= c AND d GE 1 AND e ** 2 AND f ^= g",
       {
           {"SELECT", "SEL"}, {"VAR", "a"},    {"FROM", "FROM"}, {"VAR", "t"},   {"WHERE", "WHERE"},
           {"VAR", "b"},      {"NEQ", "NOT="}, {"VAR", "c"},     {"AND", "AND"}, {"VAR", "d"},
           {"GTE", "GE"},     {"NUMBER", "1"}, {"AND", "AND"},   {"VAR", "e"},   {"DSTAR", "**"},
           {"NUMBER", "2"},   {"AND", "AND"},  {"VAR", "f"},     {"NEQ", "^="},  {"VAR", "g"},
       }},
      {"teradata",
       "SELECT 5 % 3, 0x1F, X'1F'",
       {
           {"SELECT", "SELECT"},
           {"NUMBER", "5"},
           {"VAR", "%"},
           {"NUMBER", "3"},
           {"COMMA", ","},
           {"HEX_STRING", "1F"},
           {"COMMA", ","},
           {"HEX_STRING", "1F"},
       }},
      {"",
       "SELECT 'straße', \"名字\", é, 'ü'\r\nFROM t",
       {
           {"SELECT", "SELECT"},
           {"STRING", "straße"},
           {"COMMA", ","},
           {"IDENTIFIER", "名字"},
           {"COMMA", ","},
           {"VAR", "é"},
           {"COMMA", ","},
           {"STRING", "ü"},
           {"FROM", "FROM"},
           {"VAR", "t"},
       }},
      {"",
       "SELECT a\r\n  , b\r  , c\n",
       {
           {"SELECT", "SELECT"},
           {"VAR", "a"},
           {"COMMA", ","},
           {"VAR", "b"},
           {"COMMA", ","},
           {"VAR", "c"},
       }},
  };
  return cases;
}

// All rows share one test body, so the trace below is what tells a reader of a failure which row
// it came from. A new dialect rule is covered by adding a row, without touching this loop.
TEST(TokenizerTest, TokensMatchTheReferencePerDialect) {
  for (const DialectCase& c : dialect_cases()) {
    // The trace holds until the end of the iteration and is added to each failure reported in it.
    // The default dialect's key is empty, so its traces begin with the colon.
    SCOPED_TRACE(std::string(c.dialect) + ": " + std::string(c.sql));
    const std::vector<Token> tokens = Tokenizer::for_dialect(c.dialect).tokenize(c.sql);
    // The sizes must agree before the loop runs, because it indexes the expected tokens by the
    // actual count and would read past their end if there were fewer. A failed ASSERT returns from
    // the whole test, so rows after a wrong count are not run; the EXPECT checks below let the
    // remaining tokens and rows continue.
    ASSERT_EQ(tokens.size(), c.tokens.size()) << describe(tokens);
    for (size_t i = 0; i < tokens.size(); ++i) {
      EXPECT_EQ(to_string(tokens[i].token_type), c.tokens[i].type) << "token " << i;
      EXPECT_EQ(tokens[i].text, c.tokens[i].text) << "token " << i;
      // Compares the whole list, so both number and order matter: the clickhouse row with three
      // line comments expects " c1", " c2", " c3" on the single NUMBER token.
      EXPECT_EQ(tokens[i].comments, c.tokens[i].comments) << "token " << i;
    }
  }
}

// Where a token lies, in two systems: line and column describe its last character, while start and
// end are byte offsets of its first and last byte. For SELECT at the start of a text that is {1,
// 6, 0, 5}.
struct Position {
  int line;
  // Counted from 1 in characters, at the token's last one. After "SELECT ", the quoted 'straße'
  // ends in column 15: its opening quote is in column 8, six letters follow, then the closing
  // quote.
  int col;
  // Counted from 0 and including any opening delimiter: the quoted 'straße' starts at 7, where its
  // quote is.
  int start;
  // Inclusive, so a token covers end - start + 1 bytes of the source. 'straße' runs from 7 to 15,
  // nine bytes for eight characters, since ß takes two bytes in UTF-8.
  int end;
};

// Lines count CR LF once and a lone CR or LF each; columns count characters, offsets bytes.
TEST(TokenizerTest, PositionsAreLinesCharacterColumnsAndByteOffsets) {
  struct PositionCase {
    std::string_view dialect;
    std::string_view sql;
    std::vector<Position> positions;
  };
  const std::vector<PositionCase> cases = {
      {"",
       "SELECT 'straße', é\r\nFROM t -- c\n  WHERE x",
       {{1, 6, 0, 5},
        {1, 15, 7, 15},
        {1, 16, 16, 16},
        {1, 18, 18, 19},
        {2, 4, 22, 25},
        {2, 6, 27, 27},
        {3, 7, 36, 40},
        {3, 9, 42, 42}}},
      {"postgres",
       "SELECT $$a\nb$$,\r\n1",
       {{1, 6, 0, 5}, {2, 3, 7, 13}, {2, 4, 14, 14}, {3, 1, 17, 17}}},
      {"mysql",
       "SELECT 1 /* a\n b */ , `名`",
       {{1, 6, 0, 5}, {1, 8, 7, 7}, {2, 7, 20, 20}, {2, 11, 22, 26}}},
  };
  for (const PositionCase& c : cases) {
    SCOPED_TRACE(std::string(c.sql));
    const std::vector<Token> tokens = Tokenizer::for_dialect(c.dialect).tokenize(c.sql);
    // Guards the indexing below, as the positions are looked up by the token's index.
    ASSERT_EQ(tokens.size(), c.positions.size()) << describe(tokens);
    for (size_t i = 0; i < tokens.size(); ++i) {
      EXPECT_EQ(tokens[i].line, c.positions[i].line) << "token " << i;
      EXPECT_EQ(tokens[i].col, c.positions[i].col) << "token " << i;
      EXPECT_EQ(tokens[i].start, c.positions[i].start) << "token " << i;
      EXPECT_EQ(tokens[i].end, c.positions[i].end) << "token " << i;
    }
  }
}

// A run of blanks and tabs of any length is passed in one move: the next token starts after it.
TEST(TokenizerTest, BlankRunsOfAnyLengthEndWhereTheNextTokenStarts) {
  // Starts at zero, where the two tokens touch, and takes in every length up to 20, so that a scan
  // that moves over several bytes at a time is tried with full and partial groups.
  for (int blanks = 0; blanks <= 20; ++blanks) {
    std::string sql = "(";
    // Tabs fall at indexes 3, 10 and 17, so each run of four or more blanks mixes both characters.
    for (int i = 0; i < blanks; ++i) sql += i % 7 == 3 ? '\t' : ' ';
    sql += "b";
    SCOPED_TRACE(sql);
    const std::vector<Token> tokens = Tokenizer::for_dialect("").tokenize(sql);
    ASSERT_EQ(tokens.size(), 2u) << describe(tokens);
    // The parenthesis takes byte 0 and the blanks follow it, so with 20 blanks the b is at byte
    // 21. Start and end are equal because the token is one byte long.
    EXPECT_EQ(tokens[1].start, blanks + 1);
    EXPECT_EQ(tokens[1].end, blanks + 1);
    // Columns count from 1, hence one more than the offset: column 22 for 20 blanks. A tab counts
    // as one column and does not advance to a tab stop.
    EXPECT_EQ(tokens[1].col, blanks + 2);
  }
}

TEST(TokenizerTest, UnreadableTextRaisesTokenErrorWithTheReferenceContext) {
  struct ErrorCase {
    std::string_view dialect;
    std::string_view sql;
    // The complete message, with the text read so far in quotes. In the rows where a closing
    // delimiter is absent, the text's last character is left out: 'abc is reported as 'ab, and for
    // 'é the whole two-byte character is dropped. The rows with a bad digit, x'1G' and B'102',
    // show the full text.
    std::string_view message;
  };
  const std::vector<ErrorCase> cases = {
      {"", "SELECT 'abc", "Error tokenizing 'SELECT 'ab'"},
      {"", "SELECT \"abc", "Error tokenizing 'SELECT \"ab'"},
      {"", "SELECT /* never closed", "Error tokenizing 'SELECT /* never close'"},
      {"", "SELECT \"", "Error tokenizing 'SELECT '"},
      {"", "SELECT {# jinja", "Error tokenizing 'SELECT {# jinj'"},
      {"", "SELECT 'é", "Error tokenizing 'SELECT ''"},
      {"mysql", "SELECT 'a\\", "Error tokenizing 'SELECT 'a'"},
      {"mysql", "SELECT `abc", "Error tokenizing 'SELECT `ab'"},
      {"mysql", "SELECT x'1G'", "Error tokenizing 'SELECT x'1G'"},
      {"postgres", "SELECT $tag$ body", "Error tokenizing 'SELECT $tag$ bod'"},
      {"postgres", "SELECT $", "Error tokenizing 'SELECT '"},
      {"postgres", "SELECT B'102'", "Error tokenizing 'SELECT B'102'"},
      {"tsql", "SELECT [abc", "Error tokenizing 'SELECT [ab'"},
      {"spark", "SELECT r'\\''", "Error tokenizing 'SELECT r'\\''"},
      {"clickhouse", "SELECT $$ open", "Error tokenizing 'SELECT $$ ope'"},
      {"teradata", "SELECT X'1F'x'", "Error tokenizing 'SELECT X'1F'x'"},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(std::string(c.dialect) + ": " + std::string(c.sql));
    // A try block is used instead of EXPECT_THROW because the message has to be examined. An
    // exception of another type is not caught here and fails the test.
    try {
      Tokenizer::for_dialect(c.dialect).tokenize(c.sql);
      // Reached only when tokenizing returned normally. It records the failure without returning,
      // so the remaining rows still run.
      ADD_FAILURE() << "no TokenError";
    } catch (const TokenError& e) {
      // One side is a string view, so this compares characters and not pointers.
      EXPECT_EQ(e.what(), c.message);
    }
  }
}

// Checks both sides of the nesting limit: a depth that must still be read and one that must be
// refused with an ordinary exception. The exact limit between them is left open.
TEST(TokenizerTest, DeeplyNestedCommandsRaiseInsteadOfExhaustingTheStack) {
  std::string nested = "SHOW";
  // Each pass puts one more BEGIN SHOW into the rest of the outer command, giving 247 inner
  // commands.
  for (int i = 0; i < 247; ++i) nested += " BEGIN SHOW";
  // The outer SHOW keeps everything after it as one text, so there are two tokens however many
  // commands lie inside.
  EXPECT_EQ(Tokenizer::for_dialect("").tokenize(nested).size(), 2u);
  // Extends the same string, so the second text holds 100,247 inner commands.
  for (int i = 0; i < 100000; ++i) nested += " BEGIN SHOW";
  EXPECT_THROW(Tokenizer::for_dialect("").tokenize(nested), TokenError);
}

// Malformed UTF-8 cannot reach the reference (its texts are Unicode strings); here each stray
// byte counts as a character, and nothing reads past the text.
TEST(TokenizerTest, MalformedUtf8BytesAreCharactersOfTheirOwn) {
  // 0x80 is a continuation byte with no lead byte, and 0xC3 at the very end is a lead byte with
  // nothing after it. A C++ hex escape takes in all hex digits that follow, so the character after
  // \x80 must not be one; y is not.
  const std::vector<Token> tokens = Tokenizer::for_dialect("").tokenize("SELECT 'x\x80y', b\xc3");
  ASSERT_EQ(tokens.size(), 4u) << describe(tokens);
  EXPECT_EQ(tokens[1].text, "x\x80y");
  // The opening quote is in column 8, and x, the stray byte and y take one column each, which puts
  // the closing quote in column 12.
  EXPECT_EQ(tokens[1].col, 12);
  EXPECT_EQ(tokens[3].text, "b\xc3");
  // The last byte of a 16-byte text: the truncated sequence must not push the end past it.
  EXPECT_EQ(tokens[3].end, 15);

  // Stray continuation bytes around quotes once made the scan step backwards.
  const std::string stray = "b.e\x80\xe2'\r{-\n\x80\xa9{ '*)*:`\x80\xa9)-X`)";
  // The same bytes are read under four sets of quoting and comment rules. No token lists are
  // expected, only bounds that hold for whatever tokens come out. A TokenError would escape the
  // loop and fail the test, so the text must also be readable in each dialect.
  for (std::string_view dialect : {"", "spark", "mysql", "tsql"}) {
    for (const Token& token : Tokenizer::for_dialect(dialect).tokenize(stray)) {
      // Since the end is inclusive, a token of no bytes has its end one before its start; the
      // added 1 admits that case and nothing further back.
      EXPECT_LE(token.start, token.end + 1) << dialect;
      // The end names a byte of the text, so it must be strictly below the size. The cast keeps
      // the comparison signed, so a negative end is not turned into a huge number.
      EXPECT_LT(token.end, static_cast<int>(stray.size())) << dialect;
      // A length computed from a range that runs backwards would wrap to a very large value; this
      // bound would expose it.
      EXPECT_LE(token.text.size(), stray.size()) << dialect;
    }
  }
}

TEST(TokenizerTest, TokenErrorIsASqlkitError) {
  // EXPECT_THROW accepts derived types, so code that catches SqlkitError also receives errors from
  // tokenizing. A lone quote is the shortest unclosed string.
  EXPECT_THROW(Tokenizer::for_dialect("").tokenize("'"), SqlkitError);
}

// The result is an empty vector, with no token that marks the end of the text, so callers must
// check for emptiness before they take a first or last token.
TEST(TokenizerTest, EmptyAndBlankTextsHaveNoTokens) {
  EXPECT_TRUE(Tokenizer::for_dialect("").tokenize("").empty());
  EXPECT_TRUE(Tokenizer::for_dialect("").tokenize(" \t\r\n ").empty());
}

TEST(TokenizerTest, UnknownDialectKeyIsRejected) {
  EXPECT_THROW(Tokenizer::for_dialect("nosuchdialect"), ValueError);
  // Keys are case-sensitive: "mysql" is known, "MySQL" is not, so a caller with user input has to
  // normalize it first.
  EXPECT_THROW(Tokenizer::for_dialect("MySQL"), ValueError);
}

TEST(TokenizerTest, DialectTokenizersAreBuiltOnce) {
  // Compares addresses, not contents: repeated calls must return the same object.
  EXPECT_EQ(&Tokenizer::for_dialect("mysql"), &Tokenizer::for_dialect("mysql"));
  // Different keys have separate objects, whatever rules the two dialects have in common.
  EXPECT_NE(&Tokenizer::for_dialect("mysql"), &Tokenizer::for_dialect("doris"));
}

// Grammars build their tokenizers from copies of a dialect's tables, as the system's do.
TEST(TokenizerTest, EditedCopiesOfTablesChangeOnlyTheCopy) {
  // Declared by value on purpose: `tables()` returns a reference to const data, and the copy is
  // what makes the edits below possible.
  Tokenizer::Tables tables = Tokenizer::for_dialect("postgres").tables();
  // Replaces the type but keeps the key, so the two words are still matched as one token, now of
  // type NONE. Erasing the key would change how the text is split.
  tables.keywords["ORDER BY"] = TokenType::NONE;
  // Keys are upper case, as the table requires.
  tables.keywords["MATCHES"] = TokenType::LIKE;
  tables.single_tokens.erase('\\');
  // Without this entry RENAME no longer takes the rest of its statement as text.
  tables.commands.erase(TokenType::RENAME);
  // All edits must come before this line: the tokenizer takes its tables as shared const data, and
  // the local variable is moved from.
  const Tokenizer grammar(std::make_shared<const Tokenizer::Tables>(std::move(tables)));

  const std::vector<Token> tokens = grammar.tokenize("a MATCHES b ORDER BY c \\ d");
  // ORDER BY counts once, which gives a, MATCHES, b, ORDER BY, c, the backslash and d. The indexes
  // used below depend on this count.
  ASSERT_EQ(tokens.size(), 7u) << describe(tokens);
  EXPECT_EQ(tokens[1].token_type, TokenType::LIKE);
  EXPECT_EQ(tokens[3].token_type, TokenType::NONE);
  EXPECT_EQ(tokens[3].text, "ORDER BY");
  EXPECT_EQ(tokens[5].token_type, TokenType::VAR);  // the backslash now starts a word
  EXPECT_EQ(tokens[5].text, "\\");

  const std::vector<Token> rename = grammar.tokenize("RENAME TABLE a TO b");
  // RENAME, TABLE, a, TO and b are separate tokens; as a command the same text would give two.
  EXPECT_EQ(rename.size(), 5u) << describe(rename);

  // Run after the edited tokenizer was built and used, to show that the shared postgres tokenizer
  // still treats RENAME as a command.
  const std::vector<Token> original = Tokenizer::for_dialect("postgres").tokenize("RENAME TABLE a");
  ASSERT_EQ(original.size(), 2u) << describe(original);
  EXPECT_EQ(original[1].token_type, TokenType::STRING);
  // The blank between the command and its text is not part of the text.
  EXPECT_EQ(original[1].text, "TABLE a");
}

// A number suffix casts only when the keyword it names has a token type.
TEST(TokenizerTest, NumericLiteralSuffixesFollowTheKeywordTable) {
  Tokenizer::Tables tables = Tokenizer::for_dialect("hive").tables();
  // The suffix table is left alone: L still names BIGINT, but that keyword no longer has a usable
  // type. The lookup goes from suffix to keyword to type, and this breaks its last step.
  tables.keywords["BIGINT"] = TokenType::NONE;
  const Tokenizer grammar(std::make_shared<const Tokenizer::Tables>(std::move(tables)));
  const std::vector<Token> tokens = grammar.tokenize("1L");
  // With hive's own tables 1L gives three tokens: 1, :: and L. Here no cast is made and the text
  // stays in one piece.
  ASSERT_EQ(tokens.size(), 1u) << describe(tokens);
  // The result is the same as for a suffix hive does not know, such as 7X in the dialect table: a
  // word that starts with a digit, not a number followed by a word.
  EXPECT_EQ(tokens[0].token_type, TokenType::VAR);
  EXPECT_EQ(tokens[0].text, "1L");
}

}  // namespace
}  // namespace sqlkit

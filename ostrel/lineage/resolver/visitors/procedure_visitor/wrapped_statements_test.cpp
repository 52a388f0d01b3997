/*
 * Crosses languages, dialects, wrappers, statement groups, semicolon styles and noise into one
 * list of scripts, and compares what each script moves with what its bare statements move. rows()
 * expands languages() into Row values: body_of() joins the statements of a group, and a wrapper's
 * function puts that text inside a routine, branch, loop or handler. A Row carries both finished
 * scripts, so the parameterised test only parses, resolves and compares the two maps from
 * written_from_read(). Two separate tests, which go through resolve_clean(), cover a very long
 * ELSE IF chain and a string literal that holds a statement's keyword.
 */
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ostrel/lineage.hpp"
#include "ostrel/lineage/parser/registry/registry.hpp"
#include "ostrel/lineage/resolver/visitors/procedure_visitor/graph_paths_test.hpp"
#include "ostrel/util/text.hpp"

// One reading wherever a statement sits: a group of data-moving statements gives the same
// written columns, from the same sources, read bare and wrapped in a routine, a branch, a loop,
// an exception block or a batch of its language, with or without semicolons where the language
// allows it, and with statements that move no data between them.
namespace ostrel::lineage::resolver {
namespace {

// Every written table is tgt*, every read table src*; the statements read and write nothing
// else, so the pairs between the two are the whole of what the group moves.
const std::vector<std::string> kStatements = {
    "INSERT INTO tgt1 (c1) SELECT s.v1 FROM src1 s",
    "INSERT INTO tgt2 (c2, d2) SELECT a.v2, b.w2 FROM src2 a JOIN src2b b ON a.id = b.id",
    "UPDATE tgt3 SET c3 = (SELECT max(v3) FROM src3)",
    "INSERT INTO tgt4 (c4) SELECT v4 FROM src4 WHERE v4 > 0",
    "INSERT INTO tgt5 (c5) SELECT sum(v5) FROM src5 GROUP BY k5",
    "INSERT INTO tgt6 (c6) SELECT x.v6 FROM (SELECT v6 FROM src6) x",
};

// Groups of two to six statements, as indexes into kStatements.
const std::vector<std::vector<std::size_t>> kGroups = {
    {0, 1}, {2, 3, 4}, {5, 0, 2, 1}, {1, 3, 5, 0, 4}, {0, 1, 2, 3, 4, 5}};

using Wrap = std::function<std::string(const std::string& body)>;

// The name becomes part of a gtest parameter name, so it has to be made of letters, digits or
// underscores and differ from the other wrappers of its language. The function receives a body
// whose last line is already ended, and can append its closing keyword directly.
struct Wrapper {
  std::string name;
  Wrap wrap;
};

struct Language {
  std::string name;
  // The language's own dialect first, then the dialects that read their routines as it does.
  std::vector<std::string> dialects;
  // Statements that move no data, put before each statement of a wrapped group in turn.
  std::vector<std::string> noise;
  std::vector<Wrapper> wrappers;
  // When true, rows() adds a second set of rows whose statements end in a newline alone. A T-SQL
  // wrapper therefore yields 20 rows per dialect (5 groups, 2 semicolon styles, with and without
  // noise), and a wrapper of the other languages yields 10.
  bool semicolons_optional = false;
};

// Declares @x because the ElseIf and NestedWhile wrappers test it. END follows the body with no
// separator, so a body that did not end in a newline would run into it.
std::string in_tsql_procedure(const std::string& body) {
  return "CREATE PROCEDURE p @x INT AS\nBEGIN\n" + body + "END\nGO\n";
}

// Puts the LANGUAGE clause before the dollar-quoted body, where in_plpgsql_procedure puts it
// after, so both orders are read. The parameter v is what the conditions, loops and noise refer
// to.
std::string in_plpgsql_function(const std::string& body) {
  return "CREATE FUNCTION p(v int) RETURNS void LANGUAGE plpgsql AS $$\nBEGIN\n" + body +
         "END;\n$$;\n";
}

std::string in_plpgsql_procedure(const std::string& body) {
  return "CREATE OR REPLACE PROCEDURE p(v int) AS $$\nBEGIN\n" + body +
         "END;\n$$ LANGUAGE plpgsql;\n";
}

// Each entry carries its own semicolon, because body_of adds only a newline after noise. Some of
// the literals contain the words of a write ('Update of', DELETE FROM), which must not be taken
// for a statement of the routine itself.
const std::vector<std::string>& plpgsql_noise() {
  static const std::vector<std::string> noise = {"RAISE NOTICE 'Update of % -> % skipped', v, v;",
                                                 "EXECUTE 'SELECT 1';", "PERFORM 1;", "v := v + 1;",
                                                 "EXECUTE 'DELETE FROM x WHERE a = 1';"};
  return noise;
}

// PL/pgSQL's statements that hold others, each put in `routine`.
std::vector<Wrapper> plpgsql_statements(const Wrap& routine) {
  // Each entry closes all that it opens and ends in a newline, so its result is again a valid body
  // for a routine. The entries differ in which part of a block holds the statements.
  const std::vector<Wrapper> statements = {
      {"If", [](const std::string& b) { return "IF v > 0 THEN\n" + b + "END IF;\n"; }},
      {"Elsif",
       [](const std::string& b) {
         return "IF v > 1 THEN\nNULL;\nELSIF v > 0 THEN\n" + b + "ELSE\nNULL;\nEND IF;\n";
       }},
      {"ForLoop", [](const std::string& b) { return "FOR i IN 1..v LOOP\n" + b + "END LOOP;\n"; }},
      {"WhileLoop",
       [](const std::string& b) { return "WHILE v > 0 LOOP\n" + b + "v := v - 1;\nEND LOOP;\n"; }},
      {"ExceptionBlock",
       [](const std::string& b) {
         // The statements sit in the protected part here; the Handler entry puts them after WHEN
         // instead, leaving only NULL in the protected part.
         return "BEGIN\n" + b + "EXCEPTION WHEN others THEN\nNULL;\nEND;\n";
       }},
      {"Handler",
       [](const std::string& b) {
         return "BEGIN\nNULL;\nEXCEPTION WHEN others THEN\n" + b + "END;\n";
       }},
      {"ExceptionBlockInLoop",
       [](const std::string& b) {
         return "FOR i IN 1..v LOOP\nBEGIN\n" + b +
                "EXCEPTION WHEN others THEN\nNULL;\nEND;\nEND LOOP;\n";
       }},
      {"QueryLoopsInAHandlersBlock",
       [](const std::string& b) {
         // The statements end up below a handler, an inner block and two query loops. The tables d
         // and e that the loops read start with neither src nor tgt, so they cannot appear in the
         // compared maps.
         return "BEGIN\nNULL;\nEXCEPTION WHEN others THEN\nBEGIN\nFOR r IN SELECT * FROM d "
                "LOOP\nFOR q IN SELECT * FROM e LOOP\n" +
                b + "END LOOP;\nEND LOOP;\nEND;\nEND;\n";
       }},
      {"HandlerInIf", [](const std::string& b) {
         return "IF v > 0 THEN\nBEGIN\nNULL;\nEXCEPTION WHEN unique_violation THEN\n" + b +
                "END;\nEND IF;\n";
       }}};
  std::vector<Wrapper> out;
  for (const Wrapper& statement : statements) {
    // The statement is applied first and the routine around it: If gives CREATE FUNCTION ...
    // BEGIN, then IF ... END IF, then END. Both are captured by value, since the lambda outlives
    // the local list it was made from.
    out.push_back({statement.name, [routine, statement](const std::string& b) {
                     return routine(statement.wrap(b));
                   }});
  }
  return out;
}

// Takes the first list by value, so the append changes a copy and the caller's second list stays
// as it was.
std::vector<Wrapper> with(std::vector<Wrapper> first, const std::vector<Wrapper>& then) {
  first.insert(first.end(), then.begin(), then.end());
  return first;
}

std::string in_plsql_procedure(const std::string& body) {
  return "CREATE OR REPLACE PROCEDURE p(v NUMBER) AS\nBEGIN\n" + body + "END;\n/\n";
}

// Inside the routine semicolons end single statements, so the client's delimiter is switched to //
// for the CREATE and set back afterwards. Without the switch the first inner semicolon would end
// the CREATE PROCEDURE.
std::string in_mysql_procedure(const std::string& body) {
  return "DELIMITER //\nCREATE PROCEDURE p(v INT)\nBEGIN\n" + body + "END//\nDELIMITER ;\n";
}

const std::vector<Language>& languages() {
  // Built on the first call and kept for the life of the process, so the returned reference stays
  // valid. The wrappers only build text; nothing is parsed here.
  static const std::vector<Language> all = {
      {.name = "Tsql",
       .dialects = {"tsql", "sybase"},
       .noise = {"PRINT 'step'", "SET NOCOUNT ON", "EXEC sp_log", "DECLARE @n INT = 1",
                 "EXEC ('SELECT 1')"},
       .wrappers =
           {{"Script", [](const std::string& b) { return b; }},
            {"Procedure", in_tsql_procedure},
            {"ProcedureWithoutBlock",
             [](const std::string& b) { return "CREATE PROCEDURE p AS\n" + b + "GO\n"; }},
            {"If", [](const std::string& b) { return "IF 1 = 1\nBEGIN\n" + b + "END\n"; }},
            {"ElseIf",
             [](const std::string& b) {
               // The statements sit in the middle link, with a branch before and one after, so
               // both the end of the previous branch and the start of the next have to be found
               // correctly.
               return in_tsql_procedure("IF @x = 0\nBEGIN\nPRINT 'zero'\nEND\nELSE IF @x = 1\n"
                                        "BEGIN\n" +
                                        b + "END\nELSE\nPRINT 'other'\n");
             }},
            {"NestedWhile",
             [](const std::string& b) {
               // The SET after the inner END belongs to the outer loop, so the inner loop's END
               // must not close the outer one or the procedure.
               return in_tsql_procedure("WHILE @x < 2\nBEGIN\nWHILE @x < 1\nBEGIN\n" + b +
                                        "END\nSET @x = @x + 1\nEND\n");
             }},
            {"Try",
             [](const std::string& b) {
               return in_tsql_procedure("BEGIN TRY\n" + b +
                                        "END TRY\nBEGIN CATCH\nPRINT 'failed'\nEND CATCH\n");
             }},
            {"Catch",
             [](const std::string& b) {
               return in_tsql_procedure("BEGIN TRY\nPRINT 'try'\nEND TRY\nBEGIN CATCH\n" + b +
                                        "END CATCH\n");
             }},
            {"GoBatches",
             [](const std::string& b) {
               // Relies on each statement and each noise entry being a single line, so that a line
               // is a whole statement and can be a batch of its own. Two statements with noise
               // make four such batches. A statement that spanned lines would be cut apart by GO.
               std::string out;
               for (const std::string& line : text::splitlines(b)) out += line + "\nGO\n";
               return out;
             }}},
       .semicolons_optional = true},
      {.name = "Plpgsql",
       .dialects = {"postgres", "kingbase", "highgo", "oscar"},
       .noise = plpgsql_noise(),
       .wrappers = with(
           {{"Function", in_plpgsql_function},
            {"Procedure", in_plpgsql_procedure},
            {"DoBlock", [](const std::string& b) { return "DO $$\nBEGIN\n" + b + "END;\n$$;\n"; }}},
           plpgsql_statements(in_plpgsql_function))},
      // Redshift's PL/pgSQL lives in stored procedures, either clause first.
      {.name = "Redshift",
       .dialects = {"redshift"},
       .noise = plpgsql_noise(),
       .wrappers = with({{"Procedure", in_plpgsql_procedure},
                         {"ProcedureLanguageFirst",
                          [](const std::string& b) {
                            return "CREATE PROCEDURE p(v int) LANGUAGE plpgsql AS $$\nBEGIN\n" +
                                   b + "END;\n$$;\n";
                          }}},
                        plpgsql_statements(in_plpgsql_procedure))},
      {.name = "Plsql",
       .dialects = {"oracle", "dameng", "oceanbase_oracle"},
       .noise = {"DBMS_OUTPUT.PUT_LINE('step');", "NULL;",
                 "EXECUTE IMMEDIATE 'SELECT 1 FROM dual';"},
       .wrappers =
           {{"Procedure", in_plsql_procedure},
            {"AnonymousBlock", [](const std::string& b) { return "BEGIN\n" + b + "END;\n/\n"; }},
            {"If",
             [](const std::string& b) {
               return in_plsql_procedure("IF v > 0 THEN\n" + b + "END IF;\n");
             }},
            {"Elsif",
             [](const std::string& b) {
               return in_plsql_procedure("IF v > 1 THEN\nNULL;\nELSIF v > 0 THEN\n" + b +
                                         "ELSE\nNULL;\nEND IF;\n");
             }},
            {"ForLoop",
             [](const std::string& b) {
               return in_plsql_procedure("FOR i IN 1..v LOOP\n" + b + "END LOOP;\n");
             }},
            {"Handler",
             [](const std::string& b) {
               // No block of its own is opened: the EXCEPTION section belongs to the procedure's
               // block, which the END from in_plsql_procedure closes. NestedBlock below is the
               // opposite case, an inner block with its own handler and END.
               return in_plsql_procedure("NULL;\nEXCEPTION WHEN OTHERS THEN\n" + b);
             }},
            {"NestedBlock",
             [](const std::string& b) {
               return in_plsql_procedure("BEGIN\n" + b +
                                         "EXCEPTION WHEN NO_DATA_FOUND THEN\nNULL;\nEND;\n");
             }},
            {"PackageMember", [](const std::string& b) {
               // Both END lines carry a name here, END p for the member and END pk for the
               // package, unlike the plain END of in_plsql_procedure.
               return "CREATE OR REPLACE PACKAGE BODY pk AS\nPROCEDURE p(v NUMBER) IS\nBEGIN\n" +
                      b + "END p;\nEND pk;\n/\n";
             }}}},
      {.name = "Mysql",
       .dialects = {"mysql"},
       .noise = {"SET @n = 1;", "SELECT 'step';", "SET v = v + 1;"},
       .wrappers = {{"Procedure", in_mysql_procedure},
                    {"If",
                     [](const std::string& b) {
                       return in_mysql_procedure("IF v > 0 THEN\n" + b + "END IF;\n");
                     }},
                    {"ElseIf",
                     [](const std::string& b) {
                       return in_mysql_procedure("IF v > 1 THEN\nSET v = 0;\nELSEIF v > 0 THEN\n" +
                                                 b + "ELSE\nSET v = 1;\nEND IF;\n");
                     }},
                    {"WhileLoop",
                     [](const std::string& b) {
                       return in_mysql_procedure("WHILE v > 0 DO\n" + b +
                                                 "SET v = v - 1;\nEND WHILE;\n");
                     }},
                    {"Repeat",
                     [](const std::string& b) {
                       // UNTIL and its condition take no semicolon; the one that ends the
                       // statement follows END REPEAT.
                       return in_mysql_procedure("REPEAT\n" + b + "SET v = v - 1;\nUNTIL v <= 0\n"
                                                 "END REPEAT;\n");
                     }},
                    {"Handler",
                     [](const std::string& b) {
                       // The statements are the body of a handler declaration, and the procedure
                       // has no other statement besides it.
                       return in_mysql_procedure(
                           "DECLARE CONTINUE HANDLER FOR SQLEXCEPTION\nBEGIN\n" + b + "END;\n");
                     }},
                    {"NestedBlock", [](const std::string& b) {
                       return in_mysql_procedure("BEGIN\n" + b + "END;\n");
                     }}}},
  };
  return all;
}

// One test case with both of its scripts already built. The bare script has semicolons and no
// noise even when the wrapped one differs in those respects, so it serves as the fixed reference.
struct Row {
  std::string name;
  std::string dialect;
  std::vector<std::size_t> group;
  std::string bare;
  std::string wrapped;
};

// The row's name stands for it in failure messages; its scripts are printed with the failure.
void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

std::string body_of(const std::vector<std::size_t>& group, const std::vector<std::string>& noise,
                    bool semicolons) {
  std::string body;
  for (std::size_t k = 0; k < group.size(); ++k) {
    // Noise is taken in turn and starts over when it runs out: six statements with three MySQL
    // entries get entries 0, 1, 2, 0, 1, 2. With an empty list the check also keeps the remainder
    // from dividing by zero.
    if (!noise.empty()) body += noise[k % noise.size()] + "\n";
    body += kStatements[group[k]] + (semicolons ? ";\n" : "\n");
  }
  return body;
}

std::vector<Row> rows() {
  std::vector<Row> out;
  for (const Language& language : languages()) {
    for (const std::string& dialect : language.dialects) {
      // The first dialect goes by the language's name alone and the others add their own, as in
      // Tsql and Tsql_sybase. This keeps names distinct when a language is run for several
      // dialects.
      const std::string prefix =
          language.name + (dialect == language.dialects.front() ? "" : "_" + dialect);
      for (std::size_t g = 0; g < kGroups.size(); ++g) {
        const std::vector<std::size_t>& group = kGroups[g];
        const std::string bare = body_of(group, {}, true);
        for (const Wrapper& wrapper : language.wrappers) {
          for (bool semicolons : {true, false}) {
            if (!semicolons && !language.semicolons_optional) continue;
            for (bool noisy : {false, true}) {
              const std::vector<std::string> noise =
                  noisy ? language.noise : std::vector<std::string>{};
              // The parts of the name mirror the loops, so each combination has its own, such as
              // Tsql_sybase_If_Group1_NoSemicolons_Noise. Groups count from 1 in the name and from
              // 0 in kGroups.
              out.push_back(
                  Row{.name = prefix + "_" + wrapper.name + "_Group" + std::to_string(g + 1) +
                              (semicolons ? "" : "_NoSemicolons") + (noisy ? "_Noise" : ""),
                      .dialect = dialect,
                      .group = group,
                      .bare = bare,
                      .wrapped = wrapper.wrap(body_of(group, noise, semicolons))});
            }
          }
        }
      }
    }
  }
  return out;
}

// A table by its own name, whatever schema the dialect files it in (T-SQL's dbo).
std::string own_name(const std::string& table) { return table.substr(table.rfind('.') + 1); }

// Each written column with the read columns it comes from, along any path.
std::map<std::string, std::set<std::string>> written_from_read(const LineageGraph& graph) {
  // Edges are turned round, from target to sources, so that the walk below can go backwards from a
  // written column.
  std::map<std::string, std::vector<std::string>> sources_of;
  for (const LineageEdge& edge : graph.edges) {
    sources_of[edge.target_id].push_back(edge.source_id);
  }
  std::map<std::string, std::set<std::string>> out;
  for (const LineageNode& node : graph.nodes) {
    if (node.type != NodeType::COLUMN || !own_name(node.table).starts_with("tgt")) continue;
    // The entry is made before any source is looked for, so a written column without sources still
    // shows up, with an empty set. Nodes that share a table and column name add to the same set.
    std::set<std::string>& reads = out[own_name(node.table) + "." + node.name];
    std::set<std::string> seen{node.id};
    std::vector<std::string> pending{node.id};
    while (!pending.empty()) {
      // Copied rather than referenced, since pop_back destroys the element.
      const std::string at = pending.back();
      pending.pop_back();
      for (const std::string& source : sources_of[at]) {
        // A column reached a second time is not queued again, which ends the walk on cycles and
        // avoids repeating shared paths.
        if (!seen.insert(source).second) continue;
        pending.push_back(source);
      }
    }
    // Of all the columns reached, only those of src tables are kept. On a path src6.v6 -> x.v6 ->
    // tgt6.c6 the intermediate x.v6 is dropped, so the result does not depend on how many steps
    // lie between.
    for (const LineageNode& read : graph.nodes) {
      if (read.type == NodeType::COLUMN && own_name(read.table).starts_with("src") &&
          seen.contains(read.id)) {
        reads.insert(own_name(read.table) + "." + read.name);
      }
    }
  }
  return out;
}

// Parameterised cases run under the prefix Languages/, which keeps them apart from the plain tests
// below that use the same suite name.
class WrappedStatements : public ::testing::TestWithParam<Row> {};

TEST_P(WrappedStatements, GiveWhatTheBareStatementsGive) {
  const Row& row = GetParam();
  parser::NormalizedAST bare_ast = parser::get_default_registry()->parse(row.bare, row.dialect);
  const auto bare = written_from_read(LineageResolver().resolve(bare_ast));
  // Each statement writes one table, and every column it writes reads a source.
  std::set<std::string> written_tables;
  // own_name leaves no dot in the table part, so the text before the first dot is the table:
  // tgt2.c2 and tgt2.d2 both count as tgt2.
  for (const auto& [column, reads] : bare) {
    written_tables.insert(column.substr(0, column.find('.')));
    EXPECT_FALSE(reads.empty()) << column;
  }
  // Stops the test when the reference itself is incomplete; otherwise two equally empty maps would
  // compare as equal. A group of four statements must give four tables.
  ASSERT_EQ(written_tables.size(), row.group.size()) << row.bare;

  parser::NormalizedAST ast = parser::get_default_registry()->parse(row.wrapped, row.dialect);
  LineageGraph graph = LineageResolver().resolve(ast);
  // Parsing and resolving each keep their own warnings, so both lists are joined before the check.
  std::vector<ParseWarning> warnings = ast.warnings;
  warnings.insert(warnings.end(), graph.warnings.begin(), graph.warnings.end());
  testing::expect_no_parse_warnings(warnings);
  EXPECT_EQ(written_from_read(graph), bare) << row.wrapped;
}

// gtest requires the names returned here to be unique within the suite and free of spaces and
// punctuation, which the naming in rows() provides.
INSTANTIATE_TEST_SUITE_P(Languages, WrappedStatements, ::testing::ValuesIn(rows()),
                         [](const auto& info) { return info.param.name; });

// The graph of a script that reads without any warning.
LineageGraph resolve_clean(const std::string& sql, std::string_view dialect) {
  parser::NormalizedAST ast = parser::get_default_registry()->parse(sql, dialect);
  LineageGraph graph = LineageResolver().resolve(ast);
  std::vector<ParseWarning> warnings = ast.warnings;
  warnings.insert(warnings.end(), graph.warnings.begin(), graph.warnings.end());
  // ADD_FAILURE records each warning without stopping, so the caller still gets the graph and its
  // own checks run as well.
  for (const ParseWarning& warning : warnings)
    ADD_FAILURE() << warning.code << ": " << warning.message;
  return graph;
}

// An ELSE IF chain is read link by link: its length is the input's, not the stack's.
TEST(WrappedStatements, AnElseIfChainIsReadWholeHoweverLong) {
  constexpr int kBranches = 2000;
  std::string sql = "CREATE PROCEDURE p @x INT AS\nBEGIN\n";
  for (int k = 0; k < kBranches; ++k) {
    // The first link is a plain IF and the later ones start with ELSE IF, each with a source table
    // of its own, src0 to src1999. All write tgt.c, so a link that was lost shows as a missing
    // source in that one set.
    sql += std::string(k == 0 ? "" : "ELSE ") + "IF @x = " + std::to_string(k) +
           " INSERT INTO tgt (c) SELECT v FROM src" + std::to_string(k) + ";\n";
  }
  sql += "END\n";
  const auto read = written_from_read(resolve_clean(sql, "tsql"));
  // Has to hold before the next line, because at() throws when the key is absent.
  ASSERT_EQ(read.count("tgt.c"), 1U);
  EXPECT_EQ(read.at("tgt.c").size(), static_cast<std::size_t>(kBranches));
}

// A word of a literal moves no cut: the statements after a RAISE whose message names UPDATE,
// and the trigger after the function, are read.
TEST(WrappedStatements, ALiteralThatNamesAStatementMovesNoCut) {
  const LineageGraph graph = resolve_clean(
      "CREATE FUNCTION f() RETURNS trigger LANGUAGE plpgsql AS $$\nBEGIN\n"
      "IF (OLD.k <> NEW.k) THEN\n"
      "RAISE EXCEPTION 'Update of k : % -> % not allowed', OLD.k, NEW.k;\n"
      "END IF;\nINSERT INTO tgt1 (c1) SELECT v1 FROM src1;\nRETURN NEW;\nEND;\n$$;\n"
      "CREATE TRIGGER f BEFORE UPDATE ON s FOR EACH ROW EXECUTE PROCEDURE f();\n"
      "INSERT INTO tgt2 (c2) SELECT v2 FROM src2;\n",
      "postgres");
  const auto read = written_from_read(graph);
  // The whole map is compared, so a lost statement fails the test, and so does an extra tgt column
  // or an extra src column feeding one.
  const std::map<std::string, std::set<std::string>> expected = {{"tgt1.c1", {"src1.v1"}},
                                                                 {"tgt2.c2", {"src2.v2"}}};
  EXPECT_EQ(read, expected);
}

}  // namespace
}  // namespace ostrel::lineage::resolver

/*
 * Checks cursor tracking in two layers: the static detectors and text builders on single strings,
 * then whole OPEN, FETCH, CLOSE sequences. The sequences go through a local walk helper, which
 * offers each statement to the detectors, holds open cursors in one context and collects the
 * combined texts and warnings. A query enters the context at OPEN, gets its targets at FETCH and
 * leaves at CLOSE, so the order of the statements decides what comes out.
 */
#include "ostrel/lineage/source/stored_procedure/open_for.hpp"

#include <gtest/gtest.h>

#include "ostrel/lineage/source/stored_procedure/statement_parsing.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::source::stored_procedure {
namespace {

TEST(OpenForDetectTest, OpenForForms) {
  // The cursor name is lower-cased, the expression keeps its quotes, and the mode word IN is
  // dropped from the USING names.
  auto literal = DynamicOpenForContext::detect_open_for(
      "OPEN C1 FOR 'SELECT a FROM t WHERE b = :1' USING IN v_b, v_c");
  ASSERT_TRUE(literal);
  EXPECT_EQ(literal->cursor_name, "c1");
  EXPECT_EQ(literal->expression, "'SELECT a FROM t WHERE b = :1'");
  EXPECT_EQ(literal->using_names, (std::vector<std::string>{"v_b", "v_c"}));

  auto query = DynamicOpenForContext::detect_open_for("OPEN c FOR SELECT a, b FROM t");
  ASSERT_TRUE(query);
  EXPECT_EQ(query->expression, "SELECT a, b FROM t");
  EXPECT_TRUE(query->using_names.empty());

  // A bare name comes back as it stands; the detector sees one statement and cannot know what the
  // variable holds.
  auto variable = DynamicOpenForContext::detect_open_for("OPEN c FOR v_sql");
  ASSERT_TRUE(variable);
  EXPECT_EQ(variable->expression, "v_sql");

  for (const char* stmt : {"OPEN c", "CLOSE c", "SELECT 1", ""}) {
    EXPECT_FALSE(DynamicOpenForContext::detect_open_for(stmt)) << stmt;
  }
}

TEST(OpenForDetectTest, FetchAndClose) {
  using Fetch = std::pair<std::string, std::vector<std::string>>;
  // Only the cursor is lower-cased. Targets keep their spelling, so Y stays Y.
  EXPECT_EQ(DynamicOpenForContext::detect_fetch_into("FETCH C1 INTO x, Y"),
            (Fetch{"c1", {"x", "Y"}}));
  EXPECT_FALSE(DynamicOpenForContext::detect_fetch_into("FETCH c1"));
  EXPECT_FALSE(DynamicOpenForContext::detect_fetch_into("CLOSE c1"));

  // Case, outer blanks and a closing semicolon make no difference, but a missing name or a second
  // name gives no result.
  const std::pair<const char*, std::optional<std::string>> closes[] = {
      {"CLOSE c", "c"},        {"close C;", "c"},
      {"  CLOSE c  ", "c"},    {"CLOSE c, d", std::nullopt},
      {"CLOSE", std::nullopt},
  };
  for (const auto& [stmt, name] : closes) {
    EXPECT_EQ(DynamicOpenForContext::detect_close(stmt), name) << stmt;
  }
}

TEST(OpenForContextTest, LiteralSqlAndCombinedText) {
  // Doubled quotes inside stay doubled, a text lacking its closing quote keeps the opening one,
  // and a lone quote gives the empty text.
  const std::pair<const char*, const char*> literals[] = {
      {"'abc'", "abc"}, {"  'abc'  ", "abc"}, {"'it''s'", "it''s"},
      {"'abc", "'abc"}, {" abc ", "abc"},     {"'", ""},
  };
  for (const auto& [expr, sql] : literals) {
    EXPECT_EQ(DynamicOpenForContext::extract_literal_sql(expr), sql) << expr;
  }
  // Without targets the text ends after the declaration; the FETCH line appears once fetch_vars is
  // filled.
  DynamicOpenForBinding binding{"c", "q"};
  EXPECT_EQ(DynamicOpenForContext::build_combined_sql(binding), "CURSOR c FOR q;");
  binding.fetch_vars = {"a", "b"};
  EXPECT_EQ(DynamicOpenForContext::build_combined_sql(binding),
            "CURSOR c FOR q;\nFETCH c INTO a, b;");
}

TEST(OpenForContextTest, BindingsByLowerCasedName) {
  DynamicOpenForContext context;
  context.push("c", "q1");
  context.add_fetch("C", {"x"});
  context.push("c", "q2");  // reopened: earlier targets are lost
  EXPECT_TRUE(context.has("C"));
  // Adding targets must not create an entry for a cursor that was not opened.
  context.add_fetch("other", {"y"});
  EXPECT_FALSE(context.has("other"));
  auto binding = context.pop("C");
  ASSERT_TRUE(binding);
  EXPECT_EQ(binding->select_sql, "q2");
  EXPECT_TRUE(binding->fetch_vars.empty());
  EXPECT_FALSE(context.pop("c"));
}

struct Outcome {
  std::vector<std::string> blocks;
  std::vector<ParseWarning> warnings;
};

// The OPEN ... FOR steps of a body walk, with quoted queries only.
Outcome walk(const std::vector<std::string>& statements) {
  // The context lives for one walk, so a cursor still open at the end leaves neither a block nor a
  // warning.
  DynamicOpenForContext context;
  Outcome out;
  for (const std::string& raw : statements) {
    const std::string stmt = text::strip(raw);
    if (auto open = DynamicOpenForContext::detect_open_for(stmt)) {
      std::string query = open->expression;
      if (!query.empty() && query.front() == '\'') {
        const std::string literal = DynamicOpenForContext::extract_literal_sql(query);
        // For the expression '' the literal is empty, so the two quotes themselves stay as the
        // query.
        if (!literal.empty()) query = literal;
      }
      // Placeholders are replaced here because push does not take the USING names: "b = :1" with v
      // is stored as "b = v".
      context.push(open->cursor_name, replace_using_placeholders(query, open->using_names));
    } else if (auto fetch = DynamicOpenForContext::detect_fetch_into(stmt)) {
      if (context.has(fetch->first)) context.add_fetch(fetch->first, fetch->second);
    } else if (auto close = DynamicOpenForContext::detect_close(stmt)) {
      // Popping ends the tracking, so a second CLOSE of the same cursor finds nothing and is
      // skipped.
      auto binding = context.pop(*close);
      if (!binding) continue;
      if (!binding->fetch_vars.empty()) {
        out.blocks.push_back(DynamicOpenForContext::build_combined_sql(*binding));
        continue;
      }
      if (!binding->select_sql.empty()) {
        out.blocks.push_back(DynamicOpenForContext::build_combined_sql(*binding));
      }
      // The warning gets the raw statement, not the stripped one, so its fragment shows the source
      // as written.
      out.warnings.push_back(DynamicOpenForContext::not_fetched_warning(binding->cursor_name, raw));
    }
  }
  return out;
}

TEST(OpenForWalkTest, OpenFetchCloseGivesOneCombinedText) {
  const Outcome out =
      walk({"OPEN c FOR 'SELECT a FROM t WHERE b = :1' USING v", "FETCH c INTO x", "CLOSE c"});
  EXPECT_EQ(out.blocks,
            std::vector<std::string>{"CURSOR c FOR SELECT a FROM t WHERE b = v;\nFETCH c INTO x;"});
  EXPECT_TRUE(out.warnings.empty());

  // Blocks come out in CLOSE order. The second FETCH of c1 replaces x by x, y, and the unopened c3
  // and c4 leave no trace.
  const Outcome interleaved = walk({"OPEN C1 FOR SELECT a, b FROM t", "OPEN c2 FOR SELECT z FROM u",
                                    "FETCH c2 INTO q", "FETCH c1 INTO x", "FETCH c1 INTO x, y",
                                    "close C1", "CLOSE c2", "CLOSE c3", "FETCH c4 INTO w"});
  EXPECT_EQ(interleaved.blocks,
            (std::vector<std::string>{"CURSOR c1 FOR SELECT a, b FROM t;\nFETCH c1 INTO x, y;",
                                      "CURSOR c2 FOR SELECT z FROM u;\nFETCH c2 INTO q;"}));
}

TEST(OpenForWalkTest, CloseWithoutFetchReportsIt) {
  const Outcome out = walk({"OPEN c FOR 'SELECT a FROM t'", " CLOSE c "});
  EXPECT_EQ(out.blocks, std::vector<std::string>{"CURSOR c FOR SELECT a FROM t;"});
  ASSERT_EQ(out.warnings.size(), 1u);
  const ParseWarning& warning = out.warnings[0];
  EXPECT_EQ(warning.code, "CURSOR_NOT_FETCHED");
  EXPECT_EQ(warning.message,
            "Cursor 'c' was opened via OPEN FOR but never FETCHed — no downstream data flow");
  EXPECT_EQ(warning.sql_fragment, " CLOSE c ");
  EXPECT_EQ(warning.severity, WarningSeverity::WARNING);
}

TEST(OpenForWalkTest, WarningFragmentIsCutAtTwoHundredCharacters) {
  // The statement has 8 + 300 + 1 = 309 characters, well over the limit.
  const std::string close = "CLOSE c " + std::string(300, 'e') + "é";
  const ParseWarning warning = DynamicOpenForContext::not_fetched_warning("c", close);
  EXPECT_EQ(text::length(warning.sql_fragment), 200u);
}

}  // namespace
}  // namespace ostrel::lineage::source::stored_procedure

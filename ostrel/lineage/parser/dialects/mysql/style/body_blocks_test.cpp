// Opening control-flow blocks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ostrel/lineage/parser/cutting/token_cuts.hpp"
#include "ostrel/lineage/parser/dialects/mysql/style/mysql_parser.hpp"
#include "sqlkit/api/sqlkit.hpp"

namespace ostrel::lineage::parser::styles {
namespace {

using Texts = std::vector<std::string>;

// Each case pairs a part with the bodies expected from it, in branch order. An empty branch gives
// no entry, so "IF c THEN ELSE SET y = 1; END IF" has one body. A body counts only once the token
// that closes it is found: the IF without END IF keeps the body ended by ELSE but not the one
// after it, and the LOOP without END gives nothing. A WHILE without DO has no point where a body
// could start. The body of REPEAT runs up to END, so it still holds its UNTIL condition.
TEST(MysqlControlFlow, BodiesOfTheLeadingBlock) {
  const std::pair<std::string, Texts> cases[] = {
      {"IF a > 0 THEN SET x = 1; ELSEIF a < 0 THEN SET x = 2; ELSE SET x = 3; END IF",
       {"SET x = 1;", "SET x = 2;", "SET x = 3;"}},
      {"IF c THEN ELSE SET y = 1; END IF", {"SET y = 1;"}},
      {"IF a THEN IF b THEN SET x = 1; END IF; END IF", {"IF b THEN SET x = 1; END IF;"}},
      {"IF a THEN SET x = CASE WHEN b THEN 1 ELSE 2 END; ELSE SET x = 3; END IF",
       {"SET x = CASE WHEN b THEN 1 ELSE 2 END;", "SET x = 3;"}},
      {"IF a THEN SET x = 1; ELSE SET x = 2;", {"SET x = 1;"}},
      {"CASE v WHEN 1 THEN SET x = 1; WHEN 2 THEN SET x = 2; ELSE SET x = 0; END CASE",
       {"SET x = 1;", "SET x = 2;", "SET x = 0;"}},
      {"lbl: LOOP SET i = i + 1; END LOOP lbl", {"SET i = i + 1;"}},
      {"lbl: BEGIN DECLARE x INT; SET x = 1; END lbl", {"DECLARE x INT; SET x = 1;"}},
      {"LOOP SET i = 1;", {}},
      {"WHILE i < 10 DO SET i = i + 1; END WHILE", {"SET i = i + 1;"}},
      {"WHILE i < 10 END WHILE", {}},
      {"REPEAT SET i = i + 1; UNTIL i > 10 END REPEAT", {"SET i = i + 1; UNTIL i > 10"}},
      // The block word must lead the part.
      {"SELECT CASE WHEN a THEN 'p' ELSE 'n' END INTO v FROM t", {}},
      {"SELECT IF(a > 0, 1, 2) INTO v", {}},
      // Quoted text and function calls are no block words.
      {"IF a = 'THEN' THEN SET x = 1; END IF", {"SET x = 1;"}},
      {"IF a THEN SET s = CONCAT('(', x); ELSE SET s = ''; END IF",
       {"SET s = CONCAT('(', x);", "SET s = '';"}},
      {"IF a THEN SET s = 'x'; ELSE SET s = REPEAT('x', 3); END IF",
       {"SET s = 'x';", "SET s = REPEAT('x', 3);"}},
      {"IF a THEN DROP TABLE IF EXISTS t; END IF", {"DROP TABLE IF EXISTS t;"}},
      {"IF a THEN IF (b) THEN SET x = 1; END IF; ELSE SET y = 1; END IF",
       {"IF (b) THEN SET x = 1; END IF;", "SET y = 1;"}},
      {"/* only a note */", {}},
  };
  for (const auto& [part, bodies] : cases) {
    EXPECT_EQ(MysqlParser::get_control_flow_bodies(part), bodies) << part;
  }
}

// The first branch is empty and leaves no Body, yet it still uses up number 0, so the ELSEIF body
// is 1 and the ELSE body is 2. walk_control_flow uses this number as an index into the branch
// conditions, so closing the gap would pair bodies with the wrong conditions.
TEST(MysqlControlFlow, BodiesKeepTheirBranchPosition) {
  std::vector<MysqlParser::Body> bodies =
      MysqlParser::control_flow_bodies("IF c THEN ELSEIF d THEN SET y = 1; ELSE SET z = 2; END IF");
  // ASSERT stops the test here, because the lines below index both elements.
  ASSERT_EQ(bodies.size(), 2u);
  EXPECT_EQ(bodies[0].branch, 1u);
  EXPECT_FALSE(bodies[0].is_else);
  EXPECT_EQ(bodies[1].branch, 2u);
  EXPECT_TRUE(bodies[1].is_else);
}

// The tokens are END, IF, the semicolon and END, at indexes 0 to 3.
TEST(MysqlControlFlow, TrackDepthsConsumesTheCloseCompanion) {
  std::vector<sqlkit::Token> tokens = sqlkit::tokenize("END IF; END", "mysql");
  // From depth 2 the first END goes down to 1, and the returned index is 1, the IF that belongs to
  // it. A caller that moves on from there does not meet that IF as the start of a new block.
  MysqlParser::Depths after_end_if = MysqlParser::track_depths(tokens, 0, 0, 2);
  EXPECT_EQ(after_end_if.i, 1u);
  EXPECT_EQ(after_end_if.block_depth, 1);
  // The last END has no companion, so the index stays at 3, and the depth stops at 0 instead of
  // going negative. The lone closing parenthesis below is held at 0 in the same way.
  MysqlParser::Depths last = MysqlParser::track_depths(tokens, 3, 0, 0);
  EXPECT_EQ(last.i, 3u);
  EXPECT_EQ(last.block_depth, 0);
  std::vector<sqlkit::Token> paren = sqlkit::tokenize(")", "mysql");
  EXPECT_EQ(MysqlParser::track_depths(paren, 0, 0, 0).paren_depth, 0);
}

// A body read once, stepping over its plain blocks, cuts and opens as its texts read alone.
TEST(MysqlControlFlow, SteppingOverBlocksReadsAsTheTexts) {
  // The fifth body leaves a parenthesis open inside a nested IF. Counting token by token would
  // carry that open parenthesis past the block, while a step over the block keeps the depth from
  // before it, so this body checks that both readings still agree.
  const std::string bodies[] = {
      "IF a THEN IF b THEN INSERT INTO t (x) SELECT x FROM s; END IF; ELSE SET y = 1; END IF;",
      "WHILE i < 3 DO lbl: LOOP SET i = (i + 1); END LOOP lbl; END WHILE; SET z = 2;",
      "IF a THEN SET x = (CASE WHEN b THEN 1 END); IF c THEN SET y = 2; END IF; END IF;",
      "IF a THEN BEGIN DECLARE CONTINUE HANDLER FOR NOT FOUND SET d = 1; END; END IF;",
      "IF a THEN IF b THEN SET x = (1; END IF; END IF; SET y = 1;",
      "CASE v WHEN 1 THEN REPEAT SET i = i + 1; UNTIL i > 3 END REPEAT; ELSE SET i = 0; END CASE;",
  };
  for (const std::string& body : bodies) {
    std::vector<sqlkit::Token> tokens = mysql::tokenize(body);
    std::vector<std::size_t> ends = mysql::plain_block_ends(tokens);
    mysql::Stretch whole = mysql::whole_stretch(body, tokens);
    // The ends are set by hand on the stretch, as walk_first_body does, before the stretch is cut.
    whole.block_ends = ends;
    std::vector<std::string> texts = cutting::mysql_body_statements(body);
    std::vector<mysql::Stretch> pieces = cutting::mysql_body_statements(whole);
    // The loop below reads texts at the index of each piece, so unequal sizes must end the test
    // here.
    ASSERT_EQ(pieces.size(), texts.size()) << body;
    for (std::size_t k = 0; k < pieces.size(); ++k) {
      EXPECT_EQ(pieces[k].view(), texts[k]) << body;
      Texts opened;
      // The piece is opened with the tokens it already has, while the text overload tokenizes the
      // same statement afresh.
      for (const MysqlParser::BodyStretch& inner : MysqlParser::control_flow_bodies(pieces[k])) {
        opened.emplace_back(inner.stretch.view());
      }
      EXPECT_EQ(opened, MysqlParser::get_control_flow_bodies(texts[k])) << texts[k];
      // Only the number of records is compared here, not their conditions.
      EXPECT_EQ(MysqlParser::extract_branch_conditions(pieces[k]).size(),
                MysqlParser::extract_branch_conditions(texts[k]).size())
          << texts[k];
    }
  }
}

}  // namespace
}  // namespace ostrel::lineage::parser::styles

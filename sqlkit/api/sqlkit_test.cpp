/*
 * Checks the library's entry points from text to tokens to trees and back to SQL, with an eye on
 * state that outlives a call. Each thread keeps one parser and one generator, so several tests
 * chain calls with different dialects, error levels or options and look for traces of an earlier
 * call in a later one. Others pin down which log lines a call hands to its caller, and that
 * parsing tokens read beforehand gives the same trees and positions as parsing the text. The last
 * ones cover the lifetime of a result's arena and of dialects made on the stack.
 */
#include "sqlkit/api/sqlkit.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>

#include "sqlkit/dialect_settings/errors.hpp"
#include "sqlkit/tree/expr.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace sqlkit {
namespace {

TEST(Tokenize, ReadsTheTextInTheNamedDialect) {
  std::vector<Token> tokens = tokenize("SELECT [a b] FROM t", "tsql");
  ASSERT_EQ(tokens.size(), 4u);
  EXPECT_EQ(tokens[1].token_type, TokenType::IDENTIFIER);
  EXPECT_EQ(tokens[1].text, "a b");
  EXPECT_EQ(tokens[1].start, 7);
  // The end is inclusive and the span takes in the brackets, though the text leaves them out: "["
  // is at 7 and "]" at 11.
  EXPECT_EQ(tokens[1].end, 11);

  // The same text in the generic dialect: "[" opens a bracket.
  std::vector<Token> generic = tokenize("SELECT [a b] FROM t");
  EXPECT_EQ(generic[1].token_type, TokenType::L_BRACKET);
  EXPECT_EQ(tokenize("SELECT 1", Dialect::get_or_raise("")).size(), 2u);
}

TEST(Tokenize, RejectsAnUnknownDialectAndUnreadableText) {
  EXPECT_THROW(tokenize("SELECT 1", "nosuchdialect"), ValueError);
  // The open quote already fails in the tokenizer, so the error is a TokenError and not a
  // ParseError.
  EXPECT_THROW(tokenize("SELECT 'open", "mysql"), TokenError);
}

// A dialect made by the caller, which may live shorter than the thread that parses with it.
class CallerDialect : public Dialect {
 public:
  explicit CallerDialect(bool typed_division)
      : Dialect("caller", settings_with(typed_division), Tokenizer::for_dialect("")) {}

 private:
  // Static because it supplies an argument of the base constructor, when no member function may
  // yet be called on the object.
  static DialectSettings settings_with(bool typed_division) {
    DialectSettings settings = class_settings();
    settings.typed_division = typed_division;
    return settings;
  }
};

TEST(ParseAndGenerate, EachCallStandsAloneThoughTheThreadKeepsItsParserAndGenerator) {
  ParseResult first = parse("SELECT a FROM t WHERE b = 1");
  std::vector<std::string> logged;
  // An unreadable statement at WARN logs its errors, and they stay with that call.
  parse("SELECT * FROM (", "mysql", ErrorLevel::WARN, &logged);
  EXPECT_FALSE(logged.empty());
  // Each call parses at its own level.
  EXPECT_THROW(parse("SELECT * FROM (", "mysql"), ParseError);
  // The level is set anew on the kept parser in each call, so the WARN and IMMEDIATE calls before
  // this one leave no mark on it.
  EXPECT_NO_THROW(parse("SELECT * FROM (", "mysql", ErrorLevel::IGNORE));
  std::vector<std::string> clean;
  // Same dialect as the failed parses above, so a diagnostic or token left in the kept parser
  // would show up here.
  ParseResult second = parse("SELECT x FROM u", "mysql", ErrorLevel::WARN, &clean);
  EXPECT_TRUE(clean.empty());

  // Earlier trees outlive later parses.
  EXPECT_EQ(generate(first.statements.at(0)), "SELECT a FROM t WHERE b = 1");
  EXPECT_EQ(generate(second.statements.at(0), "mysql"), "SELECT x FROM u");
  GeneratorOptions pretty;
  pretty.pretty = true;
  // Other options make the kept generator be rebuilt; the plain call after it must rebuild it
  // again, or it would still print on several lines.
  EXPECT_EQ(generate(first.statements.at(0), "", pretty), "SELECT\n  a\nFROM t\nWHERE\n  b = 1");
  EXPECT_EQ(generate(first.statements.at(0)), "SELECT a FROM t WHERE b = 1");
}

TEST(ParseAndGenerate, AWarnParseLogsAnEarlyErrorAfterEveryLaterStatementUnlessAskedOnce) {
  const std::string script = "SELECT (1; SELECT 2; SELECT 3; SELECT 4";
  std::vector<std::string> repeated;
  parse(script, "", ErrorLevel::WARN, &repeated);
  ASSERT_FALSE(repeated.empty());
  // The error sits in the first of four statements and is logged again after each one, so the log
  // is four equal rounds and its first quarter is one round.
  ASSERT_EQ(repeated.size() % 4, 0u);
  const std::vector<std::string> first_error(repeated.begin(),
                                             repeated.begin() + repeated.size() / 4);

  std::vector<std::string> once;
  ParseResult parsed = parse(script, "", ErrorLevel::WARN, &once, ErrorLogging::ONCE);
  EXPECT_EQ(once, first_error);
  EXPECT_EQ(parsed.statements.size(), 4u);

  // A later error is logged too, once.
  std::vector<std::string> two;
  parse("SELECT (1; SELECT 2; SELECT (3", "", ErrorLevel::WARN, &two, ErrorLogging::ONCE);
  // The first and third statements have the same kind of error, so each adds as many lines as the
  // single error above: two rounds, with nothing for the clean statement between them.
  EXPECT_EQ(two.size(), 2 * first_error.size());
}

TEST(ParseAndGenerate, EachStatementTellsHowManyLinesWereLoggedOnceItWasRead) {
  std::vector<std::string> logged;
  ParseResult parsed = parse("SET y; SELECT 1; ; SET z", "", ErrorLevel::WARN, &logged);
  ASSERT_EQ(logged.size(), 2u);  // each SET falls back to a Command
  // The counts are running totals, one for each statement: SET y brings the total to 1, SELECT 1
  // and the empty statement leave it there, SET z makes it 2. The lines of statement i are thus
  // those from log_ends[i - 1] up to log_ends[i].
  EXPECT_EQ(parsed.log_ends, (std::vector<size_t>{1, 1, 1, 2}));
  EXPECT_EQ(parsed.log_ends.size(), parsed.statements.size());
}

TEST(ParseAndGenerate, AFailedParseStillHandsOverWhatItLogged) {
  // The first statement falls back to a Command, which is logged; the second one fails.
  std::vector<std::string> logged;
  // The call throws and returns no result, so the caller's vector is the only way to get at the
  // warning of the first statement.
  EXPECT_THROW(parse("SET y; SELECT * FROM (", "", ErrorLevel::IMMEDIATE, &logged), ParseError);
  EXPECT_EQ(logged, std::vector<std::string>{"'SET y' contains unsupported syntax. Falling back "
                                             "to parsing as a 'Command'."});
}

TEST(ParseAndGenerate, ATextsOwnTokensParseAsTheTextDoes) {
  const Dialect& dialect = Dialect::get_or_raise("tsql");
  for (const char* sql : {"SELECT a FROM t; SET y", "SELECT (1; SELECT [b]\nFROM t"}) {
    SCOPED_TRACE(sql);
    std::vector<std::string> logged;
    const ParseResult parsed = parse(sql, dialect, ErrorLevel::WARN, &logged);
    std::vector<std::string> logged_from_tokens;
    // The token vector is a temporary that dies at the end of this statement, while the trees are
    // dumped further down, so they must not depend on the tokens once the parse is over.
    const ParseResult from_tokens =
        parse_tokens(tokenize(sql, dialect), sql, dialect, ErrorLevel::WARN, &logged_from_tokens);
    EXPECT_EQ(logged_from_tokens, logged);
    ASSERT_EQ(from_tokens.statements.size(), parsed.statements.size());
    for (std::size_t i = 0; i < parsed.statements.size(); ++i) {
      // Neither text has an empty statement, whose tree would be null and could not be dumped.
      EXPECT_EQ(from_tokens.statements[i]->dump(), parsed.statements[i]->dump());
    }
  }
}

TEST(ParseAndGenerate, ARunOfATextsTokensParsesAsThoseStatementsOfTheText) {
  const Dialect& dialect = Dialect::get_or_raise("postgres");
  const std::string sql = "SELECT a FROM t;\nINSERT INTO u SELECT b FROM v;\nSELECT c";
  const std::vector<Token> tokens = tokenize(sql, dialect);
  const ParseResult whole = parse(sql, dialect);
  ASSERT_EQ(whole.statements.size(), 3u);
  // The second statement's tokens, through its semicolon.
  const auto first_semicolon = std::find_if(tokens.begin(), tokens.end(), [](const Token& t) {
    return t.token_type == TokenType::SEMICOLON;
  });
  const auto second_semicolon = std::find_if(first_semicolon + 1, tokens.end(), [](const Token& t) {
    return t.token_type == TokenType::SEMICOLON;
  });
  // Half-open: it starts past the first semicolon and ends past the second, so the run keeps the
  // semicolon that closes its own statement and still gives just one tree.
  const std::span<const Token> run(first_semicolon + 1, second_semicolon + 1);
  const ParseResult from_run = parse_tokens(run, sql, dialect);
  ASSERT_EQ(from_run.statements.size(), 1u);
  EXPECT_EQ(from_run.statements[0]->dump(), whole.statements[1]->dump());
  // Positions count in the whole text, as the whole parse gives them.
  std::vector<int> starts;
  std::vector<int> whole_starts;
  for (Expr* node : from_run.statements[0]->walk()) starts.push_back(node->position().start);
  for (Expr* node : whole.statements[1]->walk()) whole_starts.push_back(node->position().start);
  // Both walks visit equal trees in the same order, so comparing the lists compares the positions
  // node by node.
  EXPECT_EQ(starts, whole_starts);
  const Expr* target = from_run.statements[0]->find(exp::Identifier);
  ASSERT_NE(target, nullptr);
  ASSERT_TRUE(target->has_position());
  // One character is enough because the names in the script are single letters. The target u is at
  // 29 in the whole text; counted from the start of its statement it would be 12, which is the M
  // of the first FROM.
  EXPECT_EQ(sql.substr(static_cast<std::size_t>(target->position().start), 1), target->name());
}

TEST(ParseAndGenerate, TheTreesOfACallAreFreedWithItsResult) {
  ParseResult parsed = parse("SELECT a FROM t");
  // A weak pointer watches the arena without keeping it alive; a shared one would make the last
  // check fail.
  std::weak_ptr<Arena> trees = parsed.arena;
  EXPECT_EQ(generate(parsed.statements.at(0)), "SELECT a FROM t");
  // Drops the result's share of the arena. If the thread's parser or generator still held one
  // after its call, the arena would not expire.
  parsed = {};
  EXPECT_TRUE(trees.expired());
}

TEST(ParseAndGenerate, DialectsMadeOneAfterAnotherEachParseWithTheirOwnSettings) {
  for (bool typed : {true, false, true}) {
    // Each round's dialect may take the address of the one just destroyed, and all have the same
    // name, so neither can tell them apart. The kept parser is matched by the dialect's serial
    // instead; a parser wrongly reused would show the previous round's typed_division.
    CallerDialect dialect(typed);
    ParseResult parsed = parse("SELECT a / b", dialect);
    const bool dumped_typed =
        parsed.statements.at(0)->dump().find("typed=true") != std::string::npos;
    EXPECT_EQ(dumped_typed, typed);
  }
}

}  // namespace
}  // namespace sqlkit

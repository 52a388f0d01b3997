// ALTER of every PostgreSQL object kind, and ALTER TABLE with several actions.
#include <array>
#include <string>
#include <string_view>

#include "ostrel/lineage/parser/dialects/postgresql/grammar/custom_parser.hpp"
#include "sqlkit/tree/builders.hpp"

namespace ostrel::lineage::parser::dialects::postgresql {
namespace {

namespace key = sqlkit::key;
namespace exp = sqlkit::exp;
using TT = sqlkit::TokenType;

// Holds both single words and two-word phrases. ACCESS, DEFAULT and LARGE are absent as single
// words, so they count only together with their second word.
constexpr std::array<std::string_view, 39> kAlterKinds = {"AGGREGATE",
                                                          "COLLATION",
                                                          "CONVERSION",
                                                          "DATABASE",
                                                          "DOMAIN",
                                                          "EVENT",
                                                          "EXTENSION",
                                                          "FOREIGN",
                                                          "FUNCTION",
                                                          "GROUP",
                                                          "INDEX",
                                                          "MATERIALIZED",
                                                          "OPERATOR",
                                                          "POLICY",
                                                          "PROCEDURE",
                                                          "PUBLICATION",
                                                          "ROLE",
                                                          "ROUTINE",
                                                          "RULE",
                                                          "SCHEMA",
                                                          "SEQUENCE",
                                                          "SERVER",
                                                          "STATISTICS",
                                                          "SUBSCRIPTION",
                                                          "SYSTEM",
                                                          "TABLE",
                                                          "TABLESPACE",
                                                          "TEXT",
                                                          "TRANSFORM",
                                                          "TRIGGER",
                                                          "TYPE",
                                                          "USER",
                                                          "VIEW",
                                                          "ACCESS METHOD",
                                                          "DEFAULT PRIVILEGES",
                                                          "FOREIGN TABLE",
                                                          "LARGE OBJECT",
                                                          "MATERIALIZED VIEW",
                                                          "TEXT SEARCH"};

// Compares the whole phrase exactly: upper case, with one blank between two words, which is how
// parse_alter composes it.
bool is_alter_kind(std::string_view phrase) {
  for (std::string_view kind : kAlterKinds) {
    if (kind == phrase) return true;
  }
  return false;
}

// Steps of the action loop and its skips together, per statement.
constexpr int kMaxActionSteps = 100;

template <auto Method>
sqlkit::ParsedRule extra_action() {
  // The lambda captures nothing, since Method is a template argument. The cast holds only while
  // the rule is run on a CustomPostgresParser, as parse_alter_table_multi does by passing *this.
  return [](sqlkit::Parser& p) -> sqlkit::Parsed {
    return (static_cast<CustomPostgresParser&>(p).*Method)();
  };
}

// sqlkit's ALTER actions and the PostgreSQL partition, inheritance and validation actions.
const sqlkit::TextTable<sqlkit::ParsedRule>& multi_action_parsers() {
  // Built once, on the first call, from a copy of the class table. The six added words are
  // therefore known to this action loop and leave the class table as it was; an entry already
  // under one of these words is replaced in the copy.
  static const sqlkit::TextTable<sqlkit::ParsedRule> parsers = [] {
    sqlkit::TextTable<sqlkit::ParsedRule> t = CustomPostgresParser::class_tables().alter_parsers;
    t["VALIDATE"] = extra_action<&CustomPostgresParser::parse_alter_validate>();
    t["ATTACH"] = extra_action<&CustomPostgresParser::parse_alter_attach_partition>();
    t["DETACH"] = extra_action<&CustomPostgresParser::parse_alter_detach_partition>();
    t["SPLIT"] = extra_action<&CustomPostgresParser::parse_alter_split_partition>();
    t["MERGE"] = extra_action<&CustomPostgresParser::parse_alter_merge_partition>();
    t["NO"] = extra_action<&CustomPostgresParser::parse_alter_no_inherit>();
    return t;
  }();
  return parsers;
}

}  // namespace

// Entered with ALTER consumed, so the token at `start` is the first word of the kind. sqlkit's
// result stands unless it is a Command; then the kind, the name and the actions are read again
// from that token.
Expr* CustomPostgresParser::parse_alter() {
  int64_t start = token_index;
  // Marked before sqlkit's attempt, so that the ROLE and USER case can also drop the reports made
  // by the first reading.
  ReportMark reports_before = report_mark();
  Expr* library_result = PostgresParser::parse_alter();
  if (library_result == nullptr || !library_result->is(exp::Command)) return library_result;
  int64_t library_end = token_index;

  retreat_to(start);
  // Nothing follows ALTER, so there is no kind to read and the Command is kept.
  if (!present(curr_token)) {
    retreat_to(library_end);
    return library_result;
  }
  std::string first = upper(curr_token->text);
  advance_cursor();
  std::string second;
  // The second word is only looked at here. The cursor moves past it once the two-word phrase is
  // known to be a kind, because otherwise it is part of what follows, such as the object's name.
  if (present(curr_token) &&
      (curr_token->token_type == TT::VAR || curr_token->token_type == TT::TABLE ||
       curr_token->token_type == TT::VIEW)) {
    second = upper(curr_token->text);
  }

  // An empty kind stands for plain TABLE. ALTER FOREIGN TABLE t takes the first branch with
  // "FOREIGN TABLE"; ALTER INDEX i finds no phrase "INDEX I" and takes the second with the cursor
  // on i; ALTER TABLE t matches none of the branches and goes to parse_alter_table_multi. The
  // phrase is tried first because FOREIGN, TEXT and MATERIALIZED are kinds by themselves too.
  std::string kind;
  if (!second.empty() && is_alter_kind(first + " " + second)) {
    advance_cursor();
    kind = first + " " + second;
  } else if (first != "TABLE" && is_alter_kind(first)) {
    kind = first;
  } else if (first != "TABLE") {
    retreat_to(library_end);
    return library_result;
  }

  // These calls follow the order of the syntax, IF EXISTS, then ONLY, then the name, and each
  // consumes its words. The two flags are kept until the node exists.
  bool exists = parse_exists();
  bool only = match_text_seq("ONLY");
  Expr* name = parse_table(true);
  Expr* alter = nullptr;
  if (kind.empty()) {
    alter = parse_alter_table_multi(name);
  } else {
    Exprs actions = parse_non_table_alter_actions();
    sqlkit::Value listed;
    if (!actions.empty()) listed = sqlkit::Value::list_in(arena(), actions);
    // When no rename was found the node says just which object of which kind is altered, and has
    // no action list.
    alter = actions.empty()
                ? kind_only(exp::Alter, {{key::this_, name}, {key::kind, std::string_view(kind)}})
                : build(exp::Alter, {{key::this_, name},
                                     {key::kind, std::string_view(kind)},
                                     {key::actions, listed}});
    // Reports quote the statement, password and all.
    if (kind == "ROLE" || kind == "USER") forget_reports_since(reports_before);
  }
  // The flags are set only when their words were written, so an absent key means that the word was
  // absent.
  if (exists) alter->set(key::exists, true);
  if (only) alter->set(key::only, true);
  return alter;
}

// Of the actions on kinds other than TABLE, only renames are kept; other tokens are passed over
// one at a time. ALTER DOMAIN d RENAME CONSTRAINT a TO b gives one action, while a statement
// without RENAME gives an empty list.
Exprs CustomPostgresParser::parse_non_table_alter_actions() {
  Exprs actions;
  while (present(curr_token)) {
    if (current_word() == "RENAME") {
      advance_cursor();
      if (Expr* rename = parse_alter_table_rename()) {
        actions.push_back(rename);
        continue;
      }
    }
    // Reached for an ordinary token and after a rename that gave null. That attempt may have used
    // up the input, hence the check before advancing.
    if (present(curr_token)) advance_cursor();
  }
  return actions;
}

// Finds an action word, runs its reader, then skips to the next action. Words without a reader are
// passed over, so an action that is not understood does not stop the later ones from being read.
Expr* CustomPostgresParser::parse_alter_table_multi(Expr* name) {
  const auto& parsers = multi_action_parsers();
  Exprs actions;
  int steps = 0;
  // The inner loop counts into the same `steps`. When the limit is reached, both loops end, the
  // actions found so far are kept and the tokens beyond are not looked at.
  while (present(curr_token) && steps < kMaxActionSteps) {
    ++steps;
    auto entry = parsers.find(current_word());
    if (entry == parsers.end()) {
      advance_cursor();
      continue;
    }
    // The readers expect their action word to be consumed already. This also moves the loop
    // forward when a reader takes nothing more.
    advance_cursor();
    // One reader may give several nodes, and they are added one by one to keep the list flat.
    for (Expr* action : entry->second(*this).nodes()) actions.push_back(action);

    // To the next action: a comma or an action word outside parentheses. A ")" without its
    // "(" does not count, so the actions after it are still read.
    int depth = 0;
    // Drops whatever the reader left of its action. In f ( 1 , 2 ) , DROP the first comma stands
    // at depth 1 and is passed; the second stands at depth 0 and ends the skip, with the cursor on
    // DROP.
    while (present(curr_token) && steps < kMaxActionSteps) {
      ++steps;
      if (curr_token->token_type == TT::L_PAREN) ++depth;
      if (curr_token->token_type == TT::R_PAREN && depth > 0) --depth;
      if (depth == 0 && curr_token->token_type == TT::COMMA) {
        advance_cursor();
        break;
      }
      // The action word is not consumed, because the outer loop looks it up itself. Actions that
      // follow each other without a comma are separated this way.
      if (depth == 0 && parsers.find(current_word()) != parsers.end()) break;
      advance_cursor();
    }
  }
  // Without a recognised action the table is still named in the tree, so the statement is not
  // lost.
  if (actions.empty()) return kind_only(exp::Alter, {{key::this_, name}, {key::kind, "TABLE"}});
  return build(exp::Alter, {{key::this_, name}, {key::kind, "TABLE"}, {key::actions, actions}});
}

}  // namespace ostrel::lineage::parser::dialects::postgresql

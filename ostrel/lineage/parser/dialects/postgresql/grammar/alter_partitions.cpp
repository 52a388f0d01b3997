// The ALTER TABLE actions sqlkit has no reader for: VALIDATE CONSTRAINT, ATTACH/DETACH
// PARTITION, NO INHERIT, SPLIT PARTITION and MERGE PARTITIONS. Each gives an AlterRename whose
// kind names the action; the partition bounds are kept as text.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/lineage/parser/dialects/postgresql/grammar/custom_parser.hpp"
#include "ostrel/lineage/parser/dialects/postgresql/grammar/postgresql.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/builders.hpp"

namespace ostrel::lineage::parser::dialects::postgresql {
namespace {

namespace key = sqlkit::key;
namespace exp = sqlkit::exp;
using TT = sqlkit::TokenType;

// The words that start the next action and so end an ATTACH bound.
constexpr std::array<std::string_view, 15> kActionWords = {
    "ADD",   "ALTER", "AS",     "ATTACH", "CLUSTER BY", "DELETE", "DETACH",  "DROP",
    "MERGE", "NO",    "RENAME", "SET",    "SPLIT",      "SWAP",   "VALIDATE"};

// The match is exact and in upper case. parse_alter_attach_partition asks only outside
// parentheses, so one of these words inside a bound's value list does not cut the bound short.
bool is_action_word(std::string_view word) {
  for (std::string_view action : kActionWords) {
    if (action == word) return true;
  }
  return false;
}

}  // namespace

// `<word> target` as a rename-shaped action of `kind`, the form the three one-target actions share.
template <class ReadTarget>
Expr* named_target_action(CustomPostgresParser& p, std::string_view word, std::string_view kind,
                          ReadTarget read_target) {
  // Null means that the second word or the target was missing, and the cursor is not moved back.
  // The target comes through a callback because VALIDATE names a constraint, while DETACH and NO
  // INHERIT name a table.
  if (!p.match_text_seq(word)) return nullptr;
  Expr* target = read_target();
  if (target == nullptr) return nullptr;
  Expr* action = p.make(exp::AlterRename, {{key::this_, target}});
  action->set(key::kind, sqlkit::Value::text_in(p.arena(), kind));
  return action;
}

// VALIDATE is already consumed by the action loop. CONSTRAINT c then gives an action whose `this`
// is c.
Expr* CustomPostgresParser::parse_alter_validate() {
  return named_target_action(*this, "CONSTRAINT", "VALIDATE CONSTRAINT",
                             [&] { return parse_id_var(); });
}

// Tokens after the partition's name are not read here; parse_alter_table_multi skips them on its
// way to the next action.
Expr* CustomPostgresParser::parse_alter_detach_partition() {
  return named_target_action(*this, "PARTITION", "DETACH PARTITION",
                             [&] { return parse_table(true); });
}

// Entered through the word NO, so INHERIT is what remains to be matched.
Expr* CustomPostgresParser::parse_alter_no_inherit() {
  return named_target_action(*this, "INHERIT", "NO INHERIT", [&] { return parse_table(true); });
}

// The bound is gathered token by token and joined with single blanks: FOR VALUES FROM (1) TO (10)
// becomes "FOR VALUES FROM ( 1 ) TO ( 10 )". The original spacing is not kept.
Expr* CustomPostgresParser::parse_alter_attach_partition() {
  if (!match_text_seq("PARTITION")) return nullptr;
  Expr* table = parse_table(true);
  if (table == nullptr) return nullptr;
  std::vector<std::string> bound;
  int depth = 0;
  while (present(curr_token)) {
    // A comma inside parentheses, as in FROM (1, 2), belongs to the bound. At depth 0 it separates
    // two actions and is left for the action loop.
    if (depth == 0 && (curr_token->token_type == TT::COMMA || is_action_word(current_word())))
      break;
    if (curr_token->token_type == TT::L_PAREN) ++depth;
    if (curr_token->token_type == TT::R_PAREN) --depth;
    bound.push_back(curr_token->text);
    advance_cursor();
  }
  Expr* action = make(exp::AlterRename, {{key::this_, table}});
  action->set(key::kind, "ATTACH PARTITION");
  // With no tokens after the table the key is left out, so consumers see no bound rather than
  // empty text.
  if (!bound.empty()) action->set(postgresql_keys::kBound, text::join(bound, " "));
  return action;
}

// `this` is the partition being split, and the new ones are listed separately, each with its own
// bound. A missing PARTITION, table or INTO, or an empty list, gives null.
Expr* CustomPostgresParser::parse_alter_split_partition() {
  if (!match_text_seq("PARTITION")) return nullptr;
  Expr* table = parse_table(true);
  if (table == nullptr || !match_text_seq("INTO")) return nullptr;
  Exprs partitions =
      parse_wrapped([&] { return parse_csv([&] { return parse_split_partition_def(); }); });
  if (partitions.empty()) return nullptr;
  Expr* action = make(exp::AlterRename, {{key::this_, table}});
  action->set(key::kind, "SPLIT PARTITION");
  action->set(postgresql_keys::kNewPartitions, partitions);
  return action;
}

// Reads one entry of the INTO list. The node has no kind, which tells it apart from the actions
// that share its type.
Expr* CustomPostgresParser::parse_split_partition_def() {
  if (!match_text_seq("PARTITION")) return nullptr;
  Expr* table = parse_table(true);
  if (table == nullptr) return nullptr;
  std::vector<std::string> bound;
  int depth = 0;
  while (present(curr_token)) {
    // The closing parenthesis at depth 0 belongs to the list around the entries. It is tested
    // before depth is lowered and stays unread, so that parse_wrapped finds it.
    if (depth == 0 &&
        (curr_token->token_type == TT::COMMA || curr_token->token_type == TT::R_PAREN))
      break;
    if (curr_token->token_type == TT::L_PAREN) ++depth;
    if (curr_token->token_type == TT::R_PAREN) --depth;
    bound.push_back(curr_token->text);
    advance_cursor();
  }
  Expr* definition = make(exp::AlterRename, {{key::this_, table}});
  if (!bound.empty()) definition->set(postgresql_keys::kBound, text::join(bound, " "));
  return definition;
}

// For MERGE PARTITIONS (a, b) INTO c, `this` is the result c, and a and b are the sources. In a
// split `this` is the input instead, so code that follows the direction of data must check the
// kind.
Expr* CustomPostgresParser::parse_alter_merge_partition() {
  if (!match_text_seq("PARTITIONS")) return nullptr;
  Exprs sources = parse_wrapped([&] { return parse_csv([&] { return parse_table(); }); });
  if (sources.empty() || !match_text_seq("INTO")) return nullptr;
  Expr* target = parse_table(true);
  if (target == nullptr) return nullptr;
  Expr* action = make(exp::AlterRename, {{key::this_, target}});
  action->set(key::kind, "MERGE PARTITIONS");
  action->set(postgresql_keys::kSourcePartitions, sources);
  return action;
}

}  // namespace ostrel::lineage::parser::dialects::postgresql

// Declared variables, cursor nodes, and the routing of body statements: SELECT ... INTO into
// declared variables becomes assignment edges, everything else goes back to the grammar.
#include <algorithm>
#include <set>

#include "ostrel/lineage/parser/dialects/mysql/style/driver.hpp"
#include "ostrel/lineage/parser/dialects/mysql/style/mysql_tokens.hpp"
#include "ostrel/lineage/parser/dialects/mysql/style/select_into.hpp"
#include "ostrel/lineage/parser/dialects/shared_nodes.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/api/sqlkit.hpp"
#include "sqlkit/tree/builders.hpp"

namespace ostrel::lineage::parser::styles::mysql {

namespace exp = sqlkit::exp;
namespace key = sqlkit::key;
using TT = sqlkit::TokenType;

namespace {

// Any of these words met before the type drops the names read so far, so DECLARE cur CURSOR FOR
// ... and DECLARE e CONDITION FOR ... record nothing. ACTION is in the set too, which is why
// DECLARE action INT gives no variable.
const std::set<std::string, std::less<>> kNotVariables{"CONTINUE", "CURSOR",    "EXIT",  "HANDLER",
                                                       "UNDO",     "CONDITION", "ACTION"};

}  // namespace

// Each DECLARE is read as names, then one type, and yields one record per name: DECLARE a, b
// VARCHAR(20) gives a and b, both VARCHAR(20). route_statements later matches SELECT ... INTO
// targets against these records, so they have to be in place before it runs.
void read_declared_variables(MysqlRun& run, int from, int to, const std::string& routine) {
  Tokens tokens = tokens_within(run.tokens, from, to);
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (!is_word(tokens[i], "DECLARE")) continue;
    std::vector<std::string> names;
    std::string type;
    // This loop moves the outer index itself. The outer search for the next DECLARE goes on behind
    // the token that ended this one, never back inside it.
    for (++i; i < tokens.size(); ++i) {
      const sqlkit::Token& token = tokens[i];
      if (token.token_type == TT::SEMICOLON) break;
      if (kNotVariables.contains(word(token))) {
        names.clear();
        break;
      }
      if (token.token_type == TT::VAR) {
        std::string name = text::strip(text::strip(token.text), "`");
        if (!name.empty()) names.push_back(std::move(name));
        continue;
      }
      if (token.token_type == TT::COMMA) continue;
      // The first token that is neither a name nor a comma is the type. The scan stops right after
      // it, so in DECLARE v_count INT DEFAULT 0 the default is not read.
      if (!names.empty() && type.empty()) {
        type = token.text;
        if (i + 1 < tokens.size() && tokens[i + 1].token_type == TT::L_PAREN) {
          int depth = 0;
          // Token texts are joined without blanks, which turns DECIMAL(10, 2) into DECIMAL(10,2).
          // The depth count stops at the bracket matching the first one, so nested brackets stay
          // within the type.
          for (++i; i < tokens.size(); ++i) {
            type += tokens[i].text;
            if (tokens[i].token_type == TT::L_PAREN) ++depth;
            if (tokens[i].token_type == TT::R_PAREN && --depth == 0) break;
          }
        }
        break;
      }
    }
    for (const std::string& name : names) {
      // The name is stored in lower case because route_select_into lowers each target before
      // looking it up.
      run.pkg_vars.push_back({.name = text::lower(name),
                              .direction = "LOCAL",
                              .data_type = type,
                              .subprogram = routine});
    }
  }
}

// Each cursor's SELECT is parsed on its own and wrapped in a CursorDef node that carries the
// cursor's name. Only the first SELECT tree of a parse is used; a cursor whose text gives none
// adds no node.
void build_cursor_nodes(MysqlRun& run) {
  for (const CursorRecord& cursor : run.cursor_defs) {
    try {
      std::vector<std::string> unreported;
      sqlkit::ParseResult parsed = sqlkit::parse(cursor.select_sql + ";", run.grammar,
                                                 sqlkit::ErrorLevel::WARN, &unreported);
      for (sqlkit::Expr* tree : parsed.statements) {
        if (tree == nullptr || !tree->is(exp::Select)) continue;
        sqlkit::Arena& arena = *parsed.arena;
        // The wrapper is made in the arena that already holds the SELECT tree, so one arena keeps
        // both alive.
        sqlkit::Expr* node = arena.make(
            dialects::procedural_nodes().CursorDef,
            {{key::this_, sqlkit::to_identifier(arena, cursor.name)}, {key::expression, tree}});
        run.extra_ast_nodes.nodes.push_back(node);
        // The node is a bare pointer into this arena and the parse result ends with the iteration,
        // so the arena must be stored along with the node.
        run.extra_ast_nodes.arenas.push_back(parsed.arena);
        break;
      }
    } catch (const sqlkit::ParseError&) {
      // Text that cannot be parsed costs only its own cursor; the others are still built.
      continue;
    }
  }
}

namespace {

// The target is qualified by its routine and lowered: routine p and target Total give p.total. The
// edge type keeps the record's default unless the value is an aggregate.
protocol::VariableEdge edge(const std::string& source, const std::string& routine,
                            const std::string& target, const std::string& transform_expr,
                            bool aggregation) {
  protocol::VariableEdge record{.src_fqn = source,
                                .tgt_fqn = routine + "." + text::lower(target),
                                .transform_expr = transform_expr};
  if (aggregation) record.edge_type = "AGGREGATION";
  return record;
}

// The edges of a SELECT ... INTO whose targets are all declared variables of its routine; none
// when they are not.
bool route_select_into(MysqlRun& run, const PartStatement& statement,
                       const std::map<std::string, std::set<std::string>>& known) {
  // Targets already noted on the statement win; the tree is searched only when none were noted.
  std::vector<std::string> targets =
      statement.into_targets ? *statement.into_targets : detect_select_into_targets(statement.tree);
  if (targets.empty()) return false;
  auto variables = known.find(statement.routine);
  if (variables == known.end()) return false;
  // All targets are checked before the first edge is pushed, so a refusal leaves no partial edges
  // behind and the caller can pass the statement on whole.
  for (const std::string& target : targets) {
    if (!variables->second.contains(text::lower(target))) return false;
  }
  std::string table = detect_from_clause(statement.tree);
  std::vector<ItemSources> items = select_item_sources(statement.tree, table);
  if (items.size() == targets.size()) {
    // The k-th selected value goes into the k-th target.
    for (std::size_t k = 0; k < targets.size(); ++k) {
      for (const std::string& ref : items[k].refs) {
        run.pkg_var_edges.push_back(edge(ref, statement.routine, targets[k],
                                         items[k].transform_expr, items[k].aggregation));
      }
    }
    return true;
  }
  // With unequal counts no pairing by position is possible, so every column is linked to every
  // target: three columns and two targets give six edges, with an empty transform. The statement
  // counts as routed even if no column is found.
  std::vector<std::string> refs = extract_select_column_refs(statement.tree, table);
  for (const std::string& target : targets) {
    for (const std::string& ref : refs) {
      run.pkg_var_edges.push_back(edge(ref, statement.routine, target, "", false));
    }
  }
  return true;
}

// The routine, the branches and the loops a body statement runs under.
protocol::StatementFacts facts_of(const MysqlRun& run, const PartStatement& statement) {
  protocol::StatementFacts facts{.routine = statement.routine};
  // Guards form a chain of indices into guard_links; following outer collects every condition
  // around the statement until a link has none.
  for (std::optional<std::size_t> link = statement.guards; link;
       link = run.guard_links[*link].outer) {
    facts.loop_conditions.push_back(run.guard_links[*link].condition);
  }
  // The loop below lets later entries overwrite earlier ones, so it depends on this order. Places
  // 5 and 2 become 2 and 5, and condition 5 gives the branch; if its text is empty it is skipped
  // and condition 2 stays.
  std::sort(facts.loop_conditions.begin(), facts.loop_conditions.end());
  // Of the conditions around it, the one read last gives its branch.
  for (std::size_t place : facts.loop_conditions) {
    const ConditionRecord& condition = run.conditions[place];
    if (condition.record.condition.empty()) continue;
    facts.conditional = true;
    facts.branch = protocol::BranchCondition{.condition = condition.record.condition,
                                             .branch_result = condition.branch_result};
  }
  return facts;
}

}  // namespace

// Variables are grouped by routine first, so a name declared in one routine does not make a target
// of another routine count as declared.
void route_statements(MysqlRun& run) {
  std::map<std::string, std::set<std::string>> known;
  for (const protocol::PackageVariable& variable : run.pkg_vars) {
    known[*variable.subprogram].insert(*variable.name);
  }
  // A part read into several statements (one whose blocks do not close) hands its text on once:
  // read again, the text gives all of them.
  const sqlkit::Arena* text_handed_on = nullptr;
  for (const PartStatement& statement : run.body_statements) {
    try {
      if (route_select_into(run, statement, known)) continue;
      if (statement.source_text && !statement.source_text->empty()) {
        // Only the arena of the last text handed on is remembered, so this relies on the
        // statements of one part standing next to each other. A repeat adds neither text nor
        // facts.
        if (statement.arena != nullptr && statement.arena.get() == text_handed_on) continue;
        text_handed_on = statement.arena.get();
        run.extra_sqls.push_back(*statement.source_text);
      } else {
        run.extra_sqls.push_back(sqlkit::generate(statement.tree, "mysql"));
      }
      // Every text pushed above gets its facts here, so that the two lists can be read side by
      // side by index.
      run.extra_facts.push_back(facts_of(run, statement));
    } catch (const std::exception&) {
      continue;
    }
  }
  // These come after all body statements, whatever their place in the script: a DECLARE that opens
  // a body is listed behind an UPDATE further down.
  for (const PassedOnStatement& passed : run.procedural_sqls) {
    run.extra_sqls.push_back(passed.text);
    run.extra_facts.push_back({.routine = passed.routine});
  }
}

}  // namespace ostrel::lineage::parser::styles::mysql

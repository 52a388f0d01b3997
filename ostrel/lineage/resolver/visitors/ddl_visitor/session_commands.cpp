// Statements that add no lineage: SET SEARCH_PATH, commands kept unparsed, COMMENT ON.
#include <string>

#include "ostrel/lineage/resolver/visitors/ddl_visitor/ddl_visitor.hpp"
#include "ostrel/util/json.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;
namespace key = sqlkit::key;

namespace {

// `SET search_path TO a` with a single schema arrives as a plain assignment.
std::optional<std::vector<std::string>> assigned_search_path(const sqlkit::Expr& set) {
  // The first assignment to search_path decides the result; items that are null, no assignment or
  // set another name are passed over.
  for (const sqlkit::Expr* item : set.expressions()) {
    const sqlkit::Expr* assignment = item != nullptr ? item->this_() : nullptr;
    if (assignment == nullptr || !assignment->is(exp::EQ) || assignment->this_() == nullptr) {
      continue;
    }
    if (text::lower(name_or_sql(*assignment->this_())) != "search_path") continue;
    const sqlkit::Expr* value = assignment->expression();
    if (value == nullptr) return std::nullopt;
    std::vector<std::string> schemas;
    // Uses the part's inner text where it has one, which gives the bare schema name, and falls
    // back to its SQL otherwise.
    auto add = [&](const sqlkit::Expr& part) {
      sqlkit::Arg inner = part.find_arg(key::this_);
      schemas.push_back(inner.is_text() ? std::string(inner.text()) : part.sql());
    };
    // A list in parentheses arrives as a tuple and adds its parts in order; a single value adds
    // one schema.
    if (value->is(exp::Tuple)) {
      for (const sqlkit::Expr* part : value->expressions()) {
        if (part != nullptr) add(*part);
      }
    } else {
      add(*value);
    }
    return schemas;
  }
  return std::nullopt;
}

}  // namespace

// Commands accepted without a warning. The entries are upper case and the lookup is exact, so the
// word looked up must be upper case too.
const std::set<std::string, std::less<>>& DdlVisitor::KNOWN_PG_COMMANDS() {
  static const std::set<std::string, std::less<>> commands = {
      "ASSERT",  "CALL",    "CLOSE",   "COMMENT", "CONTINUE", "DEALLOCATE", "DECLARE",
      "DISCARD", "DO",      "ELSE",    "ELSIF",   "EXECUTE",  "EXIT",       "FETCH",
      "FOR",     "IF",      "LISTEN",  "LOAD",    "LOOP",     "MOVE",       "NOTIFY",
      "OPEN",    "PERFORM", "PREPARE", "RAISE",   "REFRESH",  "REINDEX",    "RENAME",
      "RESET",   "RETURN",  "SET",     "SHOW",    "UNLISTEN", "VACUUM",     "WHILE"};
  return commands;
}

// Handles two shapes: a Set node with a search_path assignment, and a Create node of kind SET
// SEARCH_PATH whose expression carries the schemas as a JSON array. Both replace the graph's whole
// path, and an empty list leaves it unchanged.
void DdlVisitor::visit_set(const sqlkit::Expr& stmt, Scope&) {
  if (stmt.is(exp::Set)) {
    std::optional<std::vector<std::string>> schemas = assigned_search_path(stmt);
    if (schemas && !schemas->empty()) graph().schema_search_path = std::move(*schemas);
    return;
  }
  if (!stmt.is(exp::Create) || text::upper(stmt.find_arg(key::kind).text()) != "SET SEARCH_PATH") {
    return;
  }
  const sqlkit::Expr* expression = stmt.expression();
  if (expression == nullptr) return;
  sqlkit::Arg inner = expression->find_arg(key::this_);
  std::string listed = inner.is_text() ? std::string(inner.text()) : expression->sql();
  try {
    Json parsed = Json::parse(listed);
    if (!parsed.is_array() || parsed.empty()) return;
    std::vector<std::string> schemas;
    // Names gather in a local list and reach the graph only once each entry has been read. For
    // ["a", 1] the number throws after a was read, and the old path stays whole.
    for (const Json& entry : parsed) schemas.push_back(entry.get<std::string>());
    graph().schema_search_path = std::move(schemas);
  } catch (const std::exception&) {
    // A path that is no list of names leaves the path as it was.
  }
}

// Writes nothing to the graph but a possible warning. The first word decides: VACUUM t returns
// silently, while a command whose first word is not in the set gets an INFO warning with its full
// text.
void DdlVisitor::visit_command(const sqlkit::Expr& stmt, Scope&) {
  sqlkit::Arg named = stmt.find_arg(key::this_);
  std::string command = named.is_text()   ? text::upper(named.text())
                        : named.is_node() ? named.node()->sql()
                                          : std::string();
  std::vector<std::string> words = text::split(command);
  // An empty command has no words; the empty string is not in the set, so it is reported as well.
  std::string first = words.empty() ? std::string() : words.front();
  if (KNOWN_PG_COMMANDS().contains(first)) return;
  graph().add_warning("Unsupported command: " + command, WarningSeverity::INFO);
}

}  // namespace ostrel::lineage::resolver

// The variables a script's declaration sections declare, read from its statement fragments.
#include <optional>
#include <string>

#include "ostrel/lineage/parser/dialects/oracle/style/plsql_parser.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::parser::styles {
namespace {

// CREATE ... PROCEDURE / FUNCTION / PACKAGE near the start of the fragment, or the header of a
// package's member or of a subprogram a routine declares.
bool opens_routine(std::string_view upper) {
  if (PlsqlParser::starts_with_kw(upper, "PROCEDURE") ||
      PlsqlParser::starts_with_kw(upper, "FUNCTION")) {
    return true;
  }
  if (!upper.starts_with("CREATE ")) return false;
  const std::string head = text::slice(upper, 0, 100);
  return head.find("PROCEDURE ") != std::string::npos ||
         head.find("FUNCTION ") != std::string::npos || head.find("PACKAGE ") != std::string::npos;
}

// A routine header whose IS / AS leads into its declarations (not straight into its body):
// the fragments after it declare the routine's variables until its BEGIN.
bool opens_declarations(std::string_view upper) {
  static const Regex keyword(R"(\b(?:IS|AS)\b)");
  static const Regex begin(R"(\bBEGIN\b)");
  std::optional<Match> at = keyword.search(upper);
  return at && !begin.search(upper, static_cast<std::size_t>(at->end())).has_value();
}

// The declarations a trigger header's DECLARE opens (CREATE TRIGGER ... DECLARE v NUMBER), from
// DECLARE on; nullopt when `upper` is no trigger header or declares nothing.
std::optional<std::size_t> trigger_declarations(std::string_view upper) {
  if (!upper.starts_with("CREATE ")) return std::nullopt;
  static const Regex header(
      R"(^CREATE\s+(?:OR\s+REPLACE\s+)?(?:(?:NON)?EDITIONABLE\s+)?TRIGGER\b)");
  if (!header.match(upper)) return std::nullopt;
  static const Regex declare(R"(\bDECLARE\b)");
  static const Regex begin(R"(\bBEGIN\b)");
  std::optional<Match> at = declare.search(upper);
  if (!at || begin.search(upper, static_cast<std::size_t>(at->end()))) return std::nullopt;
  return static_cast<std::size_t>(at->start());
}

// v payments.amount%TYPE, r employees%ROWTYPE: a variable of the type of a column or a row.
const Regex& anchored_declaration() {
  static const Regex pattern(
      R"(("[^"\s]+"|\w+)\s+(?:CONSTANT\s+)?[\w$#"]+(?:\.[\w$#"]+)*%(?:ROW)?TYPE\b)", RE_IGNORECASE);
  return pattern;
}

// v2 pkg.rec_t: a variable of a type a package or schema declares, the last declaration of
// its fragment.
const Regex& qualified_type_declaration() {
  static const Regex pattern(
      R"((?:^\s*|\b(?:IS|AS)\s+)("[^"\s]+"|\w+)\s+[\w$#"]+(?:\.[\w$#"]+)+\s*;?\s*$)",
      RE_IGNORECASE);
  return pattern;
}

// A quoted name is filed without its quotes, as the statements that use it read it.
// The fragment without the field lists of the record and object types it declares: fields are
// no variables.
std::string without_type_fields(const std::string& fragment) {
  static const Regex type_fields(R"(\bTYPE\s+\w+\s+(?:IS|AS)\s+(?:RECORD|OBJECT)\s*\()",
                                 RE_IGNORECASE);
  std::string out;
  std::size_t at = 0;
  while (std::optional<Match> found = type_fields.search(fragment, at)) {
    const auto open = static_cast<std::size_t>(found->end());
    out.append(fragment, at, open - at);
    int depth = 1;
    std::size_t close = open;
    for (; close < fragment.size() && depth > 0; ++close) {
      if (fragment[close] == '(') ++depth;
      if (fragment[close] == ')') --depth;
    }
    at = close;
    out += ')';
  }
  if (at == 0) return fragment;
  if (at < fragment.size()) out.append(fragment, at);
  return out;
}

void add_variable(protocol::TextMap& variables, std::string_view declared) {
  if (declared.size() > 2 && declared.front() == '"')
    declared = declared.substr(1, declared.size() - 2);
  const std::string name = text::lower(declared);
  if (PlsqlParser::RESERVED().contains(name) || variables.find(name) != nullptr) return;
  variables.assign(name, "PLSQL");
}

}  // namespace

const Regex& PlsqlParser::VAR_DECL_RE() {
  // A constant's name stands before CONSTANT: v_rate CONSTANT NUMBER := 1.
  static const Regex pattern(
      R"(("[^"\s]+"|\w+)\s+(?:CONSTANT\s+)?(?:)" + std::string(ORACLE_TYPES) + R"()\b)",
      RE_IGNORECASE);
  return pattern;
}

const std::set<std::string, std::less<>>& PlsqlParser::RESERVED() {
  static const std::set<std::string, std::less<>> words = {
      "add",        "all",       "alter",     "and",
      "as",         "asc",       "begin",     "between",
      "binary",     "by",        "case",      "check",
      "column",     "comment",   "commit",    "connect",
      "constraint", "create",    "cross",     "cursor",
      "declare",    "default",   "delete",    "desc",
      "distinct",   "drop",      "dual",      "else",
      "elsif",      "end",       "exception", "exception_init",
      "exists",     "for",       "foreign",   "from",
      "full",       "grant",     "group",     "having",
      "if",         "in",        "index",     "inner",
      "inout",      "insert",    "into",      "is",
      "join",       "left",      "level",     "like",
      "loop",       "modify",    "nocopy",    "not",
      "of",         "on",        "or",        "order",
      "out",        "outer",     "over",      "partition",
      "pragma",     "primary",   "ref",       "references",
      "return",     "returning", "revoke",    "right",
      "rollback",   "rowid",     "rownum",    "select",
      "set",        "start",     "table",     "then",
      "to",         "type",      "union",     "unique",
      "update",     "using",     "values",    "when",
      "where",      "while",     "with"};
  return words;
}

bool PlsqlParser::starts_with_kw(std::string_view upper, std::string_view kw) {
  static const Regex word_char(R"(\w)");
  return upper.starts_with(kw) && !word_char.match(upper, kw.size()).has_value();
}

protocol::TextMap PlsqlParser::extract_oracle_variables(const std::vector<std::string>& fragments,
                                                        const std::set<std::string>& user_types) {
  static const Regex user_type_decl(R"(("[^"\s]+"|\w+)\s+(\w+)\s*;)", RE_IGNORECASE);
  protocol::TextMap variables;
  bool declaring = false;
  for (const std::string& fragment : fragments) {
    const std::string upper = text::upper(text::strip(fragment));
    if (upper.empty()) continue;
    const bool routine_header = opens_routine(upper);
    const std::optional<std::size_t> trigger_declares =
        routine_header ? std::nullopt : trigger_declarations(upper);
    if (starts_with_kw(upper, "DECLARE") || trigger_declares) {
      declaring = true;
    } else if (starts_with_kw(upper, "BEGIN") || starts_with_kw(upper, "END")) {
      declaring = false;
    } else if (routine_header && opens_declarations(upper)) {
      declaring = true;
    }
    if (!routine_header && !declaring) continue;
    // Of a trigger's header only its declarations: the words before them name no variables.
    const std::string stripped = text::strip(fragment);
    const bool from_declare = trigger_declares && upper.size() == stripped.size();
    const std::string scanned =
        without_type_fields(from_declare ? stripped.substr(*trigger_declares) : fragment);
    for (const Match& match : VAR_DECL_RE().finditer(scanned)) {
      add_variable(variables, match.group(1));
    }
    for (const Match& match : anchored_declaration().finditer(scanned)) {
      add_variable(variables, match.group(1));
    }
    if (declaring) {
      if (std::optional<Match> match = qualified_type_declaration().search(scanned)) {
        add_variable(variables, match->group(1));
      }
    }
    if (user_types.empty()) continue;
    for (const Match& match : user_type_decl.finditer(scanned)) {
      if (user_types.contains(text::lower(match.group(2)))) {
        add_variable(variables, match.group(1));
      }
    }
  }
  return variables;
}

}  // namespace ostrel::lineage::parser::styles

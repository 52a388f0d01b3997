#include "ostrel/lineage/parser/oracle_plsql_facts.hpp"

#include "ostrel/lineage/parser/oracle_fragments.hpp"
#include "ostrel/util/regex.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/api/sqlkit.hpp"

namespace ostrel::lineage::parser::oracle_text {
namespace {

constexpr std::string_view kBuiltinTypes =
    "NUMBER|VARCHAR2?|CHAR|DATE|INTEGER|BOOLEAN|FLOAT|CLOB|BLOB|RAW|LONG|ROWID|BINARY_INTEGER|"
    "PLS_INTEGER|TIMESTAMP|REF\\s+CURSOR";

const std::set<std::string>& reserved_words() {
  static const std::set<std::string> words = {
      "AND",    "AS",     "BEGIN",  "CONSTANT", "CURSOR", "DECLARE", "DEFAULT", "END", "FROM",
      "IN",     "INTO",   "IS",     "NOT",      "NOCOPY", "NULL",    "OF",      "OR",  "OUT",
      "RECORD", "RETURN", "SELECT", "SUBTYPE",  "TABLE",  "TYPE",    "WHERE"};
  return words;
}

// The declaration in `fragment` when it is one, with what opens a section taken off its front.
std::string declaration_text(const std::string& fragment, bool& in_section) {
  const std::string upper = text::upper(fragment);
  if (find_word(upper, "BEGIN") == 0) {
    in_section = false;
    return "";
  }
  if (find_word(upper, "DECLARE") == 0) {
    in_section = true;
    return fragment.substr(7);
  }
  if (is_routine_prefix(upper)) {
    std::ptrdiff_t is = find_word(upper, "IS");
    if (is < 0) is = find_word(upper, "AS");
    in_section = is >= 0;
    return is >= 0 ? fragment.substr(static_cast<std::size_t>(is) + 2) : "";
  }
  return in_section ? fragment : "";
}

std::string parameter_direction(std::vector<std::string>& words) {
  std::string direction = "IN";
  if (!words.empty() && words.front() == "IN") {
    words.erase(words.begin());
    if (!words.empty() && words.front() == "OUT") {
      words.erase(words.begin());
      direction = "INOUT";
    }
  } else if (!words.empty() && words.front() == "OUT") {
    words.erase(words.begin());
    direction = "OUT";
  }
  if (!words.empty() && words.front() == "NOCOPY") words.erase(words.begin());
  return direction;
}

Json parameter_record(const sqlkit::Expr* parameter) {
  const std::string rendered = sqlkit::generate(parameter, "customoracle");
  std::vector<std::string> words = text::split(rendered);
  Json record = Json::object();
  record["name"] = words.empty() ? "" : words.front();
  if (!words.empty()) words.erase(words.begin());
  for (std::string& word : words) {
    const std::string upper = text::upper(word);
    if (upper == "IN" || upper == "OUT" || upper == "NOCOPY") word = upper;
  }
  record["direction"] = parameter_direction(words);
  record["data_type"] = text::join(words, " ");
  return record;
}

}  // namespace

std::string declared_type_name(const std::string& fragment) {
  static const Regex kTypeDeclaration(R"(type\s+(\w+)\s+is\b)", RE_IGNORECASE);
  const std::string stripped = text::strip(fragment);
  std::optional<Match> match = kTypeDeclaration.match(stripped);
  return match ? text::lower(match->group(1)) : "";
}

Json extract_oracle_variables(const std::vector<std::string>& fragments,
                              const std::set<std::string>& user_types) {
  std::string types(kBuiltinTypes);
  for (const std::string& name : user_types) types += "|" + regex_escape(name);
  const Regex declaration(R"(\s*(\w+)\s+(?:CONSTANT\s+)?(?:)" + types + R"()\b)", RE_IGNORECASE);
  Json variables = Json::object();
  bool in_section = false;
  for (const std::string& fragment : fragments) {
    const std::string candidate = declaration_text(fragment, in_section);
    if (candidate.empty()) continue;
    std::optional<Match> match = declaration.match(candidate);
    if (!match || reserved_words().contains(text::upper(match->group(1)))) continue;
    variables[text::lower(match->group(1))] = "PLSQL";
  }
  return variables;
}

Json extract_subprograms_from_ast(const std::vector<sqlkit::Expr*>& statements) {
  Json routines = Json::array();
  for (const sqlkit::Expr* statement : statements) {
    if (!statement->is(sqlkit::exp::Create)) continue;
    const std::string kind = text::upper(statement->text(sqlkit::key::kind));
    if (kind != "PROCEDURE" && kind != "FUNCTION" && kind != "PROC") continue;
    const sqlkit::Arg signature = statement->arg(sqlkit::key::this_);
    Json parameters = Json::array();
    std::string name;
    if (signature.is_node()) {
      const sqlkit::Expr* node = signature.node();
      if (node->is(sqlkit::exp::UserDefinedFunction)) {
        const sqlkit::Arg routine_name = node->arg(sqlkit::key::this_);
        if (routine_name.is_node()) name = sqlkit::generate(routine_name.node(), "customoracle");
        for (const sqlkit::Expr* parameter : node->expressions()) {
          parameters.push_back(parameter_record(parameter));
        }
      } else {
        name = sqlkit::generate(node, "customoracle");
      }
    }
    routines.push_back(Json{{"name", name}, {"kind", kind}, {"parameters", parameters}});
  }
  return routines;
}

}  // namespace ostrel::lineage::parser::oracle_text

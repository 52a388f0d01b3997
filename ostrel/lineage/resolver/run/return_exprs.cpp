// RETURN expressions of functions written with a quoted body, found again in the raw script and
// linked to the functions' return parameters.
#include <algorithm>
#include <cctype>
#include <optional>
#include <set>
#include <string_view>
#include <unordered_map>

#include "ostrel/lineage/resolver/core/ordered_map.hpp"
#include "ostrel/lineage/resolver/run/graph_access.hpp"
#include "ostrel/lineage/resolver/run/phases.hpp"
#include "ostrel/lineage/resolver/run/side_fields.hpp"
#include "ostrel/util/regex.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/api/sqlkit.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {

namespace exp = sqlkit::exp;
using sqlkit::Expr;

namespace {

bool is_plain_name_byte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return std::isalnum(byte) || c == '_' || c == '$' || c == '.' || byte >= 0x80;
}

// Where the name of each CREATE FUNCTION header ends, by the name lower-cased: read once for the
// script, since scripts define thousands of functions and each asks for its own. A header
// `CREATE FUNCTION a.b(` files both `a.b` and `a`, as a name ends wherever no word character
// follows it; the leftmost header of a name wins.
class FunctionHeaders {
 public:
  explicit FunctionHeaders(std::string_view raw_sql) {
    static const Regex header(R"(CREATE\s+(?:OR\s+REPLACE\s+)?FUNCTION\s+)", RE_IGNORECASE);
    for (const Match& found : header.finditer(raw_sql)) {
      const auto start = static_cast<std::size_t>(found.end(0));
      std::size_t end = start;
      while (end < raw_sql.size() && is_plain_name_byte(raw_sql[end])) {
        if (raw_sql[end] == '.') file(raw_sql, start, end);
        ++end;
      }
      file(raw_sql, start, end);
    }
  }

  // Only names of ASCII word characters, dollars and dots are filed.
  static bool files(std::string_view name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
      return is_plain_name_byte(c) && static_cast<unsigned char>(c) < 0x80;
    });
  }

  std::optional<std::size_t> name_end(std::string_view name) const {
    auto found = ends_.find(text::lower(name));
    if (found == ends_.end()) return std::nullopt;
    return found->second;
  }

 private:
  void file(std::string_view raw_sql, std::size_t start, std::size_t end) {
    if (end > start) ends_.try_emplace(text::lower(raw_sql.substr(start, end - start)), end);
  }

  std::unordered_map<std::string, std::size_t> ends_;
};

// The end of the header that names `function_name`: the name must end where the script's name
// ends, so that a function f never takes the body of a function foo.
std::optional<std::size_t> header_end(std::string_view raw_sql, const std::string& function_name,
                                      const FunctionHeaders& headers) {
  if (FunctionHeaders::files(function_name)) return headers.name_end(function_name);
  const Regex header(
      R"(CREATE\s+(?:OR\s+REPLACE\s+)?FUNCTION\s+)" + regex_escape(function_name) + R"((?![\w$]))",
      RE_IGNORECASE);
  auto found = header.search(raw_sql);
  if (!found) return std::nullopt;
  return static_cast<std::size_t>(found->end(0));
}

// The function's body: the first quoted one after the header, so that a function quoted with
// AS '...' never takes the $$ body of the next one.
std::string function_body(std::string_view raw_sql, const std::string& function_name,
                          const FunctionHeaders& headers) {
  static const Regex first_body(R"(\$(\w*)\$(.*?)\$\1\$|\bAS\s+'((?:[^']|'')*)')",
                                RE_IGNORECASE | RE_DOTALL);
  std::optional<std::size_t> body_from = header_end(raw_sql, function_name, headers);
  if (!body_from) return "";
  auto body = first_body.search(raw_sql, *body_from);
  // A statement end before the quote: this function's body is not quoted.
  if (!body ||
      raw_sql.substr(*body_from, static_cast<std::size_t>(body->start(0)) - *body_from).find(';') !=
          std::string_view::npos) {
    return "";
  }
  return text::strip(body->group(2).empty() ? body->group(3) : body->group(2));
}

std::string return_expression(const std::string& body) {
  static const Regex first_return(R"(\bRETURN\s+(?!NEXT\b|QUERY\b)(.+?)\s*;)",
                                  RE_IGNORECASE | RE_DOTALL);
  auto match = first_return.search(body);
  return match ? text::strip(match->group(1)) : "";
}

void link(RunState& run, const std::string& source_id, const LineageNode& return_node,
          const std::string& expression) {
  if (!run.seen_edges.insert({source_id, return_node.id, expression}).second) return;
  append_edge(run, {.source_id = source_id,
                    .target_id = return_node.id,
                    .type = EdgeType::TRANSFORM,
                    .transform_expr = expression});
}

void link_function(RunState& run, const std::string& function_name, LineageNode& return_node,
                   std::string_view raw_sql, const FunctionHeaders& headers) {
  std::string body = function_body(raw_sql, function_name, headers);
  if (body.empty()) return;
  std::string expression = return_expression(body);
  if (expression.empty()) return;
  sqlkit::ParseResult parsed = sqlkit::parse_one(expression, "postgres");
  const Expr* tree = parsed.statements[0];
  std::vector<const Expr*> columns = tree->find_all(exp::Column).to_vector();
  if (columns.empty()) return;
  return_node.metadata["transform_expr"] = expression;
  for (const Expr* column : columns) {
    std::string name(column->name());
    const LineageNode* source = nullptr;
    // The function's own name first: another routine's variable of that name is not this one.
    for (const std::string& registration_key :
         {col_fqn(function_name, text::lower(name)), col_fqn(function_name, name), "@" + name,
          text::lower(name)}) {
      if (LineageNode* const* found = run.proc_variables.find(registration_key)) {
        source = *found;
        break;
      }
    }
    if (source != nullptr) link(run, source->id, return_node, expression);
  }
  for (const Expr* literal : tree->find_all(exp::Literal)) {
    std::string literal_text = expr_sql_text(*literal);
    if (text::strip(literal_text).empty()) continue;
    std::string fqn = col_fqn("__constants__", literal_text);
    LineageNode* node = find_node(run, fqn);
    if (node == nullptr) {
      node = &append_node(run, {.type = NodeType::LITERAL,
                                .name = literal_text,
                                .fqn = fqn,
                                .parent_id = std::string("__constants__")});
    }
    link(run, node->id, return_node, expression);
  }
}

}  // namespace

void resolve_return_exprs(RunState& run, const NormalizedAST& ast) {
  if (!ast.extra.pkg_variables) return;
  // A function whose body was read as a block returns through its RETURN statements.
  std::set<std::string, std::less<>> block_bodies;
  for (const auto& [record, body] : run.ret_exprs) {
    if (body->is(exp::Block)) block_bodies.insert(text::lower(field_text(record->name)));
  }
  OrderedMap<LineageNode*> return_nodes;
  for (const protocol::PackageVariable& entry : *ast.extra.pkg_variables) {
    if (field_text(entry.direction) != "RETURN") continue;
    std::string function_name = field_text(entry.subprogram);
    if (function_name.empty() || block_bodies.contains(text::lower(function_name))) continue;
    LineageNode* node = find_node(run, col_fqn(function_name, field_text(entry.name)));
    if (node != nullptr) return_nodes.insert_or_assign(function_name, node);
  }
  if (return_nodes.empty() || ast.raw_sql.empty()) return;
  const FunctionHeaders headers(ast.raw_sql);
  for (const auto& [function_name, return_node] : return_nodes) {
    try {
      link_function(run, function_name, *return_node, ast.raw_sql, headers);
    } catch (const std::exception&) {
      // An expression that does not parse leaves this function unlinked; the others go on.
    }
  }
}

}  // namespace ostrel::lineage::resolver

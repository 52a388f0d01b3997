// CALL statements: edges from arguments to the called routine's parameters, back edges from its
// OUT and INOUT parameters, and edges from the defaults of the parameters a call leaves out.
#include <set>

#include "ostrel/lineage/parser/dialects/postgresql/style/pg_parse.hpp"
#include "ostrel/lineage/parser/dialects/postgresql/style/pg_text.hpp"
#include "ostrel/lineage/parser/dialects/postgresql/style/procedures.hpp"
#include "ostrel/util/regex.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/api/sqlkit.hpp"

namespace ostrel::lineage::parser::styles::pgpl {

namespace exp = sqlkit::exp;

namespace {

using Edges = std::vector<protocol::VariableEdge>;

// The argument list may hold one level of parentheses (CALL p(f(x), v)); deeper nesting is
// read up to the first closing parenthesis that leaves the list.
const Regex& pg_call_re() {
  // The closing semicolon is part of the pattern, which is why build_call_edges adds one to the
  // text. The routine name may have one qualifier at most, as in s.p.
  static const Regex re(R"(\bCALL\s+(\w+(?:\.\w+)?)\s*\(((?:[^()]|\([^()]*\))*)\)\s*;)",
                        RE_IGNORECASE);
  return re;
}

const Regex& named_argument_re() {
  // RE_DOTALL lets the value span lines. "p_x => a + 1" gives the name p_x and the value "a + 1".
  static const Regex re(R"(^(\w+)\s*=>\s*(.+)$)", RE_IGNORECASE | RE_DOTALL);
  return re;
}

protocol::VariableEdge literal_edge(std::string value, const std::string& target) {
  return {.literal_value = Json(std::move(value)), .tgt_fqn = target};
}

protocol::VariableEdge source_edge(std::string source, const std::string& target,
                                   std::string transform) {
  return {.src_fqn = std::move(source), .tgt_fqn = target, .transform_expr = std::move(transform)};
}

// For a named argument the name is stored in lower case, so it matches only parameters whose
// stored names are in lower case too.
struct Argument {
  std::string name;  // empty for a positional argument
  std::string value;
};

// The edges of one value into `target`; the passed variable when the value is one column.
std::optional<std::string> classify_value(std::string_view value, std::string_view proc_fqn,
                                          const std::string& target, Edges& out) {
  try {
    const sqlkit::ParseResult parsed = pg_parse_one(value);
    const sqlkit::Expr* root = root_of(parsed);
    // Sends an empty parse the same way as a parse error, so the raw text still becomes a literal
    // edge and the argument is not lost.
    if (root == nullptr) throw std::runtime_error("empty");
    if (root->is(exp::Literal)) {
      out.push_back(literal_edge(literal_text(root), target));
      return std::nullopt;
    }
    if (root->is(exp::Column)) {
      std::string variable = address_of(proc_fqn, text::lower(root->name()));
      out.push_back(source_edge(variable, target, ""));
      // Only this case returns a variable. The caller needs it for the back edge, since a literal
      // or an expression cannot receive an OUT value.
      return variable;
    }
    const std::string rendered = pg_sql(root);
    std::vector<std::string> names;
    std::set<std::string> seen;
    for (const sqlkit::Expr* column : root->find_all(exp::Column)) {
      std::string name = text::lower(column->name());
      // The set drops repeats while the vector keeps first-seen order, so f(a, b, a) gives one
      // edge from a and then one from b.
      if (seen.insert(name).second) names.push_back(std::move(name));
    }
    if (names.empty()) {
      // A value without columns, such as now(), counts as a constant and is kept as its rendered
      // text.
      if (!rendered.empty()) out.push_back(literal_edge(rendered, target));
      return std::nullopt;
    }
    for (const std::string& name : names) {
      out.push_back(source_edge(address_of(proc_fqn, name), target, rendered));
    }
  } catch (const std::exception&) {
    out.push_back(literal_edge(std::string(value), target));
  }
  return std::nullopt;
}

// Simpler than classify_value: a default that is neither a single literal nor a single column is
// not searched for columns but kept whole as literal text, and so is one that fails to parse.
void default_edge(std::string_view default_text, std::string_view proc_fqn,
                  const std::string& target, Edges& out) {
  try {
    const sqlkit::ParseResult parsed = pg_parse_one(default_text);
    const sqlkit::Expr* root = root_of(parsed);
    if (root != nullptr && root->is(exp::Literal)) {
      out.push_back(literal_edge(literal_text(root), target));
      return;
    }
    if (root != nullptr && root->is(exp::Column)) {
      out.push_back(source_edge(address_of(proc_fqn, text::lower(root->name())), target, ""));
      return;
    }
  } catch (const std::exception&) {
  }
  out.push_back(literal_edge(std::string(default_text), target));
}

// Handles one matched CALL in three steps: split the arguments, pair them with parameters to make
// edges, then add the defaults of parameters left without an argument. The lowered name is the
// lookup key, so the map's keys must be in lower case.
void call_edges(const Match& call, std::string_view proc_fqn, const CalleeParamsMap* map,
                Edges& out) {
  const std::string callee = text::lower(call.group(1));
  const std::string argument_text = strip(call.group(2));
  static const std::vector<PgParam> kNone;
  // Points to an empty list when there is no map or the callee is not in it. Positional arguments
  // then aim at the routine itself, and no defaults or back edges arise.
  const std::vector<PgParam>* params = &kNone;
  if (map != nullptr) {
    const auto found = map->find(callee);
    if (found != map->end()) params = &found->second;
  }
  // CALL passes an argument for every parameter, OUT ones included (a variable to fill).
  std::vector<const PgParam*> in_side;
  std::map<std::string, std::string> directions;
  for (const PgParam& param : *params) {
    in_side.push_back(&param);
    directions[param.name] = param.direction;
  }
  std::vector<Argument> arguments;
  for (const std::string& raw : split_params(argument_text)) {
    const std::string piece = strip(raw);
    // An empty argument list, as in "CALL p()", must not count as one positional argument.
    if (piece.empty()) continue;
    if (auto named = named_argument_re().match(piece)) {
      arguments.push_back({text::lower(named->group(1)), strip(named->group(2))});
    } else {
      arguments.push_back({"", piece});
    }
  }
  std::set<std::string> provided;
  for (const Argument& argument : arguments) {
    if (!argument.name.empty()) provided.insert(argument.name);
  }
  // The parameters open to positional arguments, in declared order. For p(a, b, c) and "CALL p(x,
  // c => y)" these are a and b, so x goes to a.
  std::vector<const PgParam*> free;
  for (const PgParam* param : in_side) {
    if (!provided.count(param->name)) free.push_back(param);
  }
  std::size_t counter = 0;
  for (const Argument& argument : arguments) {
    if (argument.value.empty()) continue;
    std::string resolved;
    std::string target;
    if (!argument.name.empty()) {
      resolved = argument.name;
      target = callee + "." + argument.name;
    } else if (counter < free.size()) {
      resolved = free[counter]->name;
      target = callee + "." + resolved;
      ++counter;
    } else {
      // More positional arguments than open parameters: the value still gets an edge, to the
      // routine as a whole. resolved stays empty, which rules out a back edge.
      target = callee;
    }
    const auto direction = directions.find(resolved);
    const bool out_only = direction != directions.end() && direction->second == "OUT";
    // An OUT parameter takes nothing from the variable passed for it.
    Edges inbound;
    // For an OUT parameter the edges go to a scratch list that is thrown away. The call is still
    // needed, because its result names the variable to be filled.
    const std::optional<std::string> passed =
        classify_value(argument.value, proc_fqn, target, out_only ? inbound : out);
    if (passed && !resolved.empty()) {
      if (direction != directions.end() &&
          (direction->second == "INOUT" || direction->second == "OUT")) {
        // The same two ends, reversed. With an INOUT parameter t, "CALL p(v)" in s.f gives s.f.v
        // to p.t and then p.t to s.f.v, the second marked OUT.
        protocol::VariableEdge back = source_edge(target, *passed, "");
        back.direction = "OUT";
        out.push_back(std::move(back));
      }
    }
  }
  // counter tells how many open parameters were taken by position. They must count as provided
  // before the loop below, or a parameter that got an argument would get its default as well.
  for (std::size_t f = 0; f < counter; ++f) provided.insert(free[f]->name);
  for (const PgParam* param : in_side) {
    if (provided.count(param->name) || param->default_value.empty() || param->direction == "OUT")
      continue;
    default_edge(param->default_value, proc_fqn, callee + "." + param->name, out);
  }
}

}  // namespace

std::vector<protocol::VariableEdge> build_call_edges(std::string_view stmt_text,
                                                     std::string_view proc_fqn,
                                                     const CalleeParamsMap* callee_params_map) {
  Edges edges;
  std::string scanned(stmt_text);
  // Lets a CALL that arrives without its semicolon match. If there is one already, the extra one
  // does no harm, as the match ends at the first.
  scanned += ";";
  for (const Match& call : pg_call_re().finditer(scanned)) {
    call_edges(call, proc_fqn, callee_params_map, edges);
  }
  return edges;
}

}  // namespace ostrel::lineage::parser::styles::pgpl

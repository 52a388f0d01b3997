// Conformance driver: reads JSONL {"sql": ..., "mode"?: "errors"} on stdin and writes one JSONL
// result per line, in the form the conformance corpus holds for the reference.
//   sqlkit-dump DIALECT     ("generic" for the default dialect)
// Normal mode: {"ok", "error"?, "trees": [dump|null], "out": [sql|null]} from a parse at the
// default error level. Errors mode: {"errors", "descriptions", "logged"}: the error count of a
// parse at RAISE (999 for a failure that is no parse error), then the lines a parse at WARN logs.
#include <iostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sqlkit/api/sqlkit.hpp"

namespace {

using Json = nlohmann::ordered_json;

constexpr int kNotAParseError = 999;

std::string first_line(const std::string& text) { return text.substr(0, text.find('\n')); }

Json dump_case(const std::string& sql, const sqlkit::Dialect& dialect) {
  Json out = Json::object();
  try {
    sqlkit::ParseResult parsed = sqlkit::parse(sql, dialect);
    Json trees = Json::array();
    Json sqls = Json::array();
    for (const sqlkit::Expr* statement : parsed.statements) {
      if (statement == nullptr) {
        trees.push_back(nullptr);
        sqls.push_back(nullptr);
        continue;
      }
      trees.push_back(statement->dump());
      sqls.push_back(sqlkit::generate(statement, dialect));
    }
    out["ok"] = true;
    out["trees"] = std::move(trees);
    out["out"] = std::move(sqls);
  } catch (const std::exception& e) {
    out = Json::object();
    out["ok"] = false;
    out["error"] = first_line(e.what());
  }
  return out;
}

Json errors_case(const std::string& sql, const sqlkit::Dialect& dialect) {
  Json out = Json::object();
  Json descriptions = Json::array();
  int count = 0;
  try {
    sqlkit::parse(sql, dialect, sqlkit::ErrorLevel::RAISE);
  } catch (const sqlkit::ParseError& e) {
    count = static_cast<int>(e.errors.size());
    for (const auto& record : e.errors) descriptions.push_back(record.description);
  } catch (const sqlkit::TokenError& e) {
    count = kNotAParseError;
    descriptions.push_back(std::string("TokenError: ") + e.what());
  } catch (const std::exception&) {
    count = kNotAParseError;
  }
  std::vector<std::string> logged;
  try {
    sqlkit::parse(sql, dialect, sqlkit::ErrorLevel::WARN, &logged);
  } catch (const std::exception&) {
    // A tokenizer failure logs nothing beyond what was collected.
  }
  out["errors"] = count;
  out["descriptions"] = std::move(descriptions);
  out["logged"] = logged;
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: sqlkit-dump DIALECT < cases.jsonl\n";
    return 2;
  }
  std::string name = argv[1];
  const sqlkit::Dialect& dialect = sqlkit::Dialect::get_or_raise(name == "generic" ? "" : name);
  std::ios::sync_with_stdio(false);
  std::string line;
  while (std::getline(std::cin, line)) {
    if (line.empty()) continue;
    Json input = Json::parse(line);
    std::string sql = input.value("sql", "");
    bool errors_mode = input.value("mode", "") == "errors";
    Json out = errors_mode ? errors_case(sql, dialect) : dump_case(sql, dialect);
    std::cout << out.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
  }
  return 0;
}

// The conformance corpus's default-dialect statements: the reference's trees (read from their
// dumps) must generate the reference's SQL, and so must the trees our parser builds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "sqlkit/generator/generator.hpp"
#include "sqlkit/parser/parser.hpp"
#include "sqlkit/tokens/tokenizer.hpp"

namespace sqlkit {
namespace {

std::string shared_dir() {
  const char* dir = std::getenv("OSTREL_SHARED_DIR");
  return dir ? dir : "/work/shared";
}

// Reads the corpus's tree dumps: `Class(key=value, ...)` where a value is a node, a list in
// brackets, a JSON string or `true`.
class DumpReader {
 public:
  DumpReader(Arena& arena, std::string_view text) : arena_(arena), text_(text) {}

  // Parses one node and insists that it used up the whole text. Leftover characters, even a
  // trailing space, give nullptr, which the first test turns into a mismatch for the record.
  Expr* read() {
    Expr* node = node_value();
    return pos_ == text_.size() ? node : nullptr;
  }

 private:
  // One parsed value; kind says which of the other fields holds it. A list starts as List and
  // becomes TextList once it meets a string, so an empty list stays List with no nodes.
  struct Item {
    Expr* node = nullptr;
    std::vector<Expr*> nodes;
    std::vector<std::string> texts;
    std::string text;
    enum { Node, List, TextList, Text, True } kind = Node;
  };

  // Skips spaces before comparing and keeps that progress even when it returns false. The other
  // readers lean on this, since word and json_string do not skip blanks themselves.
  bool eat(char c) {
    while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  std::string word() {
    size_t start = pos_;
    while (pos_ < text_.size() &&
           (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_')) {
      ++pos_;
    }
    return std::string(text_.substr(start, pos_ - start));
  }
  // Finds the closing quote first, then lets the JSON library decode the slice with both quotes
  // included. A backslash moves two characters, so in "a\"b" the inner quote does not end the
  // string.
  std::string json_string() {
    size_t start = pos_;
    ++pos_;
    while (pos_ < text_.size() && text_[pos_] != '"') pos_ += text_[pos_] == '\\' ? 2 : 1;
    ++pos_;
    return nlohmann::json::parse(text_.substr(start, pos_ - start)).get<std::string>();
  }
  Item value() {
    Item item;
    // eat has passed the blanks by the time it compares, so this call cannot match; it only moves
    // to the start of the value.
    eat(' ');
    if (pos_ < text_.size() && text_[pos_] == '"') {
      item.kind = Item::Text;
      item.text = json_string();
    } else if (eat('[')) {
      item.kind = Item::List;
      while (!eat(']')) {
        Item inner = value();
        if (inner.kind == Item::Text) {
          item.kind = Item::TextList;
          item.texts.push_back(inner.text);
        } else {
          item.nodes.push_back(inner.node);
        }
        eat(',');
      }
    } else if (text_.substr(pos_, 4) == "true") {
      pos_ += 4;
      item.kind = Item::True;
    } else {
      item.node = node_value();
    }
    return item;
  }
  // Calls itself through value for nested nodes. The pairs are collected as Items first and turned
  // into arena values afterwards, so their strings stay alive in items until make has run.
  Expr* node_value() {
    std::string name = word();
    const NodeClass* cls = find_node_class(name);
    // An unknown class or a missing parenthesis throws; run_corpus catches it, so one bad dump
    // costs one statement and not the whole run.
    if (cls == nullptr || !eat('(')) throw std::runtime_error("unknown class " + name);
    std::vector<std::pair<std::string, Item>> items;
    while (!eat(')')) {
      std::string k = word();
      eat('=');
      items.emplace_back(k, value());
      eat(',');
    }
    std::vector<KeyedValue> args;
    for (auto& [k, item] : items) {
      switch (item.kind) {
        case Item::Node:
          args.push_back({ArgKey(k), item.node});
          break;
        case Item::List:
          args.push_back({ArgKey(k), Value::list_in(arena_, item.nodes)});
          break;
        case Item::TextList:
          args.push_back(
              {ArgKey(k), Value::texts_in(arena_, std::vector<std::string_view>(
                                                      item.texts.begin(), item.texts.end()))});
          break;
        case Item::Text:
          args.push_back({ArgKey(k), Value::text_in(arena_, item.text)});
          break;
        case Item::True:
          args.push_back({ArgKey(k), true});
          break;
      }
    }
    return arena_.make(cls, std::span<const KeyedValue>(args));
  }

  Arena& arena_;
  std::string_view text_;
  size_t pos_ = 0;
};

struct Agreement {
  int total = 0;
  int agreed = 0;
  // Guards the division, so a corpus with no counted record has rate 0 and fails both thresholds;
  // 3 agreed of 4 gives 75.
  double rate() const { return total ? 100.0 * agreed / total : 0.0; }
};

// Runs `generate` (statement text, its reference trees -> our SQL per statement, or nullopt)
// over the corpus and writes the differing cases where OSTREL_GENERATOR_MISMATCHES says.
template <class F>
std::optional<Agreement> run_corpus(const std::string& report_suffix, F&& generate) {
  std::string path = shared_dir() + "/corpus/sqlglot-30.9.0/generic.jsonl";
  std::ifstream in(path);
  // A file that cannot be opened gives nullopt, which the tests turn into a skip. An empty file
  // instead gives a result with total 0.
  if (!in) return std::nullopt;
  const char* report_path = std::getenv("OSTREL_GENERATOR_MISMATCHES");
  std::ofstream report;
  if (report_path) report.open(std::string(report_path) + report_suffix);

  Agreement result;
  std::string line;
  while (std::getline(in, line)) {
    auto record = nlohmann::json::parse(line);
    // Records not marked ok, or without an out list, do not enter the total and so cannot affect
    // the rate.
    if (!record.value("ok", false) || !record.contains("out")) continue;
    ++result.total;
    // A null output becomes an empty string. Both tests push the same for a null dump or a null
    // statement, so positions stay aligned in the comparison.
    std::vector<std::string> expected;
    for (const auto& out : record["out"])
      expected.push_back(out.is_null() ? "" : out.get<std::string>());
    std::optional<std::vector<std::string>> got;
    try {
      got = generate(record["sql"].get<std::string>(), record["trees"]);
    } catch (const std::exception& error) {
      if (report) report << nlohmann::json{{"sql", record["sql"]}, {"error", error.what()}} << "\n";
      // A throwing statement was already added to the total, so moving on here leaves it counted
      // as a disagreement.
      continue;
    }
    if (got && *got == expected) {
      ++result.agreed;
    } else if (report) {
      report << nlohmann::json{{"sql", record["sql"]},
                               {"expected", expected},
                               {"got", got ? nlohmann::json(*got) : nlohmann::json()}}
             << "\n";
    }
  }
  return result;
}

TEST(GeneratorCorpus, ReferenceTreesGenerateTheReferenceSql) {
  auto result = run_corpus(".trees", [](const std::string&, const nlohmann::json& trees) {
    // Built in place so it holds an empty vector from the start; a default-constructed optional
    // would hold nothing to push into.
    std::optional<std::vector<std::string>> out(std::in_place);
    for (const auto& dump : trees) {
      if (dump.is_null()) {
        out->push_back("");
        continue;
      }
      Arena arena;
      Expr* tree = DumpReader(arena, dump.get<std::string>()).read();
      if (tree == nullptr) return std::optional<std::vector<std::string>>();
      out->push_back(generate_sql(tree, default_dialect_settings()));
    }
    return out;
  });
  if (!result) GTEST_SKIP() << "corpus not found under " << shared_dir();
  std::cout << "generated SQL from reference trees agrees on " << result->agreed << "/"
            << result->total << " statements (" << result->rate() << "%)\n";
  // The dumps drop comments and false arguments (UNION ALL, ASC), which caps this rate.
  EXPECT_GE(result->rate(), 89.0);
}

TEST(GeneratorCorpus, ParsedStatementsRoundTrip) {
  auto result = run_corpus(".parsed", [](const std::string& sql, const nlohmann::json&) {
    const DialectSettings& settings = default_dialect_settings();
    std::vector<Token> tokens = Tokenizer::for_dialect("").tokenize(sql);
    Parser parser(settings, ErrorLevel::IMMEDIATE);
    ParseResult parsed = parser.parse(tokens, sql);
    std::vector<std::string> out;
    for (Expr* statement : parsed.statements) {
      out.push_back(statement ? generate_sql(statement, settings) : "");
    }
    return std::optional<std::vector<std::string>>(std::move(out));
  });
  if (!result) GTEST_SKIP() << "corpus not found under " << shared_dir();
  std::cout << "generated SQL from parsed statements agrees on " << result->agreed << "/"
            << result->total << " statements (" << result->rate() << "%)\n";
  // The rate reaches 100 only if every counted statement agrees, so a single difference fails the
  // test.
  EXPECT_GE(result->rate(), 100.0);
}

}  // namespace
}  // namespace sqlkit

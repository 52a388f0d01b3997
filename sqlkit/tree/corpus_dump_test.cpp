// Rebuilds every tree of the conformance corpus from its dump and checks that dump(), copy(),
// equality and hashing reproduce it: this covers the class table (names, arg_types order) and the
// dump format on the reference's own output.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "sqlkit/tree/expr.hpp"

namespace sqlkit {
namespace {

// Reads the dump format back: Class(key=value, ...), values being nodes, [lists], "texts", true.
class DumpReader {
 public:
  // Only a view of the text is kept, so the string behind it must outlive the reader.
  DumpReader(Arena& arena, std::string_view text) : arena_(arena), text_(text) {}

  Expr* read() {
    Expr* node = read_node();
    if (pos_ != text_.size()) fail("trailing text");
    return node;
  }

 private:
  // A value as read, before it becomes a Value; `kind` says which one of the other fields counts.
  struct Parsed {
    ArgKind kind = ArgKind::Null;
    Expr* node = nullptr;
    std::string text;
    std::vector<Expr*> nodes;
    std::vector<std::string> texts;
    std::vector<std::vector<Expr*>> lists;
  };

  [[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error(what + " at " + std::to_string(pos_));
  }
  // Gives '\0' at the end of the text, which ends a word and matches none of the punctuation.
  char peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }
  void expect(std::string_view s) {
    if (text_.substr(pos_, s.size()) != s) fail("expected '" + std::string(s) + "'");
    pos_ += s.size();
  }
  std::string read_word() {
    size_t begin = pos_;
    while (std::isalnum(static_cast<unsigned char>(peek())) || peek() == '_') ++pos_;
    return std::string(text_.substr(begin, pos_ - begin));
  }
  // Starts on the opening quote. A backslash is skipped together with the character after it, so
  // an escaped quote does not end the string. The slice keeps both outer quotes because the JSON
  // parser that decodes the escapes needs them.
  std::string read_string() {
    size_t begin = pos_++;
    while (peek() != '"') pos_ += peek() == '\\' ? 2 : 1;
    ++pos_;
    return nlohmann::json::parse(text_.substr(begin, pos_ - begin)).get<std::string>();
  }

  // The kind starts as List and changes with what is found: an inner list makes it Lists, a text
  // makes it TextList. An empty list stays a List.
  Parsed read_list() {
    Parsed v;
    v.kind = ArgKind::List;
    expect("[");
    while (peek() != ']') {
      if (!v.nodes.empty() || !v.texts.empty() || !v.lists.empty()) expect(", ");
      if (peek() == '[') {
        v.kind = ArgKind::Lists;
        v.lists.push_back(read_list().nodes);
      } else if (peek() == '"') {
        std::string t = read_string();
        // A null item is dumped as "None" in quotes, so that text becomes a null node and leaves
        // the kind alone.
        if (t == "None") {
          v.nodes.push_back(nullptr);
        } else {
          v.kind = ArgKind::TextList;
          v.texts.push_back(t);
        }
      } else {
        v.nodes.push_back(read_node());
      }
    }
    expect("]");
    return v;
  }

  Parsed read_value() {
    Parsed v;
    if (peek() == '"') {
      v.kind = ArgKind::Text;
      v.text = read_string();
    } else if (peek() == '[') {
      v = read_list();
    } else if (text_.substr(pos_, 5) == "true," || text_.substr(pos_, 5) == "true)") {
      // The test includes the character after the word, so a class name that begins with "true" is
      // not mistaken for it. Just the four letters are consumed; read_node still needs the comma
      // or parenthesis. False has no branch because dumps leave it out.
      v.kind = ArgKind::Bool;
      pos_ += 4;
    } else {
      v.kind = ArgKind::Node;
      v.node = read_node();
    }
    return v;
  }

  // Reads all arguments first and builds the node afterwards, children before parents. It recurses
  // through read_value, so call stack use grows with the depth of the tree.
  Expr* read_node() {
    std::string name = read_word();
    const NodeClass* cls = find_node_class(name);
    if (cls == nullptr) fail("unknown class " + name);
    expect("(");
    std::vector<std::pair<std::string, Parsed>> args;
    while (peek() != ')') {
      if (!args.empty()) expect(", ");
      std::string key = read_word();
      // A key in the corpus that the class table lacks is reported here by name.
      if (!cls->has_arg_type(ArgKey(key))) fail(key + " is no argument of " + name);
      expect("=");
      args.emplace_back(key, read_value());
    }
    expect(")");
    std::vector<KeyedValue> init;
    for (auto& [key, v] : args) {
      switch (v.kind) {
        case ArgKind::Node:
          init.push_back({ArgKey(key), v.node});
          break;
        case ArgKind::List:
          init.push_back({ArgKey(key), Value::list_in(arena_, v.nodes)});
          break;
        case ArgKind::Text:
          init.push_back({ArgKey(key), Value::text_in(arena_, v.text)});
          break;
        case ArgKind::Bool:
          init.push_back({ArgKey(key), true});
          break;
        // Records are dumped as a list of dict texts, so they would come back as a TextList, which
        // dumps the same.
        case ArgKind::TextList:
          init.push_back(
              {ArgKey(key), Value::texts_in(arena_, std::vector<std::string_view>(v.texts.begin(),
                                                                                  v.texts.end()))});
          break;
        case ArgKind::Lists:
          init.push_back({ArgKey(key), Value::lists_in(arena_, v.lists)});
          break;
        default:
          fail("unexpected value");
      }
    }
    return arena_.make(cls, init);
  }

  Arena& arena_;
  std::string_view text_;
  size_t pos_ = 0;
};

TEST(CorpusDumps, RebuiltTreesDumpAsTheReference) {
  const char* shared = std::getenv("OSTREL_SHARED_DIR");
  if (shared == nullptr) GTEST_SKIP() << "OSTREL_SHARED_DIR is not set";
  std::filesystem::path dir = std::filesystem::path(shared) / "corpus" / "sqlglot-30.9.0";
  if (!std::filesystem::is_directory(dir)) GTEST_SKIP() << "no corpus at " << dir;
  size_t trees = 0;
  size_t failures = 0;
  for (const auto& file : std::filesystem::directory_iterator(dir)) {
    if (file.path().extension() != ".jsonl") continue;
    std::ifstream in(file.path());
    std::string line;
    while (std::getline(in, line)) {
      auto record = nlohmann::json::parse(line);
      // Indexing a missing "trees" key yields null, so records without trees are passed over here
      // too.
      if (!record["trees"].is_array()) continue;
      for (const auto& tree : record["trees"]) {
        if (!tree.is_string()) continue;
        ++trees;
        std::string dump = tree.get<std::string>();
        // One arena per tree, so memory does not pile up over the whole corpus.
        Arena arena;
        std::string problem;
        try {
          Expr* node = DumpReader(arena, dump).read();
          Expr* copy = node->copy();
          // Arguments are stored in the order read, but dump() writes them in arg_types order, so
          // a class whose declared order differs from the corpus shows up as a mismatch.
          if (node->dump() != dump) problem = "dumps as " + node->dump();
          // Replaces a dump mismatch found just before, so a tree failing both checks is reported
          // as "copy differs".
          if (!copy->equals(*node) || copy->hash() != node->hash()) problem = "copy differs";
        } catch (const std::exception& e) {
          problem = e.what();
        }
        // `failures` goes up for each bad tree, but only the first five are printed; the final
        // check still sees the full count.
        if (!problem.empty() && ++failures <= 5) {
          ADD_FAILURE() << file.path().filename() << ": " << dump << "\n" << problem;
        }
      }
    }
  }
  // With few or no trees read, zero failures would prove nothing, so a minimum count is required.
  EXPECT_GT(trees, 7000u);
  EXPECT_EQ(failures, 0u);
}

}  // namespace
}  // namespace sqlkit

// Expr::dump: the corpus format. Arguments follow the class's arg_types; None, False and empty
// lists are left out; texts are JSON strings with non-ASCII characters kept as they are.

#include <algorithm>
#include <string>

#include "sqlkit/tree/expr.hpp"
#include "sqlkit/tree/json_string.hpp"

namespace sqlkit {

namespace {

// Python's repr of a str, as str() of a dict shows its keys and values.
void put_python_repr(std::string& out, std::string_view text) {
  bool has_single = text.find('\'') != std::string_view::npos;
  bool has_double = text.find('"') != std::string_view::npos;
  char quote = has_single && !has_double ? '"' : '\'';
  out.push_back(quote);
  for (char ch : text) {
    if (ch == quote || ch == '\\') {
      out.push_back('\\');
      out.push_back(ch);
    } else if (ch == '\n') {
      out += "\\n";
    } else if (ch == '\r') {
      out += "\\r";
    } else if (ch == '\t') {
      out += "\\t";
    } else {
      out.push_back(ch);
    }
  }
  out.push_back(quote);
}

void put_node(std::string& out, const Expr& e);

void put_record(std::string& out, const Record& record) {
  std::string dict = "{";
  for (size_t i = 0; i < record.size(); ++i) {
    if (i) dict += ", ";
    put_python_repr(dict, record[i].first);
    dict += ": ";
    put_python_repr(dict, record[i].second);
  }
  dict += "}";
  append_json_string(out, dict);
}

void put_nodes(std::string& out, std::span<Expr* const> nodes) {
  out.push_back('[');
  bool first = true;
  for (Expr* item : nodes) {
    if (!first) out += ", ";
    first = false;
    if (item) {
      put_node(out, *item);
    } else {
      out += "\"None\"";  // str(None), as a None in a Python list dumps
    }
  }
  out.push_back(']');
}

void put_value(std::string& out, const Arg& a) {
  switch (a.kind()) {
    case ArgKind::Null:
      out += "\"None\"";
      break;
    case ArgKind::Node:
      put_node(out, *a.node());
      break;
    case ArgKind::Bool:
      out += "true";
      break;
    case ArgKind::Text:
      append_json_string(out, a.text());
      break;
    case ArgKind::List:
      put_nodes(out, a.list());
      break;
    case ArgKind::TextList: {
      out.push_back('[');
      bool first = true;
      for (std::string_view t : a.texts()) {
        if (!first) out += ", ";
        first = false;
        append_json_string(out, t);
      }
      out.push_back(']');
      break;
    }
    case ArgKind::Lists: {
      out.push_back('[');
      bool first = true;
      for (std::span<Expr* const> inner : a.lists()) {
        if (!first) out += ", ";
        first = false;
        put_nodes(out, inner);
      }
      out.push_back(']');
      break;
    }
    case ArgKind::Records: {
      out.push_back('[');
      bool first = true;
      for (const Record& r : a.records()) {
        if (!first) out += ", ";
        first = false;
        put_record(out, r);
      }
      out.push_back(']');
      break;
    }
  }
}

void put_node(std::string& out, const Expr& e) {
  out += e.cls()->name();
  out.push_back('(');
  bool first = true;
  size_t unseen = e.args().size();  // stored arguments not reached yet: none left, nothing to show
  for (const ArgType& type : e.cls()->arg_types()) {
    if (unseen == 0) break;
    std::span<const Arg> args = e.args();
    auto slot = std::find_if(args.begin(), args.end(),
                             [&](const Arg& stored) { return stored.key() == type.key; });
    if (slot == args.end()) continue;
    --unseen;
    const Arg& a = *slot;
    bool empty_list = a.is_sequence() && !a.truthy();
    if (a.is_null() || (a.is_bool() && !a.boolean()) || empty_list) continue;
    if (!first) out += ", ";
    first = false;
    out += type.key.name();
    out.push_back('=');
    put_value(out, a);
  }
  out.push_back(')');
}

}  // namespace

std::string Expr::dump() const {
  std::string out;
  put_node(out, *this);
  return out;
}

}  // namespace sqlkit

#include "ostrel/server/api/routers/analyze/response_text.hpp"

#include <string_view>
#include <vector>

namespace ostrel::server::api::routers::analyze {
namespace {

std::string dump(const Json& value, int indent) {
  return value.dump(indent, ' ', false, Json::error_handler_t::replace);
}

// `text` indented by `depth` more blanks on every line after its first; dumped strings hold no
// raw line breaks, so every break is one of the layout's.
void append_indented(std::string& out, std::string_view text, std::size_t depth) {
  const std::string pad(depth, ' ');
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t line_end = text.find('\n', at);
    if (line_end == std::string_view::npos) {
      out.append(text.substr(at));
      return;
    }
    out.append(text.substr(at, line_end + 1 - at));
    out += pad;
    at = line_end + 1;
  }
}

class Writer {
 public:
  explicit Writer(int indent) : indent_(indent) {}

  std::string newline(std::size_t level) const {
    return indent_ < 0 ? std::string() : "\n" + std::string(level * indent_, ' ');
  }
  static std::string_view separator() { return ","; }
  std::string_view colon() const { return indent_ < 0 ? ":" : ": "; }

  void value(std::string& out, const Json& json, std::size_t level) const {
    if (indent_ < 0) {
      out += dump(json, -1);
    } else {
      append_indented(out, dump(json, indent_), level * indent_);
    }
  }

  template <class Record>
  void records(std::string& out, const std::vector<Record>& list, std::size_t level) const {
    if (list.empty()) {
      out += "[]";
      return;
    }
    out += '[';
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (i > 0) out += separator();
      out += newline(level + 1);
      value(out, list[i].to_json(), level + 1);
    }
    out += newline(level);
    out += ']';
  }

 private:
  int indent_;
};

}  // namespace

std::string response_json_text(const schemas::AnalyzeResponse& response, int indent) {
  // The scalar members in the record's own order; the lists are written from the records.
  const schemas::AnalyzeResponse shell{.analysis_id = response.analysis_id,
                                       .dialect = response.dialect,
                                       .sql = response.sql,
                                       .created_at = response.created_at};
  const Json head = shell.to_json();
  const Writer writer(indent);
  std::string out = "{";
  bool first = true;
  for (const auto& [key, value] : head.items()) {
    if (!first) out += writer.separator();
    first = false;
    out += writer.newline(1);
    out += dump(Json(key), -1);
    out += writer.colon();
    if (key == "nodes") {
      writer.records(out, response.nodes, 1);
    } else if (key == "edges") {
      writer.records(out, response.edges, 1);
    } else if (key == "relations") {
      writer.records(out, response.relations, 1);
    } else if (key == "warnings") {
      writer.records(out, response.warnings, 1);
    } else if (key == "metadata_tree") {
      writer.records(out, response.metadata_tree, 1);
    } else {
      writer.value(out, value, 1);
    }
  }
  out += writer.newline(0);
  out += '}';
  return out;
}

}  // namespace ostrel::server::api::routers::analyze

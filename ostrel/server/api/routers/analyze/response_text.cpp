#include "ostrel/server/api/routers/analyze/response_text.hpp"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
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

using Sink = std::function<void(std::string_view)>;

class Writer {
 public:
  Writer(int indent, const Sink* sink) : indent_(indent), sink_(sink) {}

  // Hands what was written so far to the sink, once it holds enough to be worth a write.
  void flush_if_full(std::string& out) const {
    constexpr std::size_t CHUNK = std::size_t(1) << 20;
    if (sink_ == nullptr || out.size() < CHUNK) return;
    (*sink_)(out);
    out.clear();
  }

  // A line break and the blanks of `level`, appended in place: it is written for every member.
  void newline(std::string& out, std::size_t level) const {
    if (indent_ < 0) return;
    out += '\n';
    out.append(level * indent_, ' ');
  }
  static std::string_view separator() { return ","; }
  std::string_view colon() const { return indent_ < 0 ? ":" : ": "; }

  void value(std::string& out, const Json& json, std::size_t level) const {
    // Most records carry empty metadata: no dump for that.
    if (json.is_object() && json.empty()) {
      out += "{}";
      return;
    }
    if (indent_ < 0) {
      out += dump(json, -1);
    } else {
      append_indented(out, dump(json, indent_), level * indent_);
    }
  }

  template <class Record>
  void record(std::string& out, const Record& item, std::size_t level) const {
    value(out, item.to_json(), level);
  }
  // Nodes and edges, the bulk of a large result, without a JSON value of their own.
  void record(std::string& out, const schemas::NodeOut& node, std::size_t level) const;
  void record(std::string& out, const schemas::EdgeOut& edge, std::size_t level) const;

  template <class Record>
  void records(std::string& out, const std::vector<Record>& list, std::size_t level) const {
    if (list.empty()) {
      out += "[]";
      return;
    }
    out += '[';
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (i > 0) out += separator();
      newline(out, level + 1);
      record(out, list[i], level + 1);
      flush_if_full(out);
    }
    newline(out, level);
    out += ']';
  }

 private:
  int indent_;
  const Sink* sink_;
};

// The members of one object in the order they are added, laid out as the JSON value would be.
class ObjectText {
 public:
  ObjectText(std::string& out, const Writer& writer, std::size_t level)
      : out_(out), writer_(writer), level_(level) {
    out_ += '{';
  }
  ~ObjectText() {
    writer_.newline(out_, level_);
    out_ += '}';
  }
  ObjectText(const ObjectText&) = delete;
  ObjectText& operator=(const ObjectText&) = delete;

  void text(std::string_view key, std::string_view value) {
    name(key);
    append_string(value);
  }
  void optional_text(std::string_view key, const std::optional<std::string>& value) {
    if (value) {
      text(key, std::string_view(*value));
    } else {
      null(key);
    }
  }
  void integer(std::string_view key, const std::optional<std::int64_t>& value) {
    name(key);
    out_ += value ? std::to_string(*value) : std::string("null");
  }
  void boolean(std::string_view key, const std::optional<bool>& value) {
    name(key);
    out_ += value ? (*value ? "true" : "false") : "null";
  }
  void number(std::string_view key, double value) {
    name(key);
    if (value == 1.0) {
      out_ += "1.0";  // the usual confidence, written as the JSON value would write it
    } else {
      out_ += dump(Json(value), -1);
    }
  }
  void json(std::string_view key, const Json& value) {
    name(key);
    writer_.value(out_, value, level_ + 1);
  }

 private:
  void null(std::string_view key) {
    name(key);
    out_ += "null";
  }
  void name(std::string_view key) {
    if (!first_) out_ += Writer::separator();
    first_ = false;
    writer_.newline(out_, level_ + 1);
    append_string(key);
    out_ += writer_.colon();
  }
  // Plain ASCII needs no escape; anything else is escaped as the JSON value would escape it.
  void append_string(std::string_view value) {
    const bool plain = std::all_of(value.begin(), value.end(), [](char c) {
      const auto byte = static_cast<unsigned char>(c);
      return byte >= 0x20 && byte < 0x80 && c != '"' && c != '\\';
    });
    if (!plain) {
      out_ += dump(Json(std::string(value)), -1);
      return;
    }
    out_ += '"';
    out_ += value;
    out_ += '"';
  }

  std::string& out_;
  const Writer& writer_;
  std::size_t level_;
  bool first_ = true;
};

void Writer::record(std::string& out, const schemas::NodeOut& node, std::size_t level) const {
  ObjectText object(out, *this, level);
  object.text("id", node.id);
  object.text("type", ostrel::lineage::to_string(node.type));
  object.text("name", node.name);
  object.text("fqn", node.fqn);
  object.optional_text("table", node.table);
  object.optional_text("schema_name", node.schema_name);
  object.optional_text("database", node.database);
  object.number("confidence", node.confidence);
  object.optional_text("parent_id", node.parent_id);
  object.optional_text("data_type", node.data_type);
  object.optional_text("direction", node.direction);
  object.boolean("is_nullable", node.is_nullable);
  object.boolean("is_primary_key", node.is_primary_key);
  object.boolean("is_foreign_key", node.is_foreign_key);
  object.boolean("is_distribution_key", node.is_distribution_key);
  object.boolean("is_partition_key", node.is_partition_key);
  object.optional_text("default_value", node.default_value);
  object.integer("ordinal", node.ordinal);
  object.optional_text("description", node.description);
  object.json("metadata", node.metadata);
}

void Writer::record(std::string& out, const schemas::EdgeOut& edge, std::size_t level) const {
  ObjectText object(out, *this, level);
  object.text("id", edge.id);
  object.text("source_id", edge.source_id);
  object.text("target_id", edge.target_id);
  object.text("type", ostrel::lineage::to_string(edge.type));
  object.optional_text("transform_expr", edge.transform_expr);
  object.integer("sql_start", edge.sql_start);
  object.integer("sql_end", edge.sql_end);
  object.optional_text("condition", edge.condition);
  object.json("metadata", edge.metadata);
}

// Writes into `out`, handing full pieces to `sink` when there is one.
void write_text(const schemas::AnalyzeResponse& response, int indent, const Sink* sink,
                std::string& out) {
  // The scalar members in the record's own order; the lists are written from the records.
  const schemas::AnalyzeResponse shell{.analysis_id = response.analysis_id,
                                       .dialect = response.dialect,
                                       .sql = response.sql,
                                       .created_at = response.created_at};
  const Json head = shell.to_json();
  const Writer writer(indent, sink);
  out += '{';
  bool first = true;
  for (const auto& [key, value] : head.items()) {
    if (!first) out += writer.separator();
    first = false;
    writer.newline(out, 1);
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
  writer.newline(out, 0);
  out += '}';
}

}  // namespace

std::string response_json_text(const schemas::AnalyzeResponse& response, int indent) {
  std::string out;
  // Room for the lists up front, so that a large result is not copied on every doubling.
  out.reserve(response.sql.size() + 640 * response.nodes.size() + 320 * response.edges.size() +
              256 * response.metadata_tree.size());
  write_text(response, indent, nullptr, out);
  return out;
}

void write_response_json(const schemas::AnalyzeResponse& response, int indent,
                         const std::function<void(std::string_view)>& sink) {
  std::string out;
  write_text(response, indent, &sink, out);
  if (!out.empty()) sink(out);
}

}  // namespace ostrel::server::api::routers::analyze

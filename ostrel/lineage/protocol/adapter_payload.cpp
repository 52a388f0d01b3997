#include "ostrel/lineage/protocol/adapter_payload.hpp"

namespace ostrel::lineage::protocol {
namespace {

// Writes the keys that are set, in call order.
class JsonWriter {
 public:
  template <class T>
  JsonWriter& put(const char* key, const std::optional<T>& value) {
    if (value) out_[key] = *value;
    return *this;
  }
  template <class T>
  JsonWriter& put_records(const char* key, const std::optional<std::vector<T>>& records) {
    if (!records) return *this;
    Json list = Json::array();
    for (const T& record : *records) list.push_back(to_json(record));
    out_[key] = std::move(list);
    return *this;
  }
  Json done() { return std::move(out_); }

 private:
  Json out_ = Json::object();
};

// Takes a key only when its value has the field's type; no validation beyond that.
class LenientReader {
 public:
  explicit LenientReader(const Json& input) : in_(input) {}

  void text(const char* key, std::optional<std::string>& out) const {
    if (const Json* v = find(key); v && v->is_string()) out = v->get<std::string>();
  }
  void text(const char* key, std::string& out) const {
    if (const Json* v = find(key); v && v->is_string()) out = v->get<std::string>();
  }
  void integer(const char* key, std::optional<int>& out) const {
    if (const Json* v = find(key); v && v->is_number_integer()) out = v->get<int>();
  }
  void boolean(const char* key, std::optional<bool>& out) const {
    if (const Json* v = find(key); v && v->is_boolean()) out = v->get<bool>();
  }
  void texts(const char* key, std::optional<std::vector<std::string>>& out) const {
    const Json* v = find(key);
    if (!v || !v->is_array()) return;
    out.emplace();
    for (const Json& item : *v) {
      if (item.is_string()) out->push_back(item.get<std::string>());
    }
  }
  template <class T>
  void records(const char* key, std::optional<std::vector<T>>& out, T (*read)(const Json&)) const {
    const Json* v = find(key);
    if (!v || !v->is_array()) return;
    out.emplace();
    for (const Json& item : *v) out->push_back(read(item));
  }

 private:
  const Json* find(const char* key) const {
    if (!in_.is_object()) return nullptr;
    auto it = in_.find(key);
    return it == in_.end() ? nullptr : &*it;
  }
  const Json& in_;
};

}  // namespace

bool AdapterPayload::empty() const {
  return !subprograms && !variables && !call_graph && !conditional_dml && !exception_dml &&
         !trigger_info && !dialect_hints;
}

Json to_json(const ParameterMeta& r) {
  return JsonWriter()
      .put("name", r.name)
      .put("direction", r.direction)
      .put("data_type", r.data_type)
      .put("default_value", r.default_value)
      .put("ordinal", r.ordinal)
      .put("fqn", r.fqn)
      .done();
}

Json to_json(const ColumnMeta& r) {
  return JsonWriter()
      .put("name", r.name)
      .put("data_type", r.data_type)
      .put("ordinal", r.ordinal)
      .done();
}

Json to_json(const SubprogramMeta& r) {
  return JsonWriter()
      .put("name", r.name)
      .put("kind", r.kind)
      .put("fqn", r.fqn)
      .put_records("parameters", r.parameters)
      .put("body_text", r.body_text)
      .put("is_language_sql", r.is_language_sql)
      .put_records("returns_table", r.returns_table)
      .put("return_type", r.return_type)
      .put("language", r.language)
      .put("is_deterministic", r.is_deterministic)
      .put("security", r.security)
      .done();
}

Json to_json(const VariableMeta& r) {
  return JsonWriter()
      .put("name", r.name)
      .put("data_type", r.data_type)
      .put("default_value", r.default_value)
      .put("scope", r.scope)
      .put("fqn", r.fqn)
      .done();
}

Json to_json(const CallGraphEdge& r) {
  Json out = Json::object();
  out["caller"] = r.caller;
  out["callee"] = r.callee;
  out["call_type"] = r.call_type;
  out["line_no"] = r.line_no ? Json(*r.line_no) : Json(nullptr);
  return out;
}

Json to_json(const TriggerInfo& r) {
  return JsonWriter()
      .put("name", r.name)
      .put("fqn", r.fqn)
      .put("timing", r.timing)
      .put("events", r.events)
      .put("table_name", r.table_name)
      .put("body_text", r.body_text)
      .put("is_statement_level", r.is_statement_level)
      .put("when_condition", r.when_condition)
      .done();
}

ParameterMeta parameter_meta_from_json(const Json& input) {
  LenientReader in(input);
  ParameterMeta r;
  in.text("name", r.name);
  in.text("direction", r.direction);
  in.text("data_type", r.data_type);
  in.text("default_value", r.default_value);
  in.integer("ordinal", r.ordinal);
  in.text("fqn", r.fqn);
  return r;
}

ColumnMeta column_meta_from_json(const Json& input) {
  LenientReader in(input);
  ColumnMeta r;
  in.text("name", r.name);
  in.text("data_type", r.data_type);
  in.integer("ordinal", r.ordinal);
  return r;
}

SubprogramMeta subprogram_meta_from_json(const Json& input) {
  LenientReader in(input);
  SubprogramMeta r;
  in.text("name", r.name);
  in.text("kind", r.kind);
  in.text("fqn", r.fqn);
  in.records("parameters", r.parameters, &parameter_meta_from_json);
  in.text("body_text", r.body_text);
  in.boolean("is_language_sql", r.is_language_sql);
  in.records("returns_table", r.returns_table, &column_meta_from_json);
  in.text("return_type", r.return_type);
  in.text("language", r.language);
  in.boolean("is_deterministic", r.is_deterministic);
  in.text("security", r.security);
  return r;
}

VariableMeta variable_meta_from_json(const Json& input) {
  LenientReader in(input);
  VariableMeta r;
  in.text("name", r.name);
  in.text("data_type", r.data_type);
  in.text("default_value", r.default_value);
  in.text("scope", r.scope);
  in.text("fqn", r.fqn);
  return r;
}

CallGraphEdge call_graph_edge_from_json(const Json& input) {
  LenientReader in(input);
  CallGraphEdge r;
  in.text("caller", r.caller);
  in.text("callee", r.callee);
  in.text("call_type", r.call_type);
  in.integer("line_no", r.line_no);
  return r;
}

TriggerInfo trigger_info_from_json(const Json& input) {
  LenientReader in(input);
  TriggerInfo r;
  in.text("name", r.name);
  in.text("fqn", r.fqn);
  in.text("timing", r.timing);
  in.texts("events", r.events);
  in.text("table_name", r.table_name);
  in.text("body_text", r.body_text);
  in.boolean("is_statement_level", r.is_statement_level);
  in.text("when_condition", r.when_condition);
  return r;
}

}  // namespace ostrel::lineage::protocol

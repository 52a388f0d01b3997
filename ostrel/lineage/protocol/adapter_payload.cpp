/*
 * Turns the procedural-fact records into JSON objects and tells whether a payload holds any facts.
 * Most converters chain calls on a temporary JsonWriter, which adds a key just for a set value and
 * gives up its object in done(). SubprogramMeta also converts its nested parameters, result
 * columns and schedule through the overloads for those types. EventSchedule and CallGraphEdge are
 * built by hand, because some of their keys are written whatever their value.
 */
#include "ostrel/lineage/protocol/adapter_payload.hpp"

namespace ostrel::lineage::protocol {
namespace {

// Writes the keys that are set, in call order.
class JsonWriter {
 public:
  template <class T>
  JsonWriter& put(const char* key, const std::optional<T>& value) {
    // Tests presence, not content, so a set false, 0 or empty string is still written.
    if (value) out_[key] = *value;
    return *this;
  }
  // Converts each record with the to_json overload for its type. An unset list adds no key, while
  // a set but empty one writes [].
  template <class T>
  JsonWriter& put_records(const char* key, const std::optional<std::vector<T>>& records) {
    if (!records) return *this;
    Json list = Json::array();
    for (const T& record : *records) list.push_back(to_json(record));
    out_[key] = std::move(list);
    return *this;
  }
  // Moves the object out, so it must be the last call on a writer.
  Json done() { return std::move(out_); }

 private:
  Json out_ = Json::object();
};

}  // namespace

// A list that is set but has no elements still counts, so such a payload is not empty.
bool AdapterPayload::empty() const {
  return !subprograms && !variables && !call_graph && !trigger_info;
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

Json to_json(const EventSchedule& r) {
  Json out = Json::object();
  out["schedule_type"] = r.schedule_type;
  out["schedule_text"] = r.schedule_text;
  if (r.schedule_interval) out["schedule_interval"] = *r.schedule_interval;
  if (r.schedule_at) out["schedule_at"] = *r.schedule_at;
  return out;
}

Json to_json(const SubprogramMeta& r) {
  Json out = JsonWriter()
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
                 .put("package", r.package)
                 .done();
  if (r.schedule) out["schedule"] = to_json(*r.schedule);
  return out;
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
  // The key stays with null when the line is unknown; both arms are Json because the conditional
  // needs one common type.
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

}  // namespace ostrel::lineage::protocol

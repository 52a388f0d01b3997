/*
 * Converts data source records, requests and replies between JSON and structs. Every from_json
 * follows one path: open a reader over the input, read the fields into a default-constructed
 * struct, then call finish before returning, so that problems met along the way are reported
 * together. The to_json side writes keys in a fixed order and gives unset optionals as null, not
 * as missing keys. Creating a source and testing a connection share one pair of templates for
 * their settings.
 */
#include "ostrel/server/api/schemas/data_sources.hpp"

#include "ostrel/server/api/schemas/wire_json.hpp"

namespace ostrel::server::api::schemas {

namespace {

// A new data source and a connection test carry the same connection settings, read and
// written alike.
template <class Request>
void read_connection_settings(FieldReader& reader, Request& out) {
  // Type and database must be present. The others keep the defaults of Request when absent: host
  // "", port 0, connection_params {}, and no username or password.
  reader.enumeration("type", out.type, REQUIRED);
  reader.text("host", out.host);
  reader.integer("port", out.port);
  reader.text("database", out.database, REQUIRED);
  reader.text("username", out.username);
  reader.text("password", out.password);
  reader.object("connection_params", out.connection_params);
}

// Adds to an object the caller has already made, so keys set earlier, such as the name of a create
// request, stay in front. Unlike DataSourceOut, the result carries the password.
template <class Request>
void write_connection_settings(const Request& in, Json& out) {
  out["type"] = catalog::to_string(in.type);
  out["host"] = in.host;
  out["port"] = in.port;
  out["database"] = in.database;
  out["username"] = optional_json(in.username);
  out["password"] = optional_json(in.password);
  out["connection_params"] = in.connection_params;
}

}  // namespace

// A password key in the input is passed over, not rejected, so a stored record can be read
// directly. Host and port are required here, although a create request may omit them.
DataSourceOut DataSourceOut::from_json(const Json& input) {
  FieldReader reader = wire_reader("DataSourceOut", input);
  DataSourceOut out;
  reader.text("id", out.id, REQUIRED);
  reader.text("name", out.name, REQUIRED);
  reader.enumeration("type", out.type, REQUIRED);
  reader.text("host", out.host, REQUIRED);
  reader.integer("port", out.port, REQUIRED);
  reader.text("database", out.database, REQUIRED);
  reader.text("username", out.username);
  reader.enumeration("status", out.status, REQUIRED);
  // The one time that is parsed into a time point; created_at and updated_at stay as the text
  // received.
  reader.timestamp("last_connected_at", out.last_connected_at);
  reader.object("connection_params", out.connection_params);
  reader.text("created_by", out.created_by);
  reader.text("created_at", out.created_at, REQUIRED);
  reader.text("updated_at", out.updated_at, REQUIRED);
  reader.integer("version", out.version, REQUIRED);
  reader.finish();
  return out;
}

// Writes 14 keys whatever is unset, so clients can rely on the key being there and test its value
// for null.
Json DataSourceOut::to_json() const {
  Json out = Json::object();
  out["id"] = id;
  out["name"] = name;
  out["type"] = catalog::to_string(type);
  out["host"] = host;
  out["port"] = port;
  out["database"] = database;
  out["username"] = optional_json(username);
  out["status"] = catalog::to_string(status);
  // The parsed time is rendered anew, so its text may differ from the input: 2024-05-01T10:00:00Z
  // comes out as 2024-05-01T10:00:00+00:00.
  out["last_connected_at"] = optional_json(last_connected_at);
  out["connection_params"] = connection_params;
  out["created_by"] = optional_json(created_by);
  out["created_at"] = created_at;
  out["updated_at"] = updated_at;
  out["version"] = version;
  return out;
}

DataSourceCreate DataSourceCreate::from_json(const Json& input) {
  FieldReader reader = wire_reader("DataSourceCreate", input);
  DataSourceCreate out;
  reader.text("name", out.name, REQUIRED);
  // Uses the same reader as the name, so the single finish below covers the problems of both.
  read_connection_settings(reader, out);
  reader.finish();
  return out;
}

Json DataSourceCreate::to_json() const {
  Json out = Json::object();
  out["name"] = name;
  write_connection_settings(*this, out);
  return out;
}

// No field is required, so {} is a valid request that changes nothing. For connection_params, null
// reads as unset while {} reads as a set, empty object; the two must stay distinct.
DataSourceUpdate DataSourceUpdate::from_json(const Json& input) {
  FieldReader reader = wire_reader("DataSourceUpdate", input);
  DataSourceUpdate out;
  reader.text("name", out.name);
  reader.text("host", out.host);
  reader.integer("port", out.port);
  reader.text("database", out.database);
  reader.text("username", out.username);
  reader.text("password", out.password);
  reader.object("connection_params", out.connection_params);
  reader.finish();
  return out;
}

// Unset fields become null, which from_json reads back as unset, so a round trip keeps the
// meaning.
Json DataSourceUpdate::to_json() const {
  Json out = Json::object();
  out["name"] = optional_json(name);
  out["host"] = optional_json(host);
  out["port"] = optional_json(port);
  out["database"] = optional_json(database);
  out["username"] = optional_json(username);
  out["password"] = optional_json(password);
  out["connection_params"] = optional_json(connection_params);
  return out;
}

// Takes the same settings as DataSourceCreate but no name.
TestConnectionRequest TestConnectionRequest::from_json(const Json& input) {
  FieldReader reader = wire_reader("TestConnectionRequest", input);
  TestConnectionRequest out;
  read_connection_settings(reader, out);
  reader.finish();
  return out;
}

Json TestConnectionRequest::to_json() const {
  Json out = Json::object();
  write_connection_settings(*this, out);
  return out;
}

TestConnectionResponse TestConnectionResponse::from_json(const Json& input) {
  FieldReader reader = wire_reader("TestConnectionResponse", input);
  TestConnectionResponse out;
  reader.boolean("success", out.success, REQUIRED);
  reader.text("message", out.message, REQUIRED);
  // Accepts a whole number as well: 12 is read as 12.0. Absent, it stays unset and is written as
  // null.
  reader.number("latency_ms", out.latency_ms);
  reader.finish();
  return out;
}

Json TestConnectionResponse::to_json() const {
  Json out = Json::object();
  out["success"] = success;
  out["message"] = message;
  out["latency_ms"] = optional_json(latency_ms);
  return out;
}

FileUploadResponse FileUploadResponse::from_json(const Json& input) {
  FieldReader reader = wire_reader("FileUploadResponse", input);
  FileUploadResponse out;
  reader.text("filename", out.filename, REQUIRED);
  reader.text("filepath", out.filepath, REQUIRED);
  reader.integer("size", out.size, REQUIRED);
  reader.finish();
  return out;
}

Json FileUploadResponse::to_json() const {
  Json out = Json::object();
  out["filename"] = filename;
  out["filepath"] = filepath;
  out["size"] = size;
  return out;
}

}  // namespace ostrel::server::api::schemas

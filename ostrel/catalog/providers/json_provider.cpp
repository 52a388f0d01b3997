/*
 * Turns a metadata file into a registry of tables in one pass and then answers lookups from that
 * registry alone. The bytes go through read_file and parse_document, which checks encoding and
 * syntax; parse_registry then picks one of two shapes and builds a TableMeta per table. The full
 * shape is strict and reports missing keys, while the simplified one skips entries that name
 * nothing. The error type tells which layer refused: IoError for the file, InvalidValue for
 * encoding or syntax, WrongType and MissingKey for the shape, ValidationError for a field of a
 * record.
 */
#include "ostrel/catalog/providers/json_provider.hpp"

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ostrel/util/errors.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::catalog::providers {
namespace {

using lineage::ColumnMeta;
using lineage::ObjectType;
using lineage::TableMeta;

std::string read_file(const std::filesystem::path& path) {
  // Tested first because on some platforms a directory can be opened as a stream and only reading
  // it fails, which would hide the real cause.
  if (std::filesystem::is_directory(path)) {
    throw IoError("Is a directory: '" + path.string() + "'");
  }
  // Binary mode keeps the bytes unchanged, so the positions reported by check_utf8 are offsets in
  // the file.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw IoError("Cannot open metadata file '" + path.string() + "'");
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw IoError("Cannot read metadata file '" + path.string() + "'");
  return bytes;
}

// Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
void check_utf8(std::string_view bytes) {
  // Reports the position, counted from 0, of the byte that starts the bad sequence, also when a
  // later byte of it is the wrong one. It throws on each call, so the code after a call does not
  // run with bad values.
  auto fail = [](std::size_t at) {
    throw InvalidValue("metadata file is not valid UTF-8: invalid byte at position " +
                       std::to_string(at));
  };
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    // extra is the number of bytes that follow the lead byte, cp the code point gathered so far,
    // and min the smallest code point that needs a sequence of this length.
    std::size_t extra = 0;
    char32_t cp = 0;
    char32_t min = 0;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if ((lead & 0xE0) == 0xC0) {
      extra = 1, cp = lead & 0x1F, min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2, cp = lead & 0x0F, min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3, cp = lead & 0x07, min = 0x10000;
    } else {
      fail(i);
    }
    // i + extra is the index of the last byte needed, so this must come before the loop reads
    // ahead. With E2 82 at the end of the input, extra is 2 and i + 2 equals the size: the
    // sequence is cut short.
    if (i + extra >= bytes.size()) fail(i);
    for (std::size_t k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(bytes[i + k]);
      if ((next & 0xC0) != 0x80) fail(i);
      // Each following byte adds six bits. E2 82 AC starts with 0x2, becomes 0x82 and ends as
      // 0x20AC.
      cp = (cp << 6) | (next & 0x3F);
    }
    // Tested on the finished code point, since the bit patterns alone let these through. C0 AF
    // gives 0x2F, below the 0x80 that two bytes are for; ED A0 80 gives 0xD800, a surrogate; F4 90
    // 80 80 gives 0x110000, past the end.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) fail(i);
    i += extra + 1;
  }
}

// The byte-order mark is tested on its own because EF BB BF is well-formed UTF-8 and would pass
// check_utf8.
Json parse_document(const std::string& bytes) {
  // The JSON reader would skip a byte-order mark silently; the file format forbids one.
  if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xEF &&
      static_cast<unsigned char>(bytes[1]) == 0xBB &&
      static_cast<unsigned char>(bytes[2]) == 0xBF) {
    throw InvalidValue("metadata file starts with a byte-order mark, which JSON does not allow");
  }
  // Done before parsing so that a bad byte is reported by its position in the file and not as a
  // syntax error.
  check_utf8(bytes);
  try {
    return Json::parse(bytes);
  } catch (const Json::parse_error& error) {
    throw InvalidValue(std::string("metadata file is not valid JSON: ") + error.what());
  }
}

// Whole numbers and fractions are both called "number", so an ordinal of 1.5 is reported as a
// valid integer expected, "got number".
const char* json_type(const Json& value) { return value.type_name(); }

// A record field given a value of the wrong type (null included): no coercion.
[[noreturn]] void field_error(std::string_view record, std::string_view field,
                              std::string_view expected, const Json& value) {
  throw ValidationError(std::string(record),
                        {{std::string(field), "Input should be a valid " + std::string(expected) +
                                                  ", got " + json_type(value)}});
}

// The rule shared by the three read functions: an absent field leaves out untouched, so the
// default of the record stands, while a field that is present must have exactly the right type.
void read_text(const Json& object, std::string_view record, const char* field, std::string& out) {
  auto found = object.find(field);
  if (found == object.end()) return;
  if (!found->is_string()) field_error(record, field, "string", *found);
  out = found->get<std::string>();
}

void read_bool(const Json& object, std::string_view record, const char* field, bool& out) {
  auto found = object.find(field);
  if (found == object.end()) return;
  if (!found->is_boolean()) field_error(record, field, "boolean", *found);
  out = found->get<bool>();
}

void read_int(const Json& object, std::string_view record, const char* field, int& out) {
  auto found = object.find(field);
  if (found == object.end()) return;
  // Asks how the number was written, not for its value: 7 is accepted, 7.0 and 1.5 are not.
  if (!found->is_number_integer()) field_error(record, field, "integer", *found);
  out = found->get<int>();
}

// Upper-cased member name; anything else is a table.
ObjectType object_type_of(const Json& value, std::string_view where) {
  if (!value.is_string()) {
    throw WrongType("'object_type' of " + std::string(where) + " must be a string, got " +
                    json_type(value));
  }
  // Only the input is upper-cased, then compared whole with the member names. "view" matches VIEW,
  // but "materialized view" has a blank where the name MATERIALIZED_VIEW has an underscore, so it
  // ends as a table.
  const std::string name = text::upper(value.get<std::string>());
  for (ObjectType member : lineage::values<ObjectType>()) {
    if (lineage::to_string(member) == name) return member;
  }
  return ObjectType::TABLE;
}

// Null means the key is absent; a JSON null under the key gives a pointer to that value, and
// callers rely on the difference. The pointer refers into the document and must not outlive it.
const Json* member(const Json& object, const char* key) {
  auto found = object.find(key);
  return found == object.end() ? nullptr : &*found;
}

// A "columns" member must be an array; a present null is no array either.
const Json* columns_array(const Json& object, std::string_view where) {
  const Json* columns = member(object, "columns");
  if (columns == nullptr) return nullptr;
  if (!columns->is_array()) {
    throw WrongType("'columns' of " + std::string(where) + " must be an array, got " +
                    json_type(*columns));
  }
  return columns;
}

ColumnMeta full_column(const Json& value, std::string_view where) {
  if (!value.is_object()) {
    throw WrongType(std::string(where) + " must be an object, got " + json_type(value));
  }
  // Needed because read_text takes an absent field as fine and would leave the column nameless. An
  // empty name that is written out is accepted.
  if (!value.contains("name")) throw MissingKey("'name' missing in " + std::string(where));
  ColumnMeta column;
  read_text(value, "ColumnMeta", "name", column.name);
  read_text(value, "ColumnMeta", "data_type", column.data_type);
  read_bool(value, "ColumnMeta", "is_nullable", column.is_nullable);
  read_bool(value, "ColumnMeta", "is_primary_key", column.is_primary_key);
  read_bool(value, "ColumnMeta", "is_foreign_key", column.is_foreign_key);
  read_text(value, "ColumnMeta", "references", column.references);
  read_text(value, "ColumnMeta", "comment", column.comment);
  read_int(value, "ColumnMeta", "ordinal", column.ordinal);
  return column;
}

// Columns and object type are looked at before the "table" key, so a record with several mistakes
// reports a bad column first. The index goes into the message, for example "tables[0].columns[2]".
TableMeta full_table(const Json& value, std::size_t index) {
  const std::string where = "tables[" + std::to_string(index) + "]";
  if (!value.is_object()) {
    throw WrongType(where + " must be an object, got " + json_type(value));
  }
  TableMeta meta;
  // Without "columns" the table is still recorded, with an empty list.
  if (const Json* columns = columns_array(value, where)) {
    for (std::size_t i = 0; i < columns->size(); ++i) {
      meta.columns.push_back(
          full_column((*columns)[i], where + ".columns[" + std::to_string(i) + "]"));
    }
  }
  if (const Json* type = member(value, "object_type"))
    meta.object_type = object_type_of(*type, where);
  if (!value.contains("table")) throw MissingKey("'table' missing in " + where);
  read_text(value, "TableMeta", "datasource", meta.datasource);
  read_text(value, "TableMeta", "database", meta.database);
  // "schema" wins when both spellings are present, and "schema_name" is then not even
  // type-checked.
  read_text(value, "TableMeta", value.contains("schema") ? "schema" : "schema_name",
            meta.schema_name);
  read_text(value, "TableMeta", "table", meta.table);
  read_text(value, "TableMeta", "view_definition", meta.view_definition);
  read_text(value, "TableMeta", "comment", meta.comment);
  if (const Json* tags = member(value, "tags")) {
    if (!tags->is_array()) field_error("TableMeta", "tags", "list", *tags);
    for (std::size_t i = 0; i < tags->size(); ++i) {
      const Json& tag = (*tags)[i];
      // The position becomes part of the field name: in ["a", 1] the offending field is "tags.1".
      if (!tag.is_string()) field_error("TableMeta", "tags." + std::to_string(i), "string", tag);
      meta.tags.push_back(tag.get<std::string>());
    }
  }
  return meta;
}

lineage::MetadataRegistry _parse_full_format(const Json& data) {
  std::vector<TableMeta> tables;
  // Requires that "tables" exists, which parse_registry has checked: the const operator[] does not
  // cope with a missing key. Other members of the document are ignored.
  const Json& list = data["tables"];
  // Document order is kept because it matters when two tables share a bare name.
  for (std::size_t i = 0; i < list.size(); ++i) tables.push_back(full_table(list[i], i));
  return lineage::MetadataRegistry(std::move(tables));
}

// JSON's empty values (null, false, 0, "", [] and {}) name no column.
bool is_blank(const Json& value) {
  if (value.is_null()) return true;
  if (value.is_boolean()) return !value.get<bool>();
  // Compared as a double so that 0 and 0.0 are both blank.
  if (value.is_number()) return value.get<double>() == 0.0;
  if (value.is_string()) return value.get_ref<const std::string&>().empty();
  if (value.is_array() || value.is_object()) return value.empty();
  return false;
}

void simple_column(const Json& name, std::vector<ColumnMeta>& out) {
  // Blank values are dropped before the type test, so 0 is skipped without a word while 7 is an
  // error on the field "name".
  if (is_blank(name)) return;
  if (!name.is_string()) field_error("ColumnMeta", "name", "string", name);
  ColumnMeta column;
  column.name = name.get<std::string>();
  out.push_back(std::move(column));
}

// Only the name of a column is taken in this shape; other members of a column object, such as
// "data_type", are not read.
void simple_table(const std::string& key, const Json& value, std::vector<TableMeta>& out) {
  TableMeta meta;
  // "shop.public.orders" gives database, schema and table, and "sales.items" gives schema and
  // table.
  const std::vector<std::string> parts = text::split(key, ".");
  if (parts.size() == 3) {
    meta.database = parts[0], meta.schema_name = parts[1], meta.table = parts[2];
  } else if (parts.size() == 2) {
    meta.schema_name = parts[0], meta.table = parts[1];
  } else {
    // One part is the table itself. With four or more, the first part becomes the table and the
    // rest is dropped: "a.b.c.d" is recorded as "a".
    meta.table = parts[0];
  }
  const std::string where = "'" + key + "'";
  if (value.is_array()) {
    for (const Json& name : value) simple_column(name, meta.columns);
  } else if (value.is_object()) {
    if (const Json* columns = columns_array(value, where)) {
      for (const Json& entry : *columns) {
        if (entry.is_string()) {
          simple_column(entry, meta.columns);
        } else if (entry.is_object()) {
          auto name = entry.find("name");
          // A column object without a name is passed over here, where the full shape throws
          // MissingKey.
          if (name != entry.end()) simple_column(*name, meta.columns);
        } else {
          throw WrongType("column of " + where + " must be a string or an object, got " +
                          json_type(entry));
        }
      }
    }
    if (const Json* type = member(value, "object_type")) {
      meta.object_type = object_type_of(*type, where);
    }
    read_text(value, "TableMeta", "view_definition", meta.view_definition);
  } else {
    // Leaves before the table is added, so a top-level string, number, boolean or null is no table
    // and no error.
    return;
  }
  out.push_back(std::move(meta));
}

lineage::MetadataRegistry _parse_simple_format(const Json& data) {
  std::vector<TableMeta> tables;
  for (const auto& [key, value] : data.items()) simple_table(key, value, tables);
  return lineage::MetadataRegistry(std::move(tables));
}

}  // namespace

lineage::MetadataRegistry parse_registry(const Json& data) {
  if (!data.is_object()) {
    throw WrongType(std::string("metadata document must be an object, got ") + json_type(data));
  }
  auto tables = data.find("tables");
  // The value decides, not the key alone: {"tables": []} is the full shape with no tables, while
  // {"tables": {"columns": ["t"]}} is the simplified shape with one table called "tables".
  if (tables != data.end() && tables->is_array()) return _parse_full_format(data);
  return _parse_simple_format(data);
}

// Reading, checking and building all happen in this initialiser, so an exception from any step
// leaves no provider behind, and later lookups do not touch the file.
JsonFileMetadataProvider::JsonFileMetadataProvider(const std::filesystem::path& path)
    : inner_(std::make_shared<const lineage::MetadataRegistry>(
          parse_registry(parse_document(read_file(path))))) {}

ColumnList JsonFileMetadataProvider::get_columns(std::string_view table, std::string_view schema,
                                                 std::string_view database,
                                                 std::string_view datasource) const {
  return inner_.get_columns(table, schema, database, datasource);
}

std::optional<ObjectType> JsonFileMetadataProvider::get_object_type(
    std::string_view table, std::string_view schema, std::string_view database,
    std::string_view datasource) const {
  return inner_.get_object_type(table, schema, database, datasource);
}

std::optional<std::string> JsonFileMetadataProvider::get_view_definition(
    std::string_view table, std::string_view schema, std::string_view database,
    std::string_view datasource) const {
  return inner_.get_view_definition(table, schema, database, datasource);
}

}  // namespace ostrel::catalog::providers

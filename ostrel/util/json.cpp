/*
 * Serialises a JSON value by running it through a JsonWriter set to the Python spelling.
 */
#include "ostrel/util/json.hpp"

#include "ostrel/util/json_writer.hpp"

namespace ostrel {

std::string json_dumps(const Json& value, int indent, bool ensure_ascii) {
  JsonWriter writer(
      {.format = {
           .indent = indent, .spelling = JsonSpelling::PYTHON, .ensure_ascii = ensure_ascii}});
  writer.write(value);
  return writer.text();
}

}  // namespace ostrel

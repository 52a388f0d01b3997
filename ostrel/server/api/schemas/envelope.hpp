#pragma once
// The reply envelope. A route declares the type of `data` as the template argument: one record,
// a list of records, a list of texts, Json (any value, written unchanged) or NoData (always null).
// `data` is read and written through that type, so a derived record placed in it is written as the
// declared one.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "ostrel/server/api/schemas/wire_json.hpp"

namespace ostrel::server::api::schemas {

// The envelope's data over nothing.
struct NoData {};

namespace detail {

template <class T>
struct IsList : std::false_type {};
template <class T>
struct IsList<std::vector<T>> : std::true_type {};

template <class T>
Json data_json(const T& data) {
  if constexpr (std::is_same_v<T, Json> || std::is_same_v<T, std::vector<std::string>>) {
    return data;
  } else if constexpr (IsList<T>::value) {
    return records_json(data);
  } else {
    return data.to_json();
  }
}

}  // namespace detail

template <class T = Json>
struct ApiResponse {
  static constexpr std::string_view DESCRIPTION = "统一 API 响应格式";

  bool success = true;
  std::int64_t code = 0;
  std::string message{};
  std::optional<T> data{};

  static ApiResponse from_json(const Json& input);
  Json to_json() const;
};

template <>
struct ApiResponse<NoData> {
  static constexpr std::string_view DESCRIPTION = "统一 API 响应格式";

  bool success = true;
  std::int64_t code = 0;
  std::string message{};

  static ApiResponse from_json(const Json& input);
  Json to_json() const;
};

// The envelope of a failure; no route sends it, it documents the shape.
struct ErrorResponse {
  static constexpr std::string_view DESCRIPTION = "错误响应";

  bool success = false;
  std::int64_t code = 1;
  std::string message{};  // required

  static ErrorResponse from_json(const Json& input);
  Json to_json() const;
};

template <class T>
ApiResponse<T> ApiResponse<T>::from_json(const Json& input) {
  FieldReader reader = wire_reader("ApiResponse", input);
  ApiResponse out;
  reader.boolean("success", out.success);
  reader.integer("code", out.code);
  reader.text("message", out.message);
  if (reader.has("data") && !input.at("data").is_null()) {
    T data{};
    if constexpr (std::is_same_v<T, Json>) {
      data = input.at("data");
    } else if constexpr (std::is_same_v<T, std::vector<std::string>>) {
      reader.text_list("data", data);
    } else if constexpr (detail::IsList<T>::value) {
      reader.records<typename T::value_type>("data", data);
    } else {
      reader.record<T>("data", data);
    }
    out.data = std::move(data);
  }
  reader.finish();
  return out;
}

template <class T>
Json ApiResponse<T>::to_json() const {
  Json out = Json::object();
  out["success"] = success;
  out["code"] = code;
  out["message"] = message;
  out["data"] = data ? detail::data_json(*data) : Json(nullptr);
  return out;
}

}  // namespace ostrel::server::api::schemas

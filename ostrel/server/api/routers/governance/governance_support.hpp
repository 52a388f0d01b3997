#pragma once
// What the governance routes share: the caller admitted before any store is touched, the reply
// envelope, one-decimal means and Python's slice of a ranked list.
#include <httplib.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/server/auth/models/models.hpp"
#include "ostrel/util/json.hpp"

namespace ostrel::server::api::routers::governance {

// The active user behind the bearer token; 401 or 403 otherwise (HttpError).
auth::models::UserInDB admit(const httplib::Request& req);

// {"success", "code", "message", "data"}, sent with HTTP 200.
void reply(httplib::Response& res, std::string_view message, Json data = nullptr);
void reply_failure(httplib::Response& res, std::int64_t code, std::string_view message);

// sum / count rounded to one decimal, ties to even, as a real; the integer 0 without values.
Json mean_or_zero(double sum, std::int64_t count);

// items[:limit] as Python slices it: a negative limit drops that many from the end.
template <class T>
std::vector<T> python_prefix(std::vector<T> items, std::int64_t limit) {
  const auto size = static_cast<std::int64_t>(items.size());
  const std::int64_t end =
      limit >= 0 ? std::min(limit, size) : std::max<std::int64_t>(0, size + limit);
  items.resize(static_cast<std::size_t>(end));
  return items;
}

// A JSON object body; anything else is refused with 422 as a request value.
Json read_object_body(const httplib::Request& req);

}  // namespace ostrel::server::api::routers::governance

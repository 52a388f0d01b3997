#pragma once
// What the governance routes share: the caller admitted before any store is touched, the reply
// envelope, one-decimal means and Python's slice of a ranked list.
#include <httplib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/server/auth/models/models.hpp"
#include "ostrel/util/json.hpp"

namespace ostrel::server::api::routers::governance {

// The active user behind the bearer token; 401 or 403 otherwise (HttpError).
server::auth::models::UserInDB admit(const httplib::Request& req);

// A shared record (a policy, a glossary term, another user's task) is changed by an editor or
// an administrator, or by the user it belongs to; anyone else gets 403 (HttpError).
void require_editor_or_owner(const server::auth::models::UserInDB& user,
                             const std::optional<std::string>& owner_id = std::nullopt);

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

// What a field of a free-form body may hold: the stores write each as one column.
enum class FieldKind { TEXT, TEXT_OR_NULL, INTEGER, TEXT_LIST, OBJECT };
struct BodyField {
  const char* name;
  FieldKind kind;
  // A text that must be one of these (the store's column takes no other); empty: any text.
  std::vector<std::string_view> choices{};
};
// A JSON object body whose listed fields, where present, hold their kind (422 naming each one
// that does not); its texts are bounded as every body's are.
Json read_object_body(const httplib::Request& req, std::initializer_list<BodyField> fields);

}  // namespace ostrel::server::api::routers::governance

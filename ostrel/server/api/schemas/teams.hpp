#pragma once
// Teams and their members on the wire, with the team and member requests.
// Field names are the JSON keys, camel case as the stores hand their records out; timestamps are
// the stores' ISO-8601 text, passed on unparsed.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/util/json.hpp"

namespace ostrel::server::api::schemas {

// `role` is the role in the team, `userRole` and `status` the user account's.
struct TeamMemberOut {
  static constexpr std::string_view DESCRIPTION = "Team member output model.";

  std::string teamId{};  // required
  std::string userId{};  // required
  std::string role{};    // required
  std::string username{};
  std::string email{};
  std::string userRole{};
  std::string status = "active";
  std::optional<std::string> avatarUrl{};
  std::optional<std::string> lastLoginAt{};
  std::string joinedAt{};  // required

  static TeamMemberOut from_json(const Json& input);
  Json to_json() const;
};

struct TeamOut {
  static constexpr std::string_view DESCRIPTION = "Team output model.";

  std::string id{};    // required
  std::string name{};  // required
  std::string description{};
  std::string icon = "\U0001F465";
  std::string color = "#3b82f6";
  std::string ownerId{};  // required
  std::int64_t memberCount = 0;
  std::int64_t assetCount = 0;
  std::vector<TeamMemberOut> members{};
  std::string createdAt{};  // required
  std::string updatedAt{};  // required

  static TeamOut from_json(const Json& input);
  Json to_json() const;
};

// No owner field: the creating user becomes the owner.
struct TeamCreate {
  static constexpr std::string_view DESCRIPTION = "Request to create a team.";

  std::string name{};  // required
  std::string description{};
  std::string icon = "\U0001F465";
  std::string color = "#3b82f6";

  static TeamCreate from_json(const Json& input);
  Json to_json() const;
};

// A null or absent field keeps the team's value.
struct TeamUpdate {
  static constexpr std::string_view DESCRIPTION = "Request to update a team.";

  std::optional<std::string> name{};
  std::optional<std::string> description{};
  std::optional<std::string> icon{};
  std::optional<std::string> color{};

  static TeamUpdate from_json(const Json& input);
  Json to_json() const;
};

struct TeamMemberAdd {
  static constexpr std::string_view DESCRIPTION = "Request to add a member to a team.";

  std::string userId{};  // required
  std::string role = "member";

  static TeamMemberAdd from_json(const Json& input);
  Json to_json() const;
};

struct TeamMemberUpdate {
  static constexpr std::string_view DESCRIPTION = "Request to update a member's role.";

  std::string role{};  // required

  static TeamMemberUpdate from_json(const Json& input);
  Json to_json() const;
};

// Serves both to assign assets to a team and to take them away.
struct TeamAssetAssignRequest {
  static constexpr std::string_view DESCRIPTION =
      "Request to assign/unassign assets to/from a team.";

  std::vector<std::string> assetFqns{};

  static TeamAssetAssignRequest from_json(const Json& input);
  Json to_json() const;
};

}  // namespace ostrel::server::api::schemas

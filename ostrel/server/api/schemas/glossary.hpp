#pragma once
// Glossary terms with their nested sub-terms, the term requests and the glossary statistics.
// Field names are the JSON keys, camel case as the stores hand their records out; timestamps are
// the stores' ISO-8601 text, passed on unparsed.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/util/json.hpp"

namespace ostrel::server::api::schemas {

// A term with its sub-terms nested in `children`, each a whole term.
struct GlossaryTermOut {
  static constexpr std::string_view DESCRIPTION = "Glossary term output model.";

  std::string id{};    // required
  std::string name{};  // required
  std::string description{};
  std::string fqn{};  // required
  std::string icon = "\U0001F4DD";
  std::string tag = "Business";
  std::vector<std::string> synonyms{};
  std::vector<std::string> examples{};
  std::optional<std::string> parentId{};
  std::vector<std::string> relatedAssetFqns{};
  std::vector<GlossaryTermOut> children{};
  std::optional<std::string> createdBy{};
  std::string createdAt{};  // required
  std::string updatedAt{};  // required

  static GlossaryTermOut from_json(const Json& input);
  Json to_json() const;
};

// A null `fqn` lets the glossary store derive one; a null `parentId` makes a root term.
struct GlossaryTermCreate {
  static constexpr std::string_view DESCRIPTION = "Request to create a glossary term.";

  std::string name{};  // required
  std::string description{};
  std::optional<std::string> fqn{};
  std::string icon = "\U0001F4DD";
  std::string tag = "Business";
  std::vector<std::string> synonyms{};
  std::vector<std::string> examples{};
  std::optional<std::string> parentId{};

  static GlossaryTermCreate from_json(const Json& input);
  Json to_json() const;
};

// A null or absent field keeps the term's value; `clearParent` makes the term a root term
// and wins over `parentId`.
struct GlossaryTermUpdate {
  static constexpr std::string_view DESCRIPTION = "Request to update a glossary term.";

  std::optional<std::string> name{};
  std::optional<std::string> description{};
  std::optional<std::string> fqn{};
  std::optional<std::string> icon{};
  std::optional<std::string> tag{};
  std::optional<std::vector<std::string>> synonyms{};
  std::optional<std::vector<std::string>> examples{};
  std::optional<std::string> parentId{};
  bool clearParent = false;

  static GlossaryTermUpdate from_json(const Json& input);
  Json to_json() const;
};

// The complete list of related assets; it replaces the earlier relations.
struct GlossaryAssetRelateRequest {
  static constexpr std::string_view DESCRIPTION = "Request to relate assets to a glossary term.";

  std::vector<std::string> assetFqns{};

  static GlossaryAssetRelateRequest from_json(const Json& input);
  Json to_json() const;
};

struct GlossaryFavoriteRequest {
  static constexpr std::string_view DESCRIPTION = "Request to toggle a favorite.";

  std::string termId{};  // required

  static GlossaryFavoriteRequest from_json(const Json& input);
  Json to_json() const;
};

struct GlossaryStatsOut {
  static constexpr std::string_view DESCRIPTION = "Glossary statistics.";

  std::int64_t totalTerms = 0;
  std::int64_t totalTags = 0;
  std::int64_t termsWithChildren = 0;

  static GlossaryStatsOut from_json(const Json& input);
  Json to_json() const;
};

}  // namespace ostrel::server::api::schemas

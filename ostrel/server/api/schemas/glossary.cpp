/*
 * Converts glossary terms, the requests on them and their statistics between JSON and structs.
 * Member names equal the wire keys, camel case included. Each from_json reads into a
 * default-constructed struct and ends with finish; each to_json sets keys in a fixed order, with
 * null for an unset optional. Terms nest: a term holds its children as terms of the same type, so
 * reading and writing recurse through the tree. Create and update requests share one template for
 * the fields after the name.
 */
#include "ostrel/server/api/schemas/glossary.hpp"

#include "ostrel/server/api/schemas/wire_json.hpp"

namespace ostrel::server::api::schemas {

namespace {

// Creating and updating a term read the same fields after its name.
template <class Request>
void read_term_details(FieldReader& reader, Request& out) {
  // Nothing here is required. What an absent field means depends on Request: in a create request,
  // description, icon, tag and the two lists keep plain default values, while in an update they
  // are optionals that stay unset. A field added here is accepted by both requests, so both
  // structs need the member and both to_json methods must write it.
  reader.text("description", out.description);
  reader.text("fqn", out.fqn);
  reader.text("icon", out.icon);
  reader.text("tag", out.tag);
  reader.text_list("synonyms", out.synonyms);
  reader.text_list("examples", out.examples);
  reader.text("parentId", out.parentId);
}

}  // namespace

GlossaryTermOut GlossaryTermOut::from_json(const Json& input) {
  FieldReader reader = wire_reader("GlossaryTermOut", input);
  GlossaryTermOut out;
  reader.text("id", out.id, REQUIRED);
  reader.text("name", out.name, REQUIRED);
  reader.text("description", out.description);
  // Required in the output, although a create request may leave fqn unset.
  reader.text("fqn", out.fqn, REQUIRED);
  reader.text("icon", out.icon);
  reader.text("tag", out.tag);
  reader.text_list("synonyms", out.synonyms);
  reader.text_list("examples", out.examples);
  reader.text("parentId", out.parentId);
  reader.text_list("relatedAssetFqns", out.relatedAssetFqns);
  // Reads each child through this same from_json, so a child needs its own id, name, fqn and
  // timestamps. The recursion ends at terms without children.
  reader.records<GlossaryTermOut>("children", out.children);
  reader.text("createdBy", out.createdBy);
  reader.text("createdAt", out.createdAt, REQUIRED);
  reader.text("updatedAt", out.updatedAt, REQUIRED);
  reader.finish();
  return out;
}

Json GlossaryTermOut::to_json() const {
  Json out = Json::object();
  out["id"] = id;
  out["name"] = name;
  out["description"] = description;
  out["fqn"] = fqn;
  out["icon"] = icon;
  out["tag"] = tag;
  out["synonyms"] = synonyms;
  out["examples"] = examples;
  out["parentId"] = optional_json(parentId);
  out["relatedAssetFqns"] = relatedAssetFqns;
  // Writes the subtree nested inside its parent, so the reply grows with the number of
  // descendants.
  out["children"] = records_json(children);
  out["createdBy"] = optional_json(createdBy);
  out["createdAt"] = createdAt;
  out["updatedAt"] = updatedAt;
  return out;
}

GlossaryTermCreate GlossaryTermCreate::from_json(const Json& input) {
  FieldReader reader = wire_reader("GlossaryTermCreate", input);
  GlossaryTermCreate out;
  reader.text("name", out.name, REQUIRED);
  read_term_details(reader, out);
  reader.finish();
  return out;
}

Json GlossaryTermCreate::to_json() const {
  Json out = Json::object();
  out["name"] = name;
  out["description"] = description;
  // Together with parentId, one of the two fields a create request can write as null.
  out["fqn"] = optional_json(fqn);
  out["icon"] = icon;
  out["tag"] = tag;
  out["synonyms"] = synonyms;
  out["examples"] = examples;
  out["parentId"] = optional_json(parentId);
  return out;
}

GlossaryTermUpdate GlossaryTermUpdate::from_json(const Json& input) {
  FieldReader reader = wire_reader("GlossaryTermUpdate", input);
  GlossaryTermUpdate out;
  // Optional here, unlike in GlossaryTermCreate, so an update can leave the name out.
  reader.text("name", out.name);
  read_term_details(reader, out);
  // A null parentId reads as unset, just like an absent one, so it cannot ask for the parent to be
  // removed; this flag carries that separately. If both a parentId and the flag are sent, both are
  // kept, and no choice between them is made here.
  reader.boolean("clearParent", out.clearParent);
  reader.finish();
  return out;
}

Json GlossaryTermUpdate::to_json() const {
  Json out = Json::object();
  out["name"] = optional_json(name);
  out["description"] = optional_json(description);
  out["fqn"] = optional_json(fqn);
  out["icon"] = optional_json(icon);
  out["tag"] = optional_json(tag);
  // An unset list is written as null and an empty one as [], so the difference between them
  // survives a round trip. The same holds for examples.
  out["synonyms"] = optional_json(synonyms);
  out["examples"] = optional_json(examples);
  out["parentId"] = optional_json(parentId);
  out["clearParent"] = clearParent;
  return out;
}

GlossaryAssetRelateRequest GlossaryAssetRelateRequest::from_json(const Json& input) {
  FieldReader reader = wire_reader("GlossaryAssetRelateRequest", input);
  GlossaryAssetRelateRequest out;
  // Not marked required: a body without assetFqns reads without failing and leaves the list at its
  // default.
  reader.text_list("assetFqns", out.assetFqns);
  reader.finish();
  return out;
}

Json GlossaryAssetRelateRequest::to_json() const {
  Json out = Json::object();
  out["assetFqns"] = assetFqns;
  return out;
}

GlossaryFavoriteRequest GlossaryFavoriteRequest::from_json(const Json& input) {
  FieldReader reader = wire_reader("GlossaryFavoriteRequest", input);
  GlossaryFavoriteRequest out;
  // Without a termId the request fails, in contrast to the asset list above.
  reader.text("termId", out.termId, REQUIRED);
  reader.finish();
  return out;
}

Json GlossaryFavoriteRequest::to_json() const {
  Json out = Json::object();
  out["termId"] = termId;
  return out;
}

// None of the three counts is required; an absent one keeps the default from the struct.
GlossaryStatsOut GlossaryStatsOut::from_json(const Json& input) {
  FieldReader reader = wire_reader("GlossaryStatsOut", input);
  GlossaryStatsOut out;
  reader.integer("totalTerms", out.totalTerms);
  reader.integer("totalTags", out.totalTags);
  reader.integer("termsWithChildren", out.termsWithChildren);
  reader.finish();
  return out;
}

Json GlossaryStatsOut::to_json() const {
  Json out = Json::object();
  out["totalTerms"] = totalTerms;
  out["totalTags"] = totalTags;
  out["termsWithChildren"] = termsWithChildren;
  return out;
}

}  // namespace ostrel::server::api::schemas

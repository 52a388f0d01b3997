/*
 * Drives the asset routes over HTTP as users with different roles and checks the replies, mostly
 * by the message or code inside the JSON envelope and in places by the HTTP status. The tests work
 * on a shared server and store, so names and ids come from unique() and no test relies on an empty
 * catalogue. Most assets are registered through the API by an editor who owns them; the last test
 * also writes a table straight into the store. Several tests read the asset again after a refusal
 * to show that nothing was written.
 */
#include <gtest/gtest.h>

#include "ostrel/catalog/models/core_assets.hpp"
#include "ostrel/server/api/routers/auth/access_server.hpp"

namespace ostrel::server::api::routers::testing {
namespace {

const std::string ASSETS = "/api/v1/auth/assets";

// Each call makes a fresh id, even for the same FQN. A repeated create therefore collides on the
// name and not on the id, and an update body carries an id that differs from the stored one, which
// the route ignores. Without an owner the field is left out, not sent as null.
Json asset_body(const std::string& fqn, const std::optional<std::string>& owner,
                const char* type = "table") {
  Json body{{"id", unique("id-")}, {"type", type}, {"name", fqn}, {"fqn", fqn}};
  if (owner) body["owner_id"] = *owner;
  return body;
}

// An FQN may itself contain a slash, so "x/owner" can be read as an asset or as the owner action
// on x. Both assets are registered, so a wrongly chosen route would answer with the other one's
// FQN instead of failing.
TEST(AssetRoutesTest, RegistrationOrderPicksTheRouteForAPath) {
  const CreatedUser owner = new_user("router", "editor");
  const std::string fqn = unique("x");
  owner.client.post(ASSETS, asset_body(fqn, owner.id));
  owner.client.post(ASSETS, asset_body(fqn + "/owner", owner.id));
  // POST .../x/owner sets the owner of x; GET and PUT there address "x/owner".
  const Json set =
      body_of(owner.client.post(ASSETS + "/" + fqn + "/owner", {{"owner_id", owner.id}}));
  EXPECT_EQ(set["message"], "Asset owner updated successfully");
  EXPECT_EQ(set["data"]["fqn"], fqn);
  // Setting the owner counts as a change even though the owner stays the same.
  EXPECT_EQ(set["data"]["version"], 2);
  EXPECT_EQ(body_of(owner.client.get(ASSETS + "/" + fqn + "/owner"))["data"]["fqn"],
            fqn + "/owner");
  const Json put = body_of(
      owner.client.put(ASSETS + "/" + fqn + "/owner", asset_body(fqn + "/owner", owner.id)));
  EXPECT_EQ(put["data"]["fqn"], fqn + "/owner");
}

TEST(AssetRoutesTest, CreateUpdateDeleteUnderTheOwnerOrAdminRule) {
  const CreatedUser owner = new_user("owner", "editor");
  const CreatedUser other = new_user("other", "editor");
  const AccessClient boss = admin();
  const std::string fqn = unique("db.s.t");
  const Json created = body_of(owner.client.post(ASSETS, asset_body(fqn, owner.id)));
  EXPECT_EQ(created["message"], "Asset created successfully");
  EXPECT_EQ(body_of(other.client.post(ASSETS, asset_body(fqn, other.id)))["message"],
            "Asset with this FQN already exists");

  // This body also names a new owner, but the general update check already refuses an editor who
  // neither owns the asset nor holds a grant.
  EXPECT_EQ(body_of(other.client.put(ASSETS + "/" + fqn, asset_body(fqn, other.id)))["message"],
            "Only the asset owner or admin can update this asset");
  // The owner passes the access check and so reaches the comparison of path and body.
  EXPECT_EQ(
      body_of(owner.client.put(ASSETS + "/" + fqn, asset_body("elsewhere", owner.id)))["code"],
      400);
  Json change = asset_body(fqn, owner.id);
  change["description"] = "described";
  change["version"] = 40;
  const Json updated = body_of(boss.put(ASSETS + "/" + fqn, change));
  EXPECT_EQ(updated["data"]["description"], "described");
  // Neither the 40 from the body nor the refused PUTs above show in the version: one successful
  // update takes it to 2.
  EXPECT_EQ(updated["data"]["version"], 2);
  EXPECT_EQ(updated["data"]["owner_id"], owner.id);

  EXPECT_EQ(body_of(other.client.del(ASSETS + "/" + fqn))["code"], 403);
  EXPECT_EQ(body_of(owner.client.del(ASSETS + "/" + fqn))["message"], "Asset deleted successfully");
  // The asset is gone, so the lookup fails before any question of rights.
  EXPECT_EQ(body_of(owner.client.del(ASSETS + "/" + fqn))["code"], 404);
}

TEST(AssetRoutesTest, AnIdInUseIsAConflictAndChangesNothing) {
  const CreatedUser owner = new_user("ids", "editor");
  const std::string fqn = unique("db.s.first");
  Json first = asset_body(fqn, owner.id);
  owner.client.post(ASSETS, first);
  Json second = asset_body(unique("db.s.second"), owner.id);
  // The names differ, so the request passes the FQN check and fails on the id alone.
  second["id"] = first["id"];
  const auto res = owner.client.post(ASSETS, second);
  // Checks the HTTP status itself, since this conflict leaves the handler as an HttpError.
  EXPECT_EQ(res->status, 409) << res->body;
  EXPECT_EQ(body_of(owner.client.get(ASSETS + "/" + second["fqn"].get<std::string>()))["code"],
            404);
  EXPECT_EQ(body_of(owner.client.get(ASSETS + "/" + fqn))["data"]["id"], first["id"]);
}

TEST(AssetRoutesTest, OnlyAnAdminCreatesAnAssetOwnedBySomeoneElse) {
  const CreatedUser creator = new_user("creator", "editor");
  const CreatedUser editor = new_user("victim", "editor");
  const AccessClient boss = admin();
  const std::string planted = unique("planted");
  auto refused = creator.client.post(ASSETS, asset_body(planted, editor.id));
  ASSERT_TRUE(refused);
  EXPECT_EQ(body_of(refused)["code"], 403);
  // Looked up as admin, because a 404 to the creator could also mean that the asset is hidden from
  // it.
  EXPECT_EQ(body_of(boss.get(ASSETS + "/" + planted))["code"], 404);
  struct Case {
    const AccessClient& who;
    std::optional<std::string> owner;
  };
  // The three permitted forms: the caller as owner, no owner at all, and an admin naming someone
  // else.
  for (const Case& c : {Case{creator.client, creator.id}, Case{creator.client, std::nullopt},
                        Case{boss, editor.id}}) {
    const Json created = body_of(c.who.post(ASSETS, asset_body(unique("fine"), c.owner)));
    EXPECT_EQ(created["message"], "Asset created successfully") << created.dump();
  }
}

// The name check on create tells whether a name is taken: a role that may not create assets is
// refused before it, whatever the name.
TEST(AssetRoutesTest, AViewerIsRefusedBeforeTheNameIsLookedAt) {
  const CreatedUser editor = new_user("namer", "editor");
  const CreatedUser viewer = new_user("looker");
  const std::string taken = unique("db.s.taken");
  ASSERT_EQ(body_of(editor.client.post(ASSETS, asset_body(taken, editor.id)))["success"], true);
  std::vector<std::string> answers;
  for (const std::string& fqn : {taken, unique("db.s.free")}) {
    // The viewer names itself as owner, so the rule on foreign owners cannot be what refuses it.
    const auto res = viewer.client.post(ASSETS, asset_body(fqn, viewer.id));
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 403) << res->body;
    answers.push_back(res->body);
  }
  // Whole bodies are compared: any difference between the taken and the free name would tell the
  // viewer which one exists.
  EXPECT_EQ(answers[0], answers[1]);
}

TEST(AssetRoutesTest, TransferNeedsTheCurrentOwner) {
  const CreatedUser owner = new_user("giver", "editor");
  const CreatedUser taker = new_user("taker");
  const AccessClient boss = admin();
  const std::string fqn = unique("gift");
  owner.client.post(ASSETS, asset_body(fqn, owner.id));
  const std::string path = ASSETS + "/" + fqn + "/transfer-ownership";
  // An admin who is not the owner is refused here, although the same admin could use the owner
  // route.
  EXPECT_EQ(body_of(boss.post(path, {{"new_owner_id", taker.id}}))["message"],
            "Only the current owner can transfer ownership");
  EXPECT_EQ(body_of(owner.client.post(path, {{"new_owner_id", owner.id}}))["message"],
            "Cannot transfer ownership to yourself");
  const Json moved = body_of(owner.client.post(path, {{"new_owner_id", taker.id}}));
  EXPECT_EQ(moved["data"]["owner_id"], taker.id);
  // The first transfer took effect at once: the former owner has lost the right to move the asset
  // again.
  EXPECT_EQ(body_of(owner.client.post(path, {{"new_owner_id", owner.id}}))["code"], 403);
}

TEST(AssetRoutesTest, GrantsDecideBeforeTheRoleRule) {
  const CreatedUser owner = new_user("grantor", "editor");
  const CreatedUser reader = new_user("reader");
  const CreatedUser writer = new_user("writer");
  const std::string fqn = unique("granted");
  owner.client.post(ASSETS, asset_body(fqn, owner.id));
  // Sends the grant as the asset's owner; the target user goes in the query and the permissions in
  // the body.
  const auto grant = [&](const CreatedUser& to, Json permissions, bool deny) {
    return body_of(owner.client.post(ASSETS + "/" + fqn + "/permissions?user_id=" + to.id,
                                     {{"permissions", permissions}, {"is_deny", deny}}));
  };
  EXPECT_EQ(grant(reader, {"asset:read"}, true)["message"], "Asset permissions set successfully");
  // Denied reading, it is told what a missing asset's reader is told.
  EXPECT_EQ(body_of(reader.client.get(ASSETS + "/" + fqn))["message"], "Asset not found");
  bool listed = false;
  // The large limit makes it likely that the new asset would fall on this page if it were not
  // hidden.
  for (const Json& asset : body_of(reader.client.get(ASSETS + "?limit=1000"))["data"]) {
    listed = listed || asset["fqn"] == fqn;
  }
  EXPECT_FALSE(listed);
  // The writer has no grant yet: reading is open until a deny row closes it, and the reader's row
  // does not affect other users.
  EXPECT_EQ(body_of(writer.client.get(ASSETS + "/" + fqn))["success"], true);

  grant(writer, {"asset:update"}, false);
  Json change = asset_body(fqn, owner.id);
  change["tags"] = {"pii"};
  EXPECT_EQ(body_of(writer.client.put(ASSETS + "/" + fqn, change))["data"]["tags"],
            Json::array({"pii"}));
  // The grant does not reach the owner field, the owner route or grants of its own.
  EXPECT_EQ(body_of(writer.client.put(ASSETS + "/" + fqn, asset_body(fqn, writer.id)))["code"],
            403);
  EXPECT_EQ(
      body_of(writer.client.post(ASSETS + "/" + fqn + "/owner", {{"owner_id", writer.id}}))["code"],
      403);
  // A grant covers the permissions it names: asset:update does not bring deletion with it.
  EXPECT_EQ(body_of(writer.client.del(ASSETS + "/" + fqn))["code"], 403);
  // The user_id is missing from the query, which is a validation error even for the owner.
  EXPECT_EQ(
      owner.client.post(ASSETS + "/" + fqn + "/permissions", {{"permissions", Json::array()}})
          ->status,
      422);
}

TEST(AssetRoutesTest, RepliesCarryTheFieldsOfTheAssetsKind) {
  const CreatedUser owner = new_user("kinds", "editor");
  storage::AssetStore& store = storage::get_asset_store();
  // Written through the store because the create route reads base fields and could not give the
  // table its details.
  catalog::TableAsset table;
  table.id = unique("tid");
  table.type = catalog::AssetType::TABLE;
  table.fqn = unique("kinds.db.t");
  table.name = "t";
  table.owner_id = owner.id;
  table.database = "db";
  table.schema_name = "s";
  table.row_count = 7;
  store.create_asset(table);
  const Json read = body_of(owner.client.get(ASSETS + "/" + table.fqn))["data"];
  EXPECT_EQ(read["database"], "db");
  EXPECT_EQ(read["row_count"], 7);
  // Not set above, so this is the default of the table record.
  EXPECT_EQ(read["table_type"], "BASE TABLE");

  // An update of the base fields keeps the table's own details.
  Json change = asset_body(table.fqn, owner.id);
  change["description"] = "d";
  const Json updated = body_of(owner.client.put(ASSETS + "/" + table.fqn, change))["data"];
  EXPECT_EQ(updated["description"], "d");
  EXPECT_EQ(updated["database"], "db");
  EXPECT_EQ(updated["row_count"], 7);

  const std::string plain = unique("kinds.plain");
  Json body = asset_body(plain, owner.id);
  body["database"] = "ignored";
  const Json created = body_of(owner.client.post(ASSETS, body))["data"];
  // Just the ten base fields: "type" says table, but an asset created by the route has no table
  // details to show.
  EXPECT_EQ(created.size(), 10u);
  EXPECT_FALSE(created.contains("database"));
  const std::string stamp = created["created_at"];
  // The timestamp must state its UTC offset, so that clients do not take it for local time.
  EXPECT_NE(stamp.find("+00:00"), std::string::npos);
}

}  // namespace
}  // namespace ostrel::server::api::routers::testing

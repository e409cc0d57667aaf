// Organizations, memberships, invitations and roles over real TLS.
#include <gtest/gtest.h>

#include <cctype>

#include "test_auth_server.h"
#include "users.h"

namespace ledgora::auth {
namespace {

// Gives each test its own server with one organization, its creator `admin` and a plain
// `org:member`, both signed in. The tests send requests through these clients and check the JSON
// replies or error codes; they write to the database directly only for state set up beforehand,
// such as limits or old timestamps.
class FapiOrganizationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    admin_id = server.add_user("admin@ornek.test");
    member_id = server.add_user("uye@ornek.test");
    // The creator counts as a member, so with the membership added below the organization starts
    // with two. The paging and seat-limit tests build on that number.
    org = create_organization(server.db(), "Yılmaz Fındık", admin_id).value();
    ASSERT_TRUE(add_membership(server.db(), org, member_id, "org:member").ok());
    admin.sign_in(server.ticket_for(admin_id));
    member.sign_in(server.ticket_for(member_id));
  }
  // Base path of the fixture's organization. It reads `org`, so it is only useful once SetUp has
  // run.
  std::string o() const { return "/v1/organizations/" + org; }

  // Must stay above the clients: members are constructed in declaration order and both clients are
  // built from the server.
  TestAuthServer server;
  FapiClient admin{server}, member{server};
  std::string admin_id, member_id, org;
};

TEST_F(FapiOrganizationTest, CreationFollowsTheUsersPermissionAndLimit) {
  FapiClient limited(server), forbidden(server);
  const std::string limited_id = server.add_user("l@ornek.test");
  // A limit of 1 lets the first creation through and refuses the second.
  auto st = server.db().prepare("UPDATE users SET create_organizations_limit = 1 WHERE id = ?");
  ASSERT_TRUE(st.ok());
  st->bind(1, limited_id);
  ASSERT_TRUE(st->run().ok());
  limited.sign_in(server.ticket_for(limited_id));
  // The password is spelled out only to reach the last argument; `false` there makes this the user
  // who may not create organizations.
  forbidden.sign_in(server.ticket_for(server.add_user("f@ornek.test", "Parola.2024", false)));

  // A name of spaces counts as empty. The refusal must not use up the limit of 1, or the next
  // creation would fail.
  EXPECT_EQ(limited.post("/v1/organizations", {{"name", "   "}}).code(), "form_param_nil");
  auto created = limited.post("/v1/organizations", {{"name", "  Çelik Tarım "}});
  ASSERT_EQ(created.status, 200) << created.raw;
  // The outer spaces are trimmed from the name, and the creator is already the one member.
  EXPECT_EQ(created.body["response"]["name"], "Çelik Tarım");
  EXPECT_EQ(created.body["response"]["members_count"], 1);
  EXPECT_EQ(limited.post("/v1/organizations", {{"name", "İkinci"}}).code(),
            "organization_creation_limit_exceeded");
  EXPECT_EQ(forbidden.post("/v1/organizations", {{"name", "X"}}).code(), "authorization_invalid");
}

TEST_F(FapiOrganizationTest, MembersReadAdministratorsChangeOutsidersSeeNothing) {
  FapiClient outsider(server);
  outsider.sign_in(server.ticket_for(server.add_user("d@ornek.test")));
  // An outsider gets a code that leaves open whether the organization exists, unlike the members'
  // `authorization_invalid` below.
  EXPECT_EQ(outsider.get(o()).code(), "organization_not_found_or_unauthorized");
  EXPECT_EQ(outsider.get(o() + "/memberships").code(), "organization_not_found_or_unauthorized");

  EXPECT_EQ(member.get(o() + "/memberships").status, 200);
  EXPECT_EQ(member.get(o() + "/roles").status, 200);
  // The four requests are sent while the list is being built, before the first check runs. They
  // cover renaming, reading invitations, inviting and changing a role.
  for (auto r :
       {member.post(o(), {{"name", "Başka"}}, "PATCH"), member.get(o() + "/invitations"),
        member.post(o() + "/invitations/bulk",
                    {{"email_address", "x@ornek.test"}, {"role", "org:member"}}),
        member.post(o() + "/memberships/" + admin_id, {{"role", "org:member"}}, "PATCH")}) {
    EXPECT_EQ(r.status, 403) << r.raw;
    EXPECT_EQ(r.code(), "authorization_invalid");
  }
  // The kind of request that was refused first in the loop succeeds for an administrator.
  auto renamed = admin.post(o(), {{"name", "Yılmaz Fındık A.Ş."}}, "PATCH");
  EXPECT_EQ(renamed.body["response"]["name"], "Yılmaz Fındık A.Ş.");
}

TEST_F(FapiOrganizationTest, MembershipListsArePagedWithTotals) {
  for (int i = 0; i < 3; ++i)
    ASSERT_TRUE(add_membership(server.db(), org,
                               server.add_user("m" + std::to_string(i) + "@ornek.test"),
                               "org:member")
                    .ok());
  // Five members exist: two from the fixture and three from the loop. Offset 2 skips the fixture's
  // two, so the page holds m0 and m1 while `total_count` still reports 5.
  auto page = admin.get(o() + "/memberships?limit=2&offset=2&paginated=true");
  ASSERT_EQ(page.status, 200);
  EXPECT_EQ(page.body["response"]["total_count"], 5);
  EXPECT_EQ(page.body["response"]["data"].size(), 2u);
  EXPECT_EQ(page.body["response"]["data"][0]["public_user_data"]["identifier"], "m0@ornek.test");
  // Seen from the user's side the list holds their own memberships, so the total is 1 and not the
  // organization's 5.
  auto mine = member.get("/v1/me/organization_memberships?limit=10");
  EXPECT_EQ(mine.body["response"]["total_count"], 1);
  EXPECT_EQ(mine.body["response"]["data"][0]["organization"]["id"], org);
  EXPECT_EQ(mine.body["response"]["data"][0]["role"], "org:member");
}

TEST_F(FapiOrganizationTest, TheLastAdministratorStays) {
  // Demotion, removal and leaving are three separate ways to lose the only administrator, and each
  // must be refused with the same code.
  EXPECT_EQ(admin.post(o() + "/memberships/" + admin_id, {{"role", "org:member"}}, "PATCH").code(),
            "organization_minimum_permissions_needed");
  EXPECT_EQ(admin.post(o() + "/memberships/" + admin_id, {}, "DELETE").code(),
            "organization_minimum_permissions_needed");
  EXPECT_EQ(admin.post("/v1/me/organization_memberships/" + org, {}, "DELETE").code(),
            "organization_minimum_permissions_needed");
  // An unknown role is a form error, distinct from the administrator rule above.
  EXPECT_EQ(admin.post(o() + "/memberships/" + member_id, {{"role", "org:owner"}}, "PATCH").code(),
            "form_param_value_invalid");

  // With a second administrator in place, the same leave request that failed above goes through.
  auto promoted = admin.post(o() + "/memberships/" + member_id, {{"role", "org:admin"}}, "PATCH");
  EXPECT_EQ(promoted.body["response"]["role"], "org:admin");
  auto left = admin.post("/v1/me/organization_memberships/" + org, {}, "DELETE");
  ASSERT_EQ(left.status, 200) << left.raw;
  // The session is still signed in, but without the membership it is treated like an outsider's.
  EXPECT_EQ(admin.get(o()).code(), "organization_not_found_or_unauthorized");
}

TEST_F(FapiOrganizationTest, InvitationsRespectTheSeatLimitAndAreAcceptedByTheInvitee) {
  // Four seats with two members leave room for two invitations.
  auto st =
      server.db().prepare("UPDATE organizations SET max_allowed_memberships = 4 WHERE id = ?");
  ASSERT_TRUE(st.ok());
  st->bind(1, org);
  ASSERT_TRUE(st->run().ok());
  const std::string bulk = o() + "/invitations/bulk";
  // Three invitations would make 2 + 3 = 5, over the limit of 4. The request fails as a whole: the
  // pending count checked further down finds none of these addresses.
  EXPECT_EQ(admin
                .post(bulk, {{"email_address", "a@x.test"},
                             {"email_address", "b@x.test"},
                             {"email_address", "c@x.test"},
                             {"role", "org:member"}})
                .code(),
            "organization_membership_quota_exceeded");
  EXPECT_EQ(admin.post(bulk, {{"email_address", "uye@ornek.test"}, {"role", "org:member"}}).code(),
            "already_a_member_in_organization");
  EXPECT_EQ(admin.post(bulk, {{"email_address", "bozuk"}, {"role", "org:member"}}).code(),
            "form_param_format_invalid");
  // The same address twice (in any case) is one invitation.
  auto invited = admin.post(bulk, {{"email_address", "davetli@ornek.test"},
                                   {"email_address", "iptal@ornek.test"},
                                   {"email_address", "IPTAL@ornek.test"},
                                   {"role", "org:admin"}});
  ASSERT_EQ(invited.status, 200) << invited.raw;
  ASSERT_EQ(invited.body["response"].size(), 2u);
  EXPECT_EQ(invited.body["response"][0]["role"], "org:admin");
  // A pending invitation blocks another one to the same address, even when the role differs.
  EXPECT_EQ(
      admin.post(bulk, {{"email_address", "davetli@ornek.test"}, {"role", "org:member"}}).code(),
      "duplicate_record");

  // Replies follow the order of the form, so index 1 is the iptal address. Revoking it leaves only
  // davetli pending.
  const std::string revoke_id = invited.body["response"][1]["id"];
  EXPECT_EQ(admin.post(o() + "/invitations/" + revoke_id + "/revoke").body["response"]["status"],
            "revoked");
  EXPECT_EQ(admin.get(o() + "/invitations?status=pending").body["response"]["total_count"], 1);

  FapiClient invitee(server);
  // The account is created after the invitation was sent, so the two can only be matched by e-mail
  // address.
  invitee.sign_in(server.ticket_for(server.add_user("davetli@ornek.test")));
  auto pending = invitee.get("/v1/me/organization_invitations?status=pending");
  ASSERT_EQ(pending.body["response"]["total_count"], 1);
  EXPECT_EQ(pending.body["response"]["data"][0]["public_organization_data"]["name"],
            "Yılmaz Fındık");
  const std::string inv = pending.body["response"]["data"][0]["id"];
  auto accepted = invitee.post("/v1/me/organization_invitations/" + inv + "/accept");
  ASSERT_EQ(accepted.status, 200) << accepted.raw;
  EXPECT_EQ(accepted.body["response"]["status"], "accepted");
  // The client object in the same reply already shows the new membership, with the role given in
  // the invitation.
  EXPECT_EQ(accepted.body["client"]["sessions"][0]["user"]["organization_memberships"][0]["role"],
            "org:admin");
  EXPECT_EQ(invitee.post("/v1/me/organization_invitations/" + inv + "/accept").code(),
            "invitation_already_accepted");
  // The invitation is already accepted by now, yet another user gets 404 and not that state.
  EXPECT_EQ(member.post("/v1/me/organization_invitations/" + inv + "/accept").status, 404)
      << "only the invited address may accept";
}

TEST_F(FapiOrganizationTest, OneRequestInvitesAtMostAHundredAddresses) {
  // Repeats differ in letter case: the form parser drops exact repeats itself.
  const auto form = [](int count, bool distinct) {
    httplib::Params p = {{"role", "org:member"}};
    for (int i = 0; i < count; ++i) {
      // The bits of `i` choose which letters are upper-cased: i = 5 sets bits 0 and 2 and gives
      // "KiSiadi". Seven letters allow 128 spellings, enough for 101 entries without an exact
      // repeat.
      std::string local = distinct ? "kisi" + std::to_string(i) : "kisiadi";
      if (!distinct)
        for (std::size_t b = 0; b < local.size(); ++b)
          if (i & (1 << b)) local[b] = char(std::toupper(local[b]));
      p.emplace("email_address", local + "@ornek.test");
    }
    return p;
  };
  struct Case {
    int count;
    bool distinct;
    int status;
    std::string code;
  };
  // The refused requests come first, so the total of 100 at the end also shows that they stored
  // nothing.
  const Case cases[] = {
      {101, true, 422, "form_param_value_invalid"},
      {101, false, 422, "form_param_value_invalid"},  // counted before repeats merge
      {100, true, 200, ""},
  };
  for (const auto& c : cases) {
    auto r = admin.post(o() + "/invitations/bulk", form(c.count, c.distinct));
    EXPECT_EQ(r.status, c.status) << c.count << (c.distinct ? " distinct" : " repeated");
    EXPECT_EQ(r.code(), c.code) << c.count;
    if (!c.code.empty()) {
      EXPECT_EQ(r.param(), "email_address");
    }
  }
  EXPECT_EQ(admin.get(o() + "/invitations?status=pending").body["response"]["total_count"], 100);
}

TEST_F(FapiOrganizationTest, DeletingNeedsReverificationAndClearsActiveSessions) {
  // Makes the organization active in the member's session, so that the deletion has something to
  // clear.
  ASSERT_EQ(member
                .post("/v1/client/sessions/" + member.session_id + "/touch",
                      {{"active_organization_id", org}})
                .status,
            200);
  // Without a WHERE clause this ages both sessions, the member's and the administrator's.
  auto aged = server.db().prepare("UPDATE sessions SET first_factor_verified_at = 0");
  ASSERT_TRUE(aged.ok() && aged->run().ok());
  // The member's session is just as old, but the missing permission is reported first, so a member
  // is not asked to re-verify in vain.
  EXPECT_EQ(member.post(o(), {}, "DELETE").code(), "authorization_invalid");
  EXPECT_EQ(admin.post(o(), {}, "DELETE").code(), "session_reverification_required");
  // The reply is not checked here; the deletion below succeeds only if this verification did.
  admin.post("/v1/client/sessions/" + admin.session_id + "/verify/attempt_first_factor",
             {{"strategy", "password"}, {"password", "Parola.2024"}});
  auto deleted = admin.post(o(), {}, "DELETE");
  ASSERT_EQ(deleted.status, 200) << deleted.raw;
  EXPECT_EQ(deleted.body["response"]["deleted"], true);
  // The member did nothing in between: the deletion itself cleared the active organization and
  // left the session with a task to choose another.
  auto after = member.get("/v1/client");
  EXPECT_TRUE(after.body["response"]["sessions"][0]["last_active_organization_id"].is_null());
  EXPECT_EQ(after.body["response"]["sessions"][0]["tasks"][0]["key"], "choose-organization");
}

TEST_F(FapiOrganizationTest, LogosAreSetAndRemovedByAdministrators) {
  // A GIF signature and 32 zero bytes: enough to be accepted as an image, though there is no
  // picture to decode.
  const std::string gif = "GIF89a" + std::string(32, '\0');
  EXPECT_EQ(member.upload(o() + "/logo", gif, "PUT").code(), "authorization_invalid");
  auto set = admin.upload(o() + "/logo", gif, "PUT");
  ASSERT_EQ(set.status, 200) << set.raw;
  EXPECT_EQ(set.body["response"]["has_image"], true);
  EXPECT_EQ(admin.post(o() + "/logo", {}, "DELETE").body["response"]["has_image"], false);
}

}  // namespace
}  // namespace ledgora::auth

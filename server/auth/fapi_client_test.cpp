// Client, ticket sign-in, session and token endpoints over real TLS.
#include <gtest/gtest.h>

#include "core/jwt.h"
#include "sign_in_ticket.h"
#include "test_auth_server.h"
#include "users.h"

namespace ledgora::auth {
namespace {

// Every test runs against a server object of its own, so users, sessions and changed settings do
// not carry over.
class FapiClientTest : public ::testing::Test {
 protected:
  TestAuthServer server;
};

// Follows one client from unknown to signed in. The later GET can find the session only when the
// token from the sign-in answer identifies the client, which is what the test is after.
TEST_F(FapiClientTest, TicketSignInCreatesAClientWhoseTokenIdentifiesItLater) {
  const std::string user = server.add_user("ayse@ornek.test");
  FapiClient client(server);
  // An unknown client is answered with a null response, not with an error.
  EXPECT_TRUE(client.get("/v1/client").body["response"].is_null());

  auto r = client.post("/v1/client/sign_ins",
                       {{"strategy", "ticket"}, {"ticket", server.ticket_for(user)}});
  ASSERT_EQ(r.status, 200) << r.raw;
  EXPECT_EQ(r.body["response"]["status"], "complete");
  EXPECT_FALSE(r.authorization.empty()) << "the new client token comes back in authorization";
  // The wrapped answer holds the sign-in under `response` and the updated client beside it; both
  // have to name the same session.
  const std::string session = r.body["response"]["created_session_id"];
  EXPECT_EQ(r.body["client"]["last_active_session_id"], session);

  auto again = client.get("/v1/client");
  ASSERT_EQ(again.status, 200);
  EXPECT_EQ(again.body["response"]["sessions"][0]["id"], session);
  EXPECT_EQ(again.body["response"]["sessions"][0]["user"]["email_addresses"][0]["email_address"],
            "ayse@ornek.test");
  EXPECT_TRUE(again.authorization.empty()) << "an existing client keeps its token";
}

// Signs in first and then switches the native flag off, so the only change is how the request
// presents itself. The server must then answer as it does for an unknown client.
TEST_F(FapiClientTest, TheClientTokenCountsOnlyOnNativeRequests) {
  const std::string user = server.add_user("a@ornek.test");
  FapiClient client(server);
  client.sign_in(server.ticket_for(user));
  client.native = false;
  EXPECT_TRUE(client.get("/v1/client").body["response"].is_null());
}

TEST_F(FapiClientTest, SignInErrorsUseTheServiceCodes) {
  const std::string user = server.add_user("a@ornek.test");
  // Redeemed by `first` just below, so the table can present a spent ticket. `first` also stays
  // signed in for the last check of this test.
  auto used = server.ticket_for(user);
  FapiClient first(server);
  first.sign_in(used);
  // A lifetime of -1000 ms puts the expiry one second before the minting.
  auto expired = mint_sign_in_ticket(server.db(), user, -1000).value();

  struct Case {
    const char* name;
    httplib::Params form;
    int status;
    std::string code, param;
  };
  // Tickets that are refused answer 400, while a missing field or an unusable strategy answers
  // 422. Each row also names the parameter at fault, which a form needs to mark the right field.
  const Case cases[] = {
      {"used", {{"strategy", "ticket"}, {"ticket", used}}, 400, "ticket_invalid", "ticket"},
      {"unknown",
       {{"strategy", "ticket"}, {"ticket", "nonsense"}},
       400,
       "ticket_invalid",
       "ticket"},
      {"expired", {{"strategy", "ticket"}, {"ticket", expired}}, 400, "ticket_expired", "ticket"},
      {"missing", {{"strategy", "ticket"}}, 422, "form_param_missing", "ticket"},
      {"password",
       {{"strategy", "password"}, {"identifier", "a@ornek.test"}},
       422,
       "strategy_for_user_invalid",
       "strategy"},
  };
  for (const auto& c : cases) {
    // A new client for each row keeps the cases independent of one another.
    FapiClient client(server);
    auto r = client.post("/v1/client/sign_ins", c.form);
    EXPECT_EQ(r.status, c.status) << c.name;
    EXPECT_EQ(r.code(), c.code) << c.name;
    EXPECT_EQ(r.param(), c.param) << c.name;
  }

  // A client that already holds a session cannot sign in again.
  auto second = first.post("/v1/client/sign_ins",
                           {{"strategy", "ticket"}, {"ticket", server.ticket_for(user)}});
  // The ticket is new and valid, so only the existing session can cause the refusal.
  EXPECT_EQ(second.code(), "session_exists");
}

// Takes one session through its organization states: pending without a choice, refused for a
// foreign organization, active after a choice, and pending a choice again once it is cleared.
// Tokens are requested while an organization is active.
TEST_F(FapiClientTest, ActiveOrganizationDrivesTasksAndTokenClaims) {
  const std::string user = server.add_user("a@ornek.test");
  const std::string other = server.add_user("b@ornek.test");
  const std::string org_a = create_organization(server.db(), "A Fındık", user).value();
  const std::string org_b = create_organization(server.db(), "B Fındık", user).value();
  // Belongs to the other user, so it exists but is not open to the session under test.
  const std::string foreign = create_organization(server.db(), "C", other).value();
  FapiClient client(server);
  const std::string sid = client.sign_in(server.ticket_for(user));

  // Two organizations: the session must choose one first.
  auto c = client.get("/v1/client");
  EXPECT_EQ(c.body["response"]["sessions"][0]["status"], "pending");
  EXPECT_EQ(c.body["response"]["sessions"][0]["tasks"][0]["key"], "choose-organization");

  auto denied =
      client.post("/v1/client/sessions/" + sid + "/touch", {{"active_organization_id", foreign}});
  EXPECT_EQ(denied.code(), "organization_not_found_or_unauthorized");

  // A valid choice lifts the pending state: the status turns active and `tasks` becomes null
  // rather than an empty list.
  auto touched =
      client.post("/v1/client/sessions/" + sid + "/touch", {{"active_organization_id", org_b}});
  ASSERT_EQ(touched.status, 200) << touched.raw;
  EXPECT_EQ(touched.body["response"]["last_active_organization_id"], org_b);
  EXPECT_EQ(touched.body["response"]["status"], "active");
  EXPECT_TRUE(touched.body["response"]["tasks"].is_null());

  auto token = client.post("/v1/client/sessions/" + sid + "/tokens");
  ASSERT_EQ(token.status, 200) << token.raw;
  EXPECT_FALSE(token.body.contains("response")) << "token answers are not wrapped";
  // Verification uses the server's public key, so it covers the signature as well as the claims
  // compared below.
  auto claims = server::verify_session_token(token.body["jwt"].get<std::string>(),
                                             server.data().signing_key().public_pem().value());
  ASSERT_TRUE(claims.ok()) << claims.error().message;
  EXPECT_EQ(claims->sid, sid);
  EXPECT_EQ(claims->sub, user);
  EXPECT_EQ(claims->org_id, org_b);
  // The user created the organization and therefore holds the administrator role in it.
  EXPECT_EQ(claims->org_role, "org:admin");
  // Both claims are in seconds, so a token lives for one minute at most.
  EXPECT_LE(claims->exp - claims->iat, 60);

  // Asks for a token of organization A while B is the active one; the parameter has to win over
  // the session's choice.
  auto for_a = client.post("/v1/client/sessions/" + sid + "/tokens", {{"organization_id", org_a}});
  auto claims_a = server::verify_session_token(for_a.body["jwt"].get<std::string>(),
                                               server.data().signing_key().public_pem().value());
  ASSERT_TRUE(claims_a.ok());
  EXPECT_EQ(claims_a->org_id, org_a);

  // An empty id clears the choice, and with two organizations to pick from the task comes back.
  auto none =
      client.post("/v1/client/sessions/" + sid + "/touch", {{"active_organization_id", ""}});
  EXPECT_EQ(none.body["response"]["tasks"][0]["key"], "choose-organization");
}

// Another signed-in client gets 404 for a foreign session, the same as for one that does not
// exist. A client that never signed in is stopped earlier, with an authentication error.
TEST_F(FapiClientTest, SessionsOfOtherClientsAreOutOfReach) {
  const std::string a = server.add_user("a@ornek.test");
  const std::string b = server.add_user("b@ornek.test");
  FapiClient alice(server), bob(server);
  const std::string sid_a = alice.sign_in(server.ticket_for(a));
  bob.sign_in(server.ticket_for(b));
  EXPECT_EQ(bob.post("/v1/client/sessions/" + sid_a + "/tokens").status, 404);
  EXPECT_EQ(bob.post("/v1/client/sessions/" + sid_a + "/end").status, 404);
  FapiClient stranger(server);
  EXPECT_EQ(stranger.post("/v1/client/sessions/" + sid_a + "/tokens").code(),
            "authentication_invalid");
  EXPECT_EQ(stranger.get("/v1/me").status, 401);
}

// Ends the sessions as a collection instead of one by id, then checks what is left of the client.
TEST_F(FapiClientTest, SigningOutEndsTheClientsSessions) {
  const std::string user = server.add_user("a@ornek.test");
  FapiClient client(server);
  const std::string sid = client.sign_in(server.ticket_for(user));
  auto out = client.post("/v1/client/sessions", {}, "DELETE");
  ASSERT_EQ(out.status, 200) << out.raw;
  EXPECT_TRUE(out.body["response"]["sessions"].empty());
  EXPECT_TRUE(out.body["response"]["last_active_session_id"].is_null());
  // Expects 401 and not 404: the client is still known but has no session left, so it counts as
  // signed out.
  EXPECT_EQ(client.post("/v1/client/sessions/" + sid + "/tokens").status, 401);
  // The client itself survives, so the same program can sign in again.
  EXPECT_EQ(client
                .post("/v1/client/sign_ins",
                      {{"strategy", "ticket"}, {"ticket", server.ticket_for(user)}})
                .status,
            200);
}

// Reads the record twice, first with the default settings and then with changed ones.
TEST_F(FapiClientTest, EnvironmentReportsTheInstanceSettings) {
  FapiClient client(server);
  auto defaults = client.get("/v1/environment");
  ASSERT_EQ(defaults.status, 200);
  EXPECT_EQ(defaults.body["user_settings"]["password_settings"]["min_length"], 8);
  EXPECT_EQ(defaults.body["user_settings"]["social"]["oauth_google"]["enabled"], false);
  EXPECT_EQ(defaults.body["user_settings"]["attributes"]["username"]["enabled"], false);

  // Changed while the server is running, so the second request passes only if the record is built
  // anew from the current settings.
  server.context().settings.password_min_length = 12;
  server.context().settings.google_enabled = true;
  server.context().settings.usernames_enabled = true;
  auto changed = client.get("/v1/environment");
  EXPECT_EQ(changed.body["user_settings"]["password_settings"]["min_length"], 12);
  EXPECT_EQ(changed.body["user_settings"]["social"]["oauth_google"]["enabled"], true);
  EXPECT_EQ(changed.body["user_settings"]["attributes"]["username"]["enabled"], true);
}

TEST_F(FapiClientTest, JwksPublishesTheSigningKey) {
  FapiClient client(server);
  auto jwks = client.get("/v1/jwks");
  ASSERT_EQ(jwks.status, 200);
  // Verifiers choose a key by its kid, so the published one has to equal the id of the key that
  // signs.
  EXPECT_EQ(jwks.body["keys"][0]["kid"], server.data().signing_key().key_id().value());
}

TEST_F(FapiClientTest, MalformedRequestsGetServiceErrorsNotCrashes) {
  const std::string user = server.add_user("a@ornek.test");
  FapiClient client(server);
  client.sign_in(server.ticket_for(user));
  EXPECT_EQ(client.get("/v1/nowhere").code(), "resource_not_found");
  EXPECT_EQ(client.get("/v1/me/").status, 200) << "a trailing slash names the same resource";
  // The path exists but does not take POST, hence 405 instead of 404.
  EXPECT_EQ(client.post("/v1/environment").status, 405);
  // %00 is an encoded NUL byte in place of the session id and must end in an ordinary 404.
  EXPECT_EQ(client.get("/v1/client/sessions/%00/tokens").status, 404);
  // 300 characters are over the limit for a first name; the error has to name the field as well as
  // the reason.
  auto huge = client.post("/v1/me", {{"first_name", std::string(300, 'x')}}, "PATCH");
  EXPECT_EQ(huge.code(), "form_param_max_length_exceeded");
  EXPECT_EQ(huge.param(), "first_name");
}

}  // namespace
}  // namespace ledgora::auth

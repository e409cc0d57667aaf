// The signed-in user's endpoints: profile, e-mail addresses, password,
// sessions, profile image, re-verification, deletion.
#include <gtest/gtest.h>

#include <atomic>
#include <map>

#include "ids.h"
#include "test_auth_server.h"

namespace ledgora::auth {
namespace {

// Gives each test a fresh server and one user with a signed-in client. Tests post forms as the
// frontend does and look at the reply: `response` holds the direct result, `client` the caller's
// sessions and user after the change. Some tests sign in a second client to show what happens to
// other users or sessions, and a few change the server's settings or clock while it runs.
class FapiUserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    user = server.add_user("ayse@ornek.test");
    client.sign_in(server.ticket_for(user));
  }
  // Makes the session's last first-factor verification old.
  void age_verification() {
    // Ages all sessions, as there is no WHERE clause; time 0 lies far outside any recent window.
    auto st = server.db().prepare("UPDATE sessions SET first_factor_verified_at = 0");
    ASSERT_TRUE(st.ok() && st->run().ok());
  }
  TestAuthServer server;
  FapiClient client{server};
  std::string user;
};

TEST_F(FapiUserTest, UpdatesNamesAndChecksUsernames) {
  auto named =
      client.post("/v1/me", {{"first_name", "Ayşe Nur"}, {"last_name", "Yılmaz"}}, "PATCH");
  ASSERT_EQ(named.status, 200) << named.raw;
  EXPECT_EQ(named.body["response"]["first_name"], "Ayşe Nur");
  // The same reply carries the updated user a second time inside the client object, so a frontend
  // needs no further request to refresh it.
  EXPECT_EQ(named.body["client"]["sessions"][0]["user"]["last_name"], "Yılmaz");

  EXPECT_EQ(client.post("/v1/me", {{"username", "ayse"}}, "PATCH").code(), "form_param_unknown")
      << "usernames are off by default";
  // Changes the running server's settings; the next request already follows them.
  server.context().settings.usernames_enabled = true;
  server.add_user("mehmet@ornek.test");
  // Takes the name that the last case below tries again in capitals.
  ASSERT_EQ(client.post("/v1/me", {{"username", "ayse_y"}}, "PATCH").status, 200);
  // The cases run as a different user, so that the taken name belongs to someone else.
  FapiClient other(server);
  other.sign_in(server.ticket_for(server.add_user("b@ornek.test")));
  struct Case {
    std::string username, code;
  };
  // Each name is meant to break one rule. "12345" shows that five characters pass the length
  // check, so "ay şe" fails for its characters and not its length. "AYSE_Y" is well formed and
  // fails only because names are compared without regard to case.
  const Case cases[] = {{"abc", "form_username_invalid_length"},
                        {std::string(65, 'a'), "form_username_invalid_length"},
                        {"ay şe", "form_username_invalid_character"},
                        {"12345", "form_username_needs_non_number_char"},
                        {"AYSE_Y", "form_identifier_exists"}};
  for (const auto& c : cases) {
    auto r = other.post("/v1/me", {{"username", c.username}}, "PATCH");
    EXPECT_EQ(r.code(), c.code) << c.username;
    EXPECT_EQ(r.param(), "username") << c.username;
  }
}

TEST_F(FapiUserTest, AddsVerifiesPromotesAndRemovesEmailAddresses) {
  EXPECT_EQ(client.post("/v1/me/email_addresses", {{"email_address", "yok"}}).code(),
            "form_param_format_invalid");
  server.add_user("dolu@ornek.test");
  // The address belongs to another account and differs only in case, which must not let it
  // through.
  auto taken = client.post("/v1/me/email_addresses", {{"email_address", "DOLU@ornek.test"}});
  EXPECT_EQ(taken.code(), "form_identifier_exists");
  EXPECT_EQ(taken.param(), "email_address");

  auto added = client.post("/v1/me/email_addresses", {{"email_address", "yeni@ornek.test"}});
  ASSERT_EQ(added.status, 200) << added.raw;
  const std::string id = added.body["response"]["id"];
  EXPECT_EQ(added.body["response"]["verification"]["status"], "unverified");
  // Unverified addresses cannot become primary.
  EXPECT_EQ(client.post("/v1/me", {{"primary_email_address_id", id}}, "PATCH").code(),
            "form_param_value_invalid");

  const std::string e = "/v1/me/email_addresses/" + id;
  ASSERT_EQ(client.post(e + "/prepare_verification", {{"strategy", "email_code"}}).status, 200);
  // Codes are looked up by address and purpose, so a code sent for re-verification would not be
  // picked up here.
  const std::string code = server.last_code("yeni@ornek.test", "email_verification");
  ASSERT_EQ(code.size(), 6u);
  // Picks a guess that is certain to be wrong: "000000", or "111111" should that happen to be the
  // real code.
  auto wrong =
      client.post(e + "/attempt_verification", {{"code", code == "000000" ? "111111" : "000000"}});
  EXPECT_EQ(wrong.code(), "form_code_incorrect");
  EXPECT_EQ(wrong.param(), "code");
  // One wrong guess does not use up the code; the right one still works afterwards.
  auto right = client.post(e + "/attempt_verification", {{"code", code}});
  ASSERT_EQ(right.status, 200) << right.raw;
  EXPECT_EQ(right.body["response"]["verification"]["status"], "verified");
  EXPECT_EQ(client.post(e + "/attempt_verification", {{"code", code}}).code(),
            "verification_failed")
      << "a code is single use";

  auto primary = client.post("/v1/me", {{"primary_email_address_id", id}}, "PATCH");
  EXPECT_EQ(primary.body["response"]["primary_email_address_id"], id);
  // The primary address cannot be deleted, which is why the new one is promoted before the old one
  // is removed.
  EXPECT_EQ(client.post(e, {}, "DELETE").code(), "identification_deletion_failed");
  // The first entry is the address the user was created with; it can go now that it is no longer
  // primary.
  const std::string old_id = primary.body["response"]["email_addresses"][0]["id"];
  auto removed = client.post("/v1/me/email_addresses/" + old_id, {}, "DELETE");
  EXPECT_EQ(removed.body["response"]["deleted"], true);
  EXPECT_EQ(client.get("/v1/me").body["response"]["email_addresses"].size(), 1u);
}

TEST_F(FapiUserTest, TooManyWrongCodesBurnTheCode) {
  auto added = client.post("/v1/me/email_addresses", {{"email_address", "yeni@ornek.test"}});
  const std::string e = "/v1/me/email_addresses/" + added.body["response"]["id"].get<std::string>();
  client.post(e + "/prepare_verification", {{"strategy", "email_code"}});
  const std::string code = server.last_code("yeni@ornek.test", "email_verification");
  const std::string bad = code == "000000" ? "111111" : "000000";
  std::string last;
  // Only the reply to the fifth guess is kept. That guess uses up the code and already answers
  // `too_many_attempts`.
  for (int i = 0; i < 5; ++i)
    last = client.post(e + "/attempt_verification", {{"code", bad}}).code();
  EXPECT_EQ(last, "too_many_attempts");
  // The correct code is refused as well: once the attempts are spent, the code is dead.
  EXPECT_EQ(client.post(e + "/attempt_verification", {{"code", code}}).code(), "too_many_attempts");
}

// Error codes of the replies with their counts ("" for successes).
std::map<std::string, int> tally(const std::vector<FapiReply>& replies) {
  std::map<std::string, int> codes;
  // A new code starts at zero. Callers rely on the same behaviour when they look up a code that
  // never came and read 0.
  for (const auto& r : replies) ++codes[r.code()];
  return codes;
}

TEST_F(FapiUserTest, ParallelWrongCodesGetNoMoreThanTheAllowedAttempts) {
  auto added = client.post("/v1/me/email_addresses", {{"email_address", "yeni@ornek.test"}});
  const std::string e = "/v1/me/email_addresses/" + added.body["response"]["id"].get<std::string>();
  ASSERT_EQ(client.post(e + "/prepare_verification", {{"strategy", "email_code"}}).status, 200);
  const std::string code = server.last_code("yeni@ornek.test", "email_verification");
  const std::string bad = code == "000000" ? "111111" : "000000";
  // Read from the settings, so the expected counts follow the configured limit.
  const int allowed = server.context().settings.email_code_max_attempts;
  constexpr int kGuesses = 40;
  // The lambda runs for many clients at once, so it uses the client it is given and only reads the
  // captured strings.
  auto codes = tally(send_in_parallel(server, client, kGuesses, [&](FapiClient& c) {
    return c.post(e + "/attempt_verification", {{"code", bad}});
  }));
  // The last allowed wrong guess already answers too_many_attempts.
  EXPECT_EQ(codes["form_code_incorrect"], allowed - 1);
  // The counts are exact: with 5 attempts allowed, 4 of the 40 guesses are told "incorrect" and 36
  // get `too_many_attempts`. If parallel requests could read the same attempt count, more than 4
  // would be told "incorrect".
  EXPECT_EQ(codes["too_many_attempts"], kGuesses - (allowed - 1));
  EXPECT_EQ(client.post(e + "/attempt_verification", {{"code", code}}).code(), "too_many_attempts");
}

TEST_F(FapiUserTest, ANewCodeToTheSameAddressWaitsForTheResendPause) {
  // Atomic because the server's worker threads read the clock while the test moves it. From here
  // on time passes only when the test adds to it.
  std::atomic<std::int64_t> now{now_ms()};
  server.context().clock = [&now] { return now.load(); };
  auto added = client.post("/v1/me/email_addresses", {{"email_address", "yeni@ornek.test"}});
  const std::string new_id = added.body["response"]["id"];
  const std::string primary_id =
      added.body["client"]["sessions"][0]["user"]["primary_email_address_id"];
  struct Case {
    std::string email, purpose, path;
    httplib::Params form;
  };
  // The pause is checked for two purposes that use different endpoints: verifying a new address
  // and re-verifying a session.
  const Case cases[] = {
      {"yeni@ornek.test",
       "email_verification",
       "/v1/me/email_addresses/" + new_id + "/prepare_verification",
       {{"strategy", "email_code"}}},
      {"ayse@ornek.test",
       "reverification",
       "/v1/client/sessions/" + client.session_id + "/verify/prepare_first_factor",
       {{"strategy", "email_code"}, {"email_address_id", primary_id}}},
  };
  // The setting is in seconds and the clock in milliseconds, so 30 seconds would become 30000.
  const std::int64_t pause_ms = server.context().settings.email_code_resend_seconds * 1000;
  for (const auto& c : cases) {
    // The clock stands still, so the twelve requests fall into the same pause: one sends a code
    // and eleven are refused.
    auto replies = send_in_parallel(server, client, 12,
                                    [&](FapiClient& own) { return own.post(c.path, c.form); });
    auto codes = tally(replies);
    EXPECT_EQ(codes[""], 1) << c.purpose;
    EXPECT_EQ(codes["too_many_requests"], 11) << c.purpose;
    // Counts the codes really issued, not just the replies. For the new address it also shows that
    // adding it had not sent one.
    EXPECT_EQ(server.codes(c.email, c.purpose).size(), 1u) << c.purpose;
    // Looks closely at the first refused reply only, then stops.
    for (const auto& r : replies) {
      if (r.code().empty()) continue;
      EXPECT_EQ(r.status, 429) << c.purpose;
      EXPECT_EQ(r.body["errors"][0]["long_message"], r.body["errors"][0]["message"]);
      EXPECT_TRUE(r.body["errors"][0]["meta"].is_object());
      break;
    }

    // Tests the exact edge: one millisecond before the pause ends the request is refused, and when
    // the full pause has passed it succeeds. The refused request in between does not start the
    // pause again.
    now += pause_ms - 1;
    EXPECT_EQ(client.post(c.path, c.form).code(), "too_many_requests") << c.purpose;
    now += 1;
    auto again = client.post(c.path, c.form);
    EXPECT_EQ(again.status, 200) << c.purpose << again.raw;
    EXPECT_EQ(server.codes(c.email, c.purpose).size(), 2u) << c.purpose;
  }
}

TEST_F(FapiUserTest, SecurityRelevantChangesNeedARecentVerification) {
  age_verification();
  const std::string sid = client.session_id;
  struct Op {
    std::string path, method;
    httplib::Params form;
  };
  // Deleting the user is safe to list here because it must be refused; the steps below still need
  // the account.
  const Op ops[] = {
      {"/v1/me/email_addresses", "POST", {{"email_address", "x@ornek.test"}}},
      {"/v1/me/change_password",
       "POST",
       {{"current_password", "Parola.2024"}, {"new_password", "Yeni.Parola.1"}}},
      {"/v1/me", "DELETE", {}},
  };
  for (const auto& op : ops) {
    auto r = client.post(op.path, op.form, op.method);
    EXPECT_EQ(r.status, 403) << op.path;
    EXPECT_EQ(r.code(), "session_reverification_required") << op.path;
  }
  auto start = client.post("/v1/client/sessions/" + sid + "/verify", {{"level", "first_factor"}});
  ASSERT_EQ(start.status, 200) << start.raw;
  EXPECT_EQ(start.body["response"]["status"], "needs_first_factor");
  EXPECT_EQ(start.body["response"]["supported_first_factors"][0]["strategy"], "password");
  // A wrong password must not refresh the session, but it leaves the verification open for another
  // try.
  auto wrong = client.post("/v1/client/sessions/" + sid + "/verify/attempt_first_factor",
                           {{"strategy", "password"}, {"password", "yanlis"}});
  EXPECT_EQ(wrong.code(), "form_password_incorrect");
  auto ok = client.post("/v1/client/sessions/" + sid + "/verify/attempt_first_factor",
                        {{"strategy", "password"}, {"password", "Parola.2024"}});
  EXPECT_EQ(ok.body["response"]["status"], "complete");
  // The first refused request is repeated unchanged: the new verification is the only difference.
  EXPECT_EQ(client.post(ops[0].path, ops[0].form).status, 200);
}

TEST_F(FapiUserTest, PasswordChangeChecksAndSignsOutOtherSessions) {
  // A second session of the same user, there to be signed out by the password change.
  FapiClient laptop(server);
  laptop.sign_in(server.ticket_for(user));
  struct Case {
    httplib::Params form;
    std::string code, param;
  };
  // Each form breaks one rule: a wrong current password, a new one that is too short, and a new
  // one equal to the current one. The expected parameter names the field at fault.
  const Case cases[] = {
      {{{"current_password", "yanlis"}, {"new_password", "Yeni.Parola.1"}},
       "form_password_incorrect",
       "current_password"},
      {{{"current_password", "Parola.2024"}, {"new_password", "kisa"}},
       "form_password_length_too_short",
       "new_password"},
      {{{"current_password", "Parola.2024"}, {"new_password", "Parola.2024"}},
       "form_new_password_matches_current",
       "new_password"},
  };
  for (const auto& c : cases) {
    auto r = client.post("/v1/me/change_password", c.form);
    EXPECT_EQ(r.code(), c.code);
    EXPECT_EQ(r.param(), c.param);
  }
  // "Parola.2024" is still accepted as the current password, so the refused attempts above changed
  // nothing.
  auto changed = client.post("/v1/me/change_password", {{"current_password", "Parola.2024"},
                                                        {"new_password", "Yeni.Parola.1"},
                                                        {"sign_out_of_other_sessions", "true"}});
  ASSERT_EQ(changed.status, 200) << changed.raw;
  EXPECT_EQ(laptop.get("/v1/me").status, 401) << "the other session was signed out";
  EXPECT_EQ(client.get("/v1/me").status, 200) << "this session stays";
}

TEST_F(FapiUserTest, AForcedResetNeedsNoCurrentPassword) {
  // Set directly in the database while the user is already signed in; the session stays usable.
  auto flag = server.db().prepare("UPDATE users SET password_reset_required = 1 WHERE id = ?");
  ASSERT_TRUE(flag.ok());
  flag->bind(1, user);
  ASSERT_TRUE(flag->run().ok());
  auto shorty = client.post("/v1/me/change_password", {{"new_password", "kisa"}});
  EXPECT_EQ(shorty.code(), "form_password_length_too_short") << "the length rule still holds";
  // Leaving out the current password works again, so the refused short password did not clear the
  // reset flag.
  auto changed = client.post("/v1/me/change_password", {{"new_password", "Yeni.Parola.1"},
                                                        {"sign_out_of_other_sessions", "true"}});
  ASSERT_EQ(changed.status, 200) << changed.raw;
  // Once reset, changing again asks for the current password as usual.
  auto again = client.post("/v1/me/change_password", {{"new_password", "Baska.Parola.2"}});
  // A missing current password is reported as an incorrect one, not as a missing parameter.
  EXPECT_EQ(again.code(), "form_password_incorrect");
  EXPECT_EQ(again.param(), "current_password");
}

TEST_F(FapiUserTest, ListsAndRevokesActiveSessions) {
  FapiClient laptop(server);
  // Keeps the id of the second session, which is revoked below from the first.
  const std::string other = laptop.sign_in(server.ticket_for(user));
  auto list = client.get("/v1/me/sessions/active");
  ASSERT_EQ(list.status, 200);
  ASSERT_TRUE(list.body.is_array()) << "the active-sessions list is a bare array";
  EXPECT_EQ(list.body.size(), 2u);
  EXPECT_EQ(list.body[0]["latest_activity"]["object"], "session_activity");
  auto revoked = client.post("/v1/me/sessions/" + other + "/revoke");
  EXPECT_EQ(revoked.body["response"]["status"], "revoked");
  // Revoking takes effect on the other client's next request, and the session also leaves the
  // active list.
  EXPECT_EQ(laptop.get("/v1/me").status, 401);
  EXPECT_EQ(client.get("/v1/me/sessions/active").body.size(), 1u);
}

TEST_F(FapiUserTest, ProfileImagesAreCheckedByContentAndServed) {
  // The PNG signature followed by 64 filler bytes. The type is judged by such leading bytes, so no
  // real picture is needed.
  const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(64, '\x01');
  auto set = client.upload("/v1/me/profile_image", png);
  ASSERT_EQ(set.status, 200) << set.raw;
  const std::string url = set.body["response"]["public_url"];
  auto me = client.get("/v1/me");
  EXPECT_EQ(me.body["response"]["has_image"], true);
  EXPECT_EQ(me.body["response"]["image_url"], url);
  // The public URL comes with a host in front, while the client takes a path, so the part from
  // "/v1/images/" on is cut out.
  auto served = client.get(url.substr(url.find("/v1/images/")));
  // The bytes come back exactly as uploaded, with no re-encoding.
  EXPECT_EQ(served.raw, png);

  EXPECT_EQ(client.upload("/v1/me/profile_image", "<svg onload=alert(1)>").code(),
            "avatar_file_type_invalid");
  // Starts with a valid signature, so only the size can be the reason: 8 + 64 bytes more than 10
  // MiB.
  EXPECT_EQ(client.upload("/v1/me/profile_image", png + std::string(10 * 1024 * 1024, 'x')).code(),
            "avatar_file_size_exceeded");
  ASSERT_EQ(client.post("/v1/me/profile_image", {}, "DELETE").status, 200);
  EXPECT_EQ(client.get("/v1/me").body["response"]["has_image"], false);
  // A POST without a file is an error and must not bring back the image just removed.
  EXPECT_EQ(client.post("/v1/me/profile_image").code(), "form_param_missing");
  EXPECT_EQ(client.get("/v1/me").body["response"]["has_image"], false);
}

TEST_F(FapiUserTest, DeletingTheUserEndsEverything) {
  // The sign-in in SetUp is recent, so no re-verification is asked for, unlike with an aged
  // session.
  auto deleted = client.post("/v1/me", {}, "DELETE");
  ASSERT_EQ(deleted.status, 200) << deleted.raw;
  EXPECT_EQ(deleted.body["response"]["deleted"], true);
  // The reply still contains a client object, but it has no sessions left, and the next request is
  // answered with 401.
  EXPECT_TRUE(deleted.body["client"]["sessions"].empty());
  EXPECT_EQ(client.get("/v1/me").status, 401);
}

}  // namespace
}  // namespace ledgora::auth

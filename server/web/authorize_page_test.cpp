// The sign-in page over real HTTP, down to the code the backend exchanges.
#include "authorize_page.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "auth/desktop_code.h"
#include "auth/schema.h"
#include "auth/sign_in_ticket.h"
#include "auth/users.h"
#include "core/base64url.h"
#include "core/crypto.h"
#include "core/listener.h"
#include "core/test_temp_dir.h"
#include "db/migrations.h"

namespace ledgora::web {
namespace {

// Runs the page on a real listener over a temporary database file that holds one user and one
// organization. `pool` is declared before `listener` and so is destroyed after it, which keeps the
// pool alive for as long as the server may use it.
class AuthorizePageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string path = tmp.path() + "/t.db";
    // This connection only prepares the schema and the data. The pool opens the same file
    // afterwards, which is why the database lives on disk.
    auto db = db::Database::open(path);
    ASSERT_TRUE(db.ok());
    db::Migrations m;
    auth::register_auth_schema(m);
    ASSERT_TRUE(m.apply(db.value()).ok());
    user = auth::create_user(db.value(), {.email = "ayse@ornek.test", .password = "Parola.2024"})
               .value();
    org = auth::create_organization(db.value(), "Org", user).value();
    pool = std::make_unique<db::ConnectionPool>(path);
    // The page reads its time from `now`, so a test moves the clock by changing that value instead
    // of sleeping.
    mount_web(listener.server(), *pool, lockout, [this] { return now.load(); });
    ASSERT_TRUE(listener.start(0).ok());
    client = std::make_unique<httplib::Client>("127.0.0.1", listener.port());
  }
  httplib::Result submit(httplib::Params form) { return submit_with(*client, std::move(form)); }
  // Adds valid request values to the form. emplace does not replace an entry that is already
  // there, so a test that needs a bad state or port must post its own complete form.
  httplib::Result submit_with(httplib::Client& c, httplib::Params form) {
    form.emplace("port", "54321");
    form.emplace("state", state);
    form.emplace("code_challenge", challenge);
    return c.Post("/desktop/authorize", form);
  }

  server::TempDir tmp;
  std::unique_ptr<db::ConnectionPool> pool;
  server::Listener listener{{.name = "web"}};
  std::unique_ptr<httplib::Client> client;
  std::string user, org;
  const auth::PasswordLockout lockout;
  // Atomic because the server's worker threads read it while the test thread moves it on.
  std::atomic<std::int64_t> now{1'700'000'000'000};
  const std::string verifier = server::random_token(48);
  // 24 random bytes encode to exactly the 32 base64url characters a state must have.
  const std::string state = server::random_token(24);
  // Computed from `verifier`, so it must be declared after it. The 32 bytes of a SHA-256 hash give
  // 43 characters without padding.
  const std::string challenge = server::base64url_encode(server::sha256(verifier));
};

TEST_F(AuthorizePageTest, ShowsATurkishFormOnlyForValidRequests) {
  auto ok =
      client->Get("/desktop/authorize?port=54321&state=" + state + "&code_challenge=" + challenge);
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->status, 200);
  EXPECT_NE(ok->body.find("Vazgeç"), std::string::npos);
  EXPECT_NE(ok->body.find("Şifre"), std::string::npos);
  EXPECT_NE(ok->get_header_value("Content-Security-Policy").find("frame-ancestors 'none'"),
            std::string::npos);
  // 70000 has five digits, so it passes the length check and is refused for its range.
  auto bad =
      client->Get("/desktop/authorize?port=70000&state=" + state + "&code_challenge=" + challenge);
  ASSERT_TRUE(bad);
  EXPECT_EQ(bad->status, 400);
  EXPECT_NE(bad->body.find("Geçersiz giriş bağlantısı"), std::string::npos);
}

TEST_F(AuthorizePageTest, SignInRedirectsWithACodeTheBackendCanExchange) {
  auto res =
      submit({{"email", "ayse@ornek.test"}, {"password", "Parola.2024"}, {"action", "sign_in"}});
  ASSERT_TRUE(res);
  ASSERT_EQ(res->status, 303);
  const std::string location = res->get_header_value("Location");
  const std::string prefix = "http://127.0.0.1:54321/callback?code=";
  // rfind with position 0 can match only at the start, which makes this a prefix test.
  ASSERT_EQ(location.rfind(prefix, 0), 0u) << location;
  const auto amp = location.find("&state=");
  // "&state=" has 7 characters; the rest of the address must be the state, unchanged.
  EXPECT_EQ(location.substr(amp + 7), state);
  const std::string code = location.substr(prefix.size(), amp - prefix.size());

  auto lease = pool->acquire();
  ASSERT_TRUE(lease.ok());
  // Plays the desktop program's part: the verifier behind the challenge turns the code into a
  // ticket, and redeeming the ticket must name the user who signed in.
  auto ticket = auth::exchange_desktop_code(*lease.value(), code, verifier);
  ASSERT_TRUE(ticket.ok()) << ticket.error().message;
  EXPECT_EQ(ticket->organization_id, org);
  EXPECT_EQ(auth::redeem_sign_in_ticket(*lease.value(), ticket->ticket).value(), user);
}

TEST_F(AuthorizePageTest, CancelRedirectsWithAccessDenied) {
  // Sent without email and password, since cancelling must not depend on them.
  auto res = submit({{"action", "cancel"}});
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 303);
  EXPECT_EQ(res->get_header_value("Location"),
            "http://127.0.0.1:54321/callback?error=access_denied&state=" + state);
}

TEST_F(AuthorizePageTest, WrongCredentialsStayOnThePageWithoutEchoingMarkup) {
  struct Case {
    std::string email, password, message;
    int status;
  };
  // A wrong password and an unknown email must look the same. The empty password is caught before
  // any check. The last email contains markup, which the form puts back into its value attribute
  // and so must escape.
  const Case cases[] = {
      {"ayse@ornek.test", "yanlis", "E-posta veya şifre yanlış.", 401},
      {"kimse@ornek.test", "Parola.2024", "E-posta veya şifre yanlış.", 401},
      {"ayse@ornek.test", "", "E-posta adresinizi ve şifrenizi girin.", 400},
      {"<script>x</script>", "a", "E-posta veya şifre yanlış.", 401},
  };
  for (const auto& c : cases) {
    auto res = submit({{"email", c.email}, {"password", c.password}, {"action", "sign_in"}});
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, c.status) << c.email;
    EXPECT_NE(res->body.find(c.message), std::string::npos) << c.email;
    EXPECT_EQ(res->body.find("<script>"), std::string::npos);
  }
}

TEST_F(AuthorizePageTest, ALockedUserIsToldSoAndGetsNoCode) {
  {
    auto lease = pool->acquire();
    ASSERT_TRUE(lease.ok());
    // Far beyond the fixture's clock of 1700000000000, so the lock is in force. The password sent
    // below is right, so only the lock can refuse it.
    auto st = lease.value()->prepare("UPDATE users SET locked_until = 99999999999999");
    ASSERT_TRUE(st.ok() && st->run().ok());
  }
  auto res =
      submit({{"email", "ayse@ornek.test"}, {"password", "Parola.2024"}, {"action", "sign_in"}});
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 429);
  EXPECT_NE(res->body.find("geçici olarak kilitlendi"), std::string::npos);
  EXPECT_TRUE(res->get_header_value("Location").empty());
}

// Sends wrong passwords from many threads at once. If checking a password and counting the failure
// could interleave between requests, more guesses than allowed would get a 401.
TEST_F(AuthorizePageTest, ParallelWrongPasswordsLockTheUserAfterTheAllowedNumber) {
  constexpr int kGuesses = 50;
  constexpr int kThreads = 16;
  std::atomic<int> next{0};
  std::mutex mutex;
  std::map<int, int> statuses;  // HTTP status -> count; 0: no answer
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      httplib::Client c("127.0.0.1", listener.port());
      // Generous, so that a request waiting behind others is not counted as unanswered.
      c.set_read_timeout(60, 0);
      // Hands out the numbers 0 to 49, one per request. Each thread stops at its first number of
      // 50 or more, so the counter ends at 66 while exactly 50 requests are sent.
      while (next.fetch_add(1) < kGuesses) {
        auto res = submit_with(
            c, {{"email", "ayse@ornek.test"}, {"password", "yanlis"}, {"action", "sign_in"}});
        // Taken only after the answer is in, so the requests themselves still overlap.
        std::lock_guard lock(mutex);
        ++statuses[res ? res->status : 0];
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(statuses[401], lockout.max_failures) << "only the allowed guesses are checked";
  // The two counts add up to all 50 requests, which leaves no room for another status or a missing
  // answer.
  EXPECT_EQ(statuses[429], kGuesses - lockout.max_failures);

  const httplib::Params right = {
      {"email", "ayse@ornek.test"}, {"password", "Parola.2024"}, {"action", "sign_in"}};
  auto refused = submit(right);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 429) << "the right password waits for the lock to end";
  // The clock stood still during the guesses, so this is one millisecond before the lock ends. The
  // next step reaches the end exactly and the sign-in works, which also shows that refused
  // attempts did not prolong the lock.
  now += lockout.lock_ms - 1;
  refused = submit(right);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 429);
  now += 1;
  auto signed_in = submit(right);
  ASSERT_TRUE(signed_in);
  EXPECT_EQ(signed_in->status, 303);
}

TEST_F(AuthorizePageTest, APostWithATamperedRequestIsRefused) {
  // Posted directly because submit would add a valid state beside the bad one. The credentials are
  // right, so the refusal can only come from the five-character state.
  httplib::Params form = {{"port", "54321"},
                          {"state", "short"},
                          {"code_challenge", challenge},
                          {"email", "ayse@ornek.test"},
                          {"password", "Parola.2024"},
                          {"action", "sign_in"}};
  auto res = client->Post("/desktop/authorize", form);
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 400);
  EXPECT_TRUE(res->get_header_value("Location").empty());
}

}  // namespace
}  // namespace ledgora::web

// Who may call the API: tokens, organization scoping, the provisioning
// window, browser origins, and the desktop ticket exchange.
#include <gtest/gtest.h>

#include <algorithm>

#include "api/calendar.h"
#include "api/test_server.h"
#include "core/captured_log.h"
#include "core/jwt.h"
#include "core/rsa_key.h"

namespace ledgora::api {
namespace {

using testing::Identity;
using testing::TestServer;

// Each row is refused for a different reason, yet all must give the same status and key, and still
// carry a request id.
TEST(Access, TokensThatAreMissingExpiredOrForeignAreUnauthorized) {
  TestServer s;
  auto other_key = server::RsaKey::generate(2048);
  ASSERT_TRUE(other_key.ok());
  // These claims run for another 600 seconds, so expiry cannot explain the refusal; what sets this
  // token apart is the key that signed it.
  server::SessionClaims claims{"sess",      "user_1",           "org_1",
                               "org:admin", server::unix_now(), server::unix_now() + 600};
  const std::string foreign = server::sign_session_token(*other_key, claims).value();
  const std::string expired = TestServer::token({.expires_in = -3600});
  struct Case {
    const char* name;
    httplib::Headers headers;
  } cases[] = {
      {"none", {}},
      {"not bearer", {{"Authorization", "Basic dXNlcjpwdw=="}}},
      {"garbage", {{"Authorization", "Bearer abc.def.ghi"}}},
      {"expired", {{"Authorization", "Bearer " + expired}}},
      {"other key", {{"Authorization", "Bearer " + foreign}}},
  };
  // The row's name is added to each expectation, since the loop would otherwise not tell which
  // token failed.
  for (const auto& c : cases) {
    auto r = s.send("GET", "/api/v1/products", c.headers);
    EXPECT_EQ(r.status, 401) << c.name;
    EXPECT_EQ(r.key(), "UNAUTHORIZED") << c.name;
    EXPECT_TRUE(r.body["meta"]["requestId"].is_string()) << c.name;
  }
}

TEST(Access, AnActiveOrganizationIsRequired) {
  TestServer s;
  // The token is accepted but names no organization, hence 403 rather than the 401 a bad token
  // gets.
  auto r = s.get("/api/v1/counterparties", {.org = ""});
  EXPECT_EQ(r.status, 403);
  EXPECT_EQ(r.key(), "ORGANIZATION_REQUIRED");
}

// One organization creates a row of each kind, then a second one tries to read, change and delete
// them by id. The answer is 404, not 403, so it does not confirm that the id exists elsewhere.
TEST(Access, NoRequestReadsOrChangesAnotherOrganizationsData) {
  TestServer s;
  // The setup calls name no identity, and the last check finds their deposit under `mine`, so the
  // defaults of Identity must stay the organization that owns the data.
  const Identity mine{}, theirs{.user = "user_9", .org = "org_9"};
  const std::string product = testing::make_product(s, {{"name", "Fındık"}, {"baseYieldRate", 50}});
  const std::string grower = testing::make_person(s, "Ali", "Kaya");
  auto deposit = s.post("/api/v1/deposits", {{"entryDate", "2024-09-01"},
                                             {"counterpartyId", grower},
                                             {"productId", product},
                                             {"grossWeightKg", 100}});
  const std::string entry = deposit.data()["id"];
  // The sale is here to give the invoice something to bill; the same person acts as depositor and
  // as buyer.
  auto sale = s.post("/api/v1/sales", {{"entryDate", "2024-09-01"},
                                       {"counterpartyId", grower},
                                       {"productId", product},
                                       {"grossWeightKg", 10},
                                       {"unitPrice", 1}});
  auto invoice = s.post("/api/v1/invoices", {{"buyerId", grower},
                                             {"invoiceNo", "1"},
                                             {"invoiceDate", "2024-09-02"},
                                             {"saleIds", {sale.data()["id"]}},
                                             {"vatRate", 1}});
  // Stops the test early: without a stored invoice, the 404s expected for it below would prove
  // nothing.
  ASSERT_EQ(invoice.status, 201);
  const std::string inv = invoice.data()["id"];

  // A null body means the request is sent without one. The deposit probe names both a foreign
  // counterparty and a foreign product; the counterparty is the one that must be reported.
  struct Probe {
    std::string method, path;
    nlohmann::json body;
    std::string key;
  } probes[] = {
      {"GET", "/api/v1/counterparties/" + grower, nullptr, "COUNTERPARTY_NOT_FOUND"},
      {"PUT",
       "/api/v1/counterparties/" + grower,
       {{"kind", "person"}, {"firstName", "X"}, {"lastName", "Y"}},
       "COUNTERPARTY_NOT_FOUND"},
      {"DELETE", "/api/v1/counterparties/" + grower, nullptr, "COUNTERPARTY_NOT_FOUND"},
      {"GET", "/api/v1/counterparties/" + grower + "/statement", nullptr, "COUNTERPARTY_NOT_FOUND"},
      {"GET", "/api/v1/products/" + product, nullptr, "PRODUCT_NOT_FOUND"},
      {"PUT", "/api/v1/products/" + product, {{"name", "X"}}, "PRODUCT_NOT_FOUND"},
      {"POST", "/api/v1/products/" + product + "/prices", {{"unitPrice", 1}}, "PRODUCT_NOT_FOUND"},
      {"GET", "/api/v1/ledger-entries/" + entry, nullptr, "LEDGER_ENTRY_NOT_FOUND"},
      {"PUT",
       "/api/v1/deposits/" + entry,
       {{"entryDate", "2024-09-01"}, {"grossWeightKg", 1}},
       "LEDGER_ENTRY_NOT_FOUND"},
      {"DELETE", "/api/v1/ledger-entries/" + entry, nullptr, "LEDGER_ENTRY_NOT_FOUND"},
      {"POST",
       "/api/v1/deposits",
       {{"entryDate", "2024-09-01"},
        {"counterpartyId", grower},
        {"productId", product},
        {"grossWeightKg", 1}},
       "COUNTERPARTY_NOT_FOUND"},
      {"GET", "/api/v1/invoices/" + inv, nullptr, "INVOICE_NOT_FOUND"},
      {"DELETE", "/api/v1/invoices/" + inv, nullptr, "INVOICE_NOT_FOUND"},
  };
  for (const auto& p : probes) {
    httplib::Headers h = {{"Authorization", "Bearer " + TestServer::token(theirs)}};
    // Dumping a null body would send the text "null", so an empty string is sent instead.
    auto r = s.send(p.method, p.path, h, p.body.is_null() ? "" : p.body.dump());
    EXPECT_EQ(r.status, 404) << p.method << " " << p.path;
    EXPECT_EQ(r.key(), p.key) << p.method << " " << p.path;
  }
  // Lists and reports of the other organization are empty.
  EXPECT_EQ(s.get("/api/v1/counterparties", theirs).data()["totalItems"], 0);
  EXPECT_EQ(s.get("/api/v1/ledger-entries", theirs).data()["totalItems"], 0);
  EXPECT_EQ(s.get("/api/v1/invoices", theirs).data()["totalItems"], 0);
  // Products come back as a plain array, not as a page with totalItems, so emptiness is checked
  // against an empty array.
  EXPECT_EQ(s.get("/api/v1/products", theirs).data(), nlohmann::json::array());
  EXPECT_EQ(s.get("/api/v1/analytics/balance-sheet", theirs).data()["money"]["totalReceivable"], 0);
  EXPECT_EQ(s.get("/api/v1/analytics/counterparties?metric=deposited_kg", theirs).data(),
            nlohmann::json::array());
  // And ours is untouched.
  EXPECT_EQ(s.get("/api/v1/counterparties/" + grower, mine).data()["deposits"][0]["depositKg"],
            100);
}

// With a window of one hour, an account created at `now` is still inside it, while one created
// 7200 seconds earlier is two hours old and past it.
TEST(Access, NewUsersAndOrganizationsAreBeingPreparedForAWhile) {
  // Read once and captured by value, so both callbacks measure from the same moment.
  const int64_t now = server::unix_now();
  TestServer s([now](ApiContext& c) {
    c.provisioning_window = std::chrono::hours(1);
    c.user_created_at = [now](db::Database&,
                              const std::string& id) -> Result<std::optional<int64_t>> {
      if (id == "new_user") return std::optional<int64_t>(now);
      return std::optional<int64_t>(now - 7200);
    };
    c.organization_created_at = [now](db::Database&,
                                      const std::string& id) -> Result<std::optional<int64_t>> {
      if (id == "new_org") return std::optional<int64_t>(now);
      return std::optional<int64_t>();  // unknown: nothing to wait for
    };
  });
  EXPECT_EQ(s.get("/api/v1/products", {.user = "new_user"}).key(), "USER_NOT_PROVISIONED");
  // With no organization either, the answer is still about the user: that check comes before the
  // one for an active organization.
  EXPECT_EQ(s.get("/api/v1/products", {.user = "new_user", .org = ""}).key(),
            "USER_NOT_PROVISIONED");
  // The default user is two hours old and passes, which leaves the new organization as the cause.
  EXPECT_EQ(s.get("/api/v1/products", {.org = "new_org"}).key(), "ORGANIZATION_NOT_PROVISIONED");
  // The callback returns no creation time for org_1, and that must let the request through rather
  // than block it.
  EXPECT_EQ(s.get("/api/v1/products", {.org = "org_1"}).status, 200);
}

TEST(Access, BrowserOriginOfTheAppIsAllowedAndPreflightAnswered) {
  TestServer s;
  // A browser sends a preflight without the bearer token, so it has to be answered before
  // authentication.
  auto pre = s.send("OPTIONS", "/api/v1/purchases",
                    {{"Origin", "ledgora://localhost"},
                     {"Access-Control-Request-Method", "POST"},
                     {"Access-Control-Request-Headers", "authorization,content-type,if-match"}});
  EXPECT_EQ(pre.status, 204);
  // An absent header reads as an empty string, which lets the foreign origin below be compared
  // with "".
  auto header = [](const testing::Response& r, const char* name) {
    auto it = r.headers.find(name);
    return it == r.headers.end() ? std::string() : it->second;
  };
  EXPECT_EQ(header(pre, "Access-Control-Allow-Origin"), "ledgora://localhost");
  // The search is case-sensitive: the request lists if-match in lower case, but the reply must
  // spell it If-Match.
  EXPECT_NE(header(pre, "Access-Control-Allow-Headers").find("If-Match"), std::string::npos);
  EXPECT_NE(header(pre, "Access-Control-Allow-Methods").find("PUT"), std::string::npos);

  auto get = s.send(
      "GET", "/api/v1/products",
      {{"Origin", "ledgora://localhost"}, {"Authorization", "Bearer " + TestServer::token({})}});
  EXPECT_EQ(header(get, "Access-Control-Allow-Origin"), "ledgora://localhost");
  // Page scripts can read ETag on a cross-origin reply only if it is exposed here.
  EXPECT_NE(header(get, "Access-Control-Expose-Headers").find("ETag"), std::string::npos);
  // Errors carry the header too, so the page can read the error body.
  auto denied = s.send("GET", "/api/v1/products", {{"Origin", "ledgora://localhost"}});
  EXPECT_EQ(header(denied, "Access-Control-Allow-Origin"), "ledgora://localhost");

  // The status is not checked: without the allow headers the browser itself holds back the real
  // request.
  auto foreign = s.send("OPTIONS", "/api/v1/purchases", {{"Origin", "https://evil.example"}});
  EXPECT_EQ(header(foreign, "Access-Control-Allow-Origin"), "");
  EXPECT_EQ(header(foreign, "Access-Control-Allow-Methods"), "");
}

TEST(Access, UnknownPathsAndBadBodiesGetTheEnvelope) {
  TestServer s;
  auto missing = s.get("/api/v1/nothing-here");
  EXPECT_EQ(missing.status, 404);
  EXPECT_EQ(missing.key(), "NOT_FOUND");
  auto bad = s.send("POST", "/api/v1/counterparties",
                    {{"Authorization", "Bearer " + TestServer::token({})}}, "{not json");
  // The token is valid, so the refusal is about the body, which does not parse.
  EXPECT_EQ(bad.status, 400);
  EXPECT_EQ(bad.key(), "BAD_REQUEST");
  auto not_object = s.send("POST", "/api/v1/counterparties",
                           {{"Authorization", "Bearer " + TestServer::token({})}}, "[1]");
  // An array is valid JSON, but the endpoint needs an object and refuses it with the same key.
  EXPECT_EQ(not_object.key(), "BAD_REQUEST");
}

TEST(Access, DesktopTicketExchange) {
  // Declared before the server because the callback keeps a reference to it; locals are destroyed
  // in reverse order, so it outlives the server.
  std::vector<std::pair<std::string, std::string>> seen;
  TestServer s([&seen](ApiContext& c) {
    c.exchange_desktop_code = [&seen](db::Database&, const std::string& code,
                                      const std::string& verifier) -> Result<DesktopTicket> {
      seen.emplace_back(code, verifier);
      // Three outcomes: "good" yields a ticket, "broken" fails with code 2, and anything else,
      // such as "used", fails with code 1. Only code 1 is the client's fault and becomes a 400;
      // code 2 becomes an internal error.
      if (code == "good") return DesktopTicket{"tkt_1", "org_1"};
      if (code == "broken") return make_error("disk I/O error", 2);
      return make_error("unknown code", 1);
    };
  });
  // No bearer token is needed: the user is not signed in yet.
  auto ok = s.send("POST", "/api/v1/desktop-auth/tickets", {},
                   nlohmann::json{{"code", "good"}, {"codeVerifier", "v"}}.dump());
  ASSERT_EQ(ok.status, 200) << ok.body.dump();
  // Compares the whole object, so an extra field in the reply fails too.
  EXPECT_EQ(ok.data(), (nlohmann::json{{"ticket", "tkt_1"}, {"organizationId", "org_1"}}));
  auto bad = s.send("POST", "/api/v1/desktop-auth/tickets", {},
                    nlohmann::json{{"code", "used"}, {"codeVerifier", "v"}}.dump());
  EXPECT_EQ(bad.status, 400);
  EXPECT_EQ(bad.key(), "DESKTOP_AUTH_CODE_INVALID");
  EXPECT_EQ(s.send("POST", "/api/v1/desktop-auth/tickets", {},
                   nlohmann::json{{"code", "broken"}, {"codeVerifier", "v"}}.dump())
                .key(),
            "INTERNAL_ERROR");
  auto missing = s.send("POST", "/api/v1/desktop-auth/tickets", {}, "{}");
  // Both blank fields are reported in one reply, in this order.
  EXPECT_EQ(missing.details(), (std::vector<std::string>{"code: must not be blank",
                                                         "codeVerifier: must not be blank"}));
  // Four requests were sent but only three reached the callback: the one with missing fields is
  // refused before the exchange.
  EXPECT_EQ(seen.size(), 3u);
}

TEST(Access, AnInternalErrorIsLoggedWithTheRequestIdTheClientGot) {
  TestServer s([](ApiContext& c) {
    c.exchange_desktop_code = [](db::Database&, const std::string&,
                                 const std::string&) -> Result<DesktopTicket> {
      return make_error("disk I/O error", 2);
    };
  });
  // Must exist before the request is sent, so that the line the failure writes is captured.
  server::CapturedLog log;
  auto broken = s.send("POST", "/api/v1/desktop-auth/tickets", {},
                       nlohmann::json{{"code", "c"}, {"codeVerifier", "v"}}.dump());
  ASSERT_EQ(broken.status, 500);
  const std::string request_id = broken.body["meta"]["requestId"];
  // Lines without a requestId read as "" in the search below, so an empty id would match the wrong
  // line.
  ASSERT_FALSE(request_id.empty());
  const auto lines = log.lines();
  const auto found = std::find_if(lines.begin(), lines.end(), [&](const nlohmann::json& line) {
    return line.value("requestId", "") == request_id;
  });
  // Fatal on purpose, as the next checks dereference `found`.
  ASSERT_NE(found, lines.end()) << "no log line carries " << request_id;
  EXPECT_EQ((*found)["level"], "error");
  // The log keeps the underlying message, while the reply may not contain it.
  EXPECT_EQ((*found)["error"], "disk I/O error");
  // The client sees none of it.
  EXPECT_EQ(broken.body.dump().find("disk"), std::string::npos);
}

}  // namespace
}  // namespace ledgora::api

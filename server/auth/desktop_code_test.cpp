// The desktop code exchange against a real SQLite file.
#include "desktop_code.h"

#include <gtest/gtest.h>

#include "core/base64url.h"
#include "core/crypto.h"
#include "core/test_temp_dir.h"
#include "db/migrations.h"
#include "schema.h"
#include "sign_in_ticket.h"
#include "users.h"

namespace ledgora::auth {
namespace {

// Gives each test a new database file with the auth schema, one user and one organization created
// by that user.
class DesktopCodeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto opened = db::Database::open(tmp.path() + "/t.db");
    ASSERT_TRUE(opened.ok());
    db = std::make_unique<db::Database>(std::move(opened.value()));
    db::Migrations m;
    register_auth_schema(m);
    ASSERT_TRUE(m.apply(*db).ok());
    user = create_user(*db, {.email = "a@ornek.test"}).value();
    org = create_organization(*db, "Org", user).value();
  }
  // Derives the challenge in the same way as the exchange does, so equal verifiers give equal
  // text.
  std::string challenge_of(const std::string& v) {
    return server::base64url_encode(server::sha256(v));
  }

  // Declared before db and therefore destroyed after it, so the database object is gone before its
  // directory object.
  server::TempDir tmp;
  std::unique_ptr<db::Database> db;
  std::string user, org;
  // Has to be 43 to 128 characters long, or the exchange refuses it without looking at the code.
  const std::string verifier = server::random_token(48);
};

TEST_F(DesktopCodeTest, TheRightVerifierGetsOneTicketForTheUserAndOrganization) {
  auto code = issue_desktop_code(*db, user, org, challenge_of(verifier));
  ASSERT_TRUE(code.ok());
  auto ticket = exchange_desktop_code(*db, code.value(), verifier);
  ASSERT_TRUE(ticket.ok()) << ticket.error().message;
  EXPECT_EQ(ticket->organization_id, org);
  auto redeemed = redeem_sign_in_ticket(*db, ticket->ticket);
  ASSERT_TRUE(redeemed.ok());
  EXPECT_EQ(redeemed.value(), user);
  EXPECT_EQ(redeem_sign_in_ticket(*db, ticket->ticket).error().code, kTicketInvalid);

  auto again = exchange_desktop_code(*db, code.value(), verifier);
  ASSERT_FALSE(again.ok());
  EXPECT_EQ(again.error().code, kDesktopCodeInvalid) << "codes are single use";
}

// The wrong verifier is random but well formed, so it gets past the length check and uses up the
// code. The right verifier then finds no unused row.
TEST_F(DesktopCodeTest, AWrongVerifierBurnsTheCode) {
  auto code = issue_desktop_code(*db, user, org, challenge_of(verifier)).value();
  auto wrong = exchange_desktop_code(*db, code, server::random_token(48));
  ASSERT_FALSE(wrong.ok());
  EXPECT_EQ(wrong.error().code, kDesktopCodeInvalid);
  EXPECT_EQ(exchange_desktop_code(*db, code, verifier).error().code, kDesktopCodeInvalid);
}

TEST_F(DesktopCodeTest, ExpiredUnknownAndMalformedCodesAreInvalid) {
  auto code = issue_desktop_code(*db, user, "", challenge_of(verifier)).value();
  // Moves the expiry to the epoch, which makes the code expired without waiting.
  auto st = db->prepare("UPDATE desktop_codes SET expires_at = 0");
  ASSERT_TRUE(st.ok() && st->run().ok());
  EXPECT_EQ(exchange_desktop_code(*db, code, verifier).error().code, kDesktopCodeInvalid);
  EXPECT_EQ(exchange_desktop_code(*db, "unknown", verifier).error().code, kDesktopCodeInvalid);
  EXPECT_EQ(exchange_desktop_code(*db, "", verifier).error().code, kDesktopCodeInvalid);
  // Five characters are under the minimum of 43, so this is refused before the database is asked.
  EXPECT_EQ(exchange_desktop_code(*db, code, "short").error().code, kDesktopCodeInvalid);
  // The text has 15 characters instead of 43, so no code is issued at all.
  EXPECT_FALSE(issue_desktop_code(*db, user, org, "not-a-challenge").ok());
}

// Follows the empty organization through its NULL in the table and back to an empty string.
TEST_F(DesktopCodeTest, AUserWithoutOrganizationGetsAnEmptyOrganization) {
  const std::string loner = create_user(*db, {.email = "b@ornek.test"}).value();
  auto code = issue_desktop_code(*db, loner, "", challenge_of(verifier)).value();
  auto ticket = exchange_desktop_code(*db, code, verifier);
  ASSERT_TRUE(ticket.ok());
  EXPECT_TRUE(ticket->organization_id.empty());
}

// A lifetime of -1 ms puts the expiry before the moment of minting. Tickets have an error code of
// their own for this, while desktop codes answer kDesktopCodeInvalid.
TEST_F(DesktopCodeTest, ExpiredTicketsSayExpired) {
  auto ticket = mint_sign_in_ticket(*db, user, -1).value();
  EXPECT_EQ(redeem_sign_in_ticket(*db, ticket).error().code, kTicketExpired);
}

}  // namespace
}  // namespace ledgora::auth

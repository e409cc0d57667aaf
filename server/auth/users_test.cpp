// Users and their sign-in lookup, on a real SQLite file.
#include "users.h"

#include <gtest/gtest.h>

#include "core/test_temp_dir.h"
#include "db/migrations.h"
#include "password_check.h"
#include "schema.h"

namespace ledgora::auth {
namespace {

// Gives each test a new database with the auth schema applied and one user in it. The schema has
// to be in place before create_user runs, and the address is stored in mixed case so that lookups
// can differ from it.
class UsersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto opened = db::Database::open(tmp.path() + "/t.db");
    ASSERT_TRUE(opened.ok());
    db = std::make_unique<db::Database>(std::move(opened.value()));
    db::Migrations m;
    register_auth_schema(m);
    ASSERT_TRUE(m.apply(*db).ok());
    user = create_user(*db, {.email = "Ayse@Ornek.test", .password = "Parola.2024"}).value();
  }
  // Declared before db, so db is destroyed first, while the directory object still exists.
  server::TempDir tmp;
  std::unique_ptr<db::Database> db;
  std::string user;
};

TEST_F(UsersTest, SignInFindsTheUserByAnyCaseOfTheAddress) {
  auto ok = check_password_sign_in(*db, "ayse@ornek.test", "Parola.2024");
  ASSERT_TRUE(ok.ok());
  EXPECT_EQ(ok->outcome, PasswordCheck::kAccepted);
  EXPECT_EQ(ok->user_id, user);
  // Unlike the address, the password must match in case.
  EXPECT_EQ(check_password_sign_in(*db, "ayse@ornek.test", "parola.2024")->outcome,
            PasswordCheck::kRejected);
  // An unknown address gives the same outcome as a wrong password.
  EXPECT_EQ(check_password_sign_in(*db, "yok@ornek.test", "Parola.2024")->outcome,
            PasswordCheck::kRejected);
  EXPECT_FALSE(create_user(*db, {.email = "AYSE@ornek.test"}).ok())
      << "addresses are unique in any case";
}

}  // namespace
}  // namespace ledgora::auth

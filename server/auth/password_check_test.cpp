// Password checks and the lock after repeated failures, on a real SQLite file,
// one connection per thread as the listeners use them.
#include "password_check.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "core/test_temp_dir.h"
#include "db/migrations.h"
#include "schema.h"
#include "users.h"

namespace ledgora::auth {
namespace {

// Each test gets its own database file with the auth schema and one user. Time moves only when a
// test changes it, so lock expiry is checked to the millisecond without sleeping.
class PasswordCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path = tmp.path() + "/t.db";
    auto opened = db::Database::open(path);
    ASSERT_TRUE(opened.ok());
    db = std::make_unique<db::Database>(std::move(opened.value()));
    db::Migrations m;
    register_auth_schema(m);
    ASSERT_TRUE(m.apply(*db).ok());
    user = create_user(*db, {.email = "ayse@ornek.test", .password = "Parola.2024"}).value();
  }
  PasswordCheck check(const std::string& password) {
    auto r = check_user_password(*db, user, password, lockout, clock);
    EXPECT_TRUE(r.ok()) << r.error().message;
    return r.ok() ? r.value() : PasswordCheck::kRejected;
  }

  // Members are destroyed in reverse order, so the connection in db closes before tmp goes away.
  server::TempDir tmp;
  std::string path;
  std::unique_ptr<db::Database> db;
  std::string user;
  const PasswordLockout lockout;
  // Atomic because the worker threads of the parallel test read it through clock.
  std::atomic<std::int64_t> now{1'700'000'000'000};
  const Clock clock = [this] { return now.load(); };
};

TEST_F(PasswordCheckTest, RepeatedFailuresLockTheUserEvenAgainstTheRightPassword) {
  for (int i = 0; i < lockout.max_failures - 1; ++i)
    ASSERT_EQ(check("yanlis"), PasswordCheck::kRejected);
  // A success before the limit starts the count again.
  ASSERT_EQ(check("Parola.2024"), PasswordCheck::kAccepted);
  for (int i = 0; i < lockout.max_failures - 1; ++i)
    ASSERT_EQ(check("yanlis"), PasswordCheck::kRejected) << "attempt " << i + 1;
  // With the default limit of 10 this is the tenth failure. It sets the lock but still answers
  // kRejected, because the lock is tested before the attempt is counted; the next call is the
  // first to see kLocked.
  ASSERT_EQ(check("yanlis"), PasswordCheck::kRejected) << "the last allowed guess is checked";
  EXPECT_EQ(check("Parola.2024"), PasswordCheck::kLocked);
  EXPECT_EQ(check_password_sign_in(*db, "ayse@ornek.test", "Parola.2024", lockout, clock)->outcome,
            PasswordCheck::kLocked);

  // The lock ends at its start plus 900000 ms and holds while that end is greater than now. At
  // 899999 ms it still refuses, and one millisecond later the two are equal and the check goes
  // through.
  now += lockout.lock_ms - 1;
  EXPECT_EQ(check("Parola.2024"), PasswordCheck::kLocked) << "the lock lasts lock_ms";
  now += 1;
  EXPECT_EQ(check("Parola.2024"), PasswordCheck::kAccepted);
}

TEST_F(PasswordCheckTest, TheRightPasswordAsTheLastAllowedGuessSignsInAndLeavesNoLock) {
  for (int i = 0; i < lockout.max_failures - 1; ++i)
    ASSERT_EQ(check("yanlis"), PasswordCheck::kRejected);
  // This tenth attempt is counted as a failure first and so sets the lock itself. The successful
  // check then clears it, because locked_until equals the value this attempt stored.
  ASSERT_EQ(check("Parola.2024"), PasswordCheck::kAccepted);
  EXPECT_EQ(check("yanlis"), PasswordCheck::kRejected) << "not locked, and counting from zero";
}

TEST_F(PasswordCheckTest, ParallelGuessesAreCountedBeforeTheyAreChecked) {
  constexpr int kGuesses = 60;
  constexpr int kThreads = 16;
  std::atomic<int> next{0};
  std::mutex mutex;
  std::map<PasswordCheck, int> outcomes;
  std::vector<std::string> errors;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      auto conn = db::Database::open(path);
      if (!conn) {
        // Failures are collected here and asserted on the main thread after the join, since an
        // ASSERT in a worker would only leave the lambda.
        std::lock_guard lock(mutex);
        errors.push_back(conn.error().message);
        return;
      }
      // fetch_add returns the old value, so the numbers 0 to 59 are each handed out once, however
      // the threads interleave.
      while (next.fetch_add(1) < kGuesses) {
        auto r = check_user_password(conn.value(), user, "yanlis", lockout, clock);
        // Taken after the check, so the checks themselves can overlap and only the bookkeeping is
        // serialized.
        std::lock_guard lock(mutex);
        if (r)
          ++outcomes[r.value()];
        else
          errors.push_back(r.error().message);
      }
    });
  }
  for (auto& t : threads) t.join();
  ASSERT_TRUE(errors.empty()) << errors.front();
  EXPECT_EQ(outcomes[PasswordCheck::kRejected], lockout.max_failures)
      << "only the allowed number of guesses reaches the password";
  EXPECT_EQ(outcomes[PasswordCheck::kLocked], kGuesses - lockout.max_failures);

  EXPECT_EQ(check("Parola.2024"), PasswordCheck::kLocked) << "no late failure lifts the lock";
  now += lockout.lock_ms - 1;
  EXPECT_EQ(check("Parola.2024"), PasswordCheck::kLocked);
  now += 1;
  EXPECT_EQ(check("Parola.2024"), PasswordCheck::kAccepted);
}

}  // namespace
}  // namespace ledgora::auth

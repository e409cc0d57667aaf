// Killing the server with SIGKILL in the middle of a burst of writes loses no
// acknowledged write and leaves no half-written entry or stale figure.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <thread>

#include "api/test_server.h"
#include "db/database.h"

// POSIX leaves this declaration to the program; the child server gets the test's own environment
// through it.
extern char** environ;

namespace ledgora::api {
namespace {

// Runs the test server as a separate process, so that SIGKILL ends it without any cleanup code and
// without taking the test down too.
class ServerProcess {
 public:
  ServerProcess(const std::string& db, const std::string& key_file, const std::string& port_file) {
    // The port file's existence is the signal that the server is up. A file left by an earlier run
    // would end the wait below at once and give the old port.
    std::filesystem::remove(port_file);
    const char* argv[] = {LEDGORA_API_TEST_SERVER, db.c_str(), key_file.c_str(), port_file.c_str(),
                          nullptr};
    if (posix_spawn(&pid_, argv[0], nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
      throw std::runtime_error("spawn failed");
    }
    // Waits at most 3000 × 5 ms, about 15 seconds plus overhead.
    for (int i = 0; i < 3000 && !std::filesystem::exists(port_file); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A missing or unreadable number leaves port_ at 0, which the next line turns into an
    // exception.
    std::ifstream(port_file) >> port_;
    if (port_ <= 0) throw std::runtime_error("server did not start");
  }
  ~ServerProcess() { kill(); }
  // May be called twice, as the test does by killing first and destroying later. The guard matters
  // because a pid of -1 would signal every process the user may signal.
  void kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    // Reaps the child, so the process is really gone before the test opens its database.
    waitpid(pid_, &status, 0);
    pid_ = -1;
  }
  int port() const { return port_; }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
};

// Returns the first column of the first row, so the query must yield one, as count(*) does. A
// function returning a value cannot use the ASSERT macros, hence EXPECT.
int64_t scalar(db::Database& db, const std::string& sql) {
  auto stmt = db.prepare(sql);
  EXPECT_TRUE(stmt.ok()) << sql;
  EXPECT_TRUE(stmt->step().value()) << sql;
  return stmt->get_int64(0);
}

TEST(Durability, SigkillDuringABurstLosesNoAcknowledgedWrite) {
  db::testing::TempDir dir;
  const std::string db_path = dir.file("api.db"), key = dir.file("key.pem"),
                    port_file = dir.file("port");
  // The temporary stream closes at the end of this statement, so the key is on disk before the
  // server starts.
  std::ofstream(key) << testing::TestServer::public_key_pem();
  auto server = std::make_unique<ServerProcess>(db_path, key, port_file);
  httplib::Headers auth = {{"Authorization", "Bearer " + testing::TestServer::token({})}};

  httplib::Client setup("127.0.0.1", server->port());
  auto product =
      nlohmann::json::parse(setup
                                .Post("/api/v1/products", auth,
                                      R"({"name":"Fındık","baseYieldRate":50})", "application/json")
                                ->body);
  const std::string product_id = product["data"]["id"];
  std::vector<std::string> growers;
  // One grower for each writer thread.
  for (int i = 0; i < 4; ++i) {
    auto g = nlohmann::json::parse(
        setup
            .Post("/api/v1/counterparties", auth,
                  nlohmann::json{
                      {"kind", "person"}, {"firstName", "G"}, {"lastName", std::to_string(i)}}
                      .dump(),
                  "application/json")
            ->body);
    growers.push_back(g["data"]["id"]);
  }

  std::mutex mutex;
  std::set<int64_t> acknowledged;  // entry ids whose write was answered 201
  std::atomic<int> answered{0};
  std::atomic<bool> stop{false};
  std::vector<std::thread> writers;
  for (int w = 0; w < 4; ++w) {
    writers.emplace_back([&, w] {
      httplib::Client client("127.0.0.1", server->port());
      client.set_read_timeout(5, 0);
      for (int i = 0; !stop; ++i) {
        // Even rounds write a direct purchase, which makes two entries, and odd rounds a payout,
        // which makes one. Round 0 buys 100 kg gross and round 1 pays out 11.
        const bool pair = i % 2 == 0;
        nlohmann::json body = {{"entryDate", "2024-09-01"},
                               {"counterpartyId", growers[static_cast<size_t>(w)]}};
        if (pair) {
          body.update({{"productId", product_id},
                       {"grossWeightKg", 100 + i},
                       {"yieldRate", 52},
                       {"unitPrice", 40}});
        } else {
          body["amount"] = 10 + i;
        }
        auto res = client.Post(pair ? "/api/v1/direct-purchases" : "/api/v1/payouts", auth,
                               body.dump(), "application/json");
        // No answer means the write may or may not have been stored, so it is not recorded as
        // acknowledged.
        if (!res) {
          if (stop) break;
          continue;
        }
        if (res->status != 201) continue;
        auto data = nlohmann::json::parse(res->body)["data"];
        std::lock_guard lock(mutex);
        if (pair) {
          acknowledged.insert(std::stoll(data["deposit"]["id"].get<std::string>()));
          acknowledged.insert(std::stoll(data["purchase"]["id"].get<std::string>()));
        } else {
          acknowledged.insert(std::stoll(data["id"].get<std::string>()));
        }
        // Counts answered requests, not entries: a direct purchase adds two ids to the set but one
        // here.
        ++answered;
      }
    });
  }
  // Kill while the writers are still going.
  while (answered < 120) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  // The kill comes before the stop flag, so requests can still be under way when the server dies.
  server->kill();
  stop = true;
  for (auto& t : writers) t.join();

  auto db = db::Database::open(db_path);
  ASSERT_TRUE(db.ok());
  auto check = db->prepare("PRAGMA integrity_check");
  ASSERT_TRUE(check->step().value());
  EXPECT_EQ(check->get_string(0), "ok");
  auto exists = db->prepare("SELECT 1 FROM ledger_entries WHERE id = ?1");
  // Checked in one direction only: an entry stored just before the kill, whose answer never
  // arrived, may be in the file without being in the set.
  for (int64_t id : acknowledged) {
    exists->reset();
    exists->bind(1, id);
    EXPECT_TRUE(exists->step().value()) << "acknowledged entry " << id << " is gone";
  }
  // A direct purchase is whole or absent.
  EXPECT_EQ(scalar(*db, "SELECT count(*) FROM ledger_entries WHERE type = 'deposit'"),
            scalar(*db, "SELECT count(*) FROM ledger_entries WHERE type = 'purchase'"));
  // The stored figures match the entries they summarise.
  EXPECT_EQ(scalar(*db,
                   "SELECT count(*) FROM counterparties c WHERE balance <> (SELECT COALESCE(SUM("
                   "CASE type WHEN 'purchase' THEN amount WHEN 'payout' THEN -amount END), 0) "
                   "FROM ledger_entries e WHERE e.counterparty_id = c.id)"),
            0);
  // Counting rows is enough, since a custody that reaches zero has its row deleted, not kept at 0.
  EXPECT_EQ(scalar(*db, "SELECT count(*) FROM custody"), 0);  // each pair nets to zero
  // Counts the products whose stored totals differ from a fresh sum, so 0 means that the existing
  // rows agree.
  EXPECT_EQ(
      scalar(*db,
             "SELECT count(*) FROM product_totals t WHERE deposited <> (SELECT COALESCE(SUM("
             "payable_weight), 0) FROM ledger_entries e WHERE e.product_id = t.product_id AND "
             "e.type = 'deposit') OR purchased_amount <> (SELECT COALESCE(SUM(amount), 0) FROM "
             "ledger_entries e WHERE e.product_id = t.product_id AND e.type = 'purchase')"),
      0);

  // The server starts again on the same file and serves it.
  server = std::make_unique<ServerProcess>(db_path, key, port_file);
  // A new client, because the restarted server reports its own port.
  httplib::Client again("127.0.0.1", server->port());
  auto journal = again.Get("/api/v1/ledger-entries?size=1", auth);
  ASSERT_TRUE(journal);
  EXPECT_EQ(nlohmann::json::parse(journal->body)["data"]["totalItems"].get<int64_t>(),
            scalar(*db, "SELECT count(*) FROM ledger_entries"));
}

}  // namespace
}  // namespace ledgora::api

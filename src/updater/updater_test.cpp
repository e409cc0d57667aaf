// The updater against a real loopback HTTPS server with a throw-away CA.
#include "updater/updater.h"

#include <gtest/gtest.h>

#include "clerk_fapi/testing/test_tls_server.h"
#include "sign_update/minisign_signer.h"
#include "updater/sodium_support.h"

namespace {

using Json = nlohmann::json;

// Without a Content-Length the client can only find the end of the body by the connection closing,
// which the Connection header announces.
std::string http_response(const std::string& status, const std::string& body,
                          bool with_length = true) {
  std::string head = "HTTP/1.1 " + status + "\r\nConnection: close\r\n";
  if (with_length) head += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  return head + "\r\n" + body;
}

// Records what a download reports. The callbacks hold a pointer to this object, so it must stay in
// place and outlive the download that uses them.
struct Events {
  std::vector<std::string> log;
  std::optional<std::uint64_t> content_length;
  std::size_t received = 0;

  updater::DownloadObserver observer() {
    return {.started =
                [this](std::optional<std::uint64_t> length) {
                  log.push_back("Started");
                  content_length = length;
                },
            .progress =
                [this](std::size_t n) {
                  // Folds a run of progress calls into one log entry, because the number of pieces
                  // depends on how the data arrive. Reading log.back() relies on "Started" having
                  // been logged first.
                  if (log.back() != "Progress") log.push_back("Progress");
                  received += n;
                },
            .finished = [this] { log.push_back("Finished"); }};
  }
};

// Gives each test its own server and key pair. The server answers with whatever was set last, so a
// test that checks and then downloads must replace the manifest with the archive in between.
class UpdaterTest : public testing::Test {
 protected:
  void SetUp() override {
    auto pair = sign_update::generate_key_pair();
    ASSERT_TRUE(pair.ok());
    pair_ = *pair;
  }

  // The running version is fixed at 0.2.0, the mark against which the tests' manifests count as
  // newer or not. The server's own CA is passed along, as its certificate would not be accepted
  // otherwise.
  updater::Updater make_updater(std::string public_key) {
    return updater::Updater({.endpoint = server_.url("/desktop/latest.json"),
                             .public_key = std::move(public_key),
                             .platform = "linux-x86_64",
                             .current_version = "0.2.0",
                             .ca_bundle = std::make_shared<const std::string>(server_.ca_pem())});
  }
  // Builds the setting in the form a real build carries: base64 of the whole public-key file.
  updater::Updater make_updater() {
    return make_updater(updater::base64_encode(sign_update::public_key_file(pair_.public_key)));
  }

  // Signs signed_data but doesn't serve it: the URL is the same whatever was signed. A test can
  // therefore deliver other bytes than the manifest vouches for.
  std::string manifest(const std::string& version, const std::string& signed_data) {
    auto sig = sign_update::sign(signed_data, pair_.secret_key, "file:a.tar.gz");
    EXPECT_TRUE(sig.ok());
    return Json{{"version", version},
                {"notes", "Yeni sürüm"},
                {"pub_date", "2026-12-01T10:00:00Z"},
                {"platforms",
                 {{"linux-x86_64",
                   {{"url", server_.url("/desktop/a.tar.gz")},
                    {"signature", updater::base64_encode(*sig)}}}}}}
        .dump();
  }

  // Checks against a manifest offering 0.3.0 for `archive`.
  updater::Update offered(const std::string& archive) {
    server_.set_response(http_response("200 OK", manifest("0.3.0", archive)));
    auto update = make_updater().check();
    EXPECT_TRUE(update.ok() && update->has_value());
    // The first dereference opens the Result, the second the optional inside it.
    return **update;
  }

  clerk_fapi::testing::TestTlsServer server_;
  sign_update::KeyPair pair_;
};

TEST_F(UpdaterTest, OffersANewerVersionWithItsDetails) {
  server_.set_response(http_response("200 OK", manifest("0.3.0", "archive")));
  // The extra header is there to be found again in the recorded request below.
  auto update = make_updater().check({{"X-Client", "ledgora"}});
  ASSERT_TRUE(update.ok()) << update.error().message;
  ASSERT_TRUE(update->has_value());
  const Json json = updater::update_to_json(**update);
  EXPECT_EQ(json["currentVersion"], "0.2.0");
  EXPECT_EQ(json["version"], "0.3.0");
  EXPECT_EQ(json["date"], "2026-12-01T10:00:00Z");
  EXPECT_EQ(json["body"], "Yeni sürüm");
  // rawJson carries the manifest as a whole, including the platform entries that have no field of
  // their own in the UI's object.
  EXPECT_EQ(json["rawJson"]["platforms"]["linux-x86_64"]["url"], server_.url("/desktop/a.tar.gz"));

  const auto requests = server_.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_TRUE(requests[0].head.starts_with("GET /desktop/latest.json HTTP/1.1\r\n"));
  EXPECT_NE(requests[0].head.find("X-Client: ledgora\r\n"), std::string::npos);
}

TEST_F(UpdaterTest, OffersNothingForTheRunningOrAnOlderVersion) {
  // The same version, an older one, and the same version with build metadata, which semantic
  // versioning ignores when it orders versions.
  for (const char* version : {"0.2.0", "0.1.5", "0.2.0+rebuild"}) {
    server_.set_response(http_response("200 OK", manifest(version, "archive")));
    auto update = make_updater().check();
    ASSERT_TRUE(update.ok()) << update.error().message;
    EXPECT_FALSE(update->has_value()) << version;
  }
}

TEST_F(UpdaterTest, CheckFailsOnAnErrorStatusOrABadManifest) {
  struct Case {
    std::string response;
    std::string message;
  };
  // Two failures of the status and two of the manifest. The last manifest is valid JSON with a
  // newer version, so it is the plain http URL that gets it refused, already at the check and not
  // at the download.
  const Case cases[] = {
      {http_response("404 Not Found", "{}"), "the update server answered HTTP 404"},
      {http_response("500 Internal Server Error", ""), "the update server answered HTTP 500"},
      {http_response("200 OK", "<html>"), "invalid update manifest: not a JSON object"},
      {http_response("200 OK", R"({"version":"0.3.0","platforms":{"linux-x86_64":)"
                               R"({"url":"http://127.0.0.1/a","signature":"x"}}})"),
       "invalid update manifest: platforms.linux-x86_64.url must use https"},
  };
  for (const auto& c : cases) {
    server_.set_response(c.response);
    auto update = make_updater().check();
    ASSERT_FALSE(update.ok());
    EXPECT_EQ(update.error().message, c.message);
  }
}

// The server has a good update ready, so the empty request list shows that the missing key was
// noticed before any connection was made.
TEST_F(UpdaterTest, ABuildWithoutKeyRefusesBeforeAsking) {
  server_.set_response(http_response("200 OK", manifest("0.3.0", "archive")));
  auto update = make_updater("").check();
  ASSERT_FALSE(update.ok());
  EXPECT_EQ(update.error().message, "this build has no update signing key");
  EXPECT_TRUE(server_.requests().empty());
}

TEST_F(UpdaterTest, RefusesAServerItsTrustStoreDoesNotKnow) {
  server_.set_response(http_response("200 OK", manifest("0.3.0", "archive")));
  // Starts from a working configuration and changes only the trust store, so nothing else can
  // explain the failure.
  updater::UpdaterConfig config = make_updater().config();
  config.ca_bundle = nullptr;  // the system store: the throw-away CA is not in it
  auto update = updater::Updater(config).check();
  ASSERT_FALSE(update.ok());
  // Looks for a single word, which leaves the rest of the message free.
  EXPECT_NE(update.error().message.find("certificate"), std::string::npos)
      << update.error().message;
}

TEST_F(UpdaterTest, DownloadsWithProgressAndVerifies) {
  const std::string archive(300000, 'z');
  const auto update = offered(archive);
  // From here on the server delivers the archive; offered() had left the manifest in place.
  server_.set_response(http_response("200 OK", archive));
  Events events;
  auto verified = make_updater().download(update, {}, events.observer());
  ASSERT_TRUE(verified.ok()) << verified.error().message;
  EXPECT_EQ(verified->bytes(), archive);
  // The order holds however many pieces the 300000 bytes came in, since Events folds the progress
  // calls.
  EXPECT_EQ(events.log, (std::vector<std::string>{"Started", "Progress", "Finished"}));
  EXPECT_EQ(events.content_length, archive.size());
  EXPECT_EQ(events.received, archive.size());
  // The last request is the one to look at, because the first was for the manifest.
  EXPECT_TRUE(server_.requests().back().head.starts_with("GET /desktop/a.tar.gz HTTP/1.1\r\n"));
}

TEST_F(UpdaterTest, StartsWithoutLengthWhenTheServerSendsNone) {
  const std::string archive = "archive bytes";
  const auto update = offered(archive);
  server_.set_response(http_response("200 OK", archive, /*with_length=*/false));
  Events events;
  auto verified = make_updater().download(update, {}, events.observer());
  ASSERT_TRUE(verified.ok()) << verified.error().message;
  // content_length is empty from the start, so this line is what proves that the callback ran and
  // reported no length.
  EXPECT_EQ(events.log.front(), "Started");
  EXPECT_EQ(events.content_length, std::nullopt);
  EXPECT_EQ(events.received, archive.size());
}

TEST_F(UpdaterTest, DownloadFailsOnAnErrorStatusWithoutFinishing) {
  const auto update = offered("archive");
  server_.set_response(http_response("503 Service Unavailable", "busy"));
  Events events;
  auto verified = make_updater().download(update, {}, events.observer());
  ASSERT_FALSE(verified.ok());
  EXPECT_EQ(verified.error().message, "the update server answered HTTP 503");
  // Not even "Started" may appear: an error page is not the beginning of a download.
  EXPECT_TRUE(events.log.empty());
}

// The key IDs match, so the early comparison in download() passes and the replaced bytes are
// caught only by the check after the transfer.
TEST_F(UpdaterTest, RefusesAnArchiveThatIsNotTheSignedOne) {
  const auto update = offered("the signed archive");
  server_.set_response(http_response("200 OK", "a replaced archive"));
  Events events;
  auto verified = make_updater().download(update, {}, events.observer());
  ASSERT_FALSE(verified.ok());
  EXPECT_EQ(verified.error().message, "the update's signature does not match its content");
}

TEST_F(UpdaterTest, RefusesASignatureByAnotherKeyBeforeDownloading) {
  const auto update = offered("archive");
  auto other = sign_update::generate_key_pair();
  ASSERT_TRUE(other.ok());
  // offered() has already made a request for the manifest, so the test compares counts instead of
  // expecting none.
  const auto before = server_.requests().size();
  // This updater trusts the other key, while the offer was signed with pair_. The observer can
  // stay empty because the refusal comes before any transfer.
  auto verified =
      make_updater(updater::base64_encode(sign_update::public_key_file(other->public_key)))
          .download(update, {}, {});
  ASSERT_FALSE(verified.ok());
  EXPECT_TRUE(verified.error().message.starts_with("the update was signed with another key"));
  EXPECT_EQ(server_.requests().size(), before);
}

}  // namespace

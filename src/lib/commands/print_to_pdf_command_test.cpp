// print_to_pdf's argument checks: the file always lands in the prints folder,
// and the command exists only where the program registered it (automation).
#include "lib/commands/print_to_pdf_command.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <vector>

#include "lib/app_permissions.h"
#include "lib/bridge.h"
#include "lib/testing/fake_bridge_host.h"

namespace ledgora {
namespace {

using Json = nlohmann::json;
using namespace std::chrono_literals;

// The bridge is built with this token, and call() repeats it in each message.
constexpr const char* kToken = "0123456789abcdef";
constexpr const char* kPage = "ledgora://localhost/";

TEST(PdfTarget, KeepsAPlainNameInTheFolder) {
  auto target = commands::pdf_target("/data/prints", "borc-alacak_2026.12.16.pdf");
  ASSERT_TRUE(target.ok()) << target.error().message;
  EXPECT_EQ(*target, std::filesystem::path("/data/prints/borc-alacak_2026.12.16.pdf"));
}

// The length limit is tried on both sides: 97 letters plus ".pdf" make 101 bytes and are refused,
// while the 96 at the end make exactly 100 and pass. "x.PDF" fails because the ending is compared
// with its case.
TEST(PdfTarget, RefusesNamesThatLeaveTheFolderOrAreNoPdf) {
  for (const std::string& name : std::vector<std::string>{
           "", ".pdf", "../x.pdf", "a/b.pdf", "/tmp/x.pdf", ".hidden.pdf", "..", "x.txt",
           "x.pdf.sh", "x pdf.pdf", "x\n.pdf", "ç.pdf", "x.PDF", std::string(97, 'a') + ".pdf"}) {
    auto target = commands::pdf_target("/data/prints", name);
    EXPECT_FALSE(target.ok()) << "accepted \"" << name << "\"";
    if (!target.ok()) {
      // Only the start is compared, as the message goes on to quote the refused name.
      EXPECT_TRUE(target.error().message.starts_with("print_to_pdf: fileName must be a plain name"))
          << target.error().message;
    }
  }
  EXPECT_TRUE(commands::pdf_target("/d", std::string(96, 'a') + ".pdf").ok());
}

// Sends the command through a Bridge on a fake host, so the argument check and the worker thread
// take part. The bridge is built from the members declared above it, so it has to stay last.
class PrintToPdfBridgeTest : public ::testing::Test {
 protected:
  // The data directory must exist beforehand, because the command creates only the "prints" level
  // below it.
  PrintToPdfBridgeTest() { std::filesystem::create_directories(data_); }
  ~PrintToPdfBridgeTest() override { std::filesystem::remove_all(data_.parent_path()); }

  // Sends one call and runs the host until the reply is in. Without one it records a failure and
  // returns an error, so the caller's own checks still have a result to read.
  Result<Json> call(const Json& args) {
    std::optional<Result<Json>> reply;
    const Json message = {{"token", kToken}, {"cmd", "print_to_pdf"}, {"args", args}};
    bridge_.on_message(message.dump(), kPage,
                       [&reply](Result<Json> result) { reply.emplace(std::move(result)); });
    EXPECT_TRUE(host_.run_until([&] { return reply.has_value(); }, 10s)) << "no answer";
    return reply.value_or(make_error("no answer"));
  }

  // The process id keeps test runs going on at the same time apart. The extra "data" level gives
  // an escaping file a folder to land in that the test can inspect and remove.
  std::filesystem::path data_ = std::filesystem::path(::testing::TempDir()) /
                                ("print-to-pdf-" + std::to_string(::getpid())) / "data";
  bridge::PermissionSet permissions_ = app_permissions();
  CommandTable table_;
  test_support::FakeHost host_;
  Bridge bridge_{"main", kToken, permissions_, table_, host_, data_};
};

// The command is in the permission set but not in the table, and that alone must make it unknown.
// No "prints" folder appears because the handler never ran.
TEST_F(PrintToPdfBridgeTest, UnknownWithoutAutomation) {
  auto result = call({{"fileName", "x.pdf"}});
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().message, "command print_to_pdf not found") << result.error().message;
  EXPECT_FALSE(std::filesystem::exists(data_ / "prints"));
}

// The first two refusals come from the argument check ahead of the handler, the third from
// pdf_target().
TEST_F(PrintToPdfBridgeTest, RefusesMissingOrUnsafeNamesBeforePrinting) {
  commands::register_print_to_pdf(table_);
  const struct {
    Json args;
    std::string message;
  } cases[] = {
      {Json::object(), "missing key fileName"},
      {{{"fileName", 7}}, "fileName must be a string"},
      {{{"fileName", "../../escape.pdf"}}, "print_to_pdf: fileName must be a plain name"},
  };
  for (const auto& c : cases) {
    auto result = call(c.args);
    ASSERT_FALSE(result.ok()) << c.args.dump();
    EXPECT_NE(result.error().message.find(c.message), std::string::npos)
        << c.args.dump() << ": " << result.error().message;
  }
  // From data/prints, "../../escape.pdf" would land here, beside "data"; one level less would land
  // inside it, which the next line covers.
  EXPECT_FALSE(std::filesystem::exists(data_.parent_path() / "escape.pdf"));
  EXPECT_FALSE(std::filesystem::exists(data_ / "escape.pdf"));
}

// The name is valid, so the call gets as far as the print on the main thread, and that error
// travels back through the promise to the waiting worker.
TEST_F(PrintToPdfBridgeTest, AnswersAnErrorWithoutAPageToPrint) {
  commands::register_print_to_pdf(table_);
  auto result = call({{"fileName", "none.pdf"}});
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().message, "print_to_pdf: no page to print");
  EXPECT_FALSE(std::filesystem::exists(data_ / "prints" / "none.pdf"));
}

}  // namespace
}  // namespace ledgora

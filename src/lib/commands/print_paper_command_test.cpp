// print_paper: the papers a page may name and the page setups they give.
#include "lib/commands/print_paper_command.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "lib/resource_table.h"
#include "platform/linux/print_setup.h"

namespace ledgora {
namespace {

using platform::gtk::PrintPaper;
using Json = nlohmann::json;

// Names must match whole and in lower case: "A4", "a4 " and "roll80\n" give nullopt rather than
// the nearest paper.
TEST(PrintPaper, KnowsItsThreeNamesOnly) {
  EXPECT_EQ(platform::gtk::print_paper_from_name("a4"), PrintPaper::kA4);
  EXPECT_EQ(platform::gtk::print_paper_from_name("a5"), PrintPaper::kA5);
  EXPECT_EQ(platform::gtk::print_paper_from_name("roll80"), PrintPaper::kRoll80);
  for (const std::string& name :
       std::vector<std::string>{"", "A4", "a3", "letter", "roll58", "a4 ", "roll80\n"}) {
    EXPECT_EQ(platform::gtk::print_paper_from_name(name), std::nullopt) << name;
  }
}

// All in millimetres; side is expected of both the left and the right margin.
struct Expected {
  PrintPaper paper;
  double width, height, top, side, bottom;
};

// The roll is requested without a length here, so its 210 mm height is what a roll gets when the
// page measured none.
TEST(PrintPaper, GivesPortraitPagesWithTheMarginsTheLayoutsAssume) {
  for (const Expected& e : std::vector<Expected>{{PrintPaper::kA4, 210, 297, 12, 12, 16},
                                                 {PrintPaper::kA5, 148, 210, 10, 10, 10},
                                                 {PrintPaper::kRoll80, 80, 210, 4, 4, 4}}) {
    // The braces build a PaperRequest from the paper alone, leaving the roll length at its
    // default.
    GtkPageSetup* setup = platform::gtk::page_setup_for({e.paper});
    EXPECT_NEAR(gtk_page_setup_get_paper_width(setup, GTK_UNIT_MM), e.width, 0.01);
    EXPECT_NEAR(gtk_page_setup_get_paper_height(setup, GTK_UNIT_MM), e.height, 0.01);
    EXPECT_EQ(gtk_page_setup_get_orientation(setup), GTK_PAGE_ORIENTATION_PORTRAIT);
    EXPECT_NEAR(gtk_page_setup_get_top_margin(setup, GTK_UNIT_MM), e.top, 0.01);
    EXPECT_NEAR(gtk_page_setup_get_left_margin(setup, GTK_UNIT_MM), e.side, 0.01);
    EXPECT_NEAR(gtk_page_setup_get_right_margin(setup, GTK_UNIT_MM), e.side, 0.01);
    EXPECT_NEAR(gtk_page_setup_get_bottom_margin(setup, GTK_UNIT_MM), e.bottom, 0.01);
    // The caller owns the setup it was given, so each pass must release its own.
    g_object_unref(setup);
  }
}

// The command touches nothing of its context.
class NoContext : public CommandContext {
 public:
  void emit(const std::string&, Json) override {}
  void run_on_main(std::function<void()> task) override { task(); }
  void focus_main_window() override {}
  const std::filesystem::path& app_data_dir() const override { return dir_; }
  ResourceTable& resources() override { return resources_; }
  void send_to_channel(std::uint32_t, Json) override {}
  void close_channel(std::uint32_t) override {}

 private:
  // A member because app_data_dir() returns a reference, which must outlive the call; the path
  // stays empty.
  std::filesystem::path dir_;
  ResourceTable resources_;
};

// Calls the handler straight from the table, without the bridge and its argument check, so the
// refusal seen here is the handler's own.
TEST(PrintPaperCommand, TakesAKnownPaperAndRefusesOthers) {
  CommandTable table;
  commands::register_print_paper(table);
  const auto* command = table.find("print_paper");
  ASSERT_NE(command, nullptr);
  EXPECT_EQ(command->mode, CommandMode::kSync);
  NoContext ctx;

  auto taken = command->handler(Json{{"paper", "a5"}}, ctx);
  ASSERT_TRUE(taken.ok()) << taken.error().message;
  EXPECT_TRUE(taken->is_null());
  // Back to A4 for whatever prints next in this process.
  ASSERT_TRUE(command->handler(Json{{"paper", "a4"}}, ctx).ok());

  // The name is repeated whole in the message because its 6 characters are below the 20 at which
  // the handler cuts it.
  auto refused = command->handler(Json{{"paper", "letter"}}, ctx);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().message, "print_paper: paper must be a4, a5 or roll80, got \"letter\"");
}

TEST(PrintPaperCommand, ARollPageIsAsLongAsThePageMeasuredIt) {
  CommandTable table;
  commands::register_print_paper(table);
  NoContext ctx;
  const auto* command = table.find("print_paper");
  ASSERT_NE(command, nullptr);

  ASSERT_TRUE(command->handler(Json{{"paper", "roll80"}, {"lengthMm", 132.5}}, ctx).ok());
  // Taking the request also resets the pending one to A4, so the setup must be built from this
  // copy, not from a second take.
  const auto request = platform::gtk::take_next_print_paper();
  EXPECT_EQ(request.paper, PrintPaper::kRoll80);
  GtkPageSetup* setup = platform::gtk::page_setup_for(request);
  EXPECT_NEAR(gtk_page_setup_get_paper_width(setup, GTK_UNIT_MM), 80, 0.01);
  EXPECT_NEAR(gtk_page_setup_get_paper_height(setup, GTK_UNIT_MM), 132.5, 0.01);
  g_object_unref(setup);
  // Taken once: the next print is A4 again.
  EXPECT_EQ(platform::gtk::take_next_print_paper().paper, PrintPaper::kA4);
}

// A refused call must leave nothing behind for the next print, so each case checks the pending
// paper as well as the message. This relies on the pending paper being A4 when the test starts,
// which is why the tests above put it back.
TEST(PrintPaperCommand, RefusesALengthForASheetOrOutsideWhatARollTakes) {
  CommandTable table;
  commands::register_print_paper(table);
  NoContext ctx;
  const auto* command = table.find("print_paper");
  ASSERT_NE(command, nullptr);
  struct Case {
    Json args;
    const char* message;
  };
  // The first length, 100, lies inside the roll's limits, so that case can fail only because of
  // its paper. The other two name the right paper and miss the range of 40 to 1000 on either side.
  for (const auto& [args, message] : std::vector<Case>{
           {{{"paper", "a5"}, {"lengthMm", 100}}, "print_paper: only roll80 takes a length"},
           {{{"paper", "roll80"}, {"lengthMm", 10}},
            "print_paper: lengthMm must be between 40 and 1000"},
           {{{"paper", "roll80"}, {"lengthMm", 5000}},
            "print_paper: lengthMm must be between 40 and 1000"}}) {
    auto refused = command->handler(args, ctx);
    ASSERT_FALSE(refused.ok()) << args.dump();
    EXPECT_EQ(refused.error().message, message);
    // This would be A5 or the roll if the handler stored its request before finishing the checks.
    EXPECT_EQ(platform::gtk::take_next_print_paper().paper, PrintPaper::kA4) << args.dump();
  }
}

}  // namespace
}  // namespace ledgora

// print_page_to_pdf against a real web view: the PDF is complete when it
// answers, on the paper the page named, and a second request while one
// prints is refused without disturbing the first.
#include "platform/linux/pdf_print.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <utility>

#include "platform/linux/print_setup.h"

namespace ledgora::platform::gtk {
namespace {

using namespace std::chrono_literals;

// Runs the default main context until `done` or the timeout; false on timeout.
template <typename Done>
bool run_until(Done done, std::chrono::seconds timeout = 30s) {
  // The steady clock keeps the deadline right even if the wall clock is set during the wait.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    // FALSE makes the iteration return at once when nothing is pending, so the deadline is still
    // checked while no event arrives. The 1 ms sleep keeps that polling from taking a whole core.
    g_main_context_iteration(nullptr, FALSE);
    g_usleep(1000);
  }
  return true;
}

std::string read_all(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The first page's size in points, from its /MediaBox; {0, 0} without one.
std::pair<double, double> page_size(const std::string& pdf) {
  // Matches only a box that starts at 0 0, so the two captured numbers are the width and height
  // themselves: "/MediaBox [ 0 0 419.5 595.3 ]" gives {419.5, 595.3}.
  static const std::regex box(R"(/MediaBox \[\s*0 0 ([\d.]+) ([\d.]+)\s*\])");
  std::smatch m;
  if (!std::regex_search(pdf, m, box)) return {0, 0};
  return {std::stod(m[1]), std::stod(m[2])};
}

class PdfPrintTest : public ::testing::Test {
 protected:
  // gtk_init_check reports a missing display by returning false, where gtk_init would end the
  // whole test program.
  static void SetUpTestSuite() { ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "no display"; }

  PdfPrintTest() {
    std::filesystem::create_directories(dir_);
    // An offscreen window lets the view be realized and laid out without appearing on the screen.
    window_ = gtk_offscreen_window_new();
    view_ = WEBKIT_WEB_VIEW(webkit_web_view_new());
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
    gtk_widget_show_all(window_);
  }
  ~PdfPrintTest() override {
    // The print code keeps a bare pointer to the view, so it has to forget it before the window
    // takes the view down with it.
    set_pdf_print_view(nullptr);
    gtk_widget_destroy(window_);
    std::filesystem::remove_all(dir_);
  }

  void load(const char* html) {
    bool loaded = false;
    // Connected before the load starts, so the finished event cannot be missed. The handler
    // reports through `loaded`, which run_until polls.
    const gulong handler =
        g_signal_connect(view_, "load-changed",
                         G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer data) {
                           if (event == WEBKIT_LOAD_FINISHED) *static_cast<bool*>(data) = true;
                         }),
                         &loaded);
    webkit_web_view_load_html(view_, html, nullptr);
    ASSERT_TRUE(run_until([&] { return loaded; })) << "the page did not load";
    g_signal_handler_disconnect(view_, handler);
  }

  // The process id in the name keeps test programs running side by side out of each other's files.
  std::filesystem::path dir_ =
      std::filesystem::path(::testing::TempDir()) / ("pdf-print-" + std::to_string(::getpid()));
  GtkWidget* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
};

TEST_F(PdfPrintTest, WritesTheWholePdfOnThePaperNamedBeforeAnswering) {
  load("<p>Bu fiş fatura yerine geçmez.</p>");
  set_pdf_print_view(view_);
  // Waits in a one-shot slot until the first print below takes it. The roll length keeps its
  // default, which a sheet ignores.
  use_paper_for_next_print({PrintPaper::kA5});

  std::optional<Status> first;
  std::optional<Status> second;
  const auto file = dir_ / "slip.pdf";
  // Runs from a main loop iteration inside run_until, so the file is read at the very moment of
  // the answer and not some time later.
  print_page_to_pdf(file, [&](Status st) {
    // Complete when answered: cairo writes the trailer last.
    EXPECT_NE(read_all(file).find("%%EOF"), std::string::npos);
    first.emplace(std::move(st));
  });
  print_page_to_pdf(dir_ / "other.pdf", [&](Status st) { second.emplace(std::move(st)); });

  // No main loop iteration has run since the two calls, so an answer here can only have been given
  // inside the second call itself.
  ASSERT_TRUE(second.has_value()) << "the second request waited instead of being refused";
  ASSERT_FALSE(second->ok());
  EXPECT_EQ(second->error().message, "print_to_pdf: another print is still running");
  ASSERT_TRUE(run_until([&] { return first.has_value(); })) << "the print never finished";
  ASSERT_TRUE(first->ok()) << first->error().message;
  // The refusal comes before a print operation is created, so nothing could have opened this path.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "other.pdf"));

  const std::string pdf = read_all(file);
  EXPECT_TRUE(pdf.starts_with("%PDF-"));
  const auto [width, height] = page_size(pdf);
  // Points are millimetres / 25.4 * 72: 148 mm is 419.5 and 210 mm is 595.3. The tolerance of 1
  // allows for rounding.
  EXPECT_NEAR(width, 419.5, 1) << "not on A5";  // 148 x 210 mm
  EXPECT_NEAR(height, 595.3, 1);

  // Done with, the next print goes ahead, back on A4.
  std::optional<Status> third;
  // No paper is named this time. The first print used up the A5 request, so this one gets the
  // default, and A4's width of 210 mm is again 595.3 points.
  print_page_to_pdf(dir_ / "next.pdf", [&](Status st) { third.emplace(std::move(st)); });
  ASSERT_TRUE(run_until([&] { return third.has_value(); }));
  ASSERT_TRUE(third->ok()) << third->error().message;
  EXPECT_NEAR(page_size(read_all(dir_ / "next.pdf")).first, 595.3, 1) << "not on A4";
}

TEST_F(PdfPrintTest, AFolderThatCannotBeWrittenEndsInAnError) {
  load("<p>x</p>");
  set_pdf_print_view(view_);
  std::optional<Status> outcome;
  // Nothing creates the "missing" folder, so the output cannot be opened. The error is stored by
  // the "failed" handler and handed over by the "finished" one, which is why the test waits for an
  // answer.
  print_page_to_pdf(dir_ / "missing" / "x.pdf", [&](Status st) { outcome.emplace(std::move(st)); });
  ASSERT_TRUE(run_until([&] { return outcome.has_value(); })) << "never answered";
  ASSERT_FALSE(outcome->ok());
  // Only the prefix is fixed by our code; the text after it comes from the library's error and may
  // vary.
  EXPECT_TRUE(outcome->error().message.starts_with("printing to PDF failed: "))
      << outcome->error().message;
}

}  // namespace
}  // namespace ledgora::platform::gtk

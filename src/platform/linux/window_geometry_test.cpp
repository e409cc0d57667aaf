/*
 * Checks the free functions that locate, save and load a window placement against real files,
 * without opening a window. Each test gets its own temporary folder in SetUp() and loses it in
 * TearDown(), so the tests share no files and can run in any order. Most write through
 * save_placement() or plant raw text with write(), then judge the outcome by what load_placement()
 * returns or by what is on disk.
 */
#include "platform/linux/window_geometry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

namespace ledgora::platform::gtk {
namespace {

namespace fs = std::filesystem;
using window_state::Placement;

class WindowGeometryFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/ledgora-window-XXXXXX";
    // mkdtemp() writes the final name over the X's, so the template has to be a writable array,
    // not a string literal.
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
  }
  void TearDown() override { fs::remove_all(root_); }

  void write(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

  fs::path root_;
};

TEST_F(WindowGeometryFileTest, LivesInTheUserConfigFolder) {
  // GLib reads the variable once per process; this is the only test that asks.
  setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
  EXPECT_EQ(window_state_file(), root_ / "config" / "ledgora" / "window.json");
}

TEST_F(WindowGeometryFileTest, SavesIntoANewPrivateFolderAndReadsItBack) {
  const fs::path file = root_ / "a" / "b" / "window.json";
  // The negative y checks that the sign survives the round trip.
  const Placement p{.width = 1100, .height = 760, .has_position = true, .x = 40, .y = -10};
  ASSERT_TRUE(save_placement(file, p).ok());
  auto back = load_placement(file);
  ASSERT_TRUE(back.ok()) << back.error().message;
  EXPECT_EQ(*back, p);
  EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(WindowGeometryFileTest, ReplacesTheFileWholeAndLeavesNothingBeside) {
  const fs::path file = root_ / "window.json";
  // The old text is far longer than the new one, so overwriting without truncation would leave x's
  // behind the JSON.
  write(file, std::string(5000, 'x'));
  const Placement p{.width = 1000, .height = 700, .maximized = true};
  ASSERT_TRUE(save_placement(file, p).ok());
  EXPECT_EQ(load_placement(file).value(), p);
  // A temporary file left beside the target would make this 2.
  int entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(root_)) ++entries;
  EXPECT_EQ(entries, 1);
}

TEST_F(WindowGeometryFileTest, ACorruptFileIsAnErrorNamingIt) {
  const fs::path file = root_ / "window.json";
  write(file, R"({"width": 1000, "hei)");
  auto p = load_placement(file);
  ASSERT_FALSE(p.ok());
  EXPECT_EQ(p.error().message, "window state: not a JSON object in " + file.string());
}

TEST_F(WindowGeometryFileTest, AMissingFileIsAnError) {
  auto p = load_placement(root_ / "none.json");
  ASSERT_FALSE(p.ok());
  EXPECT_NE(p.error().message.find("cannot read the window state"), std::string::npos);
}

TEST_F(WindowGeometryFileTest, SavingWhereNoFolderCanBeMadeFails) {
  // A regular file cannot serve as a parent folder, so this fails even for root, which a
  // permission bit would not stop.
  write(root_ / "taken", "a file, not a folder");
  EXPECT_FALSE(save_placement(root_ / "taken" / "window.json", {.width = 1, .height = 1}).ok());
}

}  // namespace
}  // namespace ledgora::platform::gtk

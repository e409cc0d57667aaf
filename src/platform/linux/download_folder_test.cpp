/*
 * Checks which folder downloads go to and how a free file name is reserved in it, using real
 * files. Each test gets its own temporary folder, made before it and removed after it. The first
 * test changes environment variables for the whole process, while the others pass their folder
 * directly and do not depend on them.
 */
#include "platform/linux/download_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace ledgora::platform::gtk {
namespace {

namespace fs = std::filesystem;

class DownloadFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // An array rather than a pointer to a literal, because mkdtemp() writes the chosen letters
    // into it.
    char tmpl[] = "/tmp/ledgora-download-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
  }
  void TearDown() override { fs::remove_all(root_); }

  static std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  fs::path root_;
};

TEST_F(DownloadFolderTest, WithoutUserDirsItIsDownloadsInHomeCreatedOnDemand) {
  // GLib reads these once per process; this is the only test that asks.
  setenv("HOME", root_.c_str(), 1);
  // Keeps GLib from finding the real user's user-dirs.dirs, which could name another folder.
  setenv("XDG_CONFIG_HOME", (root_ / ".config").c_str(), 1);
  auto folder = ensure_download_folder();
  ASSERT_TRUE(folder.ok()) << folder.error().message;
  EXPECT_EQ(*folder, root_ / "Downloads");
  EXPECT_TRUE(fs::is_directory(*folder));
  // Asking again finds it and leaves what is inside alone.
  std::ofstream(*folder / "kept.txt") << "x";
  ASSERT_TRUE(ensure_download_folder().ok());
  EXPECT_EQ(read(*folder / "kept.txt"), "x");
}

TEST_F(DownloadFolderTest, TakenNamesGetTheNextNumberAndAreNeverOverwritten) {
  std::ofstream(root_ / "Rapor ı.xlsx") << "first";
  auto second = reserve_download_file(root_, "Rapor ı.xlsx");
  ASSERT_TRUE(second.ok()) << second.error().message;
  // Number 0 stands for the plain name, which is taken, so number 1 is tried next.
  EXPECT_EQ(*second, root_ / "Rapor ı (1).xlsx");
  EXPECT_EQ(fs::file_size(*second), 0u);
  // The empty file from the call before still holds "(1)", so this call moves on to "(2)".
  auto third = reserve_download_file(root_, "Rapor ı.xlsx");
  ASSERT_TRUE(third.ok());
  EXPECT_EQ(*third, root_ / "Rapor ı (2).xlsx");
  EXPECT_EQ(read(root_ / "Rapor ı.xlsx"), "first");

  // A dangling link holds its name too: nothing is written through it.
  fs::create_symlink(root_ / "elsewhere", root_ / "link.xlsx");
  auto linked = reserve_download_file(root_, "link.xlsx");
  ASSERT_TRUE(linked.ok());
  EXPECT_EQ(*linked, root_ / "link (1).xlsx");
  EXPECT_FALSE(fs::exists(root_ / "elsewhere"));
}

TEST_F(DownloadFolderTest, AFolderThatIsAFileIsAnError) {
  const fs::path file = root_ / "not-a-folder";
  std::ofstream(file) << "x";
  // Opening a name below a plain file fails with ENOTDIR. Only EEXIST leads to another number, so
  // the first candidate is the one reported.
  auto reserved = reserve_download_file(file, "a.xlsx");
  ASSERT_FALSE(reserved.ok());
  EXPECT_NE(reserved.error().message.find("not-a-folder/a.xlsx"), std::string::npos)
      << reserved.error().message;
}

}  // namespace
}  // namespace ledgora::platform::gtk

// Installing into a throw-away folder that stands for the installation.
#include "platform/linux/archive_installer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "sign_update/tar_gz_writer.h"

namespace {

namespace fs = std::filesystem;

std::string read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class ArchiveInstallerTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("archive-installer-" + std::to_string(getpid()));
    fs::create_directories(dir_);
    target_ = dir_ / "ledgora_desktop";
    std::ofstream(target_) << "old program";
    fs::permissions(target_, fs::perms(0750));
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename());
    return names;
  }

  std::string archive(const std::vector<sign_update::TarEntry>& entries) {
    auto bytes = sign_update::write_tar_gz(entries);
    EXPECT_TRUE(bytes.ok());
    return *bytes;
  }

  fs::path dir_, target_;
};

TEST_F(ArchiveInstallerTest, ReplacesTheProgramKeepingItsPermissions) {
  ledgora::platform::ArchiveInstaller installer(target_);
  auto st = installer.install(
      archive({{.path = "ledgora_desktop", .content = "new program", .mode = 0777}}));
  ASSERT_TRUE(st.ok()) << st.error().message;
  EXPECT_EQ(read(target_), "new program");
  EXPECT_EQ(fs::status(target_).permissions() & fs::perms::all, fs::perms(0750));
  EXPECT_EQ(files(), std::vector<std::string>{"ledgora_desktop"});  // no temporary left
}

TEST_F(ArchiveInstallerTest, LeavesTheProgramAloneWhenTheArchiveIsRefused) {
  ledgora::platform::ArchiveInstaller installer(target_);
  const std::string refused[] = {
      archive({{.path = "../ledgora_desktop", .content = "evil"},
               {.path = "ledgora_desktop", .content = "new"}}),
      archive({{.path = "other", .content = "new"}}),
      archive({{.path = "ledgora_desktop", .content = ""}}),
      "not an archive",
  };
  for (const auto& bytes : refused) {
    EXPECT_FALSE(installer.install(bytes).ok());
    EXPECT_EQ(read(target_), "old program");
    EXPECT_EQ(files(), std::vector<std::string>{"ledgora_desktop"});
  }
  EXPECT_FALSE(fs::exists(dir_.parent_path() / "ledgora_desktop.evil"));
}

TEST_F(ArchiveInstallerTest, FailsCleanlyWhenTheFolderIsNotWritable) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes anywhere";
  fs::permissions(dir_, fs::perms(0500));
  ledgora::platform::ArchiveInstaller installer(target_);
  auto st = installer.install(archive({{.path = "ledgora_desktop", .content = "new"}}));
  fs::permissions(dir_, fs::perms(0700));
  ASSERT_FALSE(st.ok());
  EXPECT_TRUE(st.error().message.starts_with("failed to install the update: creating a file in"))
      << st.error().message;
  EXPECT_EQ(read(target_), "old program");
}

TEST(ArchiveInstallerForRunningProgramTest, TargetsThisExecutable) {
  auto installer = ledgora::platform::ArchiveInstaller::for_running_program();
  ASSERT_TRUE(installer.ok());
  EXPECT_EQ(installer->target().filename(), "archive_installer_test");
}

TEST(ArchiveInstallerForRunningProgramTest, TargetsTheFileAtThePathAfterAnUpdateReplacedIt) {
  // As after an install whose restart failed: the running image's file has
  // been replaced, and the kernel now names it "<path> (deleted)".
  const fs::path program = fs::read_symlink("/proc/self/exe");
  const fs::path copy = program.string() + ".replacing";
  fs::copy_file(program, copy, fs::copy_options::overwrite_existing);
  fs::rename(copy, program);  // the same bytes, a new file
  ASSERT_TRUE(fs::read_symlink("/proc/self/exe").string().ends_with(" (deleted)"));

  auto installer = ledgora::platform::ArchiveInstaller::for_running_program();
  ASSERT_TRUE(installer.ok()) << installer.error().message;
  EXPECT_EQ(installer->target(), program);
}

}  // namespace

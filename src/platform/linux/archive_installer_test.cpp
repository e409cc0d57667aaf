// Installing into a throw-away user-local prefix (bin/, lib/ledgora/, share/).
#include "platform/linux/archive_installer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "sign_update/tar_gz_writer.h"

namespace {

namespace fs = std::filesystem;
using ledgora::platform::ArchiveInstaller;
using ledgora::platform::InstallKind;
using sign_update::TarEntry;

// Ends in a slash, so an entry's path can be appended directly.
constexpr const char* kTop = "ledgora-0.3.0-linux-x86_64/";

// Returns the file's bytes, following links. A missing file reads as "", which then fails the
// comparison with the expected text.
std::string read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Lists one level only. The set makes the comparison independent of the order in which the folder
// is read.
std::set<std::string> names(const fs::path& dir) {
  std::set<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) out.insert(e.path().filename());
  return out;
}

// Packs the entries just as given, so a test can also build archives that the installer must
// refuse.
std::string archive(const std::vector<TarEntry>& entries) {
  auto bytes = sign_update::write_tar_gz(entries);
  EXPECT_TRUE(bytes.ok());
  return *bytes;
}

// "bin/" becomes "ledgora-0.3.0-linux-x86_64/bin/". Entries passed without this helper lie outside
// the top folder.
TarEntry under_top(TarEntry entry) {
  entry.path = kTop + entry.path;
  return entry;
}

// A release's user-local archive, plus `extra` entries.
std::string release(std::vector<TarEntry> extra = {}) {
  // Holds one of each kind the installer treats differently: a bin/ link it leaves out, the
  // program, a folder, a link inside the program folder, and share/ files whose own folders are
  // not listed.
  std::vector<TarEntry> entries = {
      {.path = kTop, .type = '5'},
      under_top({.path = "bin/", .type = '5'}),
      under_top({.path = "bin/ledgora", .content = "../lib/ledgora/ledgora_desktop", .type = '2'}),
      under_top({.path = "lib/ledgora/", .type = '5'}),
      under_top({.path = "lib/ledgora/ledgora_desktop", .content = "new program", .mode = 0755}),
      under_top({.path = "lib/ledgora/data/", .type = '5'}),
      under_top({.path = "lib/ledgora/data/notes.txt", .content = "new notes"}),
      under_top({.path = "lib/ledgora/current", .content = "data/notes.txt", .type = '2'}),
      under_top({.path = "share/applications/ledgora.desktop", .content = "new desktop"}),
      under_top({.path = "share/icons/hicolor/64x64/apps/ledgora.png", .content = "new icon"}),
  };
  // Extras come last, so a bad one is met only after the valid entries, when a link refused during
  // unpacking already has a partly filled staging folder behind it.
  for (auto& e : extra) entries.push_back(std::move(e));
  return archive(entries);
}

// Sets up an older installation for every test. The file only-in-old tells a replaced folder from
// a merged one, and other.desktop shows whether foreign files in share/ survive.
class ArchiveInstallerTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running at the same time apart. Tests within one process
    // share the path, so TearDown() has to clear it.
    prefix_ =
        fs::temp_directory_path() / ("archive-installer-" + std::to_string(getpid())) / ".local";
    program_dir_ = prefix_ / "lib" / "ledgora";
    fs::create_directories(program_dir_);
    fs::create_directories(prefix_ / "bin");
    fs::create_directories(prefix_ / "share" / "applications");
    std::ofstream(program_dir_ / "ledgora_desktop") << "old program";
    // Differs from the archive's 0755, so a test can tell whether the new file's mode came from
    // the archive or from the old file.
    fs::permissions(program_dir_ / "ledgora_desktop", fs::perms(0750));
    std::ofstream(program_dir_ / "only-in-old") << "old";
    std::ofstream(prefix_ / "share" / "applications" / "ledgora.desktop") << "old desktop";
    std::ofstream(prefix_ / "share" / "applications" / "other.desktop") << "someone else's";
    fs::create_symlink("../lib/ledgora/ledgora_desktop", prefix_ / "bin" / "ledgora");
  }
  void TearDown() override {
    // Some tests take away write permission, without which remove_all() could not empty these
    // folders. Both must still exist here, as permissions() throws for a missing path.
    fs::permissions(prefix_ / "lib", fs::perms(0700));
    fs::permissions(program_dir_, fs::perms(0700));
    fs::remove_all(prefix_.parent_path());
  }

  // Makes a new object on each call, so whatever one install passes to the next step can only be
  // on disk.
  ArchiveInstaller installer() const { return ArchiveInstaller(program_dir_, "ledgora_desktop"); }

  // Checks the old program, the listing of lib/ and share/. With "ledgora" as the only name in
  // lib/, neither a staging folder nor ledgora.old was left, and the old desktop file shows that
  // the refusal came before share/ was refreshed.
  void expect_untouched() const {
    EXPECT_EQ(read(program_dir_ / "ledgora_desktop"), "old program");
    EXPECT_EQ(names(program_dir_), (std::set<std::string>{"ledgora_desktop", "only-in-old"}));
    EXPECT_EQ(names(prefix_ / "lib"), std::set<std::string>{"ledgora"});  // nothing left behind
    EXPECT_EQ(read(prefix_ / "share" / "applications" / "ledgora.desktop"), "old desktop");
  }

  fs::path prefix_, program_dir_;
};

TEST_F(ArchiveInstallerTest, ReplacesTheProgramFolderAndKeepsTheOldOneAside) {
  ASSERT_EQ(installer().kind(), InstallKind::kUserLocal);
  auto st = installer().install(release());
  ASSERT_TRUE(st.ok()) << st.error().message;

  // The folder is the archive's, nothing of the old one mixed in.
  EXPECT_EQ(names(program_dir_), (std::set<std::string>{"ledgora_desktop", "data", "current"}));
  EXPECT_EQ(read(program_dir_ / "ledgora_desktop"), "new program");
  // The mode of the archive's entry, not the 0750 of the file it replaced.
  EXPECT_EQ(fs::status(program_dir_ / "ledgora_desktop").permissions() & fs::perms::all,
            fs::perms(0755));
  // Read through the link "current", whose target data/notes.txt is resolved inside the new
  // folder.
  EXPECT_EQ(read(program_dir_ / "current"), "new notes");
  // The staging folder starts as 0700 and is given the installed folder's mode, which is 0755 when
  // the fixture creates it under a umask of 022.
  EXPECT_EQ(fs::status(program_dir_).permissions() & fs::perms::all, fs::perms(0755));
  // The start link still leads to the (new) program.
  EXPECT_EQ(read(prefix_ / "bin" / "ledgora"), "new program");
  // The old folder, whole, until the new program has started.
  EXPECT_EQ(names(prefix_ / "lib"), (std::set<std::string>{"ledgora", "ledgora.old"}));
  EXPECT_EQ(read(prefix_ / "lib" / "ledgora.old" / "ledgora_desktop"), "old program");
  EXPECT_EQ(read(prefix_ / "lib" / "ledgora.old" / "only-in-old"), "old");
  // share/: the archive's files refreshed, others left.
  EXPECT_EQ(read(prefix_ / "share" / "applications" / "ledgora.desktop"), "new desktop");
  // The fixture has no icons folder, so its parents were created from the entry's path.
  EXPECT_EQ(read(prefix_ / "share" / "icons" / "hicolor" / "64x64" / "apps" / "ledgora.png"),
            "new icon");
  // The exact listing also proves that no .update-new temporary file remained.
  EXPECT_EQ(names(prefix_ / "share" / "applications"),
            (std::set<std::string>{"ledgora.desktop", "other.desktop"}));

  ASSERT_TRUE(installer().remove_previous().ok());
  EXPECT_EQ(names(prefix_ / "lib"), std::set<std::string>{"ledgora"});
  EXPECT_TRUE(installer().remove_previous().ok());  // nothing to remove
}

TEST_F(ArchiveInstallerTest, ASecondUpdateReplacesAFolderLeftByTheFirst) {
  ASSERT_TRUE(installer().install(release()).ok());
  // This archive has neither bin/ nor share/, which are optional; only the program is required.
  auto st = installer().install(archive({under_top(
      {.path = "lib/ledgora/ledgora_desktop", .content = "newer program", .mode = 0755})}));
  ASSERT_TRUE(st.ok()) << st.error().message;
  EXPECT_EQ(read(program_dir_ / "ledgora_desktop"), "newer program");
  // The first update left "old program" here. It had to be removed before the swap, and now the
  // folder holds what the first update installed.
  EXPECT_EQ(read(prefix_ / "lib" / "ledgora.old" / "ledgora_desktop"), "new program");
  EXPECT_EQ(names(prefix_ / "lib"), (std::set<std::string>{"ledgora", "ledgora.old"}));
}

// One archive that install() must turn down and the exact message it gives. `name` becomes part of
// the test's name, so it may hold only letters, digits and underscores.
struct Refused {
  const char* name;
  std::string archive;
  const char* message;
};

// Joins the fixture with the parameter, so each archive meets a freshly made installation.
class RefusedArchiveTest : public ArchiveInstallerTest,
                           public testing::WithParamInterface<Refused> {};

TEST_P(RefusedArchiveTest, LeavesTheInstallationAsItWas) {
  auto st = installer().install(GetParam().archive);
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(st.error().message, GetParam().message);
  expect_untouched();
}

// The cases fail at different stages. The messages without "failed to install the update" come
// from reading the archive, before its layout is examined. Those about a missing program come
// after the layout was accepted, and the two link cases fail while unpacking, so they also check
// that the staging folder is removed.
INSTANTIATE_TEST_SUITE_P(
    Archives, RefusedArchiveTest,
    testing::Values(
        Refused{"parent_path", release({{.path = "../ledgora_desktop", .content = "evil"}}),
                "the update archive holds a path outside its folder: ../ledgora_desktop"},
        Refused{"two_top_folders", release({{.path = "other/lib/ledgora/x", .content = "x"}}),
                "failed to install the update: the archive is not one program folder "
                "(other/lib/ledgora/x)"},
        Refused{"a_file_at_the_top",
                archive({{.path = "ledgora_desktop", .content = "single binary"}}),
                "failed to install the update: the archive is not one program folder "
                "(ledgora_desktop)"},
        Refused{"no_program", archive({under_top({.path = "lib/ledgora/other", .content = "x"})}),
                "failed to install the update: the archive does not hold "
                "lib/ledgora/ledgora_desktop"},
        Refused{"program_is_a_link",
                archive({under_top(
                    {.path = "lib/ledgora/ledgora_desktop", .content = "/bin/sh", .type = '2'})}),
                "failed to install the update: the archive does not hold "
                "lib/ledgora/ledgora_desktop"},
        Refused{"empty_program",
                archive({under_top({.path = "lib/ledgora/ledgora_desktop", .content = ""})}),
                "failed to install the update: the archive does not hold "
                "lib/ledgora/ledgora_desktop"},
        Refused{"absolute_link",
                release({under_top(
                    {.path = "lib/ledgora/passwd", .content = "/etc/passwd", .type = '2'})}),
                "failed to install the update: the archive links passwd outside the program "
                "folder"},
        Refused{
            "parent_link",
            release({under_top({.path = "lib/ledgora/up", .content = "../../bin", .type = '2'})}),
            "failed to install the update: the archive links up outside the program folder"},
        Refused{"not_an_archive", "not an archive",
                "the update archive is not valid gzip data: incorrect header check"}),
    [](const auto& info) { return std::string(info.param.name); });

constexpr uid_t kNobody = 65534;

// The user the rights are checked for: root writes anywhere, so as root the
// check runs in a child that has become `nobody`.
uid_t ordinary_user() { return geteuid() == 0 ? kNobody : geteuid(); }

// Returns what install_kind() says to a user without root's rights. The change of user happens in
// a child because the test process could not take it back and still needs root afterwards.
InstallKind kind_for_ordinary_user(const fs::path& dir) {
  if (geteuid() != 0) return ledgora::platform::install_kind(dir);
  const pid_t pid = fork();
  if (pid == 0) {
    // 100 lies outside the InstallKind values, which run from 0 to 2, so the parent can tell a
    // failed change of user from an answer.
    if (setuid(kNobody) != 0) _exit(100);
    // The answer travels as the exit status. _exit() skips the exit handlers and buffered output
    // inherited from the parent, which would otherwise run or appear twice.
    _exit(static_cast<int>(ledgora::platform::install_kind(dir)));
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) < 100);
  return static_cast<InstallKind>(WEXITSTATUS(status));
}

TEST_F(ArchiveInstallerTest, KindFollowsThePlaceAndTheUsersRights) {
  EXPECT_EQ(ledgora::platform::install_kind(program_dir_), InstallKind::kUserLocal);
  EXPECT_EQ(ledgora::platform::install_kind(program_dir_.string() + "/"), InstallKind::kUserLocal);
  // A build tree or a loose copy is not an installation.
  EXPECT_EQ(ledgora::platform::install_kind(prefix_ / "bin"), InstallKind::kNotInstalled);
  // Named lib, but its parent is not, so the place does not match <prefix>/lib/ledgora.
  EXPECT_EQ(ledgora::platform::install_kind(prefix_ / "lib"), InstallKind::kNotInstalled);
  // The system's places belong to its package manager, even for root.
  for (const char* dir : {"/usr/lib/ledgora", "/usr/local/lib/ledgora", "/usr/lib/x/../ledgora"})
    EXPECT_EQ(ledgora::platform::install_kind(dir), InstallKind::kPackageManaged) << dir;

  // Elsewhere the user's rights decide: both the folder and the one holding it
  // must be writable.
  for (const fs::path& dir : {prefix_.parent_path(), prefix_, prefix_ / "lib", program_dir_})
    ASSERT_EQ(::chown(dir.c_str(), ordinary_user(), static_cast<gid_t>(-1)), 0) << dir;
  // The starting point for the refusals below: with both folders owned by the user, the answer is
  // still a user-local install.
  EXPECT_EQ(kind_for_ordinary_user(program_dir_), InstallKind::kUserLocal);
  // Write permission is taken from one folder at a time and given back before the next round, so
  // each refusal has a single cause.
  for (const fs::path& dir : {program_dir_, prefix_ / "lib"}) {
    fs::permissions(dir, fs::perms(0555));
    EXPECT_EQ(kind_for_ordinary_user(program_dir_), InstallKind::kPackageManaged) << dir;
    fs::permissions(dir, fs::perms(0755));
  }
  // Owned by someone else (as a system package's files are).
  if (geteuid() == 0) {
    // The program folder still belongs to the ordinary user, so only the parent's owner can cause
    // the refusal. A group of -1 leaves the group unchanged.
    ASSERT_EQ(::chown((prefix_ / "lib").c_str(), 0, static_cast<gid_t>(-1)), 0);
    EXPECT_EQ(kind_for_ordinary_user(program_dir_), InstallKind::kPackageManaged);
  }
}

TEST_F(ArchiveInstallerTest, APackageManagedOrLooseProgramIsNeverReplaced) {
  // Refused by the text of the path alone, so nothing needs to be installed there.
  ArchiveInstaller system("/usr/lib/ledgora", "ledgora_desktop");
  auto st = system.install(release());
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(st.error().message,
            "failed to install the update: /usr/lib/ledgora is updated by the system's package "
            "manager");

  // The folder is writable and holds a "ledgora" link, yet its place is wrong, which is reason
  // enough to refuse it.
  ArchiveInstaller loose(prefix_ / "bin", "ledgora");
  st = loose.install(release());
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(st.error().message, "failed to install the update: " + (prefix_ / "bin").string() +
                                    " is not an installed program folder (<prefix>/lib/ledgora)");
  expect_untouched();

  // Root can write despite the mode 0555, so the refusal below would not happen.
  if (geteuid() == 0) return;
  fs::permissions(prefix_ / "lib", fs::perms(0555));
  st = installer().install(release());
  // Restored before the assertions, because a failing ASSERT leaves the test at once.
  fs::permissions(prefix_ / "lib", fs::perms(0755));
  ASSERT_FALSE(st.ok());
  EXPECT_TRUE(st.error().message.ends_with("is updated by the system's package manager"));
  expect_untouched();
}

TEST(ArchiveInstallerForRunningProgramTest, TargetsThisExecutablesFolder) {
  auto installer = ArchiveInstaller::for_running_program();
  ASSERT_TRUE(installer.ok());
  // Ties the test to the name of its own executable; renaming the build target means changing this
  // text.
  EXPECT_EQ(installer->program_name(), "archive_installer_test");
  EXPECT_EQ(installer->program_dir(), fs::read_symlink("/proc/self/exe").parent_path());
  EXPECT_EQ(installer->kind(), InstallKind::kNotInstalled);  // a build tree
}

TEST(ArchiveInstallerForRunningProgramTest, KeepsThePathAfterAnUpdateReplacedTheFile) {
  // As after an install whose restart failed: the running image's file has
  // been replaced, and the kernel now names it "<path> (deleted)".
  const fs::path program = fs::read_symlink("/proc/self/exe");
  // Placed beside the program so that the rename stays on one file system.
  const fs::path copy = program.string() + ".replacing";
  fs::copy_file(program, copy, fs::copy_options::overwrite_existing);
  // Renaming is needed because the kernel refuses to open a running executable for writing. The
  // process goes on running from the old, now nameless file.
  fs::rename(copy, program);  // the same bytes, a new file
  // Confirms that the situation under test really exists before the installer is asked.
  ASSERT_TRUE(fs::read_symlink("/proc/self/exe").string().ends_with(" (deleted)"));

  auto installer = ArchiveInstaller::for_running_program();
  ASSERT_TRUE(installer.ok()) << installer.error().message;
  // The result must be the plain path without the " (deleted)" ending, or a later install would
  // aim at a file name that does not exist.
  EXPECT_EQ(installer->program_dir() / installer->program_name(), program);
}

}  // namespace

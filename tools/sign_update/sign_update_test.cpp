// The sign_update tool against Debian's minisign: keys made by either tool
// sign with the other, and what sign_update writes verifies with `minisign -V`.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Goes into the shell commands unquoted, so the path the build defines must hold no spaces or
// shell characters.
const std::string kTool = SIGN_UPDATE_TOOL;
// The spaces and the letter outside ASCII make the tests cover a password whose exact bytes must
// reach the key derivation unchanged.
const std::string kPassword = "Fındık 2024 parola";

// Quotes a path for the shell. The path itself must not contain a single quote, which would end
// the quoting early.
std::string quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// Returns the file's bytes unchanged. A file that cannot be opened reads as an empty string, not
// as an error.
std::string read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Replaces what the file held; the parent folder must already exist.
void write(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A folder of its own, removed with everything in it.
class Folder {
 public:
  Folder() {
    // mkdtemp() creates the folder with mode 0700 and overwrites the XXXXXX in place, so it needs
    // a modifiable string, not a temporary.
    std::string name = (fs::temp_directory_path() / "sign-update-test.XXXXXX").string();
    path_ = ::mkdtemp(name.data()) ? name : "";
  }
  ~Folder() {
    // With an error code, remove_all() reports a failed removal there instead of throwing out of
    // the destructor.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  // A copy would remove the folder while the original still uses it.
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  fs::path operator/(const std::string& name) const { return path_ / name; }

 private:
  fs::path path_;
};

// The status is the command's exit code, or -1 when it could not be started or was ended by a
// signal.
struct Outcome {
  int status;
  std::string output;  // stdout and stderr
};

// Runs a shell command with `input` on its stdin.
Outcome run(const Folder& folder, const std::string& command, const std::string& input = "") {
  // Each run in the same folder overwrites this file, so the output is read back before returning.
  const fs::path output = folder / "output.txt";
  // popen() connects only one direction. The pipe is used for stdin, so stdout and stderr go
  // through the file. The redirection is appended to the text and so binds to the last command of
  // a list such as "umask 000 && tool".
  FILE* pipe = ::popen((command + " >" + quoted(output) + " 2>&1").c_str(), "w");
  if (pipe == nullptr) return {-1, "cannot start: " + command};
  std::fwrite(input.data(), 1, input.size(), pipe);
  // pclose() closes the command's stdin, so a command that reads on sees end of file, and then
  // waits for it to exit. Reading the output before this could miss its end.
  const int status = ::pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read(output)};
}

// GoogleTest builds a new fixture object for each test, so folder_ starts empty every time, while
// shared_ lives from the suite's set-up to its tear-down. Tests only read from shared_, which
// keeps them independent of their order.
class SignUpdateTest : public ::testing::Test {
 protected:
  // One password-protected key for the suite: minisign's scrypt takes 1 GiB
  // and a few seconds each time.
  static void SetUpTestSuite() {
    shared_ = new Folder();
    // minisign asks for a new password twice, hence the two identical lines on stdin.
    const Outcome made = run(*shared_,
                             "minisign -G -f -p " + quoted(*shared_ / "locked.pub") + " -s " +
                                 quoted(*shared_ / "locked.key"),
                             kPassword + "\n" + kPassword + "\n");
    ASSERT_EQ(made.status, 0) << made.output;
    // The key was made from the password without a line end, so signing with this file works only
    // if the tool drops the newline.
    write(*shared_ / "password.txt", kPassword + "\n");
  }
  static void TearDownTestSuite() { delete shared_; }

  // Signs `file` with sign_update and verifies the signature with minisign.
  void expect_verified(const fs::path& file, const fs::path& public_key,
                       const fs::path& signature) {
    // The signature is named with -x, so callers can pass one that lies anywhere.
    const Outcome verified = run(folder_, "minisign -V -p " + quoted(public_key) + " -m " +
                                              quoted(file) + " -x " + quoted(signature));
    // The exit status alone does not show what was checked; the message also confirms the
    // signature over the trusted comment.
    EXPECT_EQ(verified.status, 0) << verified.output;
    EXPECT_NE(verified.output.find("Signature and comment signature verified"), std::string::npos)
        << verified.output;
  }

  static Folder* shared_;
  Folder folder_;
};

Folder* SignUpdateTest::shared_ = nullptr;

TEST_F(SignUpdateTest, ItsSignaturesVerifyWithMinisign) {
  const fs::path pub = folder_ / "local.pub", key = folder_ / "local.key";
  ASSERT_EQ(
      run(folder_, kTool + " keygen --public-key " + quoted(pub) + " --secret-key " + quoted(key))
          .status,
      0);
  const fs::path data = folder_ / "data.bin";
  // The explicit length keeps the NUL byte and what follows it: 13 characters of text plus 3 bytes
  // make 16. Without it the string would end at the NUL.
  write(data, std::string("program bytes\0\x01\x02", 16));
  // Covers both signature formats with one key. The second round signs to the same
  // data.bin.minisig, replacing the first signature.
  for (const std::string flag : {"", " --legacy"}) {
    const Outcome made =
        run(folder_, kTool + " sign --secret-key " + quoted(key) + flag + " " + quoted(data));
    ASSERT_EQ(made.status, 0) << flag << made.output;
    expect_verified(data, pub, folder_ / "data.bin.minisig");
  }
  // The verification is not vacuous: changed data fails it.
  write(data, "other bytes");
  // Without -x minisign looks for data.bin.minisig beside the data, here the signature left by the
  // --legacy round.
  EXPECT_NE(run(folder_, "minisign -V -p " + quoted(pub) + " -m " + quoted(data)).status, 0);
}

TEST_F(SignUpdateTest, SignsWithKeysMadeByMinisign) {
  // -W makes a key without a password, so this command needs no input.
  ASSERT_EQ(run(folder_, "minisign -G -W -p " + quoted(folder_ / "open.pub") + " -s " +
                             quoted(folder_ / "open.key"))
                .status,
            0);
  struct Case {
    const char* name;
    fs::path public_key, secret_key;
    std::string password_option;
  };
  const Case cases[] = {
      {"unencrypted (minisign -G -W)", folder_ / "open.pub", folder_ / "open.key", ""},
      {"encrypted (minisign -G)", *shared_ / "locked.pub", *shared_ / "locked.key",
       " --password-file " + quoted(*shared_ / "password.txt")},
  };
  const fs::path data = folder_ / "release.tar.gz";
  write(data, "archive bytes");
  // Both rounds write release.tar.gz.minisig, but with different keys. A signature left from the
  // first round would therefore fail against the second public key.
  for (const auto& k : cases) {
    const Outcome made = run(folder_, kTool + " sign --secret-key " + quoted(k.secret_key) +
                                          k.password_option + " " + quoted(data));
    ASSERT_EQ(made.status, 0) << k.name << ": " << made.output;
    expect_verified(data, k.public_key, folder_ / "release.tar.gz.minisig");
  }
}

TEST_F(SignUpdateTest, AnEncryptedKeyNeedsItsPassword) {
  const fs::path data = folder_ / "data.txt";
  write(data, "data");
  write(folder_ / "wrong.txt", "not the password\n");
  struct Case {
    const char* name;
    std::string options;
    std::string message;
  };
  // The messages differ on purpose: a wrong password is reported as such, while a password that
  // cannot be asked for must point the user to the option.
  const Case cases[] = {
      {"wrong password", " --password-file " + quoted(folder_ / "wrong.txt"), "wrong password"},
      // No terminal to ask on: setsid leaves the command without one.
      {"no password", "", "--password-file"},
  };
  for (const auto& k : cases) {
    // With -w, setsid waits for the command even when it has to fork, and passes on its exit
    // status. Otherwise a refusal could look like success.
    const Outcome refused =
        run(folder_, "setsid -w " + kTool + " sign --secret-key " +
                         quoted(*shared_ / "locked.key") + k.options + " " + quoted(data));
    EXPECT_NE(refused.status, 0) << k.name;
    EXPECT_NE(refused.output.find(k.message), std::string::npos)
        << k.name << ": " << refused.output;
    // Nothing in this test signs successfully, so a signature file here could only come from a
    // refused run.
    EXPECT_FALSE(fs::exists(folder_ / "data.txt.minisig")) << k.name;
  }
}

TEST_F(SignUpdateTest, MinisignSignsWithItsKeys) {
  const fs::path pub = folder_ / "local.pub", key = folder_ / "local.key";
  ASSERT_EQ(
      run(folder_, kTool + " keygen --public-key " + quoted(pub) + " --secret-key " + quoted(key))
          .status,
      0);
  const fs::path data = folder_ / "data.txt";
  write(data, "data");
  // No password is supplied, so this also shows that a key from a plain keygen opens without one.
  // minisign writes the signature to data.txt.minisig by default.
  const Outcome made = run(folder_, "minisign -S -s " + quoted(key) + " -m " + quoted(data));
  ASSERT_EQ(made.status, 0) << made.output;
  expect_verified(data, pub, folder_ / "data.txt.minisig");
}

TEST_F(SignUpdateTest, KeygenWritesThePrivateKeyPrivateAndNeverReplacesAKey) {
  // The keys folder does not exist yet; keygen has to create it.
  const fs::path pub = folder_ / "keys" / "minisign.pub", key = folder_ / "keys" / "minisign.key";
  const std::string keygen =
      kTool + " keygen --public-key " + quoted(pub) + " --secret-key " + quoted(key);
  // An open umask masks nothing, so the permissions checked next are the ones the tool sets
  // itself. The change stays in the child shell and does not affect the test process.
  ASSERT_EQ(run(folder_, "umask 000 && " + keygen).status, 0);
  EXPECT_EQ(fs::status(key).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  const std::string first_key = read(key);

  // --if-missing keeps a whole pair; a half pair or a second keygen is refused.
  EXPECT_EQ(run(folder_, keygen + " --if-missing").status, 0);
  // Leaves half a pair: the private key without its public key. From here on, --if-missing must
  // fail too, because the pair is neither whole nor absent.
  fs::remove(pub);
  for (const std::string extra : {"", " --if-missing"}) {
    const Outcome again = run(folder_, keygen + extra);
    EXPECT_NE(again.status, 0) << extra;
    EXPECT_NE(again.output.find("exists"), std::string::npos) << again.output;
  }
  // The refused runs must change neither half: the private key keeps its bytes and no public key
  // appears, which would belong to another pair.
  EXPECT_EQ(read(key), first_key);
  EXPECT_FALSE(fs::exists(pub));
  // No temporary files are left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_ / "keys"), fs::directory_iterator()), 1);
}

// A user-local archive as `make package` lays it out, packed by tar(1):
// <top>/bin/ledgora -> ../lib/ledgora/ledgora_desktop, the program, share/.
fs::path pack(const Folder& folder, const std::string& top,
              const std::string& program = "program") {
  // The tree gets its own folder per top name, so several archives can be packed in one test
  // folder.
  const fs::path root = folder / ("tree-" + top);
  fs::create_directories(root / top / "bin");
  fs::create_directories(root / top / "lib" / "ledgora");
  fs::create_directories(root / top / "share" / "applications");
  // An empty program leaves the file out, which gives an archive with the right top folder but
  // nothing to run.
  if (!program.empty()) write(root / top / "lib" / "ledgora" / "ledgora_desktop", program);
  write(root / top / "share" / "applications" / "ledgora.desktop", "[Desktop Entry]\n");
  // The link may dangle, as its target is not checked. create_symlink() throws when the link is
  // already there, so a top name can be packed only once per folder.
  fs::create_symlink("../lib/ledgora/ledgora_desktop", root / top / "bin" / "ledgora");
  const fs::path archive = folder / (top + ".tar.gz");
  // -C makes the entry names start at the top folder instead of carrying the temporary path.
  const Outcome packed = run(
      folder, "tar -czf " + quoted(archive) + " -C " + quoted(root) + " " + quoted(fs::path(top)));
  // ASSERT_EQ returns without a value and so does not compile in a function that returns a path.
  EXPECT_EQ(packed.status, 0) << packed.output;
  return archive;
}

TEST_F(SignUpdateTest, PublishesTheUserLocalArchiveOfVersionsTheFeedCanServe) {
  const fs::path pub = folder_ / "local.pub", key = folder_ / "local.key";
  ASSERT_EQ(
      run(folder_, kTool + " keygen --public-key " + quoted(pub) + " --secret-key " + quoted(key))
          .status,
      0);
  const auto publish = [&](const std::string& version, const fs::path& archive,
                           const fs::path& feed) {
    return run(folder_, kTool + " publish --secret-key " + quoted(key) + " --version '" + version +
                            "' --base-url https://127.0.0.1:8783/desktop --feed " + quoted(feed) +
                            " " + quoted(archive));
  };
  const fs::path good = pack(folder_, "ledgora-1.2.0-rc.1-linux-x86_64");
  for (const std::string version : {"1.0.0+build.5", "1.0", "v1.0.0", "1.0.0-", "01.0.0"}) {
    const fs::path feed = folder_ / "refused";
    const Outcome refused = publish(version, good, feed);
    EXPECT_NE(refused.status, 0) << version;
    EXPECT_NE(refused.output.find(version), std::string::npos) << refused.output;
    // A refused publish may leave the feed folder missing or empty. exists() comes first because
    // is_empty() throws on a missing path.
    EXPECT_FALSE(fs::exists(feed) && !fs::is_empty(feed)) << version;
  }

  const fs::path feed = folder_ / "feed";
  const Outcome published = publish("1.2.0-rc.1", good, feed);
  ASSERT_EQ(published.status, 0) << published.output;
  const fs::path archive = feed / "ledgora-1.2.0-rc.1-linux-x86_64.tar.gz";
  EXPECT_EQ(read(archive), read(good));  // the very archive users unpack
  // The URL is the base URL, a slash and the archive's file name in the feed.
  EXPECT_NE(read(feed / "latest.json")
                .find("\"url\": \"https://127.0.0.1:8783/desktop/"
                      "ledgora-1.2.0-rc.1-linux-x86_64.tar.gz\""),
            std::string::npos)
      << read(feed / "latest.json");
  // The suffix is added to the whole name as a string; the path's own / operator would make it a
  // separate component.
  expect_verified(archive, pub, archive.string() + ".minisig");
}

TEST_F(SignUpdateTest, RefusesAnArchiveThatIsNotThisReleasesUserLocalLayout) {
  const fs::path key = folder_ / "local.key";
  ASSERT_EQ(run(folder_, kTool + " keygen --public-key " + quoted(folder_ / "local.pub") +
                             " --secret-key " + quoted(key))
                .status,
            0);
  // An archive with the program at its root and no top folder around it.
  const fs::path single = folder_ / "single.tar.gz";
  write(folder_ / "ledgora_desktop", "program");
  // The empty name yields the folder itself, since Folder offers its path only through the /
  // operator.
  ASSERT_EQ(run(folder_,
                "tar -czf " + quoted(single) + " -C " + quoted(folder_ / "") + " ledgora_desktop")
                .status,
            0);
  // Each archive breaks a different rule for version 1.0.0: another version's top folder, the
  // right folder without the program, no top folder, and a text file that is not gzip at all.
  const struct {
    fs::path archive;
    const char* says;
  } cases[] = {
      {pack(folder_, "ledgora-0.9.0-linux-x86_64"), "is outside ledgora-1.0.0-linux-x86_64/"},
      {pack(folder_, "ledgora-1.0.0-linux-x86_64", ""), "has no program in"},
      {single, "ledgora_desktop is outside ledgora-1.0.0-linux-x86_64/"},
      {folder_ / "local.pub", "is not valid gzip data"},
  };
  for (const auto& c : cases) {
    // The cases share one feed folder, which must still be missing or empty after each of them.
    const fs::path feed = folder_ / "feed";
    const Outcome refused =
        run(folder_, kTool + " publish --secret-key " + quoted(key) +
                         " --version 1.0.0 --base-url https://127.0.0.1:8783/desktop --feed " +
                         quoted(feed) + " " + quoted(c.archive));
    EXPECT_NE(refused.status, 0) << c.archive;
    EXPECT_NE(refused.output.find(c.says), std::string::npos) << refused.output;
    EXPECT_FALSE(fs::exists(feed) && !fs::is_empty(feed)) << c.archive;
  }
}

}  // namespace

/*
 * Tests the archive reader on archives that write_tar_gz() builds in memory, so nothing touches
 * the disk. Some tests read entries back and compare them, while a parameterised suite places one
 * forbidden entry behind a good one and expects an exact error. The rest damage or shorten the
 * compressed bytes, lower the size limit, or call the path check directly.
 */
#include "updater/tar_gz_archive.h"

#include <gtest/gtest.h>

#include "sign_update/tar_gz_writer.h"

namespace {

using sign_update::TarEntry;

// 1 MiB is far above what these tests inflate, so the limit only matters where a test passes a
// smaller one.
constexpr std::size_t kMax = 1u << 20;

std::string archive(const std::vector<TarEntry>& entries) {
  auto bytes = sign_update::write_tar_gz(entries);
  EXPECT_TRUE(bytes.ok());
  return *bytes;
}

TEST(TarGzArchiveTest, ReadsFilesThatSpanManyBlocksWithTheirPathsAsStored) {
  // Larger than the reader's 64 KiB inflate buffer and not a multiple of 512: 136 full blocks and
  // 368 bytes, so 144 bytes of padding follow.
  const std::string program(70000, '\x7f');
  auto entries = updater::read_tar_gz(archive({{.path = "README", .content = "x"},
                                               {.path = "./ledgora_desktop", .content = program},
                                               {.path = "sub/after", .content = "after"}}),
                                      kMax);
  ASSERT_TRUE(entries.ok()) << entries.error().message;
  ASSERT_EQ(entries->size(), 3u);
  EXPECT_EQ((*entries)[1].path, "./ledgora_desktop");
  EXPECT_EQ((*entries)[1].content, program);
  // This entry is only found if the padding of the one before it was skipped exactly.
  EXPECT_EQ((*entries)[2].content, "after");
}

TEST(TarGzArchiveTest, ReadsModesAndFolders) {
  // The folder's path ends in a slash, which the path check must let through.
  auto entries = updater::read_tar_gz(
      archive({{.path = "bin/", .type = '5'}, {.path = "bin/p", .content = "p", .mode = 0755}}),
      kMax);
  ASSERT_TRUE(entries.ok()) << entries.error().message;
  ASSERT_EQ(entries->size(), 2u);
  EXPECT_EQ((*entries)[0].type, '5');
  EXPECT_EQ((*entries)[1].mode, 0755u);
  EXPECT_EQ((*entries)[1].content, "p");
}

// The writer takes a link's target through content, whereas the reader returns it in link and
// leaves content empty. An absolute target is no error at this level, since only the entry's own
// path is checked.
TEST(TarGzArchiveTest, ReadsSymbolicLinksWithTheirTargetsForTheInstallerToJudge) {
  auto entries = updater::read_tar_gz(
      archive({{.path = "bin/ledgora", .content = "../lib/ledgora/ledgora", .type = '2'},
               {.path = "escape", .content = "/etc/passwd", .type = '2'}}),
      kMax);
  ASSERT_TRUE(entries.ok()) << entries.error().message;
  ASSERT_EQ(entries->size(), 2u);
  EXPECT_EQ((*entries)[0].type, '2');
  EXPECT_EQ((*entries)[0].link, "../lib/ledgora/ledgora");
  EXPECT_EQ((*entries)[0].content, "");
  EXPECT_EQ((*entries)[1].link, "/etc/passwd");
}

// One forbidden entry with the exact error it must cause. The name becomes part of the test's
// name, so it may hold only letters, digits and underscores.
struct Refused {
  const char* name;
  TarEntry entry;
  const char* message;
};

class RefusedArchiveTest : public testing::TestWithParam<Refused> {};

// The good entry comes first, to show that entries already read are not handed out once a later
// one is refused.
TEST_P(RefusedArchiveTest, RefusesTheWholeArchive) {
  const auto bytes = archive({{.path = "ledgora_desktop", .content = "good"}, GetParam().entry});
  auto entries = updater::read_tar_gz(bytes, kMax);
  ASSERT_FALSE(entries.ok());
  EXPECT_EQ(entries.error().message, GetParam().message);
}

// The path is checked before the type, so the hard link and the device have harmless paths;
// otherwise they would fail with the path message.
INSTANTIATE_TEST_SUITE_P(
    Entries, RefusedArchiveTest,
    testing::Values(
        Refused{"parent",
                {.path = "../ledgora_desktop", .content = "evil"},
                "the update archive holds a path outside its folder: ../ledgora_desktop"},
        Refused{"inner_parent",
                {.path = "a/../../etc/x", .content = "evil"},
                "the update archive holds a path outside its folder: a/../../etc/x"},
        Refused{"absolute",
                {.path = "/usr/bin/ledgora_desktop", .content = "evil"},
                "the update archive holds a path outside its folder: /usr/bin/ledgora_desktop"},
        Refused{"hard_link",
                {.path = "link", .content = "/etc/passwd", .type = '1'},
                "the update archive holds an entry that is not a file, folder or symbolic link: "
                "link"},
        Refused{"device",
                {.path = "tty", .type = '3'},
                "the update archive holds an entry that is not a file, folder or symbolic link: "
                "tty"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TarGzArchiveTest, RefusesDamagedTruncatedOrOversizedData) {
  const std::string good =
      archive({{.path = "ledgora_desktop", .content = std::string(5000, 'a')}});
  EXPECT_FALSE(updater::read_tar_gz("not gzip at all", kMax).ok());
  EXPECT_FALSE(updater::read_tar_gz(good.substr(0, good.size() / 2), kMax).ok());
  std::string flipped = good;
  // Flips one bit in the middle. Either the inflating itself or gzip's checksum notices, so the
  // test does not pin the message.
  flipped[flipped.size() / 2] ^= 0x40;
  EXPECT_FALSE(updater::read_tar_gz(flipped, kMax).ok());
  // The compressed data are small, but 5000 bytes of content alone exceed 4096 once inflated,
  // which shows that the limit applies to the inflated size.
  auto big = updater::read_tar_gz(good, 4096);
  ASSERT_FALSE(big.ok());
  EXPECT_EQ(big.error().message, "the update archive is too large");
}

TEST(TarGzArchiveTest, ContainedPaths) {
  // Dots are harmless unless they form a whole ".." component.
  for (const char* ok : {"a", "./a", "a/b", "a/./b", "a..b", "..a", "a/"})
    EXPECT_TRUE(updater::is_contained_path(ok)) << ok;
  for (const char* bad : {"", "/a", "..", "../a", "a/..", "a/../b"})
    EXPECT_FALSE(updater::is_contained_path(bad)) << bad;
}

}  // namespace

/*
 * Builds a local update feed from one archive and provides the file helpers that key handling also
 * uses. publish_release checks the URL, version, name and archive contents before it signs, and
 * signs before it writes anything to the feed. Files go through write_file, which fills a
 * temporary file and then gives it its final name in one step, so a reader does not meet half a
 * file.
 */
#include "sign_update/release.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include "updater/manifest.h"
#include "updater/sodium_support.h"
#include "updater/tar_gz_archive.h"
#include "updater/updater.h"

namespace sign_update {
namespace {

std::string now_rfc3339() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

// The names the update feed serves from its folder.
bool servable_name(const std::string& name) {
  // One leading character and up to 127 more give the limit of 128. The pattern allows single
  // dots, so ".." needs its own test.
  static const std::regex kServed(R"([A-Za-z0-9][A-Za-z0-9._-]{0,127})");
  return std::regex_match(name, kServed) && name.find("..") == std::string::npos;
}

// What the updater installs: every entry inside `top`, a program in lib/ledgora/.
ledgora::Status check_layout(const std::string& archive, const std::string& top,
                             const std::string& shown) {
  auto entries = updater::read_tar_gz(archive, updater::kMaxArchiveBytes);
  if (!entries) return ledgora::make_error(shown + ": " + entries.error().message);
  bool program = false;
  for (const auto& entry : *entries) {
    std::string_view path = entry.path;
    while (path.starts_with("./")) path.remove_prefix(2);
    // The slash is part of the test so that a sibling folder whose name merely begins with `top`
    // does not pass.
    if (path != top && !path.starts_with(top + "/")) {
      return ledgora::make_error(shown + " is not the user-local archive of this release: " +
                                 entry.path + " is outside " + top + "/");
    }
    // Type '0' is a regular file in tar. Directories and empty files under lib/ledgora/ do not
    // count as a program.
    program = program || (entry.type == '0' && !entry.content.empty() &&
                          path.starts_with(top + "/lib/ledgora/"));
  }
  if (!program) return ledgora::make_error(shown + " has no program in " + top + "/lib/ledgora/");
  return {};
}

}  // namespace

ledgora::Result<std::string> read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return ledgora::make_error("cannot read " + path.string() + ": " + std::strerror(errno));
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

ledgora::Status write_file(const std::filesystem::path& path, const std::string& content,
                           unsigned mode, Existing existing) {
  // The temporary file sits beside the target because rename and link work only within one file
  // system.
  std::string temp = path.string() + ".XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);  // O_CREAT | O_EXCL, mode 0600
  if (fd < 0)
    return ledgora::make_error("cannot write " + path.string() + ": " + std::strerror(errno));
  const auto fail = [&](const std::string& what) {
    // The reason is read first, since unlink may overwrite errno.
    const std::string reason = std::strerror(errno);
    ::unlink(temp.c_str());
    return ledgora::make_error("cannot write " + what + ": " + reason);
  };
  bool written = true;
  for (size_t done = 0; written && done < content.size();) {
    const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A write may take only part of the data, so the loop goes on from `done`. A return of 0
    // counts as failure, which keeps the loop from spinning.
    written = n > 0;
    if (written) done += static_cast<size_t>(n);
  }
  // The file stays at 0600 until its content is complete, and only then gets the requested mode.
  // The sync comes before the final name is given, so that a crash does not leave that name on
  // unwritten data.
  written = written && ::fchmod(fd, static_cast<mode_t>(mode)) == 0 && ::fsync(fd) == 0;
  // close stands first in the condition so that the descriptor is released even when writing has
  // failed.
  if (::close(fd) != 0 || !written) return fail(temp);
  if (existing == Existing::kReplace) {
    if (::rename(temp.c_str(), path.c_str()) != 0) return fail(path.string());
    return {};
  }
  // link() never replaces: the path is taken only when it is free.
  if (::link(temp.c_str(), path.c_str()) != 0) return fail(path.string());
  ::unlink(temp.c_str());
  return {};
}

ledgora::Status check_version(std::string_view version) {
  const std::string quoted = "\"" + std::string(version) + "\"";
  // Tested ahead of the general check so that build metadata gets its own message.
  if (version.find('+') != std::string_view::npos) {
    return ledgora::make_error("the version " + quoted +
                               " has build metadata (+...), which the update feed's file names "
                               "cannot hold");
  }
  const auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
  // Dot-separated identifiers; numeric ones without leading zeros.
  const auto identifiers_ok = [&](std::string_view text, bool numeric_only, int count) {
    int seen = 0;
    // Using <= lets a trailing dot produce one more, empty identifier, which is refused: for
    // "0.3." the start reaches 4, the length of the text. Without a trailing dot, `end + 1` passes
    // the length and ends the loop.
    for (size_t start = 0; start <= text.size(); ++seen) {
      const size_t end = std::min(text.find('.', start), text.size());
      const std::string_view id = text.substr(start, end - start);
      const bool numeric = std::all_of(id.begin(), id.end(), is_digit);
      const bool word = std::all_of(id.begin(), id.end(), [&](char c) {
        return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
      });
      // The empty test is needed because all_of is true for an empty range. "0" passes and "01"
      // does not, while "0a" passes in a pre-release because it is not numeric.
      if (id.empty() || (numeric_only && !numeric) || !word ||
          (numeric && id.size() > 1 && id[0] == '0')) {
        return false;
      }
      start = end + 1;
    }
    // A count of 0 accepts any number of identifiers. The core asks for 3, so "0.3" fails here
    // with 2 seen.
    return count == 0 || seen == count;
  };
  // Only the first dash splits, so "1.0.0-rc-2" has the pre-release "rc-2".
  const size_t dash = version.find('-');
  const std::string_view core = version.substr(0, dash);
  const bool ok =
      identifiers_ok(core, true, 3) &&
      (dash == std::string_view::npos || identifiers_ok(version.substr(dash + 1), false, 0));
  if (!ok) {
    return ledgora::make_error("the version " + quoted +
                               " is not a semantic version (MAJOR.MINOR.PATCH, optionally "
                               "-PRE-RELEASE)");
  }
  return {};
}

ledgora::Status publish_release(const Release& r, const SecretKey& key) {
  if (!updater::is_https_url(r.base_url)) return ledgora::make_error("--base-url must be https");
  if (auto st = check_version(r.version); !st) return st;
  // The same name serves as the folder expected inside the archive and as the stem of the
  // published file, for example ledgora-1.2.0-linux-x86_64.
  const std::string top = "ledgora-" + r.version + "-" + r.platform;
  const std::string archive_name = top + ".tar.gz";
  if (!servable_name(archive_name)) {
    return ledgora::make_error("the update feed cannot serve an archive named \"" + archive_name +
                               "\" (letters, digits, '.', '_' and '-', at most 128)");
  }
  auto archive = read_file(r.archive);
  if (!archive) return archive.error();
  if (auto st = check_layout(*archive, top, r.archive.string()); !st) return st;

  // Fixed once so that the signed comment and the manifest carry the same date. A given date with
  // a line break is refused by sign.
  const std::string date = r.pub_date.empty() ? now_rfc3339() : r.pub_date;
  auto signature = sign(*archive, key, "timestamp:" + date + "\tfile:" + archive_name + "\thashed");
  if (!signature) return signature.error();

  std::error_code ec;
  std::filesystem::create_directories(r.feed, ec);
  if (ec) return ledgora::make_error("cannot create " + r.feed.string() + ": " + ec.message());
  if (auto st = write_file(r.feed / archive_name, *archive); !st) return st;
  if (auto st = write_file(r.feed / (archive_name + ".minisig"), *signature); !st) return st;

  std::string base = r.base_url;
  // A base ending in "feed/" would otherwise give "feed//" before the archive name.
  if (!base.empty() && base.back() == '/') base.pop_back();
  const nlohmann::json manifest = {
      {"version", r.version},
      {"notes", r.notes},
      {"pub_date", date},
      {"platforms",
       {{r.platform,
         {{"url", base + "/" + archive_name}, {"signature", updater::base64_encode(*signature)}}}}},
  };
  // The manifest goes last because it names the archive. If an earlier write fails, an existing
  // latest.json is left as it was.
  return write_file(r.feed / "latest.json", manifest.dump(2) + "\n");
}

}  // namespace sign_update

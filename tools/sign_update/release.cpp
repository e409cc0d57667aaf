#include "sign_update/release.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "sign_update/tar_gz_writer.h"
#include "updater/manifest.h"
#include "updater/sodium_support.h"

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

}  // namespace

ledgora::Result<std::string> read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return ledgora::make_error("cannot read " + path.string() + ": " + std::strerror(errno));
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

ledgora::Status write_file(const std::filesystem::path& path, const std::string& content,
                           unsigned mode) {
  const auto temp = path.string() + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out || !out.write(content.data(), static_cast<std::streamsize>(content.size())) ||
        !out.flush()) {
      return ledgora::make_error("cannot write " + temp);
    }
  }
  if (::chmod(temp.c_str(), mode) != 0 || std::rename(temp.c_str(), path.c_str()) != 0) {
    return ledgora::make_error("cannot write " + path.string() + ": " + std::strerror(errno));
  }
  return {};
}

ledgora::Status publish_release(const Release& r, const SecretKey& key) {
  if (!updater::is_https_url(r.base_url)) return ledgora::make_error("--base-url must be https");
  auto program = read_file(r.program);
  if (!program) return program.error();
  const std::string name = r.program.filename().string();
  auto archive = write_tar_gz({{.path = name, .content = std::move(*program), .mode = 0755}});
  if (!archive) return archive.error();

  const std::string archive_name = name + "-" + r.version + "-" + r.platform + ".tar.gz";
  const std::string date = r.pub_date.empty() ? now_rfc3339() : r.pub_date;
  auto signature = sign(*archive, key, "timestamp:" + date + "\tfile:" + archive_name + "\thashed");
  if (!signature) return signature.error();

  std::error_code ec;
  std::filesystem::create_directories(r.feed, ec);
  if (ec) return ledgora::make_error("cannot create " + r.feed.string() + ": " + ec.message());
  if (auto st = write_file(r.feed / archive_name, *archive); !st) return st;
  if (auto st = write_file(r.feed / (archive_name + ".minisig"), *signature); !st) return st;

  std::string base = r.base_url;
  if (!base.empty() && base.back() == '/') base.pop_back();
  const nlohmann::json manifest = {
      {"version", r.version},
      {"notes", r.notes},
      {"pub_date", date},
      {"platforms",
       {{r.platform,
         {{"url", base + "/" + archive_name}, {"signature", updater::base64_encode(*signature)}}}}},
  };
  return write_file(r.feed / "latest.json", manifest.dump(2) + "\n");
}

}  // namespace sign_update

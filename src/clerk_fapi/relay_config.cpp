/*
 * Builds the RelayConfig that the relay works with. Without an extra CA the bundle stays null;
 * with one, the CA file libcurl uses by default is read and the extra PEM text appended in memory.
 * build_relay_config() does this once with the values compiled into the program.
 */
#include "clerk_fapi/relay_config.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "clerk_fapi/curl_handles.h"
#include "ledgora/build_settings.h"

namespace clerk_fapi {
namespace {

ledgora::Result<std::string> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return ledgora::make_error("cannot read " + path + ": " + std::strerror(errno));
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// Asks a throwaway handle for its default. The path belongs to that handle, so it is copied into
// the returned string before probe is destroyed; if the query gives nothing, path stays null and
// the result is empty.
std::string default_ca_file() {
  CurlEasy probe;
  char* path = nullptr;
  if (probe.get()) curl_easy_getinfo(probe.get(), CURLINFO_CAINFO, &path);
  return path ? path : "";
}

}  // namespace

ledgora::Result<RelayConfig> make_relay_config(std::string production_host, std::string dev_suffix,
                                               std::string_view extra_ca_pem) {
  RelayConfig config{.production_host = std::move(production_host),
                     .dev_suffix = std::move(dev_suffix)};
  if (extra_ca_pem.empty()) return config;

  // Looks for the PEM marker only; the certificate itself is not parsed here.
  if (extra_ca_pem.find("-----BEGIN CERTIFICATE-----") == std::string_view::npos) {
    return ledgora::make_error("the extra CA holds no PEM certificate");
  }
  std::string bundle;
  // A system without a CA file (CA directory only) still gets the extra CA.
  if (const std::string system_file = default_ca_file(); !system_file.empty()) {
    auto system = read_file(system_file);
    // An unreadable system file is an error, not a reason to go on with the extra CA alone.
    if (!system) return system.error();
    bundle = std::move(system).value();
    // Without the line break, the last END line of the system file and the first BEGIN line of the
    // extra CA would run together.
    if (!bundle.empty() && bundle.back() != '\n') bundle.push_back('\n');
  }
  bundle += extra_ca_pem;
  config.ca_bundle = std::make_shared<const std::string>(std::move(bundle));
  return config;
}

const ledgora::Result<RelayConfig>& build_relay_config() {
  // A failure is kept as well: later calls return the same error without reading the file again.
  static const ledgora::Result<RelayConfig> config = make_relay_config(
      std::string(ledgora::settings::kFAPI_PRODUCTION_HOST),
      std::string(ledgora::settings::kFAPI_DEV_SUFFIX), ledgora::settings::kLOCAL_CA_PEM);
  return config;
}

}  // namespace clerk_fapi

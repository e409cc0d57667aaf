/*
 * Turns the scale's settings into JSON and back, and keeps them in one file. Loading parses the
 * text and hands it to settings_from_json, which checks the fields in turn and stops at the first
 * wrong one. Saving goes the other way, through to_json, into a temporary file that is then
 * renamed over the real one. Both directions share kParities for the parity names. Failures are
 * returned as messages, and loading puts the file's path in front of them.
 */
#include "scale/scale_settings.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

namespace ledgora::scale {
namespace {

// The error text in settings_from_json spells this list out again, so change both together.
constexpr std::array kBauds = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};

struct ParityName {
  const char* name;
  platform::Parity parity;
};
constexpr std::array kParities = {ParityName{"none", platform::Parity::kNone},
                                  ParityName{"even", platform::Parity::kEven},
                                  ParityName{"odd", platform::Parity::kOdd}};

// The type is tested before the conversion, so 9600.0 and "9600" are refused rather than
// converted.
Result<int> integer_field(const nlohmann::json& json, const char* key) {
  const auto it = json.find(key);
  if (it == json.end() || !it->is_number_integer())
    return make_error(std::string(key) + " must be an integer");
  return it->get<int>();
}

}  // namespace

Result<ScaleSettings> settings_from_json(const nlohmann::json& json) {
  if (!json.is_object()) return make_error("scale settings must be an object");
  ScaleSettings settings;
  const auto device = json.find("device");
  if (device == json.end() || !device->is_string()) return make_error("device must be a string");
  settings.device = device->get<std::string>();
  if (auto st = platform::check_serial_device_path(settings.device); !st) return st.error();

  auto baud = integer_field(json, "baud");
  if (!baud) return baud.error();
  if (std::find(kBauds.begin(), kBauds.end(), *baud) == kBauds.end())
    return make_error("baud must be one of 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200");
  auto data_bits = integer_field(json, "dataBits");
  if (!data_bits) return data_bits.error();
  if (*data_bits != 7 && *data_bits != 8) return make_error("dataBits must be 7 or 8");
  auto stop_bits = integer_field(json, "stopBits");
  if (!stop_bits) return stop_bits.error();
  if (*stop_bits != 1 && *stop_bits != 2) return make_error("stopBits must be 1 or 2");
  const auto parity = json.find("parity");
  // A missing or non-string parity becomes end(), the same as an unknown name, so one message
  // covers the three cases. The string test must come first because get<std::string>() throws on
  // another type.
  const auto named = parity == json.end() || !parity->is_string()
                         ? kParities.end()
                         : std::find_if(kParities.begin(), kParities.end(), [&](const auto& p) {
                             return parity->get<std::string>() == p.name;
                           });
  if (named == kParities.end()) return make_error("parity must be none, even or odd");
  settings.line = {
      .baud = *baud, .data_bits = *data_bits, .parity = named->parity, .stop_bits = *stop_bits};
  return settings;
}

nlohmann::json to_json(const ScaleSettings& settings) {
  // The result is dereferenced without a test for end(), so kParities needs a row for any parity
  // that settings can hold.
  const auto named = std::find_if(kParities.begin(), kParities.end(),
                                  [&](const auto& p) { return p.parity == settings.line.parity; });
  return {{"device", settings.device},
          {"baud", settings.line.baud},
          {"dataBits", settings.line.data_bits},
          {"parity", named->name},
          {"stopBits", settings.line.stop_bits}};
}

Result<std::optional<ScaleSettings>> load_settings(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) {
    // A missing file is the normal state before a scale is set up; other open failures are
    // reported.
    if (errno == ENOENT) return std::optional<ScaleSettings>{};
    return make_error(file.string() + ": " + std::strerror(errno));
  }
  std::stringstream text;
  text << in.rdbuf();
  // With exceptions off, a syntax error comes back as a discarded value. An empty file ends up
  // there too.
  const auto json = nlohmann::json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
  if (json.is_discarded()) return make_error(file.string() + ": not JSON");
  auto settings = settings_from_json(json);
  if (!settings) return make_error(file.string() + ": " + settings.error().message);
  return std::optional<ScaleSettings>(std::move(*settings));
}

Status save_settings(const std::filesystem::path& file,
                     const std::optional<ScaleSettings>& settings) {
  std::error_code ec;
  if (!settings) {
    // Removing a file that does not exist sets no error, so clearing the settings twice succeeds.
    std::filesystem::remove(file, ec);
    if (ec) return make_error(file.string() + ": " + ec.message());
    return {};
  }
  std::filesystem::create_directories(file.parent_path(), ec);
  if (ec) return make_error(file.parent_path().string() + ": " + ec.message());
  // The temporary file sits in the same directory because a rename replaces its target in one step
  // only within one file system.
  const std::filesystem::path temporary = file.string() + ".tmp";
  {
    std::ofstream out(temporary, std::ios::trunc);
    out << to_json(*settings).dump(2) << '\n';
    // Buffered bytes may fail to reach the disk only now, so the stream is flushed before its
    // state is tested. The block then closes it ahead of the rename.
    out.flush();
    if (!out) return make_error(temporary.string() + ": cannot write");
  }
  std::filesystem::rename(temporary, file, ec);
  if (ec) return make_error(file.string() + ": " + ec.message());
  return {};
}

}  // namespace ledgora::scale

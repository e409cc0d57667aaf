// The scale of this computer: which serial device and how its line is set.
// Kept per machine (the scale stands beside the PC), as JSON:
// {"device": "/dev/ttyUSB0", "baud": 9600, "dataBits": 8, "parity": "none", "stopBits": 1}
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "ledgora/result.h"
#include "platform/serial_line.h"

namespace ledgora::scale {

struct ScaleSettings {
  std::string device;
  platform::LineSettings line;
};

// Checks every field (device path, supported baud, bits, parity) and says
// which one is wrong.
Result<ScaleSettings> settings_from_json(const nlohmann::json& json);
nlohmann::json to_json(const ScaleSettings& settings);

// nullopt when no scale is set up; an error when the file cannot be read or
// holds something else than settings.
Result<std::optional<ScaleSettings>> load_settings(const std::filesystem::path& file);
// Replaces the file whole (a reader never sees half of it); nullopt removes it.
Status save_settings(const std::filesystem::path& file,
                     const std::optional<ScaleSettings>& settings);

}  // namespace ledgora::scale

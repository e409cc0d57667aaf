/*
 * Checks the settings through their public functions: a round trip through a real file, one wrong
 * field at a time, and a broken file. The files live in the temporary directory under names that
 * carry the process id, so parallel runs do not collide.
 */
#include "scale/scale_settings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

namespace ledgora::scale {
namespace {

// The baseline that passes the checks; tests change single fields of it.
nlohmann::json valid() {
  return {{"device", "/dev/ttyUSB0"},
          {"baud", 9600},
          {"dataBits", 8},
          {"parity", "none"},
          {"stopBits", 1}};
}

TEST(ScaleSettings, SavedSettingsComeBackAndRemovingMeansNoScale) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("ledgora-scale-" + std::to_string(::getpid()));
  const auto file = dir / "ledgora" / "scale.json";
  // Neither the file nor its directories exist yet, so this also leaves save_settings to create
  // them.
  EXPECT_FALSE(load_settings(file)->has_value());
  auto json = valid();
  // The four line values differ from the baseline, so a field lost or swapped on the way through
  // the file shows up in the comparison.
  json["baud"] = 1200;
  json["dataBits"] = 7;
  json["parity"] = "even";
  json["stopBits"] = 2;
  auto settings = settings_from_json(json);
  ASSERT_TRUE(settings);
  ASSERT_TRUE(save_settings(file, *settings));
  auto loaded = load_settings(file);
  ASSERT_TRUE(loaded && loaded->has_value());
  EXPECT_EQ(to_json(**loaded), json);
  ASSERT_TRUE(save_settings(file, std::nullopt));
  EXPECT_FALSE(load_settings(file)->has_value());
  std::filesystem::remove_all(dir);
}

TEST(ScaleSettings, EachWrongFieldIsNamed) {
  const std::vector<std::pair<nlohmann::json, std::string>> cases = {
      {{{"device", "/etc/passwd"}}, "not a serial device path"},
      {{{"device", 5}}, "device"},
      {{{"baud", 9601}}, "baud"},
      {{{"baud", "9600"}}, "baud"},
      {{{"dataBits", 6}}, "dataBits"},
      {{{"stopBits", 0}}, "stopBits"},
      {{{"parity", "mark"}}, "parity"},
  };
  for (const auto& [change, expected] : cases) {
    auto json = valid();
    // update replaces just the keys in the change, so the other fields stay valid and the error
    // must come from the changed one.
    json.update(change);
    SCOPED_TRACE(json.dump());
    auto settings = settings_from_json(json);
    ASSERT_FALSE(settings);
    EXPECT_NE(settings.error().message.find(expected), std::string::npos)
        << settings.error().message;
  }
}

TEST(ScaleSettings, AFileThatIsNotSettingsIsAnErrorNotAMissingScale) {
  const auto file = std::filesystem::temp_directory_path() /
                    ("ledgora-scale-bad-" + std::to_string(::getpid()) + ".json");
  // The closing brace is missing. The unnamed stream is closed at the end of the statement, so the
  // text is in the file before it is loaded.
  std::ofstream(file) << "{\"device\": \"/dev/ttyUSB0\"";
  // Tests the Result itself: an empty optional would mean no scale and would count as success.
  EXPECT_FALSE(load_settings(file));
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace ledgora::scale

/*
 * Turns the build settings and the embedded asset table into one AppContext. materialize_context
 * parses the version and looks for the start page before it assembles anything, so a failure
 * returns an error and no half-filled context. parse_version cuts the suffixes off the text and
 * hands the three core numbers to parse_number.
 */
#include "lib/app_context.h"

#include <algorithm>
#include <charconv>

#include "ledgora/build_settings.h"
#include "lib/app_permissions.h"

namespace ledgora {
namespace {

// from_chars stops at the first non-digit, so the end pointer must reach the end of the part: "3x"
// fails although 3 was read. A lone "0" passes, "01" does not, and a value too large for unsigned
// fails through ec.
Result<unsigned> parse_number(std::string_view part, std::string_view whole) {
  unsigned value = 0;
  const bool leading_zero = part.size() > 1 && part[0] == '0';
  auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
  if (part.empty() || leading_zero || ec != std::errc{} || end != part.data() + part.size()) {
    return make_error("invalid version \"" + std::string(whole) + "\"");
  }
  return value;
}

}  // namespace

Result<Version> parse_version(std::string_view text) {
  Version v;
  std::string_view core = text;
  // The build part is cut first because it may itself contain a dash: "1.0.0+a-b" has build "a-b"
  // and no pre-release.
  if (auto plus = core.find('+'); plus != std::string_view::npos) {
    v.build = std::string(core.substr(plus + 1));
    core = core.substr(0, plus);
    if (v.build.empty()) return make_error("invalid version \"" + std::string(text) + "\"");
  }
  if (auto dash = core.find('-'); dash != std::string_view::npos) {
    v.pre_release = std::string(core.substr(dash + 1));
    core = core.substr(0, dash);
    if (v.pre_release.empty()) return make_error("invalid version \"" + std::string(text) + "\"");
  }
  unsigned* slots[] = {&v.major, &v.minor, &v.patch};
  for (int i = 0; i < 3; ++i) {
    const size_t dot = core.find('.');
    if ((i < 2) != (dot != std::string_view::npos)) {
      return make_error("invalid version \"" + std::string(text) + "\"");
    }
    auto n = parse_number(core.substr(0, dot), text);
    if (!n) return n.error();
    *slots[i] = *n;
    core = dot == std::string_view::npos ? std::string_view{} : core.substr(dot + 1);
  }
  return v;
}

Result<AppContext> materialize_context(std::span<const assets::AssetEntry> assets) {
  auto version = parse_version(settings::kAPP_VERSION);
  if (!version) return version.error();
  const bool has_index = std::any_of(assets.begin(), assets.end(), [](const assets::AssetEntry& e) {
    return e.path == "/index.html";
  });
  if (!has_index) return make_error("the embedded UI has no /index.html");

  platform::WindowConfig main{
      .label = std::string(kMainWindowLabel),
      .url = std::string(kAppOrigin) + "/",
      .title = std::string(settings::kPRODUCT_NAME),
      .width = 1280,
      .height = 800,
      .min_width = 940,
      .min_height = 640,
      .centered = true,
      .resizable = true,
  };
  // Only the span is stored, so the asset table must outlive the context.
  return AppContext{
      .identity =
          AppIdentity{
              .product_name = std::string(settings::kPRODUCT_NAME),
              .version_text = std::string(settings::kAPP_VERSION),
              .version = std::move(*version),
              .package_name = std::string(settings::kPACKAGE_NAME),
              .description = std::string(settings::kAPP_DESCRIPTION),
              .identifier = std::string(settings::kAPP_IDENTIFIER),
          },
      .windows = {std::move(main)},
      .assets = assets,
      .permissions = app_permissions(),
      .updater =
          UpdaterSettings{
              .endpoints = {std::string(settings::kUPDATE_ENDPOINT)},
              .public_key = std::string(settings::kUPDATE_PUBLIC_KEY),
          },
  };
}

}  // namespace ledgora

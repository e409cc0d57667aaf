// The application context fixed at build time: identity, the window list, the
// asset table, the permission set and the updater's settings. Built once at
// start-up (on a thread with a large stack), then read-only and safe to read
// from any thread.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "ledgora/result.h"
#include "lib/asset_table.h"
#include "lib/permissions.h"
#include "platform/window.h"

namespace ledgora {

struct Version {
  unsigned major = 0, minor = 0, patch = 0;
  std::string pre_release;  // after '-', may be empty
  std::string build;        // after '+', may be empty
};

// Parses a semantic version ("0.2.0", "1.0.0-rc.1+abc").
Result<Version> parse_version(std::string_view text);

struct AppIdentity {
  std::string product_name;
  std::string version_text;
  Version version;
  std::string package_name;
  std::string description;
  std::string identifier;  // reverse-DNS; names the data dir and the credential-store service
};

struct UpdaterSettings {
  std::vector<std::string> endpoints;
  std::string public_key;  // base64 of the minisign public-key file; empty: none
};

struct AppContext {
  AppIdentity identity;
  std::vector<platform::WindowConfig> windows;  // exactly one: `main`
  std::span<const assets::AssetEntry> assets;
  bridge::PermissionSet permissions;
  UpdaterSettings updater;
};

// The app's own origin, as the web view reports it.
inline constexpr std::string_view kAppScheme = "ledgora";
inline constexpr std::string_view kAppHost = "localhost";
inline constexpr std::string_view kAppOrigin = "ledgora://localhost";
inline constexpr std::string_view kMainWindowLabel = "main";

// Builds the context from the build settings and the embedded UI. Fails when
// the version does not parse or the UI has no "/index.html".
Result<AppContext> materialize_context(std::span<const assets::AssetEntry> assets);

}  // namespace ledgora

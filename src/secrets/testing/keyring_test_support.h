// Test support for the secret store: a fresh service name and secrets
// directory per test, so tests never meet a real item or each other.
#pragma once

#include <filesystem>
#include <string>

namespace secrets::testing {

// True inside scripts/test-env (throw-away D-Bus session and keyring).
// Keyring tests skip elsewhere so that they never write to a user's keyring.
bool in_test_env();

// "tr.com.ledgora.desktop.test.<suffix>.<pid>".
std::string test_service(const std::string& suffix);

// A new empty directory under the temp dir; the caller removes it.
std::filesystem::path make_temp_dir();

}  // namespace secrets::testing

/*
 * Keeps keyring tests apart with the process id in the service name and a uniquely named
 * directory.
 */
#include "secrets/testing/keyring_test_support.h"

#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace secrets::testing {

bool in_test_env() {
  const char* flag = std::getenv("LEDGORA_IN_TEST_ENV");
  return flag && std::string(flag) == "1";
}

std::string test_service(const std::string& suffix) {
  return "tr.com.ledgora.desktop.test." + suffix + "." + std::to_string(getpid());
}

std::filesystem::path make_temp_dir() {
  std::string pattern =
      (std::filesystem::temp_directory_path() / "secret-store-test.XXXXXX").string();
  // mkdtemp replaces the X's in place, so pattern must be writable and afterwards holds the real
  // path.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

}  // namespace secrets::testing

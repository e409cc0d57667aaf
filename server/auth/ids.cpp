/*
 * Makes record ids from libsodium's random generator and reads the system's wall clock in
 * milliseconds.
 */
#include "ids.h"

#include <sodium.h>

#include <chrono>

#include "core/crypto.h"

namespace ledgora::auth {

std::string new_id(std::string_view prefix) {
  static constexpr std::string_view kChars =
      "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  (void)server::random_token(1);  // makes sure libsodium is initialised
  std::string id(prefix);
  id += '_';
  // randombytes_uniform picks each of the 62 characters with equal chance, which a plain modulo
  // would not.
  for (int i = 0; i < 27; ++i) id += kChars[randombytes_uniform(kChars.size())];
  return id;
}

std::int64_t now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace ledgora::auth

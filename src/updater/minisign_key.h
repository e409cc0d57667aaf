// A minisign public key: the algorithm tag "Ed", an 8-byte key id and the
// Ed25519 public key. Values only; thread-safe.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ledgora/result.h"

namespace updater::minisign {

using KeyId = std::array<std::uint8_t, 8>;

struct PublicKey {
  KeyId key_id{};
  std::array<std::uint8_t, 32> key{};
};

// The two-line public-key file ("untrusted comment: ..." then the base64
// line). The comment is ignored. Fails on anything else.
ledgora::Result<PublicKey> parse_public_key_file(std::string_view text);

// The form the build carries: base64 of the whole public-key file. An empty
// text fails with "this build has no update signing key".
ledgora::Result<PublicKey> parse_public_key_setting(std::string_view base64_text);

// The key id as minisign prints it: 16 upper-case hex digits of the id read
// as a little-endian number.
std::string key_id_hex(const KeyId& id);

// Splits a minisign file into its lines; a trailing CR of each line and the
// final newline are dropped.
std::vector<std::string_view> file_lines(std::string_view text);

}  // namespace updater::minisign

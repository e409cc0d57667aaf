// A minisign signature and its verification. Values only; thread-safe.
//
// File format (four lines): "untrusted comment: ..." (ignored), base64 of
// algorithm (2) | key id (8) | Ed25519 signature (64), "trusted comment: "
// text, base64 of the global signature (64) over signature | trusted comment.
// Algorithm "ED" signs the BLAKE2b-512 hash of the file; legacy "Ed" signs
// the file itself.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "ledgora/result.h"
#include "updater/minisign_key.h"

namespace updater::minisign {

struct Signature {
  bool prehashed = true;  // "ED"; false for legacy "Ed"
  KeyId key_id{};
  std::array<std::uint8_t, 64> signature{};
  std::string trusted_comment;
  std::array<std::uint8_t, 64> global_signature{};
};

// The four-line signature file.
ledgora::Result<Signature> parse_signature_file(std::string_view text);

// As an update manifest carries it: base64 of the signature file, or the
// file's text itself.
ledgora::Result<Signature> parse_signature_text(std::string_view text);

// Succeeds only when `signature` was made over `data` by `key` and its
// trusted comment is intact. The error says which check failed.
ledgora::Status verify(std::string_view data, const Signature& signature, const PublicKey& key);

// BLAKE2b-512 of `data`, the message of "ED" signatures.
std::array<std::uint8_t, 64> prehash(std::string_view data);

}  // namespace updater::minisign

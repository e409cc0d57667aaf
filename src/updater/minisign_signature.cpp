/*
 * Parses minisign signatures and checks them against a public key. Parsing only establishes the
 * shape and copies the fields out; nothing in a Signature is proven until verify succeeds. verify
 * then works through the key id, the signature over the data and the global signature over the
 * trusted comment, and stops at the first mismatch.
 */
#include "updater/minisign_signature.h"

#include <sodium.h>

#include <algorithm>

#include "updater/sodium_support.h"

namespace updater::minisign {
namespace {

constexpr std::string_view kUntrusted = "untrusted comment: ";
constexpr std::string_view kTrusted = "trusted comment: ";

ledgora::Error malformed() {
  return ledgora::make_error("the update signature is not a minisign signature");
}

}  // namespace

ledgora::Result<Signature> parse_signature_file(std::string_view text) {
  const auto lines = file_lines(text);
  if (lines.size() != 4 || !lines[0].starts_with(kUntrusted) || !lines[2].starts_with(kTrusted)) {
    return malformed();
  }
  Signature sig;
  auto raw = base64_decode(lines[1], "the update signature");
  if (!raw) return raw.error();
  // 2 + 8 + 64 = 74 bytes: the tag at 0, the key id from 2 and the signature from 10. The tags
  // tested next differ only in the case of their second letter.
  if (raw->size() != 2 + sig.key_id.size() + sig.signature.size()) return malformed();
  if (raw->compare(0, 2, "ED") == 0) {
    sig.prehashed = true;
  } else if (raw->compare(0, 2, "Ed") == 0) {
    sig.prehashed = false;
  } else {
    return ledgora::make_error("the update signature uses an unknown algorithm");
  }
  std::copy_n(raw->begin() + 2, sig.key_id.size(), sig.key_id.begin());
  std::copy_n(raw->begin() + 2 + sig.key_id.size(), sig.signature.size(), sig.signature.begin());

  // Stored without its prefix, because the global signature covers only the text after "trusted
  // comment: ".
  sig.trusted_comment = std::string(lines[2].substr(kTrusted.size()));
  auto global = base64_decode(lines[3], "the update signature");
  if (!global) return global.error();
  if (global->size() != sig.global_signature.size()) return malformed();
  std::copy(global->begin(), global->end(), sig.global_signature.begin());
  return sig;
}

ledgora::Result<Signature> parse_signature_text(std::string_view text) {
  // The prefix contains spaces and a colon, which base64 does not use, so the two forms cannot be
  // confused.
  if (text.starts_with(kUntrusted)) return parse_signature_file(text);
  auto file = base64_decode(text, "the update signature");
  if (!file) return file.error();
  return parse_signature_file(*file);
}

std::array<std::uint8_t, 64> prehash(std::string_view data) {
  std::array<std::uint8_t, 64> hash{};
  // A 64-byte output and no key select plain BLAKE2b-512; another length would give a different
  // hash, not a shortened one, and "ED" signatures would stop matching.
  crypto_generichash(hash.data(), hash.size(), reinterpret_cast<const unsigned char*>(data.data()),
                     data.size(), nullptr, 0);
  return hash;
}

ledgora::Status verify(std::string_view data, const Signature& sig, const PublicKey& key) {
  if (auto st = ensure_sodium(); !st) return st.error();
  // The id is only a label and proves nothing by itself. Comparing it first lets a change of key
  // be reported as such instead of as damaged content.
  if (sig.key_id != key.key_id) {
    return ledgora::make_error("the update was signed with another key (key id " +
                               key_id_hex(sig.key_id) + ", expected " + key_id_hex(key.key_id) +
                               ")");
  }
  int rc;
  // The file's tag decides which message was signed: the 64-byte hash for "ED", the data itself
  // for "Ed".
  if (sig.prehashed) {
    const auto hash = prehash(data);
    rc =
        crypto_sign_verify_detached(sig.signature.data(), hash.data(), hash.size(), key.key.data());
  } else {
    rc = crypto_sign_verify_detached(sig.signature.data(),
                                     reinterpret_cast<const unsigned char*>(data.data()),
                                     data.size(), key.key.data());
  }
  if (rc != 0) return ledgora::make_error("the update's signature does not match its content");

  // Rebuilds the signed message: the 64 raw signature bytes, then the comment. This ties the
  // comment to this one signature, so a comment taken from another signature file fails even when
  // the same key made both. The first check does not cover the comment at all.
  std::string signed_comment(sig.signature.begin(), sig.signature.end());
  signed_comment += sig.trusted_comment;
  if (crypto_sign_verify_detached(sig.global_signature.data(),
                                  reinterpret_cast<const unsigned char*>(signed_comment.data()),
                                  signed_comment.size(), key.key.data()) != 0) {
    return ledgora::make_error("the update signature's trusted comment has been altered");
  }
  return {};
}

}  // namespace updater::minisign

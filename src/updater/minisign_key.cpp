/*
 * Decodes minisign public keys and holds the line splitter that signature parsing shares. A build
 * setting is base64 around the whole key file, whose second line is base64 again, so
 * parse_public_key_setting decodes once and parse_public_key_file decodes the inner layer.
 */
#include "updater/minisign_key.h"

#include <algorithm>
#include <cstdio>

#include "updater/sodium_support.h"

namespace updater::minisign {
namespace {

constexpr std::string_view kUntrusted = "untrusted comment: ";

}  // namespace

// The views point into text, which must outlive them. "a\r\nb\n" gives "a" and "b", but "a\n\n"
// gives "a" and an empty line, so an extra blank line changes the count that the parsers test.
std::vector<std::string_view> file_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

ledgora::Result<PublicKey> parse_public_key_file(std::string_view text) {
  const auto lines = file_lines(text);
  if (lines.size() != 2 || !lines[0].starts_with(kUntrusted)) {
    return ledgora::make_error("the update signing key is not a minisign public key");
  }
  auto raw = base64_decode(lines[1], "the update signing key");
  if (!raw) return raw.error();
  PublicKey key;
  // 2 + 8 + 32 = 42 bytes: the tag at 0, the key id from 2 and the key from 10. The exact size
  // makes the copies below stay in range.
  if (raw->size() != 2 + key.key_id.size() + key.key.size() || raw->compare(0, 2, "Ed") != 0) {
    return ledgora::make_error("the update signing key is not an Ed25519 minisign key");
  }
  std::copy_n(raw->begin() + 2, key.key_id.size(), key.key_id.begin());
  std::copy_n(raw->begin() + 2 + key.key_id.size(), key.key.size(), key.key.begin());
  return key;
}

ledgora::Result<PublicKey> parse_public_key_setting(std::string_view base64_text) {
  if (base64_text.empty()) return ledgora::make_error("this build has no update signing key");
  auto file = base64_decode(base64_text, "the update signing key");
  if (!file) return file.error();
  return parse_public_key_file(*file);
}

std::string key_id_hex(const KeyId& id) {
  std::string out;
  // Last byte first: an id stored as 01 02 ... 08 prints as "0807060504030201".
  for (auto it = id.rbegin(); it != id.rend(); ++it) {
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02X", *it);
    out += digits;
  }
  return out;
}

}  // namespace updater::minisign

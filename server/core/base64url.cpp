/*
 * Converts between raw bytes and unpadded URL-safe base64 through libsodium, and checks text for
 * shape alone without decoding it. Both conversions size a string up front, let libsodium fill it
 * and then cut it to the real length.
 */
#include "base64url.h"

#include <sodium.h>

namespace ledgora::server {
namespace {

constexpr int kVariant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;

}  // namespace

std::string base64url_encode(std::string_view bytes) {
  // The encoded length counts libsodium's terminating NUL.
  std::string out(sodium_base64_encoded_len(bytes.size(), kVariant), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                    bytes.size(), kVariant);
  out.pop_back();
  return out;
}

Result<std::string> base64url_decode(std::string_view text) {
  // Four characters give three bytes, and the extra two cover a remainder: 7 characters reserve 5
  // bytes, exactly what they decode to.
  std::string out(text.size() / 4 * 3 + 2, '\0');
  std::size_t length = 0;
  // Given an end pointer, libsodium reports where it stopped instead of failing on leftover text,
  // so the status alone would not reveal a bad character.
  const char* end = nullptr;
  const int status = sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(),
                                       text.data(), text.size(), nullptr, &length, &end, kVariant);
  // libsodium stops at the first character outside the alphabet.
  if (end != text.data() + text.size())
    return make_error("base64url text has a character outside the alphabet");
  if (status != 0) return make_error("base64url text has an impossible length or trailing bits");
  out.resize(length);
  return out;
}

bool is_base64url(std::string_view text, std::size_t length) {
  return text.size() == length &&
         text.find_first_not_of(
             "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_") ==
             std::string_view::npos;
}

}  // namespace ledgora::server

/*
 * Wraps libsodium's base64 in std::string and turns a failed start-up or bad input into a
 * ledgora::Error.
 */
#include "updater/sodium_support.h"

#include <sodium.h>

namespace updater {

ledgora::Status ensure_sodium() {
  static const int rc = sodium_init();  // 0 first time, 1 when already done
  if (rc < 0) return ledgora::make_error("libsodium could not be initialised");
  return {};
}

ledgora::Result<std::string> base64_decode(std::string_view text, std::string_view what) {
  if (auto st = ensure_sodium(); !st) return st.error();
  // Four characters carry three bytes; the extra 3 cover a partial last group. 152 characters get
  // 117 bytes of room.
  std::string out(text.size() / 4 * 3 + 3, '\0');
  size_t length = 0;
  const char* end = nullptr;
  // When given an end pointer, libsodium reports success even if it stopped early, so the
  // comparison with the end of the text is what rejects trailing characters.
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(),
                        text.size(), nullptr, &length, &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != text.data() + text.size()) {
    return ledgora::make_error(std::string(what) + " is not valid base64");
  }
  out.resize(length);
  return out;
}

std::string base64_encode(std::string_view bytes) {
  std::string out(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                    bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  // The encoded length counts the NUL, so it is at least 1 even for empty input.
  out.resize(out.size() - 1);  // the terminating NUL
  return out;
}

}  // namespace updater

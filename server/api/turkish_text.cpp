#include "api/turkish_text.h"

#include <unicode/coll.h>
#include <unicode/translit.h>
#include <unicode/ucol.h>
#include <unicode/unistr.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/log.h"

namespace ledgora::api {

namespace {

const icu::Locale& turkish() {
  static const icu::Locale locale("tr");
  return locale;
}

// ICU's data ships inside libicu; a failure here is a broken installation,
// not something a request could cause or recover from.
[[noreturn]] void icu_unusable(const char* what, UErrorCode status) {
  server::log_line(server::LogLevel::kError, "api",
                   {{"error", std::string("ICU ") + what + ": " + u_errorName(status)}});
  std::abort();
}

// ICU objects may not be shared between threads without locking; each
// request thread builds its own once.
const icu::Collator& collator() {
  thread_local const std::unique_ptr<icu::Collator> instance = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> c(icu::Collator::createInstance(turkish(), status));
    if (U_FAILURE(status)) icu_unusable("collator", status);
    c->setStrength(icu::Collator::SECONDARY);
    return c;
  }();
  return *instance;
}

icu::Transliterator& folder() {
  thread_local const std::unique_ptr<icu::Transliterator> instance = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> t(icu::Transliterator::createInstance(
        "NFD; [:Nonspacing Mark:] Remove; NFC; Latin-ASCII", UTRANS_FORWARD, status));
    if (U_FAILURE(status)) icu_unusable("transliterator", status);
    return t;
  }();
  return *instance;
}

icu::UnicodeString unicode(std::string_view text) {
  return icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

// The collation key including ICU's terminating zero byte.
std::vector<uint8_t> key_with_terminator(std::string_view text) {
  const icu::UnicodeString u = unicode(text);
  std::vector<uint8_t> key(64);
  int32_t length = collator().getSortKey(u, key.data(), static_cast<int32_t>(key.size()));
  if (static_cast<size_t>(length) > key.size()) {
    key.resize(static_cast<size_t>(length));
    length = collator().getSortKey(u, key.data(), length);
  }
  key.resize(static_cast<size_t>(length));
  return key;
}

std::string without_terminator(const uint8_t* bytes, size_t length) {
  if (length > 0 && bytes[length - 1] == 0) --length;
  return std::string(reinterpret_cast<const char*>(bytes), length);
}

}  // namespace

std::string turkish_sort_key(std::string_view text) {
  const auto key = key_with_terminator(text);
  return without_terminator(key.data(), key.size());
}

std::string turkish_sort_key(std::string_view first, std::string_view second) {
  const auto a = key_with_terminator(first);
  const auto b = key_with_terminator(second);
  // ICU's merge compares level by level, `first` before `second` on each: the
  // letters of both fields decide before any mark does ("Kâmil Ali" before
  // "Kamil Zeki").
  std::vector<uint8_t> merged(a.size() + b.size());
  const int32_t length = ucol_mergeSortkeys(a.data(), static_cast<int32_t>(a.size()), b.data(),
                                            static_cast<int32_t>(b.size()), merged.data(),
                                            static_cast<int32_t>(merged.size()));
  return without_terminator(merged.data(), static_cast<size_t>(length));
}

std::string search_fold(std::string_view text) {
  icu::UnicodeString u = unicode(text);
  u.toLower(turkish());
  folder().transliterate(u);
  std::string out;
  u.toUTF8String(out);
  return out;
}

std::string digits_only(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c >= '0' && c <= '9') out += c;
  }
  return out;
}

}  // namespace ledgora::api

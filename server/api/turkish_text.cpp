#include "api/turkish_text.h"

#include <array>
#include <cstdint>

namespace ledgora::api {

namespace {

struct Letter {
  std::string_view upper, lower;
};

// The six letters whose two cases differ from ASCII folding, as UTF-8.
constexpr std::array<Letter, 7> kSpecial = {{{"\xC3\x87", "\xC3\xA7"},    // Ç ç
                                             {"\xC4\x9E", "\xC4\x9F"},    // Ğ ğ
                                             {"\xC4\xB0", "i"},           // İ i
                                             {"I", "\xC4\xB1"},           // I ı
                                             {"\xC3\x96", "\xC3\xB6"},    // Ö ö
                                             {"\xC5\x9E", "\xC5\x9F"},    // Ş ş
                                             {"\xC3\x9C", "\xC3\xBC"}}};  // Ü ü

// The alphabet in order, lower case, as UTF-8.
constexpr std::array<std::string_view, 29> kAlphabet = {
    "a", "b", "c", "\xC3\xA7", "d", "e", "f", "g", "\xC4\x9F", "h", "\xC4\xB1", "i", "j", "k", "l",
    "m", "n", "o", "\xC3\xB6", "p", "r", "s", "\xC5\x9F", "t", "u", "\xC3\xBC", "v", "y", "z"};

size_t utf8_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead >> 5) == 0x6) return 2;
  if ((lead >> 4) == 0xE) return 3;
  if ((lead >> 3) == 0x1E) return 4;
  return 1;
}

}  // namespace

std::string turkish_lower(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    bool replaced = false;
    for (const auto& letter : kSpecial) {
      if (text.substr(i, letter.upper.size()) == letter.upper) {
        out += letter.lower;
        i += letter.upper.size();
        replaced = true;
        break;
      }
    }
    if (replaced) continue;
    char c = text[i];
    out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    ++i;
  }
  return out;
}

std::string search_fold(std::string_view text) {
  static constexpr std::array<Letter, 6> kFold = {{{"\xC3\xA7", "c"},
                                                   {"\xC4\x9F", "g"},
                                                   {"\xC4\xB1", "i"},
                                                   {"\xC3\xB6", "o"},
                                                   {"\xC5\x9F", "s"},
                                                   {"\xC3\xBC", "u"}}};
  const std::string lower = turkish_lower(text);
  std::string out;
  out.reserve(lower.size());
  size_t i = 0;
  while (i < lower.size()) {
    bool folded = false;
    for (const auto& f : kFold) {
      if (std::string_view(lower).substr(i, f.upper.size()) == f.upper) {
        out += f.lower;
        i += f.upper.size();
        folded = true;
        break;
      }
    }
    if (!folded) out += lower[i++];
  }
  return out;
}

std::string turkish_sort_key(std::string_view text) {
  const std::string lower = turkish_lower(text);
  std::string key;
  size_t i = 0;
  while (i < lower.size()) {
    size_t len = utf8_length(static_cast<unsigned char>(lower[i]));
    std::string_view ch = std::string_view(lower).substr(i, len);
    i += len;
    unsigned char code = 0;
    if (ch.size() == 1 && ch[0] >= '0' && ch[0] <= '9') {
      code = static_cast<unsigned char>(0x10 + (ch[0] - '0'));
    } else if (ch == " ") {
      code = 0x02;  // "Ak Su" before "Akar"
    } else {
      for (size_t a = 0; a < kAlphabet.size(); ++a) {
        if (kAlphabet[a] == ch) code = static_cast<unsigned char>(0x20 + a);
      }
    }
    if (code != 0) {
      key += static_cast<char>(code);
    } else {
      // Anything else sorts after the letters, by its own bytes.
      key += '\x7f';
      key += ch;
    }
  }
  return key;
}

std::string digits_only(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c >= '0' && c <= '9') out += c;
  }
  return out;
}

}  // namespace ledgora::api

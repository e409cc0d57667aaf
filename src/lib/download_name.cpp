#include "lib/download_name.h"

namespace ledgora {
namespace {

constexpr std::size_t kMaxExtensionBytes = 16;  // ".xlsx", ".csv", ".json", ...

// Length of the well-formed UTF-8 sequence at the start of `s` and its code
// point; 0 when the bytes there are not one (stray, overlong, surrogate, cut).
std::size_t decode_utf8(std::string_view s, char32_t& cp) {
  const auto b0 = static_cast<unsigned char>(s[0]);
  std::size_t len = 0;
  char32_t min = 0;
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  } else if ((b0 & 0xE0) == 0xC0) {
    len = 2, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (s.size() < len) return 0;
  for (std::size_t i = 1; i < len; ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

bool is_control(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F); }

// Well-formed UTF-8 without control characters.
std::string printable(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  while (!s.empty()) {
    char32_t cp = 0;
    const std::size_t len = decode_utf8(s, cp);
    if (len == 0) {
      s.remove_prefix(1);
      continue;
    }
    if (!is_control(cp)) out.append(s.substr(0, len));
    s.remove_prefix(len);
  }
  return out;
}

std::string_view trim_spaces(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// Position of the last extension's dot, or npos when the name has none
// (a leading dot does not start an extension).
std::size_t extension_dot(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos || dot == 0 ? std::string_view::npos : dot;
}

// At most `bytes` bytes of `s`, not ending inside a UTF-8 sequence.
std::string_view cut_utf8(std::string_view s, std::size_t bytes) {
  if (s.size() <= bytes) return s;
  while (bytes > 0 && (static_cast<unsigned char>(s[bytes]) & 0xC0) == 0x80) --bytes;
  return s.substr(0, bytes);
}

}  // namespace

std::string safe_download_name(std::string_view suggested) {
  if (const std::size_t sep = suggested.find_last_of("/\\"); sep != std::string_view::npos) {
    suggested.remove_prefix(sep + 1);
  }
  const std::string clean = printable(suggested);
  std::string_view name = trim_spaces(clean);
  while (!name.empty() && name.front() == '.') name.remove_prefix(1);
  name = trim_spaces(name);
  if (name.empty() || name == "." || name == "..") return std::string(kFallbackDownloadName);
  if (name.size() <= kMaxDownloadNameBytes) return std::string(name);

  std::string_view extension;
  if (const std::size_t dot = extension_dot(name);
      dot != std::string_view::npos && name.size() - dot <= kMaxExtensionBytes) {
    extension = name.substr(dot);
  }
  const std::string_view stem = trim_spaces(cut_utf8(name.substr(0, name.size() - extension.size()),
                                                     kMaxDownloadNameBytes - extension.size()));
  return std::string(stem) + std::string(extension);
}

std::string numbered_download_name(std::string_view name, unsigned n) {
  if (n == 0) return std::string(name);
  const std::string suffix = " (" + std::to_string(n) + ")";
  const std::size_t dot = extension_dot(name);
  if (dot == std::string_view::npos) return std::string(name) + suffix;
  return std::string(name.substr(0, dot)) + suffix + std::string(name.substr(dot));
}

}  // namespace ledgora

/*
 * Orders two versions by their three numbers first and by the pre-release text only when those
 * tie. That text is split at its dots and compared piece by piece, and the first difference
 * decides. is_newer parses both strings before comparing, so a parse error comes back in place of
 * an answer.
 */
#include "updater/version_order.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace updater {
namespace {

std::vector<std::string_view> identifiers(std::string_view text) {
  std::vector<std::string_view> out;
  for (;;) {
    const size_t dot = text.find('.');
    out.push_back(text.substr(0, dot));
    if (dot == std::string_view::npos) return out;
    // Empty text or a trailing dot still gives an empty last piece: "a." yields "a" and "".
    text.remove_prefix(dot + 1);
  }
}

bool numeric(std::string_view id) {
  return !id.empty() &&
         std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int compare_identifier(std::string_view a, std::string_view b) {
  const bool na = numeric(a), nb = numeric(b);
  if (na && nb) {
    // Compare as numbers of any length: shorter (without leading zeros) is smaller.
    a.remove_prefix(std::min(a.find_first_not_of('0'), a.size()));
    // For a run of zeros find_first_not_of returns npos, which min turns into the full length, so
    // "0" becomes empty and sorts below larger numbers.
    b.remove_prefix(std::min(b.find_first_not_of('0'), b.size()));
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
  }
  if (na != nb) return na ? -1 : 1;  // numeric identifiers sort first
  return a.compare(b);
}

int sign(int v) { return (v > 0) - (v < 0); }

}  // namespace

int compare_versions(const ledgora::Version& a, const ledgora::Version& b) {
  const unsigned av[] = {a.major, a.minor, a.patch};
  const unsigned bv[] = {b.major, b.minor, b.patch};
  for (int i = 0; i < 3; ++i) {
    if (av[i] != bv[i]) return av[i] < bv[i] ? -1 : 1;
  }
  // A pre-release sorts before its release.
  if (a.pre_release.empty() || b.pre_release.empty()) {
    return a.pre_release.empty() == b.pre_release.empty() ? 0 : (a.pre_release.empty() ? 1 : -1);
  }
  const auto ai = identifiers(a.pre_release), bi = identifiers(b.pre_release);
  for (size_t i = 0; i < std::min(ai.size(), bi.size()); ++i) {
    if (int c = compare_identifier(ai[i], bi[i]); c != 0) return sign(c);
  }
  // All shared identifiers are equal here, so the longer list is newer: "alpha.1" comes after
  // "alpha".
  return ai.size() == bi.size() ? 0 : (ai.size() < bi.size() ? -1 : 1);
}

ledgora::Result<bool> is_newer(std::string_view offered, std::string_view running) {
  auto a = ledgora::parse_version(offered);
  if (!a) return a.error();
  auto b = ledgora::parse_version(running);
  if (!b) return b.error();
  return compare_versions(*a, *b) > 0;
}

}  // namespace updater

/*
 * Turns manifest text into a Manifest for one platform, stopping at the first field that fails.
 * parse_manifest reads the top-level fields and then just the requested platform's entry, using
 * two helpers that differ in whether an absent value is an error. is_https_url is also the check
 * https_get applies before a download.
 */
#include "updater/manifest.h"

#include "clerk_fapi/curl_handles.h"
#include "lib/app_context.h"

namespace updater {
namespace {

using Json = nlohmann::json;

ledgora::Error bad(const std::string& what) {
  return ledgora::make_error("invalid update manifest: " + what);
}

ledgora::Result<std::string> optional_text(const Json& doc, const char* key) {
  auto it = doc.find(key);
  if (it == doc.end() || it->is_null()) return std::string();
  if (!it->is_string()) return bad(std::string(key) + " must be text");
  return it->get<std::string>();
}

// Looks up key in doc but names path in errors, so a nested field is reported in full, as in
// "platforms.linux-x86_64.url". Null counts as missing.
ledgora::Result<std::string> required_text(const Json& doc, const std::string& key,
                                           const std::string& path) {
  auto it = doc.find(key);
  if (it == doc.end() || it->is_null()) return bad("missing " + path);
  if (!it->is_string() || it->get_ref<const std::string&>().empty()) {
    return bad(path + " must be non-empty text");
  }
  return it->get<std::string>();
}

}  // namespace

bool is_https_url(std::string_view url) {
  clerk_fapi::CurlUrl parsed;
  // With flags 0 libcurl does not guess a scheme, so "example.com/a" or "/a" fails to parse. The
  // copy into std::string supplies the terminating NUL that a string_view may lack.
  if (!parsed.get() ||
      curl_url_set(parsed.get(), CURLUPART_URL, std::string(url).c_str(), 0) != CURLUE_OK) {
    return false;
  }
  auto scheme = parsed.part(CURLUPART_SCHEME);
  auto host = parsed.part(CURLUPART_HOST);
  return scheme && *scheme == "https" && host && !host->empty();
}

ledgora::Result<Manifest> parse_manifest(std::string_view body, std::string_view platform) {
  // With exceptions off, a syntax error yields a discarded value, which the next line turns into
  // an ordinary error.
  Json doc = Json::parse(body, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded() || !doc.is_object()) return bad("not a JSON object");
  Manifest m;
  auto version = required_text(doc, "version", "version");
  if (!version) return version.error();
  if (!ledgora::parse_version(*version)) return bad("version \"" + *version + "\" is not semantic");
  m.version = std::move(*version);
  auto notes = optional_text(doc, "notes");
  if (!notes) return notes.error();
  m.notes = std::move(*notes);
  auto date = optional_text(doc, "pub_date");
  if (!date) return date.error();
  m.pub_date = std::move(*date);

  const std::string name(platform);
  auto platforms = doc.find("platforms");
  if (platforms == doc.end() || !platforms->is_object()) return bad("missing platforms");
  auto entry = platforms->find(name);
  if (entry == platforms->end() || !entry->is_object()) return bad("no entry for " + name);
  auto url = required_text(*entry, "url", "platforms." + name + ".url");
  if (!url) return url.error();
  if (!is_https_url(*url)) return bad("platforms." + name + ".url must use https");
  auto signature = required_text(*entry, "signature", "platforms." + name + ".signature");
  if (!signature) return signature.error();
  m.url = std::move(*url);
  m.signature = std::move(*signature);
  // Must stay after the last use of platforms and entry, which are iterators into doc.
  m.raw = std::move(doc);
  return m;
}

}  // namespace updater

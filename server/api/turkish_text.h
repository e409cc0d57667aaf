// Turkish-aware text keys for searching and ordering names, through ICU.
// SQLite's own case folding and BINARY collation know neither "İ/ı" nor that
// "Ç" sorts right after "C", so the server stores these derived keys beside
// the names and compares them byte by byte.
//
// Pure functions; thread-safe (each thread keeps its own ICU objects). Keys
// depend on ICU's Turkish rules: stored keys are recomputed by a schema step
// when those rules change here.
#pragma once

#include <string>
#include <string_view>

namespace ledgora::api {

// A byte string whose plain byte order (memcmp) is the Turkish alphabetical
// order of `text`: ICU's "tr" collation at secondary strength, so case is
// ignored, â î û sort with a i u (right after them when all else is equal) and
// ç ğ ı ö ş ü are letters of their own. Not UTF-8: store it as a BLOB.
std::string turkish_sort_key(std::string_view text);

// The order of `first`, then `second` for equal firsts (e.g. last name, then
// first name), as one byte string.
std::string turkish_sort_key(std::string_view first, std::string_view second);

// The form names are searched in: lower case by Turkish rules ("I" → "ı",
// "İ" → "i"), then every mark and Turkish letter folded to plain Latin
// ("â" → "a", "ç" → "c", "ı" → "i", ...), so "kamil", "KÂMİL" and "Kâmil"
// meet, and "isik" finds "Işık" whatever keyboard the user typed on.
std::string search_fold(std::string_view text);

// Only the ASCII digits of `text`, for matching phone and ID numbers typed
// with or without spaces.
std::string digits_only(std::string_view text);

}  // namespace ledgora::api

// Turkish-aware text folding for search and ordering of names.
// SQLite's built-in case folding and BINARY collation know neither "İ/ı" nor
// that "Ç" sorts right after "C"; the server stores these derived keys beside
// the names instead. Pure functions; thread-safe.
#pragma once

#include <string>
#include <string_view>

namespace ledgora::api {

// Lower case by Turkish rules ("I" → "ı", "İ" → "i"); other bytes unchanged.
std::string turkish_lower(std::string_view text);

// The form names are searched in: Turkish lower case with the letters
// ç ğ ı ö ş ü folded to c g i o s u, so "isik", "IŞIK" and "ışık" all find
// "Işık" whatever keyboard the user typed on.
std::string search_fold(std::string_view text);

// A byte string whose plain byte order is the Turkish alphabetical order of
// `text`, case-insensitive: a b c ç d e f g ğ h ı i j k l m n o ö p r s ş t u ü
// v y z, digits before letters, other characters after.
std::string turkish_sort_key(std::string_view text);

// Only the ASCII digits of `text`, for matching phone and ID numbers typed
// with or without spaces.
std::string digits_only(std::string_view text);

}  // namespace ledgora::api

#include "api/turkish_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace ledgora::api {
namespace {

TEST(TurkishText, LowerCasesDottedAndDotlessI) {
  EXPECT_EQ(turkish_lower("İSMAİL IŞIK"), "ismail ışık");
  EXPECT_EQ(turkish_lower("ÇAĞLAR ÖZGÜR ŞEN"), "çağlar özgür şen");
  EXPECT_EQ(turkish_lower("Ünye 52"), "ünye 52");
}

TEST(TurkishText, SortKeysFollowTheTurkishAlphabet) {
  std::vector<std::string> names = {"Zeki", "Çelik", "Cem", "ılgaz", "İnce", "Dursun",
                                    "Öztürk", "Oral", "Şahin", "Sarı", "Ünal", "Uçar", "ada"};
  std::sort(names.begin(), names.end(), [](const auto& a, const auto& b) {
    return turkish_sort_key(a) < turkish_sort_key(b);
  });
  const std::vector<std::string> expected = {"ada", "Cem", "Çelik", "Dursun", "ılgaz", "İnce",
                                             "Oral", "Öztürk", "Sarı", "Şahin", "Uçar", "Ünal",
                                             "Zeki"};
  EXPECT_EQ(names, expected);
}

TEST(TurkishText, SortKeyIgnoresCase) {
  EXPECT_EQ(turkish_sort_key("ÇELİK"), turkish_sort_key("çelik"));
  EXPECT_LT(turkish_sort_key("Ak Su"), turkish_sort_key("Akar"));
}

TEST(TurkishText, SearchFoldIgnoresCaseAndTurkishMarks) {
  for (const char* typed : {"ISIK", "isik", "IŞIK", "ışık", "Işık"}) {
    EXPECT_EQ(search_fold(typed), "isik") << typed;
  }
  EXPECT_EQ(search_fold("ÇAĞLAR Öğüt"), "caglar ogut");
}

TEST(TurkishText, DigitsOnly) { EXPECT_EQ(digits_only("0532 111-22 33"), "05321112233"); }

}  // namespace
}  // namespace ledgora::api

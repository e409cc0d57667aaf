/*
 * Checks three text helpers against fixed examples: a sort key that orders names by the Turkish
 * alphabet, a search fold that reduces text to plain lower-case letters, and a digit filter. Sort
 * keys are compared only with each other, so their encoding may change as long as the order holds,
 * while folded text is compared literally.
 */
#include "api/turkish_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace ledgora::api {
namespace {

// std::sort is not stable, so names with equal keys could land in either order; pairs such as
// Kamil and Kâmil need distinct keys for the expected order to be certain.
std::vector<std::string> sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end(),
            [](const auto& a, const auto& b) { return turkish_sort_key(a) < turkish_sort_key(b); });
  return names;
}

TEST(TurkishText, SortKeysFollowTheTurkishAlphabet) {
  // â î û sort with their plain letters; ç ğ ı ö ş ü are letters of their own.
  const std::vector<std::string> expected = {
      "ada",   "Agop",  "Ağca",  "Ahmet", "Cem",   "Çelik", "Dursun", "Ekin", "Émile",  "Hâle",
      "Halil", "ılgaz", "Îlhan", "İnce",  "Kamil", "Kâmil", "Kuzey",  "Oral", "Öztürk", "Ruhi",
      "Rûhi",  "Rüya",  "Sarı",  "Şahin", "Uçar",  "Uğur",  "Ünal",   "Zeki"};
  std::vector<std::string> shuffled(expected.rbegin(), expected.rend());
  // The reversed list of 28 names now starts at Kuzey, so the input is neither sorted nor simply
  // backwards.
  std::rotate(shuffled.begin(), shuffled.begin() + 11, shuffled.end());
  EXPECT_EQ(sorted(shuffled), expected);
}

TEST(TurkishText, SortKeyIgnoresCase) {
  struct Pair {
    const char* a;
    const char* b;
  } same[] = {{"ÇELİK", "çelik"}, {"KÂMİL", "kâmil"}, {"IŞIK", "ışık"}, {"ÉMİLE", "émile"}};
  for (const auto& p : same) EXPECT_EQ(turkish_sort_key(p.a), turkish_sort_key(p.b)) << p.a;
  EXPECT_NE(turkish_sort_key("İnce"), turkish_sort_key("Ince"));  // İ and I are two letters
  // A space sorts before letters, so a short first word comes ahead of a longer one.
  EXPECT_LT(turkish_sort_key("Ak Su"), turkish_sort_key("Akar"));
  EXPECT_LT(turkish_sort_key("Ak"), turkish_sort_key("Akar"));
}

// I, ı, İ and i all fold to i, so ISIK and Işık match the same search text.
TEST(TurkishText, SearchFoldIgnoresCaseAndMarks) {
  struct Case {
    const char* text;
    const char* folded;
  } cases[] = {
      {"Kâmil Öz", "kamil oz"},
      {"KÂMİL", "kamil"},
      {"kamil", "kamil"},
      {"İSTANBUL", "istanbul"},
      {"ISTANBUL", "istanbul"},
      {"istanbul", "istanbul"},
      {"Işık", "isik"},
      {"IŞIK", "isik"},
      {"ISIK", "isik"},
      {"ÇAĞLAR Öğüt", "caglar ogut"},
      {"Şükrü Ünal", "sukru unal"},
      {"Émile Zola", "emile zola"},
      {"Rûhi Îlhan", "ruhi ilhan"},
      {"Ordu 52 A.Ş.", "ordu 52 a.s."},
  };
  for (const auto& c : cases) EXPECT_EQ(search_fold(c.text), c.folded) << c.text;
}

TEST(TurkishText, DigitsOnly) { EXPECT_EQ(digits_only("0532 111-22 33"), "05321112233"); }

}  // namespace
}  // namespace ledgora::api

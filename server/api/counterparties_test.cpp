/*
 * Drives the customer endpoints through a test server and checks status, error key and returned
 * records. Each test starts its own server with no customers in it, so totals and complete lists
 * can be compared exactly. The cases follow a record through its versions, then cover validation,
 * unique national IDs, and searching and sorting under Turkish letter rules.
 */
#include "api/counterparties.h"

#include <gtest/gtest.h>

#include "api/test_server.h"

namespace ledgora::api {
namespace {

using testing::TestServer;

// Keeps the order of the response, so comparing the result checks the sorting as well as the
// content.
std::vector<std::string> names(const testing::Response& r) {
  std::vector<std::string> out;
  for (const auto& item : r.data()["items"]) out.push_back(item["displayName"]);
  return out;
}

TEST(Counterparties, CreateReadUpdateDeleteWithVersions) {
  TestServer s;
  // The input is untidy on purpose: blanks around the first name must be trimmed, a person's
  // company name dropped, and empty notes stored as null.
  auto created = s.post("/api/v1/counterparties", {{"kind", "person"},
                                                   {"firstName", "  Ayşe "},
                                                   {"lastName", "Yılmaz"},
                                                   {"companyName", "ignored for a person"},
                                                   {"phone", "0532 111 22 33"},
                                                   {"nationalId", "12345678901"},
                                                   {"notes", ""}});
  ASSERT_EQ(created.status, 201) << created.body.dump();
  const auto& c = created.data();
  EXPECT_EQ(c["displayName"], "Ayşe Yılmaz");
  EXPECT_EQ(c["firstName"], "Ayşe");
  EXPECT_TRUE(c["companyName"].is_null());
  EXPECT_TRUE(c["notes"].is_null());
  EXPECT_EQ(c["balance"], 0);
  EXPECT_EQ(c["deposits"], nlohmann::json::array());
  EXPECT_EQ(c["version"], 1);
  // The ETag is the record's version in quotes, the value a client sends back to guard its next
  // write.
  EXPECT_EQ(created.etag, "\"1\"");
  const std::string id = c["id"];

  // The kind may change on update, and the display name must then follow the title even though a
  // first name is still sent. The last argument is the version the client believes is current.
  auto updated = s.put("/api/v1/counterparties/" + id,
                       {{"kind", "company"},
                        {"companyName", "Yılmaz Fındık A.Ş."},
                        {"firstName", "Ayşe"},
                        {"taxNumber", "1234567890"}},
                       1);
  ASSERT_EQ(updated.status, 200) << updated.body.dump();
  EXPECT_EQ(updated.data()["displayName"], "Yılmaz Fındık A.Ş.");
  EXPECT_EQ(updated.data()["version"], 2);

  // The first version is stale now, for update and delete alike.
  auto stale =
      s.put("/api/v1/counterparties/" + id, {{"kind", "company"}, {"companyName", "X"}}, 1);
  EXPECT_EQ(stale.status, 412);
  EXPECT_EQ(stale.key(), "PRECONDITION_FAILED");
  EXPECT_EQ(s.del("/api/v1/counterparties/" + id, 1).key(), "PRECONDITION_FAILED");

  // Version 2 is still accepted, which shows that the two refused attempts changed nothing.
  EXPECT_EQ(s.del("/api/v1/counterparties/" + id, 2).status, 204);
  auto gone = s.get("/api/v1/counterparties/" + id);
  EXPECT_EQ(gone.status, 404);
  EXPECT_EQ(gone.key(), "COUNTERPARTY_NOT_FOUND");
  // The deleted customer must be gone from the total too, not only from reads by id.
  EXPECT_EQ(s.get("/api/v1/counterparties").data()["totalItems"], 0);
}

TEST(Counterparties, ValidationDetailsUseTheClientTexts) {
  TestServer s;
  // The details are compared in order, which is the order in which the fields are read from the
  // body. Lengths sit just outside the limits: 9 digits for a tax number, 10 for a national ID,
  // 101 letters for a name. With an unknown or missing kind, only the kind is reported.
  struct Case {
    nlohmann::json body;
    std::vector<std::string> details;
  } cases[] = {
      {{{"kind", "person"}}, {"firstName: must not be blank", "lastName: must not be blank"}},
      {{{"kind", "company"}, {"taxNumber", "123456789"}},
       {"companyName: must not be blank", "taxNumber: must be 10 or 11 digits"}},
      {{{"kind", "person"}, {"firstName", "A"}, {"lastName", "B"}, {"nationalId", "1234567890"}},
       {"nationalId: must be 11 digits"}},
      {{{"kind", "person"}, {"firstName", "A"}, {"lastName", "B"}, {"nationalId", "1234567890a"}},
       {"nationalId: must be 11 digits"}},
      {{{"kind", "robot"}}, {"kind: must be person or company"}},
      {{{"firstName", "A"}}, {"kind: must not be null"}},
      {{{"kind", "person"}, {"firstName", std::string(101, 'a')}, {"lastName", "B"}},
       {"firstName: size must be between 0 and 100"}},
  };
  for (const auto& c : cases) {
    auto r = s.post("/api/v1/counterparties", c.body);
    EXPECT_EQ(r.status, 400) << c.body.dump();
    EXPECT_EQ(r.key(), "VALIDATION_FAILED");
    EXPECT_EQ(r.details(), c.details) << c.body.dump();
  }
  // A tax number of 10 or 11 digits and none at all pass.
  for (const char* tax : {"1234567890", "12345678901"}) {
    EXPECT_EQ(
        s.post("/api/v1/counterparties",
               {{"kind", "company"}, {"companyName", std::string("T") + tax}, {"taxNumber", tax}})
            .status,
        201);
  }
}

TEST(Counterparties, NationalIdIsUniqueAmongLiveCustomersOfTheOrganization) {
  TestServer s;
  nlohmann::json body = {
      {"kind", "person"}, {"firstName", "A"}, {"lastName", "B"}, {"nationalId", "11111111111"}};
  auto first = s.post("/api/v1/counterparties", body);
  ASSERT_EQ(first.status, 201);
  // The same body again, so the national ID is what collides; equal names alone are allowed.
  auto dup = s.post("/api/v1/counterparties", body);
  EXPECT_EQ(dup.status, 409);
  EXPECT_EQ(dup.key(), "CONFLICT");
  // Another organization may hold the same person.
  EXPECT_EQ(s.post("/api/v1/counterparties", body, {.org = "org_2"}).status, 201);
  // Once the first is deleted its number is free again.
  ASSERT_EQ(s.del("/api/v1/counterparties/" + first.data()["id"].get<std::string>(), 1).status,
            204);
  // Works because a deleted row no longer counts for uniqueness, although it is still stored.
  EXPECT_EQ(s.post("/api/v1/counterparties", body).status, 201);
}

TEST(Counterparties, SearchSortAndPaging) {
  TestServer s;
  // The order of creation matters: the sort by creation time below expects the last two made here.
  testing::make_person(s, "Zeynep", "Çelik");
  testing::make_person(s, "İsmail", "Işık");
  testing::make_person(s, "Ali", "Cengiz");
  testing::make_company(s, "Durmaz Gıda");
  ASSERT_EQ(s.post("/api/v1/counterparties", {{"kind", "person"},
                                              {"firstName", "Veli"},
                                              {"lastName", "Öz"},
                                              {"phone", "0532 111 22 33"},
                                              {"nationalId", "22222222222"}})
                .status,
            201);

  // Default order is by last name in Turkish alphabetical order; companies by title.
  EXPECT_EQ(names(s.get("/api/v1/counterparties")),
            (std::vector<std::string>{"Ali Cengiz", "Zeynep Çelik", "Durmaz Gıda", "İsmail Işık",
                                      "Veli Öz"}));
  // A company takes its place by title in this order too: "Durmaz" stands between "Ali" and
  // "İsmail".
  EXPECT_EQ(names(s.get("/api/v1/counterparties?sort=firstName")),
            (std::vector<std::string>{"Ali Cengiz", "Durmaz Gıda", "İsmail Işık", "Veli Öz",
                                      "Zeynep Çelik"}));
  // Customers made within the same millisecond share a creation time. The id then decides, also
  // descending, so the result does not depend on the speed of the test.
  EXPECT_EQ(names(s.get("/api/v1/counterparties?sort=createdAt,desc&size=2")),
            (std::vector<std::string>{"Veli Öz", "Durmaz Gıda"}));

  // The stored search text holds the phone both as typed and as bare digits, which is why "111 22"
  // and "05321112233" both find it.
  struct Search {
    std::string q;
    std::vector<std::string> expected;
  } searches[] = {
      {"ISIK", {"İsmail Işık"}},  // typed without Turkish letters
      {"IŞIK", {"İsmail Işık"}},
      {"işık", {"İsmail Işık"}},
      {"ismail", {"İsmail Işık"}},
      {"çel", {"Zeynep Çelik"}},
      {"05321112233", {"Veli Öz"}},     // phone typed without spaces
      {"111 22", {"Veli Öz"}},          // part of the phone as stored
      {"2222222", {"Veli Öz"}},         // national ID
      {"%", {}},                        // "%" is literal, not a wildcard
      {"  çelik  ", {"Zeynep Çelik"}},  // surrounding blanks ignored
  };
  for (const auto& q : searches) {
    // Encoding is needed because the queries contain blanks, Turkish letters and a bare "%", which
    // would otherwise break the URL.
    EXPECT_EQ(names(s.get("/api/v1/counterparties?q=" + httplib::detail::encode_query_param(q.q))),
              q.expected)
        << q.q;
  }

  // Pages count from 0, so page 1 of size 2 holds the third and fourth customers of the default
  // order. Five customers make three pages, the last one holding a single record.
  auto page = s.get("/api/v1/counterparties?page=1&size=2");
  EXPECT_EQ(page.data()["page"], 1);
  EXPECT_EQ(page.data()["size"], 2);
  EXPECT_EQ(page.data()["totalItems"], 5);
  EXPECT_EQ(page.data()["totalPages"], 3);
  EXPECT_EQ(names(page), (std::vector<std::string>{"Durmaz Gıda", "İsmail Işık"}));

  // The balance is part of the record but is not offered as a sort key.
  auto bad_sort = s.get("/api/v1/counterparties?sort=balance");
  EXPECT_EQ(bad_sort.status, 400);
  EXPECT_EQ(bad_sort.key(), "SORT_PROPERTY_INVALID");
  auto bad_page = s.get("/api/v1/counterparties?page=-1&size=0");
  EXPECT_EQ(bad_page.key(), "VALIDATION_FAILED");
  // Both bad parameters are reported at once, not just the first.
  EXPECT_EQ(bad_page.details().size(), 2u);
}

TEST(Counterparties, TurkishOrderAndSearchForNamesWithMarks) {
  TestServer s;
  for (const auto& [first, last] :
       std::vector<std::pair<std::string, std::string>>{{"Kâmil", "Öz"},
                                                        {"Kuzey", "Er"},
                                                        {"Émile", "Zola"},
                                                        {"Îlhan", "Ünal"},
                                                        {"Şule", "Çağlar"},
                                                        {"Ümit", "Işık"},
                                                        {"Rûhi", "İnce"},
                                                        {"Ali", "Ağca"}}) {
    testing::make_person(s, first, last);
  }
  testing::make_company(s, "İSTANBUL Gıda");
  // Letters with a circumflex or accent sort with their plain letter: "Kâmil" comes before "Kuzey"
  // because a precedes u, and "Émile" stands where an E belongs. By byte value they would land
  // after Z.
  EXPECT_EQ(
      names(s.get("/api/v1/counterparties?sort=firstName")),
      (std::vector<std::string>{"Ali Ağca", "Émile Zola", "Îlhan Ünal", "İSTANBUL Gıda", "Kâmil Öz",
                                "Kuzey Er", "Rûhi İnce", "Şule Çağlar", "Ümit Işık"}));
  // Dotless ı comes before dotted i in the Turkish alphabet, so "Işık" precedes "İnce". "İnce"
  // then precedes "İSTANBUL" by its second letter, n before s.
  EXPECT_EQ(
      names(s.get("/api/v1/counterparties?sort=lastName")),
      (std::vector<std::string>{"Ali Ağca", "Şule Çağlar", "Kuzey Er", "Ümit Işık", "Rûhi İnce",
                                "İSTANBUL Gıda", "Kâmil Öz", "Îlhan Ünal", "Émile Zola"}));
  // Searching is looser than sorting: it ignores marks and the difference between dotted and
  // dotless i, so "ISTANBUL" finds "İSTANBUL".
  struct Search {
    std::string q;
    std::vector<std::string> expected;
  } searches[] = {
      {"kamil", {"Kâmil Öz"}},         {"KÂMİL", {"Kâmil Öz"}},         {"emile", {"Émile Zola"}},
      {"istanbul", {"İSTANBUL Gıda"}}, {"ISTANBUL", {"İSTANBUL Gıda"}}, {"ilhan", {"Îlhan Ünal"}},
      {"ruhi", {"Rûhi İnce"}},         {"caglar", {"Şule Çağlar"}},
  };
  for (const auto& q : searches) {
    EXPECT_EQ(names(s.get("/api/v1/counterparties?q=" + httplib::detail::encode_query_param(q.q))),
              q.expected)
        << q.q;
  }
}

TEST(Counterparties, MalformedIdsAreRefusedAsInvalid) {
  TestServer s;
  // "1e3" guards against a parser that stops at the first letter and reads it as 1.
  for (const char* id : {"abc", "0", "-4", "1e3"}) {
    auto r = s.get(std::string("/api/v1/counterparties/") + id);
    EXPECT_EQ(r.status, 400) << id;
    EXPECT_EQ(r.key(), "INVALID_ID") << id;
  }
  // A well-formed id that matches no customer is a different error from a malformed one.
  EXPECT_EQ(s.get("/api/v1/counterparties/999").key(), "COUNTERPARTY_NOT_FOUND");
}

}  // namespace
}  // namespace ledgora::api

/*
 * Drives the invoice routes through a test server and checks the replies together with what they
 * leave behind: the buyer's balance, the statement and the link on each sale. The fixture records
 * three sales through the API, and the tests issue, list and delete invoices over them. Amounts
 * are chosen so that rounding, the largest allowed figure and the sort order each decide a result.
 */
#include "api/invoices.h"

#include <gtest/gtest.h>

#include "api/test_server.h"

namespace ledgora::api {
namespace {

using testing::TestServer;

// GoogleTest builds a new fixture for each test, so the server, companies and sales are fresh and
// invoice numbers can be reused between tests.
class InvoiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    product_ = testing::make_product(s_, {{"name", "Fındık"}, {"baseYieldRate", 50}});
    buyer_ = testing::make_company(s_, "Ordu Fındık A.Ş.");
    other_ = testing::make_company(s_, "Giresun Gıda");
    sale1_ = sale(buyer_, "2024-09-01", 100, 10);    // 1,000.00
    sale2_ = sale(buyer_, "2024-09-02", 234.55, 1);  // 234.55
    // Belongs to the other company, so an invoice to buyer_ must refuse it.
    foreign_ = sale(other_, "2024-09-02", 10, 10);
  }
  std::string sale(const std::string& buyer, const std::string& day, double kg, double price) {
    auto r = s_.post("/api/v1/sales", {{"entryDate", day},
                                       {"counterpartyId", buyer},
                                       {"productId", product_},
                                       {"grossWeightKg", kg},
                                       {"unitPrice", price}});
    // EXPECT and not ASSERT, because GoogleTest's fatal assertions work only in functions
    // returning void.
    EXPECT_EQ(r.status, 201) << r.body.dump();
    return r.data()["id"];
  }
  // Does not check the status, since many callers expect a refusal. The rate is a JSON value so
  // that a test can pass null for it, and the blank notes should be stored as null.
  testing::Response issue(const std::string& no, std::vector<std::string> sales,
                          nlohmann::json rate = 1) {
    return s_.post("/api/v1/invoices", {{"buyerId", buyer_},
                                        {"invoiceNo", no},
                                        {"invoiceDate", "2024-09-03"},
                                        {"saleIds", sales},
                                        {"vatRate", rate},
                                        {"notes", " "}});
  }
  // Sales and their VAT lower this figure, so the two sales of SetUp alone leave the buyer at
  // -1234.55.
  double balance(const std::string& id) {
    return s_.get("/api/v1/counterparties/" + id).data()["balance"].get<double>();
  }

  TestServer s_;
  std::string product_, buyer_, other_, sale1_, sale2_, foreign_;
};

TEST_F(InvoiceTest, IssueComputesVatHalfUpAndLocksTheSales) {
  auto r = issue(" A-1 ", {sale1_, sale2_});
  ASSERT_EQ(r.status, 201) << r.body.dump();
  const auto& inv = r.data();
  // The number was sent with spaces around it and must come back trimmed.
  EXPECT_EQ(inv["invoiceNo"], "A-1");
  EXPECT_EQ(inv["netAmount"], 1234.55);
  EXPECT_EQ(inv["vatAmount"], 12.35);  // 12.3455 rounds half up
  EXPECT_EQ(inv["totalAmount"], 1246.9);
  EXPECT_EQ(inv["buyerName"], "Ordu Fındık A.Ş.");
  EXPECT_TRUE(inv["notes"].is_null());
  ASSERT_EQ(inv["sales"].size(), 2u);
  EXPECT_EQ(inv["sales"][0]["invoiceId"], inv["id"]);
  // The two sales make -1234.55, and the VAT of 12.35 takes it to -1246.90.
  EXPECT_EQ(balance(buyer_), -1246.9);

  // The statement shows the VAT as an invoice line after the sales.
  auto st = s_.get("/api/v1/counterparties/" + buyer_ + "/statement").data();
  // Two sales plus one line for the invoice. That line carries only the VAT, because the net is
  // already in the sales, and it shows the rate as its unit price.
  ASSERT_EQ(st.size(), 3u);
  EXPECT_EQ(st[2]["type"], "invoice");
  EXPECT_EQ(st[2]["id"], inv["id"]);
  EXPECT_EQ(st[2]["voucherNo"], "A-1");
  EXPECT_EQ(st[2]["unitPrice"], 1);
  EXPECT_EQ(st[2]["amount"], 12.35);
  EXPECT_EQ(st[2]["balanceDelta"], -12.35);
  EXPECT_EQ(st[2]["runningBalance"], -1246.9);

  // Invoiced sales can be neither changed nor deleted.
  auto change =
      s_.put("/api/v1/sales/" + sale1_,
             {{"entryDate", "2024-09-01"}, {"counterpartyId", buyer_}, {"grossWeightKg", 1}},
             std::nullopt);
  // The handler compares versions before it looks at the invoice link, so this key also shows that
  // no version check got in the way.
  EXPECT_EQ(change.status, 409);
  EXPECT_EQ(change.key(), "SALE_INVOICED");
  EXPECT_EQ(s_.del("/api/v1/ledger-entries/" + sale1_, std::nullopt).key(), "SALE_INVOICED");
}

TEST_F(InvoiceTest, Refusals) {
  // A null rate passes body validation and is refused by its own rule.
  EXPECT_EQ(issue("A-1", {sale1_}, nullptr).key(), "VAT_RATE_NOT_SET");
  // A sale of another buyer and an id that does not exist are answered alike.
  EXPECT_EQ(issue("A-1", {foreign_}).key(), "SALE_NOT_INVOICEABLE");
  EXPECT_EQ(issue("A-1", {"987654"}).key(), "SALE_NOT_INVOICEABLE");
  // Both faults must be listed in one answer, not just the first.
  auto empty = issue("", {});
  EXPECT_EQ(empty.key(), "VALIDATION_FAILED");
  EXPECT_EQ(empty.details(), (std::vector<std::string>{"invoiceNo: must not be blank",
                                                       "saleIds: must not be empty"}));
  ASSERT_EQ(issue("A-1", {sale1_}).status, 201);
  EXPECT_EQ(issue("A-2", {sale1_}).key(), "SALE_NOT_INVOICEABLE");  // already invoiced
  // The sale itself is open here, so the refusal comes from inserting the invoice number.
  auto taken = issue("A-1", {sale2_});
  EXPECT_EQ(taken.status, 409);
  EXPECT_EQ(taken.key(), "INVOICE_NO_TAKEN");
  EXPECT_EQ(taken.details(), (std::vector<std::string>{"invoiceNo: The invoice number is taken"}));
  // A refused issue leaves nothing behind.
  EXPECT_EQ(s_.get("/api/v1/invoices").data()["totalItems"], 1);
  EXPECT_EQ(s_.get("/api/v1/ledger-entries/" + sale2_).data()["invoiceId"], nullptr);
}

TEST_F(InvoiceTest, DeleteReleasesSalesAndTakesTheVatOff) {
  auto inv = issue("A-1", {sale1_, sale2_}).data();
  const std::string id = inv["id"];
  // A new invoice has version 1, so 7 does not match and the delete is refused; the next call
  // sends the right version.
  EXPECT_EQ(s_.del("/api/v1/invoices/" + id, 7).key(), "PRECONDITION_FAILED");
  EXPECT_EQ(s_.del("/api/v1/invoices/" + id, 1).status, 204);
  EXPECT_EQ(s_.get("/api/v1/invoices/" + id).key(), "INVOICE_NOT_FOUND");
  // Only the 12.35 of VAT goes; the sales still count.
  EXPECT_EQ(balance(buyer_), -1234.55);
  EXPECT_EQ(s_.get("/api/v1/ledger-entries/" + sale1_).data()["invoiceId"], nullptr);
  // Released sales can be invoiced again, under the same number.
  EXPECT_EQ(issue("A-1", {sale1_}).status, 201);
}

// In a plain SQLite table a new rowid is the largest one plus one, so deleting the last invoice
// would free its id for the next. A client still holding the old id and version 1 would then hit
// the wrong invoice.
TEST_F(InvoiceTest, DeletedInvoiceIdsAreNeverGivenAgain) {
  const std::string first = issue("A-1", {sale1_}).data()["id"];
  ASSERT_EQ(s_.del("/api/v1/invoices/" + first, 1).status, 204);
  const std::string second = issue("A-2", {sale2_}).data()["id"];
  EXPECT_NE(second, first);
  // The stale id reaches nothing, so it cannot delete the new invoice.
  EXPECT_EQ(s_.del("/api/v1/invoices/" + first, 1).key(), "INVOICE_NOT_FOUND");
  EXPECT_EQ(s_.get("/api/v1/invoices/" + second).status, 200);
}

TEST_F(InvoiceTest, VatOnALargeNetIsExact) {
  // 4,000,000,000 kg at 10,000 ₺: a net of 40 trillion ₺ at 100 % VAT.
  const std::string big = sale(buyer_, "2024-09-04", 4e9, 1e4);
  // In hundredths the net is 4e15 and the rate 10000. Their product, 4e19, is past the 64-bit
  // limit of about 9.2e18, so this passes only if the multiplication is wider.
  auto r = issue("B-1", {big}, 100);
  ASSERT_EQ(r.status, 201) << r.body.dump();
  EXPECT_EQ(r.data()["netAmount"], 4e13);
  EXPECT_EQ(r.data()["vatAmount"], 4e13);
  EXPECT_EQ(r.data()["totalAmount"], 8e13);
  // The 1234.55 is from the two sales of SetUp, which were never invoiced here.
  EXPECT_DOUBLE_EQ(balance(buyer_), -8e13 - 1234.55);
}

TEST_F(InvoiceTest, VatPastTheExactRangeIsRefusedAndNothingIsStored) {
  // A net of 80 trillion ₺ at 100 % once came out with a VAT of 6.2 trillion; the
  // right total, 160 trillion ₺, is past 2^53 kuruş.
  const std::string big = sale(buyer_, "2024-09-04", 8e9, 1e4);
  auto r = issue("B-1", {big}, 100);
  EXPECT_EQ(r.status, 400) << r.body.dump();
  // A plain condition instead of ASSERT lets the checks on stored data below run even when the
  // status is wrong.
  if (r.status == 400) {
    EXPECT_EQ(r.key(), "VALIDATION_FAILED");
    // The VAT of 80 trillion is itself below the limit; it is the total that exceeds it, and that
    // is blamed on the rate.
    EXPECT_EQ(r.details(),
              std::vector<std::string>{"vatRate: result out of range: at most 90071992547409.92"});
  }
  EXPECT_EQ(s_.get("/api/v1/invoices").data()["totalItems"], 0);
  EXPECT_EQ(s_.get("/api/v1/ledger-entries/" + big).data()["invoiceId"], nullptr);
  // The large sale was recorded on its own before the refused invoice, so it stays in the balance
  // without any VAT.
  EXPECT_DOUBLE_EQ(balance(buyer_), -8e13 - 1234.55);
}

// Issued in the order A-1, A-2, B-1 but dated 3 September, 1 October and 15 September, so sorting
// by id would give a different first page.
TEST_F(InvoiceTest, ListIsNewestFirstAndFiltersByBuyer) {
  ASSERT_EQ(issue("A-1", {sale1_}).status, 201);
  ASSERT_EQ(s_.post("/api/v1/invoices", {{"buyerId", buyer_},
                                         {"invoiceNo", "A-2"},
                                         {"invoiceDate", "2024-10-01"},
                                         {"saleIds", {sale2_}},
                                         {"vatRate", 20}})
                .status,
            201);
  ASSERT_EQ(s_.post("/api/v1/invoices", {{"buyerId", other_},
                                         {"invoiceNo", "B-1"},
                                         {"invoiceDate", "2024-09-15"},
                                         {"saleIds", {foreign_}},
                                         {"vatRate", 1}})
                .status,
            201);
  auto all = s_.get("/api/v1/invoices?size=2");
  EXPECT_EQ(all.data()["totalItems"], 3);
  // Three invoices at two per page need a second, half-filled page.
  EXPECT_EQ(all.data()["totalPages"], 2);
  EXPECT_EQ(all.data()["items"][0]["invoiceNo"], "A-2");
  EXPECT_EQ(all.data()["items"][1]["invoiceNo"], "B-1");
  // Only the reading of a single invoice adds its sales.
  EXPECT_FALSE(all.data()["items"][0].contains("sales"));
  auto mine = s_.get("/api/v1/invoices?buyerId=" + buyer_);
  EXPECT_EQ(mine.data()["totalItems"], 2);
  EXPECT_EQ(mine.data()["items"][0]["vatAmount"], 46.91);  // 234.55 × 20% = 46.91
}

}  // namespace
}  // namespace ledgora::api

/*
 * Fills an empty database with a demo business by calling the real HTTP API. seed_demo_business()
 * starts a server on a loopback port, signs itself an admin session, and hands a client to seed(),
 * which creates products, customers, daily prices and about four months of entries. Going through
 * the API puts the demo data under the same checks and bookings as a user's input. The order
 * matters, since later calls use ids, weights and amounts returned by earlier ones. The first
 * failing call ends the seeding with its error.
 */
#include "api/demo_seed.h"

#include <httplib.h>

#include <map>
#include <nlohmann/json.hpp>
#include <thread>

#include "api/api.h"
#include "api/calendar.h"
#include "core/jwt.h"
#include "core/rsa_key.h"

namespace ledgora::api {

namespace {

// Small deterministic generator so every seeded demo looks the same.
class Dice {
 public:
  explicit Dice(uint64_t seed = 20240801) : state_(seed) {}
  int between(int lo, int hi) {  // inclusive
    // The multiplication wraps around at 64 bits, which is well defined for unsigned numbers and
    // part of the method.
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    // The low bits of such a generator repeat after short cycles, so only the top 31 are used.
    // `hi` must not be below `lo`: with hi = lo - 1 the divisor would be zero.
    return lo + static_cast<int>((state_ >> 33) % static_cast<uint64_t>(hi - lo + 1));
  }

 private:
  uint64_t state_;
};

// The nut's market price (kuruş/kg) of each day from `first` to `last`: it
// starts at 130 ₺ and moves every day by −2 % to +2.6 % (at least 0.3 %,
// rounded to 10 kuruş), turning back past 115 ₺ and 165 ₺, so the season
// drifts up the way a good one does. Its own generator: the entries drawn
// after it do not depend on it.
std::map<std::string, int64_t> season_prices(Day first, Day last) {
  Dice dice(20240901);
  std::map<std::string, int64_t> prices;
  int64_t price = 13000;
  for (Day d = first; d <= last; d = d.plus(1)) {
    if (d != first) {
      int bp = dice.between(-200, 260);  // hundredths of a percent
      // Lifts tiny moves to the minimum: 12 becomes 30, -5 becomes -30, and 0 counts as a rise.
      if (bp > -30 && bp < 30) bp = bp < 0 ? -30 : 30;
      // Outside the band only the direction is turned, so the price heads back at the pace that
      // was drawn.
      if ((price > 16500 && bp > 0) || (price < 11500 && bp < 0)) bp = -bp;
      // Dividing by 100000 gives steps of 10 kuruş, and the added 50000 is half a step for
      // rounding. From 13000 with bp = 123: 131599000 + 50000, divided, is 1316, so the new price
      // is 13160.
      const int64_t next = (price * (10000 + bp) + 50000) / 100000 * 10;
      // Keeps the price moving even if rounding were to swallow the change.
      price = next != price ? next : price + (bp > 0 ? 10 : -10);
    }
    prices[d.to_string()] = price;
  }
  return prices;
}

struct Grower {
  const char* first;
  const char* last;
  const char* village;
  const char* phone;
};

constexpr Grower kGrowers[] = {
    {"Mehmet", "Yılmaz", "Keşap, Giresun", "0532 412 18 20"},
    {"Ayşe", "Kaya", "Espiye, Giresun", "0535 220 41 07"},
    {"Hüseyin", "Demir", "Tirebolu, Giresun", "0542 318 77 31"},
    {"Fatma", "Şahin", "Bulancak, Giresun", "0533 641 09 52"},
    {"Mustafa", "Çelik", "Ünye, Ordu", "0536 507 63 14"},
    {"Emine", "Öztürk", "Fatsa, Ordu", "0543 129 88 40"},
    {"İsmail", "Aydın", "Perşembe, Ordu", "0530 774 25 66"},
    {"Hatice", "Arslan", "Görele, Giresun", "0538 902 13 75"},
    {"Osman", "Doğan", "Eynesil, Giresun", "0541 336 50 28"},
    {"Zeynep", "Kılıç", "Piraziz, Giresun", "0532 855 71 09"},
    {"Recep", "Aslan", "Altınordu, Ordu", "0537 418 22 93"},
    {"Şükrü", "Kurt", "Görele, Giresun", "0534 263 90 17"},
};

// Title, tax number and tax office, in the order the seeding reads them by index.
constexpr const char* kBuyers[][3] = {
    {"Karadeniz Fındık Sanayi A.Ş.", "4810293746", "Giresun"},
    {"Ordu Gıda ve Tarım Ürünleri Ltd. Şti.", "6420817359", "Ordu"},
    {"Boztepe Kuruyemiş Tic. Ltd. Şti.", "1938475062", "Altınordu"},
};

class Seeder {
 public:
  Seeder(int port, std::string token) : client_("127.0.0.1", port), token_(std::move(token)) {
    client_.set_read_timeout(30, 0);
  }

  // Sends one request and returns the `data` part of the answer. A method other than GET is sent
  // as a POST, and the body is ignored for GET. No answer, a status of 300 or more, unreadable
  // JSON and a missing `data` all become errors that name the path.
  Result<nlohmann::json> call(const char* method, const std::string& path,
                              const nlohmann::json& body = nullptr) {
    httplib::Headers headers = {{"Authorization", "Bearer " + token_}};
    httplib::Result res =
        std::string(method) == "GET"
            ? client_.Get(path.c_str(), headers)
            : client_.Post(path.c_str(), headers, body.dump(), "application/json");
    if (!res) return make_error("demo seed: " + path + ": no answer");
    // With exceptions switched off, a malformed answer yields a discarded value, which is tested
    // below.
    auto json = nlohmann::json::parse(res->body, nullptr, false);
    if (res->status >= 300 || json.is_discarded() || !json.contains("data")) {
      return make_error("demo seed: " + path + ": " + std::to_string(res->status) + " " +
                        res->body);
    }
    return json["data"];
  }

 private:
  httplib::Client client_;
  std::string token_;
};

// Unwraps a result into a new variable or returns its error from the calling function. The name is
// pasted into a helper variable, so it must be a plain identifier. As this expands to several
// statements, it needs a block of its own and cannot follow an `if` without braces.
#define SEED_TRY(decl, expr)                                    \
  auto LEDGORA_SEED_##decl = (expr);                            \
  if (!LEDGORA_SEED_##decl) return LEDGORA_SEED_##decl.error(); \
  auto decl = std::move(LEDGORA_SEED_##decl).value()

Status seed(Seeder& api) {
  // Products are created first, so finding one means the organization already has data. Seeding
  // then ends successfully without adding anything.
  SEED_TRY(existing, api.call("GET", "/api/v1/products"));
  if (!existing.empty()) return {};

  SEED_TRY(nut, api.call("POST", "/api/v1/products",
                         {{"name", "Fındık"}, {"baseYieldRate", 50}, {"vatRate", 1}}));
  SEED_TRY(kernel, api.call("POST", "/api/v1/products",
                            {{"name", "İç Fındık"}, {"baseYieldRate", nullptr}, {"vatRate", 1}}));
  const std::string nut_id = nut["id"], kernel_id = kernel["id"];

  std::vector<std::string> growers, buyers;
  for (const auto& g : kGrowers) {
    SEED_TRY(c, api.call("POST", "/api/v1/counterparties",
                         {{"kind", "person"},
                          {"firstName", g.first},
                          {"lastName", g.last},
                          {"address", g.village},
                          {"phone", g.phone}}));
    growers.push_back(c["id"]);
  }
  for (const auto& b : kBuyers) {
    SEED_TRY(c, api.call("POST", "/api/v1/counterparties",
                         {{"kind", "company"},
                          {"companyName", b[0]},
                          {"taxNumber", b[1]},
                          {"taxOffice", b[2]}}));
    buyers.push_back(c["id"]);
  }

  const Day today = istanbul_today();
  const Day first = today.plus(-120);
  // All entries below share this one sequence, so adding or removing a single draw changes
  // everything drawn after it.
  Dice dice;

  // Every day's market prices, set at 08:00; the day's purchases and sales
  // are made at them.
  const auto nut_prices = season_prices(first, today);
  auto nut_price = [&](Day d) { return nut_prices.at(d.to_string()) / 100.0; };
  // The kernel costs twice the nut plus 15 ₺: at 130 ₺ for the nut it is 275 ₺.
  auto kernel_price = [&](Day d) { return (nut_prices.at(d.to_string()) * 2 + 1500) / 100.0; };
  for (Day d = first; d <= today; d = d.plus(1)) {
    // Prices take effect at an instant, so the Istanbul day is turned into UTC milliseconds and
    // eight hours are added.
    const std::string at = format_instant(istanbul_day_start_ms(d) + 8 * 3600 * 1000);
    auto p = [&](const std::string& id, double lira) {
      return api.call("POST", "/api/v1/products/" + id + "/prices",
                      {{"unitPrice", lira}, {"effectiveAt", at}});
    };
    if (auto r = p(nut_id, nut_price(d)); !r) return r.error();
    if (auto r = p(kernel_id, kernel_price(d)); !r) return r.error();
  }

  // Each grower brings nuts a few times, the station buys most of them.
  std::vector<std::string> sales_to_first_buyer;
  int voucher = 1000;
  // Stops before today, so the daily entries lie in the past and within the range of days that
  // have a price.
  for (Day d = first.plus(2); d < today; d = d.plus(1)) {
    const std::string day = d.to_string();
    const int arrivals = dice.between(0, 3);
    for (int i = 0; i < arrivals; ++i) {
      // The bounds are the first and last index of the twelve growers and must change with that
      // table.
      const std::string& g = growers[static_cast<size_t>(dice.between(0, 11))];
      const double kg = dice.between(150, 2400) + dice.between(0, 9) / 10.0;
      const double yield = dice.between(4600, 5600) / 100.0;
      auto deposit = api.call("POST", "/api/v1/deposits",
                              {{"entryDate", day},
                               {"counterpartyId", g},
                               {"productId", nut_id},
                               {"grossWeightKg", kg},
                               {"yieldRate", yield},
                               {"voucherNo", "F-" + std::to_string(++voucher)}});
      if (!deposit) return deposit.error();
      if (dice.between(0, 2) > 0) {
        // Buys exactly the payable weight the API worked out for the deposit, so the whole
        // delivery is taken over.
        auto purchase = api.call("POST", "/api/v1/purchases",
                                 {{"entryDate", day},
                                  {"counterpartyId", g},
                                  {"productId", nut_id},
                                  {"payableWeightKg", (*deposit)["payableWeightKg"]},
                                  {"unitPrice", nut_price(d)}});
        if (!purchase) return purchase.error();
        if (dice.between(0, 1) == 0) {
          // Half of the purchases are paid at once, rounded down to whole hundreds: 48765.40 is
          // cut to 48765, then 487 * 100 gives 48700.
          const int64_t amount =
              static_cast<int64_t>((*purchase)["amount"].get<double>()) / 100 * 100;
          if (auto r = api.call("POST", "/api/v1/payouts",
                                {{"entryDate", day}, {"counterpartyId", g}, {"amount", amount}});
              !r) {
            return r.error();
          }
        }
      }
    }
    if (d.weekday() == 4) {  // sales on Fridays
      const size_t b = static_cast<size_t>(dice.between(0, 2));
      // About one sale in eight names no buyer. It is sent without a counterparty, and neither a
      // collection nor the invoice below refers to it.
      const bool anonymous = dice.between(0, 7) == 0;
      nlohmann::json body = {{"entryDate", day},
                             {"productId", nut_id},
                             {"grossWeightKg", dice.between(2000, 6000)},
                             {"yieldRate", dice.between(4900, 5300) / 100.0},
                             {"unitPrice", nut_price(d)},
                             {"voucherNo", "S-" + std::to_string(++voucher)}};
      if (!anonymous) body["counterpartyId"] = buyers[b];
      SEED_TRY(sale, api.call("POST", "/api/v1/sales", body));
      // Collected in date order, which lets the invoice take the earliest ones from the front.
      if (!anonymous && b == 0) sales_to_first_buyer.push_back(sale["id"]);
      if (!anonymous && dice.between(0, 1) == 0) {
        // The buyer pays 60 % of the sale, with the fraction of a lira dropped.
        const int64_t part = static_cast<int64_t>(sale["amount"].get<double>() * 0.6);
        // The money arrives three days after the sale. If that would be today or later, it is
        // booked on the day of the sale, so no collection is dated in the future.
        if (auto r = api.call("POST", "/api/v1/collections",
                              {{"entryDate", d.plus(3) < today ? d.plus(3).to_string() : day},
                               {"counterpartyId", buyers[b]},
                               {"amount", part}});
            !r) {
          return r.error();
        }
      }
    }
  }

  // One grower sold us 350 kg more than he has with us: he owes us nuts.
  SEED_TRY(owing, api.call("GET", "/api/v1/counterparties/" + growers[11]));
  // Read only now, when all his deposits and purchases are booked. With 420 kg still held the
  // purchase is 770 kg, leaving him 350 kg short. If he has no nuts here, this stays 0 and the
  // purchase is 350 kg.
  double held = 0;
  for (const auto& d : owing["deposits"]) {
    if (d["productId"] == nut_id) held = d["depositKg"].get<double>();
  }
  if (auto r = api.call("POST", "/api/v1/purchases",
                        {{"entryDate", today.plus(-3).to_string()},
                         {"counterpartyId", growers[11]},
                         {"productId", nut_id},
                         {"payableWeightKg", std::max(held, 0.0) + 350},
                         {"unitPrice", nut_price(today.plus(-3))},
                         {"notes", "Emanetten fazla alım"}});
      !r) {
    return r.error();
  }
  // An advance to a grower who has brought nothing yet, and one he paid back in part.
  if (auto r = api.call("POST", "/api/v1/payouts",
                        {{"entryDate", today.plus(-20).to_string()},
                         {"counterpartyId", growers[10]},
                         {"amount", 25000},
                         {"notes", "Avans"}});
      !r) {
    return r.error();
  }
  // Of the 25000 advanced, 10000 comes back two weeks later.
  if (auto r = api.call("POST", "/api/v1/collections",
                        {{"entryDate", today.plus(-6).to_string()},
                         {"counterpartyId", growers[10]},
                         {"amount", 10000}});
      !r) {
    return r.error();
  }
  // A small lot of kernels, priced by weight only.
  if (auto r = api.call("POST", "/api/v1/direct-purchases",
                        {{"entryDate", today.plus(-10).to_string()},
                         {"counterpartyId", growers[2]},
                         {"productId", kernel_id},
                         {"grossWeightKg", 320},
                         {"unitPrice", kernel_price(today.plus(-10))}});
      !r) {
    return r.error();
  }
  // The first buyer's first sales are invoiced.
  if (sales_to_first_buyer.size() > 2) sales_to_first_buyer.resize(2);
  // The dice may have given this buyer no sale at all, and then there is nothing to invoice.
  if (!sales_to_first_buyer.empty()) {
    if (auto r = api.call("POST", "/api/v1/invoices",
                          {{"buyerId", buyers[0]},
                           {"invoiceNo", "GIR2026-0001"},
                           {"invoiceDate", today.plus(-7).to_string()},
                           {"saleIds", sales_to_first_buyer},
                           {"vatRate", 1},
                           {"notes", "Eylül teslimatları"}});
        !r) {
      return r.error();
    }
  }
  return {};
}

}  // namespace

Status seed_demo_business(const std::string& database_path, const std::string& org_id,
                          const std::string& admin_user_id) {
  // The key pair lives only for this call. Its private half signs the session below, and the API
  // is given the public half to check it with.
  auto key = server::RsaKey::generate(2048);
  if (!key) return key.error();
  auto pem = key->public_pem();
  if (!pem) return pem.error();
  ApiContext context;
  context.database_path = database_path;
  context.jwt_public_key_pem = *pem;
  context.provisioning_window = std::chrono::milliseconds(0);
  httplib::Server server;
  if (auto s = mount_api(server, context); !s) return s;
  // The system picks a free port, so seeding does not collide with a server already running.
  // Binding comes before the thread starts, because the client needs the port number.
  const int port = server.bind_to_any_port("127.0.0.1");
  if (port <= 0) return make_error("demo seed: cannot bind a loopback port");
  // Listening blocks, so it gets its own thread while this one sends the requests. The loop below
  // waits until the server is up before the first call.
  std::thread listener([&server] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

  server::SessionClaims claims{"sess_demo_seed", admin_user_id,      org_id,
                               "org:admin",      server::unix_now(), server::unix_now() + 3600};
  // From here on errors are kept in `result` instead of returned. Leaving early would destroy a
  // thread that has not been joined, which ends the whole program.
  Status result;
  if (auto token = server::sign_session_token(*key, claims); token) {
    Seeder api(port, *token);
    result = seed(api);
  } else {
    result = token.error();
  }
  // stop() makes the listening call return, without which join() would wait forever. The thread
  // uses `server` by reference, so it must have ended before this function does.
  server.stop();
  listener.join();
  return result;
}

}  // namespace ledgora::api

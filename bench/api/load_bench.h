// Concurrency of the backend API listener on the benchmark organization: many
// clients at once, and a normal client beside slow ones. Each run prints its
// figures and returns whether its target was met. Bounded: every request has a
// client time-out and a run stops at its first time-out.
#pragma once

#include <httplib.h>

#include <string>
#include <vector>

namespace ledgora::bench {

struct LoadTarget {
  int port = 0;
  httplib::Headers auth;
  std::vector<std::string> paths;  // requested in turn
};

// `clients` clients start at once, each on its own kept-alive connection, and
// send `requests` requests each. Target: no client time-outs, and p95 at the
// client within 2× the p95 time in the handlers (their Server-Timing header).
bool concurrent_clients(const LoadTarget& target, int clients, int requests);

// A client's latency for the first path alone, then beside `slow` connections
// that send a request a byte every 8 s. Target: no time-outs, and p95 beside
// them within 1.5× (+5 ms) of p95 alone (a shared machine's noise; a stalled
// listener misses it by seconds).
bool beside_slow_clients(const LoadTarget& target, int slow, int requests);

}  // namespace ledgora::bench

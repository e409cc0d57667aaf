// Cost of one entry write through the backend API on a customer with a long
// history, at two history lengths. A write keeps the customer's balance,
// custody and the custody steps of the analytics in the same transaction; it
// must cost the same however long the history before it is. Prints each
// write's p50/p95 at both lengths and their ratio, and returns whether the
// target was met.
#pragma once

#include <vector>

namespace ledgora::bench {

// Target: the median of each write on the newest day or backdated a week, at
// the longest history, within 1.5× (+0.5 ms) of it at the shortest (medians,
// as a commit's fsync on a shared disk makes the tails noise; p95 is
// printed). A write backdated to the middle of the history walks the running
// custody from its day on, so it is printed without that target.
bool write_costs(const std::vector<int>& history_lines, int runs);

}  // namespace ledgora::bench

// Ledger entries: recording the five recordable kinds (and the direct
// purchase, which records a deposit and a purchase at once), changing and
// deleting them, reading one, and the journal.
//
// The server derives every figure: payable weight from the gross weight and
// yield against the product's base yield at the time of the entry (stored on
// the entry), amounts from weight and price, and a missing price from the
// product's current market price. An invoiced sale is locked (SALE_INVOICED).
#pragma once

#include "api/http.h"

namespace ledgora::api {

void add_ledger_routes(Router& router);

}  // namespace ledgora::api

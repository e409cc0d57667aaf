// A customer's statement: its entries and invoice lines in chronological
// order (day, then the order they were recorded), each with its effect on
// custody and balance and the running values after it. With `from`, the
// running values start from everything recorded before that day.
//
// runningDepositKg is the custody of the line's own product; lines without a
// product (payouts, collections, invoices) carry none.
#pragma once

#include "api/http.h"

namespace ledgora::api {

void add_statement_routes(Router& router);

}  // namespace ledgora::api

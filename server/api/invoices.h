// Sales invoices: issuing one over a buyer's un-invoiced sales (net, VAT half
// up, total), listing (newest invoice date first), reading one with its sales,
// and deleting, which releases the sales and takes the VAT off the buyer's
// balance. Issuing and deleting are each one transaction.
#pragma once

#include "api/http.h"

namespace ledgora::api {

void add_invoice_routes(Router& router);

}  // namespace ledgora::api

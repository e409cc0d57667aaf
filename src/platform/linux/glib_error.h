// The one place where GError becomes ledgora::Error. Takes ownership of the
// GError and frees it.
#pragma once

#include <glib.h>

#include <string_view>

#include "ledgora/result.h"

namespace ledgora::platform::gtk {

// "<context>: <GError message>", code = GError code. A null error gives "<context>".
Error from_gerror(GError* error, std::string_view context);

}  // namespace ledgora::platform::gtk

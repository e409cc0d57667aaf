/*
 * Copies the message and code out of a GError before freeing it, because the GError owns the
 * message text.
 */
#include "platform/linux/glib_error.h"

#include <string>

namespace ledgora::platform::gtk {

Error from_gerror(GError* error, std::string_view context) {
  if (error == nullptr) return make_error(std::string(context));
  Error result = make_error(std::string(context) + ": " + error->message, error->code);
  g_error_free(error);
  return result;
}

}  // namespace ledgora::platform::gtk

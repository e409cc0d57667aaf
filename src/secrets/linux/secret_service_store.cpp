/*
 * Keeps secrets as Secret Service items through libsecret's synchronous calls. Lookup, store and
 * remove address an item by the same two attributes, the service given at construction and the
 * account. Each makes one libsecret call with a fresh GErrorHolder and looks at that error first,
 * because the return value alone does not tell a failure from a missing item.
 */
#include "secrets/linux/secret_service_store.h"

#include <libsecret/secret.h>

#include <memory>

namespace secrets {
namespace {

// Items are matched by service and account only, so that items written by
// other tools with the same attributes (secret-tool) are found as well.
const SecretSchema kSchema = {"org.freedesktop.Secret.Generic",
                              SECRET_SCHEMA_DONT_MATCH_NAME,
                              {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                               {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
                               {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}}};

// SecretValue is reference counted; this gives up the one reference the pointer holds. unique_ptr
// skips it for null.
struct ValueUnref {
  void operator()(SecretValue* value) const { secret_value_unref(value); }
};
using ValuePtr = std::unique_ptr<SecretValue, ValueUnref>;

// Owns a GError filled by a libsecret call; the one place GError becomes Error.
class GErrorHolder {
 public:
  GErrorHolder() = default;
  ~GErrorHolder() {
    if (error_) g_error_free(error_);
  }
  GErrorHolder(const GErrorHolder&) = delete;
  GErrorHolder& operator=(const GErrorHolder&) = delete;
  // libsecret expects the GError pointer to be null when a call starts, so use a new holder for
  // each call.
  GError** out() { return &error_; }
  explicit operator bool() const { return error_ != nullptr; }
  // Call this only when the holder tests true, since error_ is dereferenced. The GError's code is
  // kept beside its message.
  ledgora::Error to_error() const {
    return ledgora::make_error(error_->message ? error_->message : "credential store error",
                               error_->code);
  }

 private:
  GError* error_ = nullptr;
};

}  // namespace

SecretServiceStore::SecretServiceStore(std::string service) : service_(std::move(service)) {}

ledgora::Result<std::optional<std::string>> SecretServiceStore::lookup(std::string_view account) {
  // A string_view need not end in NUL, but the C call reads the name up to one, so it is copied
  // first.
  const std::string name(account);
  GErrorHolder error;
  // The attributes are passed as name and value pairs, and the last nullptr ends that list.
  ValuePtr value(secret_password_lookup_binary_sync(&kSchema, nullptr, error.out(), "service",
                                                    service_.c_str(), "account", name.c_str(),
                                                    nullptr));
  if (error) return error.to_error();
  // No error and no value means no such item. An item with empty content still gives a value and
  // returns an empty string.
  if (!value) return std::optional<std::string>();
  gsize length = 0;
  // The bytes belong to the SecretValue, so they are copied while `value` is alive, by length,
  // which keeps NUL bytes inside the secret.
  const gchar* data = secret_value_get(value.get(), &length);
  return std::optional<std::string>(std::string(data, length));
}

ledgora::Status SecretServiceStore::store(std::string_view account, std::string_view secret) {
  const std::string name(account);
  // The label is what keyring tools display; lookups go by the attributes.
  const std::string label = service_ + " (" + name + ")";
  // The length is given explicitly, as the secret need not end in NUL.
  ValuePtr value(secret_value_new(secret.data(), static_cast<gssize>(secret.size()), "text/plain"));
  GErrorHolder error;
  secret_password_store_binary_sync(&kSchema, SECRET_COLLECTION_DEFAULT, label.c_str(), value.get(),
                                    nullptr, error.out(), "service", service_.c_str(), "account",
                                    name.c_str(), nullptr);
  if (error) return error.to_error();
  return {};
}

ledgora::Status SecretServiceStore::remove(std::string_view account) {
  const std::string name(account);
  GErrorHolder error;
  // FALSE without an error means there was nothing to remove.
  secret_password_clear_sync(&kSchema, nullptr, error.out(), "service", service_.c_str(), "account",
                             name.c_str(), nullptr);
  if (error) return error.to_error();
  return {};
}

}  // namespace secrets

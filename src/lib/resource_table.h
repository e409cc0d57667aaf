// Native objects handed to the UI as numeric ids ("resource handles"). The UI
// releases one with the resources_close command; a page reload releases all.
// Thread-safe.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "ledgora/result.h"

namespace ledgora {

// Base of every object kept in the table; destroyed when the last holder lets go.
class Resource {
 public:
  virtual ~Resource() = default;
};

class ResourceTable {
 public:
  // Ids start at 1 and are never reused within a run.
  std::uint32_t add(std::shared_ptr<Resource> resource);

  // nullptr when unknown or of another type.
  template <class T>
  std::shared_ptr<T> get(std::uint32_t id) const {
    return std::dynamic_pointer_cast<T>(get_any(id));
  }
  std::shared_ptr<Resource> get_any(std::uint32_t id) const;

  // Fails with "resource id N is invalid" for an unknown id.
  Status close(std::uint32_t id);
  void clear();
  std::size_t size() const;

 private:
  mutable std::mutex mutex_;
  std::uint32_t next_id_ = 1;                                   // guarded by mutex_
  std::map<std::uint32_t, std::shared_ptr<Resource>> entries_;  // guarded by mutex_
};

}  // namespace ledgora

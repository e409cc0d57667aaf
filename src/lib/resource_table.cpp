/*
 * Hands out ids for shared objects under one mutex, and moves objects out of the map before
 * letting them go, so the table does not run their destructors while locked.
 */
#include "lib/resource_table.h"

#include <string>
#include <utility>

namespace ledgora {

std::uint32_t ResourceTable::add(std::shared_ptr<Resource> resource) {
  std::lock_guard lock(mutex_);
  const std::uint32_t id = next_id_++;
  entries_.emplace(id, std::move(resource));
  return id;
}

std::shared_ptr<Resource> ResourceTable::get_any(std::uint32_t id) const {
  std::lock_guard lock(mutex_);
  auto it = entries_.find(id);
  // The copied shared_ptr keeps the object alive for the caller even if the id is closed right
  // after.
  return it == entries_.end() ? nullptr : it->second;
}

Status ResourceTable::close(std::uint32_t id) {
  // A destructor that used the table under the lock would lock a non-recursive mutex twice.
  std::shared_ptr<Resource> released;  // destroyed outside the lock
  {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(id);
    if (it == entries_.end())
      return make_error("resource id " + std::to_string(id) + " is invalid");
    released = std::move(it->second);
    entries_.erase(it);
  }
  return {};
}

void ResourceTable::clear() {
  std::map<std::uint32_t, std::shared_ptr<Resource>> released;
  {
    std::lock_guard lock(mutex_);
    released.swap(entries_);
  }
}

std::size_t ResourceTable::size() const {
  std::lock_guard lock(mutex_);
  return entries_.size();
}

}  // namespace ledgora

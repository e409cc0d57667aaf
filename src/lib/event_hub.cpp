/*
 * Maps event names to listeners in the order they were added, drops a name once unlisten removes
 * its last listener, and takes names as given, since check_name is a separate step.
 */
#include "lib/event_hub.h"

#include <algorithm>
#include <cctype>

namespace ledgora {

Status EventHub::check_name(std::string_view event) {
  const bool ok = !event.empty() && std::all_of(event.begin(), event.end(), [](char c) {
    // isalnum is undefined for negative values other than EOF, and a plain char may be negative
    // for non-ASCII bytes, hence the cast.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '/' || c == ':' ||
           c == '_';
  });
  if (ok) return {};
  return make_error("event name must include only alphanumeric characters, '-', '/', ':' and '_'");
}

std::uint32_t EventHub::listen(const std::string& event, std::uint32_t callback) {
  // One counter serves all events and clear() does not reset it, so ids do not restart when a page
  // reloads.
  const std::uint32_t id = next_id_++;
  listeners_[event].push_back(Listener{id, callback});
  return id;
}

bool EventHub::unlisten(const std::string& event, std::uint32_t id) {
  auto it = listeners_.find(event);
  if (it == listeners_.end()) return false;
  auto& list = it->second;
  const auto before = list.size();
  std::erase_if(list, [id](const Listener& l) { return l.id == id; });
  const bool removed = list.size() != before;
  if (list.empty()) listeners_.erase(it);
  return removed;
}

std::vector<EventHub::Listener> EventHub::listeners(const std::string& event) const {
  auto it = listeners_.find(event);
  return it == listeners_.end() ? std::vector<Listener>{} : it->second;
}

}  // namespace ledgora

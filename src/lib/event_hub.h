// Subscriptions of the UI to application events: event name -> listeners,
// each a script callback id. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "ledgora/result.h"

namespace ledgora {

class EventHub {
 public:
  struct Listener {
    std::uint32_t id;
    std::uint32_t callback;
  };

  // Event names: non-empty, letters, digits, '-', '/', ':' and '_'.
  static Status check_name(std::string_view event);

  std::uint32_t listen(const std::string& event, std::uint32_t callback);
  // False when no such subscription exists.
  bool unlisten(const std::string& event, std::uint32_t id);
  std::vector<Listener> listeners(const std::string& event) const;
  // Forgets everything (the page that registered the callbacks is gone).
  void clear() { listeners_.clear(); }

 private:
  std::uint32_t next_id_ = 1;
  std::map<std::string, std::vector<Listener>, std::less<>> listeners_;
};

}  // namespace ledgora

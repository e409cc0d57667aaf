/*
 * Keeps the handlers in a sorted map and returns pointers into it, null for an unknown name.
 */
#include "lib/command_table.h"

namespace ledgora {

void CommandTable::add(std::string name, CommandMode mode, CommandHandler handler) {
  commands_.insert_or_assign(std::move(name), Command{mode, std::move(handler)});
}

const Command* CommandTable::find(std::string_view name) const {
  // The map's std::less<> compares the string_view directly, so no std::string is built.
  auto it = commands_.find(name);
  return it == commands_.end() ? nullptr : &it->second;
}

}  // namespace ledgora

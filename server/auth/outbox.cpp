/*
 * Appends each outbox message as one JSON line to a file, opening and closing it on every call.
 * The line is built before the lock is taken, so the lock covers only the file work.
 */
#include "outbox.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <nlohmann/json.hpp>

#include "ids.h"

namespace ledgora::auth {

Status append_to_outbox(const std::string& outbox_path, const OutboxMessage& message) {
  static std::mutex mutex;
  // dump() escapes line breaks inside values, so the added newline is the only one in a record.
  const std::string line = nlohmann::json({{"to", message.to},
                                           {"purpose", message.purpose},
                                           {"code", message.code},
                                           {"at", now_ms()}})
                               .dump() +
                           "\n";
  std::lock_guard lock(mutex);
  const int fd = ::open(outbox_path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return make_error("opening the outbox: " + std::string(std::strerror(errno)));
  const ssize_t n = ::write(fd, line.data(), line.size());
  // close() may overwrite errno, so it is saved first.
  const int saved = errno;
  ::close(fd);
  if (n != ssize_t(line.size()))
    return make_error("writing the outbox: " + std::string(std::strerror(saved)));
  return {};
}

}  // namespace ledgora::auth

/*
 * Guards the secrets the UI can reach and moves an old secret file into the credential store. Get,
 * set and remove first test the key, then go to the credential store. Get turns to the file when
 * there is no item, and takes it over in a fixed order: read, check the text, store, delete.
 * Remove clears both places.
 */
#include "secrets/secret_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "ledgora/utf8.h"

namespace secrets {
namespace {

// An exact comparison of the whole key. Since keys are also used as file names, this keeps
// separators and ".." out of the path.
bool allowed(std::string_view key) { return key == kClientTokenKey; }

ledgora::Error system_error(int err) { return ledgora::make_error(std::strerror(err), err); }

// The file's bytes, nullopt when it does not exist.
ledgora::Result<std::optional<std::string>> read_secret_file(const std::filesystem::path& path) {
  // O_CLOEXEC keeps the descriptor from being inherited by programs this process starts.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return std::optional<std::string>();
    return system_error(errno);
  }
  std::string content;
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) {
      content.append(buffer, static_cast<size_t>(n));
    } else if (n == 0) {
      // A read of 0 bytes is the end of the file. An interrupted read (EINTR) falls through and is
      // tried again.
      break;
    } else if (errno != EINTR) {
      // close may overwrite errno, so the read's error is saved first.
      const int err = errno;
      close(fd);
      return system_error(err);
    }
  }
  close(fd);
  return std::optional<std::string>(std::move(content));
}

ledgora::Status remove_secret_file(const std::filesystem::path& path) {
  if (unlink(path.c_str()) != 0 && errno != ENOENT) return system_error(errno);
  return {};
}

}  // namespace

std::string key_not_allowed_message(std::string_view key) {
  return "secret `" + std::string(key) + "` is not accessible from the UI";
}

SecretStore::SecretStore(CredentialStore& store, std::filesystem::path secrets_dir)
    : store_(store), secrets_dir_(std::move(secrets_dir)) {}

ledgora::Result<std::optional<std::string>> SecretStore::get(std::string_view key) {
  if (!allowed(key)) return ledgora::make_error(key_not_allowed_message(key));

  auto item = store_.lookup(key);
  if (!item) return item.error();
  // An existing item wins, and the file is then neither read nor deleted.
  if (*item) {
    if (!ledgora::is_valid_utf8(**item)) return ledgora::make_error(std::string(kInvalidUtf8));
    return item;
  }

  // An empty directory joined with the key would be a relative path, read from the working
  // directory.
  if (secrets_dir_.empty()) return std::optional<std::string>();
  const auto path = secrets_dir_ / key;
  auto file = read_secret_file(path);
  if (!file) return file.error();
  if (!*file) return std::optional<std::string>();
  if (!ledgora::is_valid_utf8(**file)) return ledgora::make_error(std::string(kInvalidUtf8));
  // Stored before the file is deleted: if storing fails, the file is still the one copy and the
  // next get can try again.
  if (auto stored = store_.store(key, **file); !stored) return stored.error();
  if (auto removed = remove_secret_file(path); !removed) return removed.error();
  return file;
}

ledgora::Status SecretStore::set(std::string_view key, std::string_view value) {
  if (!allowed(key)) return ledgora::make_error(key_not_allowed_message(key));
  return store_.store(key, value);
}

ledgora::Status SecretStore::remove(std::string_view key) {
  if (!allowed(key)) return ledgora::make_error(key_not_allowed_message(key));
  if (auto removed = store_.remove(key); !removed) return removed;
  if (secrets_dir_.empty()) return {};
  // The file has to go too, or the next get would bring the removed secret back from it.
  return remove_secret_file(secrets_dir_ / key);
}

}  // namespace secrets

// Process-level services on Linux: threads, XDG data dir, GIO's URL opener,
// re-exec for restart.
#include <gio/gio.h>
#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "platform/linux/glib_error.h"
#include "platform/system.h"

namespace ledgora::platform {

Status run_on_thread_with_stack(std::size_t stack_bytes, const std::function<void()>& body) {
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return make_error("pthread_attr_init failed");
  int rc = pthread_attr_setstacksize(&attr, stack_bytes);
  pthread_t thread;
  if (rc == 0) {
    rc = pthread_create(
        &thread, &attr,
        [](void* arg) -> void* {
          (*static_cast<const std::function<void()>*>(arg))();
          return nullptr;
        },
        const_cast<std::function<void()>*>(&body));
  }
  pthread_attr_destroy(&attr);
  if (rc != 0) return make_error(std::strerror(rc), rc);
  pthread_join(thread, nullptr);
  return {};
}

Result<std::filesystem::path> ensure_app_data_dir(std::string_view identifier) {
  std::filesystem::path dir =
      std::filesystem::path(g_get_user_data_dir()) / std::string(identifier);
  if (g_mkdir_with_parents(dir.c_str(), 0700) != 0) {
    const int err = errno;
    return make_error(dir.string() + ": " + std::strerror(err), err);
  }
  return dir;
}

Status open_url(const std::string& url) {
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error)) {
    return gtk::from_gerror(error, "failed to open " + url);
  }
  return {};
}

namespace {

constexpr const char* kReapVariable = "LEDGORA_RESTART_CHILDREN";

std::vector<std::string> read_cmdline() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> args;
  for (size_t start = 0; start < all.size();) {
    size_t end = all.find('\0', start);
    if (end == std::string::npos) end = all.size();
    args.emplace_back(all.substr(start, end - start));
    start = end + 1;
  }
  return args;
}

}  // namespace

std::vector<std::string> command_line_arguments() {
  std::vector<std::string> args = read_cmdline();
  if (!args.empty()) args.erase(args.begin());
  return args;
}

namespace {

Result<std::filesystem::path> resolve_program_path() {
  std::error_code ec;
  std::string program = std::filesystem::read_symlink("/proc/self/exe", ec).string();
  if (ec) return make_error("cannot locate the running program: " + ec.message(), ec.value());
  // The kernel marks a replaced or removed file so.
  constexpr std::string_view kDeleted = " (deleted)";
  if (program.ends_with(kDeleted)) program.resize(program.size() - kDeleted.size());
  return std::filesystem::path(program);
}

}  // namespace

Result<std::filesystem::path> running_program_path() {
  // An update renames the running program's folder; the kernel's link follows it.
  static const Result<std::filesystem::path> first = resolve_program_path();
  return first;
}

Status restart_process() {
  // The same program and arguments.
  std::vector<std::string> args = read_cmdline();
  if (args.empty()) return make_error("failed to restart: no command line");
  // Our web and network processes survive the exec as our children; the
  // new image waits for them (see reap_previous_children).
  std::string children;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream list(entry.path() / "children");
    std::string pid;
    while (list >> pid) children += pid + ",";
  }
  setenv(kReapVariable, children.c_str(), 1);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // After an update the running image's file has been replaced: start the
  // file now at that path, not the old image /proc/self/exe still names.
  if (auto program = running_program_path()) ::execv(program->c_str(), argv.data());
  // The file is gone without a replacement: start the running image again.
  ::execv("/proc/self/exe", argv.data());
  const int err = errno;
  return make_error(std::string("failed to restart: ") + std::strerror(err), err);
}

void reap_previous_children() {
  const char* list = std::getenv(kReapVariable);
  if (list == nullptr) return;
  std::vector<pid_t> pids;
  std::stringstream in(list);
  for (std::string item; std::getline(in, item, ',');) {
    pid_t pid = 0;
    auto [end, ec] = std::from_chars(item.data(), item.data() + item.size(), pid);
    if (ec == std::errc{} && end == item.data() + item.size() && pid > 0) pids.push_back(pid);
  }
  unsetenv(kReapVariable);  // not for the program's own children
  if (pids.empty()) return;
  std::thread([pids] {
    for (pid_t pid : pids) {
      while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
      }
    }
  }).detach();
}

void log_warning(const std::string& message) { g_warning("%s", message.c_str()); }

std::string web_engine_version() {
  return std::to_string(webkit_get_major_version()) + "." +
         std::to_string(webkit_get_minor_version()) + "." +
         std::to_string(webkit_get_micro_version());
}

}  // namespace ledgora::platform

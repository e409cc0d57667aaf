/*
 * Prints the current page to a PDF in a folder under the application data directory and answers
 * with its path. The worker prepares the folder, checks the name, posts the print to the main
 * thread and then blocks on a future, which the print's callback fulfils through a shared promise.
 * The main thread has to stay free meanwhile to run the print, so the command cannot be a sync
 * one.
 */
#include "lib/commands/print_to_pdf_command.h"

#include <algorithm>
#include <chrono>
#include <future>
#include <memory>
#include <system_error>

#include "platform/linux/pdf_print.h"

namespace ledgora::commands {
namespace {

// In bytes, with the extension counted; it also limits how much of a refused name the error
// repeats.
constexpr std::size_t kMaxName = 100;
constexpr auto kWait = std::chrono::seconds(60);

// Plain ASCII ranges do not depend on the locale, and they refuse each byte of a UTF-8 letter such
// as "ç".
bool plain_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_' || c == '.';
}

Result<std::filesystem::path> prints_dir(const std::filesystem::path& data_dir) {
  if (data_dir.empty()) return make_error("print_to_pdf: no application data directory");
  const auto dir = data_dir / "prints";
  std::error_code ec;
  // Makes one level only, so data_dir itself must exist; a folder that is already there is no
  // error.
  std::filesystem::create_directory(dir, ec);
  // Set on each call, so a folder left with wider permissions is narrowed to its owner as well.
  if (!ec) std::filesystem::permissions(dir, std::filesystem::perms::owner_all, ec);
  if (ec) return make_error("print_to_pdf: cannot create " + dir.string() + ": " + ec.message());
  return dir;
}

}  // namespace

Result<std::filesystem::path> pdf_target(const std::filesystem::path& dir, std::string_view name) {
  // The empty check must come first, since front() on an empty view is undefined.
  const bool plain = !name.empty() && name.size() <= kMaxName && name.front() != '.' &&
                     name.ends_with(".pdf") && name.size() > 4 &&
                     std::all_of(name.begin(), name.end(), plain_char);
  if (!plain) {
    return make_error("print_to_pdf: fileName must be a plain name ending in .pdf, got \"" +
                      std::string(name.substr(0, kMaxName)) + "\"");
  }
  return dir / name;
}

void register_print_to_pdf(CommandTable& table) {
  table.add_async("print_to_pdf",
                  [](const nlohmann::json& args, CommandContext& ctx) -> Result<nlohmann::json> {
                    auto dir = prints_dir(ctx.app_data_dir());
                    if (!dir) return dir.error();
                    auto file = pdf_target(*dir, args.at("fileName").get<std::string>());
                    if (!file) return file.error();

                    // Shared with the main thread, which may answer after this worker gave up.
                    auto outcome = std::make_shared<std::promise<Status>>();
                    auto answered = outcome->get_future();
                    // Path and promise are captured by value because this may run after the
                    // handler has returned.
                    ctx.run_on_main([path = *file, outcome] {
                      platform::gtk::print_page_to_pdf(
                          path, [outcome](Status st) { outcome->set_value(st); });
                    });
                    // Running out of time ends only the wait; the posted print is not cancelled.
                    if (answered.wait_for(kWait) != std::future_status::ready) {
                      return make_error("print_to_pdf: the page did not print within a minute");
                    }
                    if (auto st = answered.get(); !st) return st.error();
                    return nlohmann::json(file->string());
                  });
}

}  // namespace ledgora::commands

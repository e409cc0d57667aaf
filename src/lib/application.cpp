/*
 * Assembles the running application and passes shell events on to the page or the system browser.
 * build works in a fixed order: shell, data directory, bridge, commands, setup hook, and the
 * window last. Each later step uses what the earlier ones made, and the window can deliver events
 * only once their receivers exist. After that the event methods use bridge_ without a null check.
 */
#include "lib/application.h"

#include <algorithm>

#include "ledgora/build_settings.h"
#include "lib/asset_lookup.h"
#include "lib/bridge_script.h"
#include "lib/content_policy.h"
#include "lib/services.h"
#include "lib/url_scope.h"
#include "platform/system.h"

namespace ledgora {
namespace {

// The shell configuration and the bridge script both take this name; they have to agree for page
// messages to arrive.
constexpr std::string_view kMessageHandler = "ledgora";
constexpr std::string_view kDragAttribute = "data-drag-region";

}  // namespace

const bool kAutomationAllowed = LEDGORA_AUTOMATION_ALLOWED;

// Only the exact argument counts, at any position; "--automation=1" does not match and gives no
// warning.
LaunchOptions parse_launch_options(const std::vector<std::string>& args, bool automation_allowed) {
  LaunchOptions options;
  const bool asked = std::find(args.begin(), args.end(), "--automation") != args.end();
  if (asked && !automation_allowed) {
    platform::log_warning("--automation is ignored: this build does not allow remote control");
  }
  options.automation = asked && automation_allowed;
  return options;
}

Result<std::unique_ptr<Application>> Application::build(AppContext context, CommandTable commands,
                                                        LaunchOptions options,
                                                        const SetupHook& setup) {
  // The constructor is private, so make_unique cannot reach it. The object stays at one heap
  // address, which matters because close_guard_ captures `this` and the shell is given a reference
  // to it.
  std::unique_ptr<Application> app(new Application(std::move(context), std::move(commands)));
  const AppContext& ctx = app->context_;
  // The same token goes into the page script and into the bridge, so it is made once and shared.
  const std::string token = new_bridge_token();

  // The serve callback captures only the span, not the context, and decompresses the asset anew
  // for each request. `windows.front()` needs a non-empty list, which materialize_context
  // provides.
  platform::ShellConfig config{
      .product_name = ctx.identity.product_name,
      .version = ctx.identity.version_text,
      .description = ctx.identity.description,
      .identifier = ctx.identity.identifier,
      .scheme = std::string(kAppScheme),
      .serve = [assets = ctx.assets](std::string_view path) -> Result<platform::SchemeResponse> {
        auto asset = assets::load_asset(assets, path);
        if (!asset) return asset.error();
        return platform::SchemeResponse{std::move(asset->body), std::string(asset->mime)};
      },
      .content_policy = content_security_policy({
          .script_hashes = assets::start_page_script_hashes(),
          .api_base_url = settings::kAPI_BASE_URL,
          .publishable_key = settings::kCLERK_PUBLISHABLE_KEY,
      }),
      .message_handler = std::string(kMessageHandler),
      .user_script = bridge_script({.scheme = kAppScheme,
                                    .host = kAppHost,
                                    .handler = kMessageHandler,
                                    .token = token,
                                    .drag_attribute = kDragAttribute}),
      .window = ctx.windows.front(),
      .automation = options.automation,
  };
  auto shell = platform::Shell::create(std::move(config));
  if (!shell) return shell.error();
  // A null shell is not an error: the program already runs, so the result is a success holding a
  // null pointer. Callers must test for it before calling run().
  if (*shell == nullptr) return std::unique_ptr<Application>();
  app->shell_ = std::move(*shell);

  std::filesystem::path data_dir;
  if (auto dir = platform::ensure_app_data_dir(ctx.identity.identifier)) {
    data_dir = *dir;
  } else {
    // A missing data directory does not stop the start; the bridge then receives an empty path.
    platform::log_warning("application data directory unavailable: " + dir.error().message);
  }
  // The bridge needs the shell's host, and the platform services need the bridge, so it is created
  // between the two. Being declared after shell_, bridge_ is also destroyed before it.
  app->bridge_ = std::make_unique<Bridge>(std::string(kMainWindowLabel), token, ctx.permissions,
                                          app->table_, app->shell_->host(), std::move(data_dir));
  register_platform_services(app->table_, *app->bridge_, *app->shell_, ctx.identity);
  register_close_commands(app->table_, app->close_guard_);
  if (setup) {
    // The hook runs once the built-in commands are registered and before a page can load, so it
    // may still add commands.
    if (auto st = setup(*app); !st) return st.error();
  }
  if (auto st = app->shell_->open_main_window(*app); !st) return st.error();
  return app;
}

// A url outside the scope is logged and dropped. A failed open is only logged too, as there is no
// caller to take the error.
void Application::on_external_navigation(std::string_view uri) {
  const std::string url(uri);
  if (auto st = bridge::UrlScope::opener_default().check(url); !st) {
    platform::log_warning(st.error().message);
    return;
  }
  if (auto st = platform::open_url(url); !st) platform::log_warning(st.error().message);
}

void Application::on_download_finished(const std::string& path, const std::string& file_name) {
  bridge_->emit("download-finished", {{"path", path}, {"fileName", file_name}});
}

void Application::on_download_failed(const std::string& file_name, const std::string& message) {
  bridge_->emit("download-failed", {{"fileName", file_name}, {"message", message}});
}

}  // namespace ledgora

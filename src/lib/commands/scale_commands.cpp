// The bridge's side of the scale: the serial devices present, this
// computer's scale settings, and readers that stream weights on a channel.
//
// scale_ports {} -> [{path, name}]
// scale_settings_get {} -> settings | null;  scale_settings_set {settings: settings|null}
// scale_open {device, baud, dataBits, parity, stopBits, onReading: channel} -> null
//   channel: {event: "Reading", data: {weight, stable, net, at}}, {event: "Silent"},
//   {event: "Ended", data: {message}} after which the channel is closed.
// scale_close {device} -> null
// One reader per device; a device that vanished can be opened again.
#include <map>
#include <memory>
#include <mutex>

#include "lib/commands/own_commands.h"
#include "platform/config_file.h"
#include "scale/scale_reader.h"
#include "scale/scale_settings.h"

namespace ledgora::commands {
namespace {

using Json = nlohmann::json;

class OpenScales {
 public:
  Status open(const scale::ScaleSettings& settings, std::uint32_t channel, CommandContext& ctx) {
    std::lock_guard lock(mutex_);
    if (readers_.contains(settings.device))
      return make_error("the scale on " + settings.device + " is already open");
    auto reader = scale::ScaleReader::open(settings.device, settings.line,
                                           events(settings.device, channel, ctx));
    if (!reader) return reader.error();
    readers_[settings.device] = {std::move(*reader), channel};
    return {};
  }

  // Ends the reading; false when the device was not open.
  bool close(const std::string& device, CommandContext& ctx) {
    Entry entry;
    {
      std::lock_guard lock(mutex_);
      auto it = readers_.find(device);
      if (it == readers_.end()) return false;
      entry = std::move(it->second);
      readers_.erase(it);
    }
    entry.reader.reset();  // joins the reading thread outside the lock
    ctx.close_channel(entry.channel);
    return true;
  }

 private:
  struct Entry {
    std::unique_ptr<scale::ScaleReader> reader;
    std::uint32_t channel = 0;
  };

  scale::ScaleReader::Events events(const std::string& device, std::uint32_t channel,
                                    CommandContext& ctx) {
    CommandContext* context = &ctx;
    return {
        .reading =
            [context, channel](const scale::ScaleReading& r) {
              context->send_to_channel(channel, {{"event", "Reading"}, {"data", to_json(r)}});
            },
        .silent =
            [context, channel] {
              context->send_to_channel(channel, {{"event", "Silent"}});
            },
        .ended =
            [this, context, channel, device](const Error& e) {
              context->send_to_channel(channel,
                                       {{"event", "Ended"}, {"data", {{"message", e.message}}}});
              // The reader's own thread is calling: let another thread end it.
              context->run_on_main([this, context, device] { close(device, *context); });
            },
    };
  }

  std::mutex mutex_;
  std::map<std::string, Entry> readers_;
};

}  // namespace

void register_scale_commands(CommandTable& table) {
  // Lives as long as the program: readers call back into it from their threads.
  static auto* const scales = new OpenScales();
  table.add_async("scale_ports", [](const Json&, CommandContext&) -> Result<Json> {
    Json ports = Json::array();
    for (const auto& port : platform::serial_ports())
      ports.push_back({{"path", port.path}, {"name", port.name}});
    return ports;
  });
  table.add_async("scale_settings_get", [](const Json&, CommandContext&) -> Result<Json> {
    auto settings = scale::load_settings(platform::user_config_file("scale.json"));
    if (!settings) return settings.error();
    return *settings ? to_json(**settings) : Json(nullptr);
  });
  table.add_async("scale_settings_set", [](const Json& args, CommandContext&) -> Result<Json> {
    std::optional<scale::ScaleSettings> settings;
    if (auto it = args.find("settings"); it != args.end() && !it->is_null()) {
      auto parsed = scale::settings_from_json(*it);
      if (!parsed) return parsed.error();
      settings = std::move(*parsed);
    }
    if (auto st = scale::save_settings(platform::user_config_file("scale.json"), settings); !st)
      return st.error();
    return Json(nullptr);
  });
  table.add_async("scale_open", [](const Json& args, CommandContext& ctx) -> Result<Json> {
    const auto channel = args.at("onReading").at("__channel__").get<std::uint32_t>();
    auto settings = scale::settings_from_json(args);
    if (!settings) {
      ctx.close_channel(channel);
      return settings.error();
    }
    if (auto st = scales->open(*settings, channel, ctx); !st) {
      ctx.close_channel(channel);
      return st.error();
    }
    return Json(nullptr);
  });
  table.add_async("scale_close", [](const Json& args, CommandContext& ctx) -> Result<Json> {
    scales->close(args.at("device").get<std::string>(), ctx);
    return Json(nullptr);
  });
}

}  // namespace ledgora::commands

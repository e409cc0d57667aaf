/*
 * Takes a JSON message from the page, checks it, runs the named command and sends replies, events
 * and channel packets back. on_message() builds a Sender from the token and the page URI;
 * dispatch() authorizes it, then runs the handler in place or on a worker pool, whose result
 * returns through post_to_main(). Events and channel packets take the same way, because scripts
 * are evaluated on the main thread. Channel state and page_generation_ are shared between threads
 * under channels_mutex_; a new page raises the generation, which drops packets still queued for
 * the old one.
 */
#include "lib/bridge.h"

#include <cctype>
#include <exception>

namespace ledgora {
namespace {

using Json = nlohmann::json;

// Never throws on invalid UTF-8 coming from native strings.
std::string to_script(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Collects the differences of all bytes instead of stopping at the first, so the time taken does
// not show how many leading characters match. Different lengths return at once.
bool same_secret(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

}  // namespace

std::string origin_of(std::string_view url) {
  const size_t sep = url.find("://");
  if (sep == std::string_view::npos || sep == 0) return "null";
  const size_t end = url.find_first_of("/?#", sep + 3);
  const std::string_view authority =
      url.substr(sep + 3, end == std::string_view::npos ? url.npos : end - sep - 3);
  if (authority.empty() || authority.find('@') != std::string_view::npos) return "null";
  std::string origin(url.substr(0, sep));
  for (auto& c : origin) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  origin += "://";
  origin += authority;
  return origin;
}

Bridge::Bridge(std::string window_label, std::string token,
               const bridge::PermissionSet& permissions, const CommandTable& table,
               BridgeHost& host, std::filesystem::path app_data_dir, unsigned max_async_calls)
    : window_label_(std::move(window_label)),
      token_(std::move(token)),
      permissions_(permissions),
      table_(table),
      host_(host),
      app_data_dir_(std::move(app_data_dir)),
      pool_(max_async_calls) {}

Bridge::~Bridge() = default;

void Bridge::on_message(std::string_view message, std::string_view page_uri, Reply reply) {
  Json parsed = Json::parse(message, nullptr, false);
  // The object check must come before the lookup: operator[] with a key throws on a string or
  // array. On an object a missing "cmd" reads as null and is refused here.
  if (parsed.is_discarded() || !parsed.is_object() || !parsed["cmd"].is_string()) {
    reply(make_error("malformed bridge message"));
    return;
  }
  const Json& token = parsed["token"];
  bridge::Sender sender{
      .window_label = window_label_,
      .main_frame = token.is_string() && same_secret(token.get<std::string>(), token_),
      .origin = origin_of(page_uri),
  };
  Json args = parsed.contains("args") ? parsed["args"] : Json::object();
  dispatch(sender, parsed["cmd"].get<std::string>(), args, std::move(reply));
}

Result<Json> Bridge::call(const Command& command, const std::string& name, const Json& args,
                          CommandContext& ctx) {
  try {
    return command.handler(args, ctx);
  } catch (const std::exception& e) {
    return make_error("command " + name + " failed: " + e.what());
  }
}

void Bridge::dispatch(const bridge::Sender& sender, const std::string& command, const Json& args,
                      Reply reply) {
  const Command* found = table_.find(command);
  // authorize() must refuse when found is null, because the code below dereferences it.
  if (auto st = permissions_.authorize(sender, command, found != nullptr, args); !st) {
    reply(st.error());
    return;
  }
  if (found->mode == CommandMode::kSync) {
    reply(call(*found, command, args, *this));
    return;
  }
  // The reply is needed in two places, the worker's task and the refused submit below. Sharing it
  // also keeps the lambdas copyable, which std::function requires.
  auto shared_reply = std::make_shared<Reply>(std::move(reply));
  WorkerPool& pool = found->mode == CommandMode::kLongAsync ? long_pool_ : pool_;
  // args is copied into the task, since the caller's object may be gone when a worker starts.
  // found stays a plain pointer, so the command table must not change in a way that moves its
  // entries.
  const bool queued = pool.submit([this, found, command, args, shared_reply] {
    auto result = std::make_shared<Result<Json>>(call(*found, command, args, *this));
    host_.post_to_main([shared_reply, result] { (*shared_reply)(std::move(*result)); });
  });
  if (!queued) (*shared_reply)(make_error("command " + command + " failed: shutting down"));
}

void Bridge::on_page_committed() {
  events_.clear();
  resources_.clear();
  std::lock_guard lock(channels_mutex_);
  channels_.clear();
  ++page_generation_;
}

void Bridge::fire(std::uint32_t callback, const Json& payload) {
  host_.evaluate_script("window.__LEDGORA__&&window.__LEDGORA__._fire(" + std::to_string(callback) +
                        "," + to_script(payload) + ")");
}

void Bridge::emit(const std::string& event, Json payload) {
  // Listeners are looked up when the task runs, on the main thread where events_ belongs, so one
  // removed in the meantime gets nothing.
  host_.post_to_main([this, event, payload = std::move(payload)] {
    for (const auto& listener : events_.listeners(event)) {
      fire(listener.callback, Json{{"event", event}, {"id", listener.id}, {"payload", payload}});
    }
  });
}

void Bridge::focus_main_window() {
  host_.post_to_main([this] { host_.focus_window(); });
}

void Bridge::deliver_channel(std::uint32_t channel_id, Json packet) {
  std::uint64_t generation = 0;
  {
    std::lock_guard lock(channels_mutex_);
    // The first packet for an id creates its state with index 0. A closed state stays in the map
    // until the next page, which is how late packets are recognised.
    ChannelState& state = channels_[channel_id];
    if (state.closed) return;
    packet["index"] = state.next_index++;
    if (packet.contains("end")) state.closed = true;
    // Read under the same lock as the index. A packet queued at generation 0 is dropped if a new
    // page has raised it to 1 before the task runs.
    generation = page_generation_;
  }
  host_.post_to_main([this, channel_id, generation, packet = std::move(packet)] {
    {
      std::lock_guard lock(channels_mutex_);
      if (generation != page_generation_) return;  // sent to a page that is gone
    }
    host_.evaluate_script("window.__LEDGORA__&&window.__LEDGORA__._fire(" +
                          std::to_string(channel_id) + "," + to_script(packet) + ")");
  });
}

void Bridge::send_to_channel(std::uint32_t channel_id, Json message) {
  // Wrapping the message keeps its own keys out of the packet's top level, so a message that
  // contains "end" does not close the channel.
  deliver_channel(channel_id, Json{{"message", std::move(message)}});
}

void Bridge::close_channel(std::uint32_t channel_id) {
  deliver_channel(channel_id, Json{{"end", true}});
}

}  // namespace ledgora

// The bridge's side of the updater: update objects and verified archives are
// resources; downloads report progress on a channel.
#include "lib/commands/updater_commands.h"

#include <memory>
#include <mutex>

#include "clerk_fapi/relay_config.h"
#include "ledgora/build_settings.h"
#include "lib/resource_table.h"
#include "platform/linux/archive_installer.h"
#include "platform/system.h"
#include "updater/updater.h"

namespace ledgora::commands {
namespace {

using Json = nlohmann::json;

// Keeps an update alive between bridge calls: updater_check stores one and gives the page its rid,
// and the download and install commands look it up by this type. The member is const, so worker
// threads can read it at the same time without a lock.
class UpdateResource final : public Resource {
 public:
  explicit UpdateResource(updater::Update update) : update(std::move(update)) {}
  const updater::Update update;
};

// Holds the archive of a finished download until updater_install asks for it by bytesRid. The page
// receives only the number, so the bytes do not cross the bridge and the page cannot supply its
// own.
class ArchiveResource final : public Resource {
 public:
  explicit ArchiveResource(updater::VerifiedArchive archive) : archive(std::move(archive)) {}
  const updater::VerifiedArchive archive;
};

// A missing "headers", or one that is not an array, gives an empty list. Each element must itself
// be an array of at least two values, as in [["X-Name", "1"]], because at() throws on a shorter
// one; values after the second are ignored.
updater::Headers headers_of(const Json& args) {
  updater::Headers headers;
  if (auto it = args.find("headers"); it != args.end() && it->is_array()) {
    for (const auto& pair : *it) headers.emplace_back(pair.at(0), pair.at(1));
  }
  return headers;
}

// Turns the "rid" argument into the update it stands for. A missing "rid" throws in at(), while an
// id that yields no UpdateResource comes back as an error naming the id.
Result<std::shared_ptr<const updater::Update>> held_update(const Json& args, CommandContext& ctx) {
  const auto rid = args.at("rid").get<std::uint32_t>();
  auto resource = ctx.resources().get<UpdateResource>(rid);
  if (!resource) return make_error("resource id " + std::to_string(rid) + " is not an update");
  // This pointer shares ownership of the resource but points at the update inside it, so the
  // update outlives a removal from the resource table while a long download still uses it.
  return std::shared_ptr<const updater::Update>(resource, &resource->update);
}

// Download progress as channel messages; the channel is closed when done.
class ProgressChannel {
 public:
  // Throws when "onEvent" or its "__channel__" id is missing. The object does not exist yet at
  // that point, so its destructor does not run and no channel is closed.
  ProgressChannel(const Json& args, CommandContext& ctx)
      : ctx_(ctx), id_(args.at("onEvent").at("__channel__").get<std::uint32_t>()) {}
  ~ProgressChannel() { ctx_.close_channel(id_); }
  // A copy would close the same channel a second time from its own destructor.
  ProgressChannel(const ProgressChannel&) = delete;
  ProgressChannel& operator=(const ProgressChannel&) = delete;

  // The callbacks capture `this`, so the ProgressChannel must outlive the download that calls
  // them. Both download commands keep it as a local declared before the call.
  updater::DownloadObserver observer() {
    return {
        .started =
            [this](std::optional<std::uint64_t> length) {
              Json data = Json::object();
              // With an unknown length the key is left out instead of being sent as 0: a length of
              // 500 gives {"contentLength": 500}, none gives {}.
              if (length) data["contentLength"] = *length;
              ctx_.send_to_channel(id_, {{"event", "Started"}, {"data", data}});
            },
        .progress =
            [this](std::size_t chunk) {
              ctx_.send_to_channel(id_,
                                   {{"event", "Progress"}, {"data", {{"chunkLength", chunk}}}});
            },
        .finished =
            [this] {
              ctx_.send_to_channel(id_, {{"event", "Finished"}, {"data", Json::object()}});
            },
    };
  }

 private:
  CommandContext& ctx_;
  std::uint32_t id_;
};

// Installs one archive at a time: two overlapping installs would race on the
// installed folder.
Status install_exclusively(const updater::Updater& updater,
                           const updater::VerifiedArchive& archive) {
  // One mutex for the whole process, shared by updater_install and updater_download_and_install,
  // so the two commands also exclude each other.
  static std::mutex busy;
  // A second caller gets an error at once instead of waiting and then installing over the first
  // one's result. The lock is held until the function returns, which covers the whole of
  // install().
  std::unique_lock lock(busy, std::try_to_lock);
  if (!lock.owns_lock()) return make_error("an update is already being installed");
  auto installer = platform::ArchiveInstaller::for_running_program();
  if (!installer) return installer.error();
  return updater.install(archive, *installer);
}

// The switch has no default, so a compiler can warn when a new kind is not handled. kNotInstalled
// leaves the switch and shares the last return with values outside the enum.
const char* kind_name(platform::InstallKind kind) {
  switch (kind) {
    case platform::InstallKind::kUserLocal:
      return "user-local";
    case platform::InstallKind::kPackageManaged:
      return "package-manager";
    case platform::InstallKind::kNotInstalled:
      break;
  }
  return "not-installed";
}

// Only a user-local install is replaced here; anything else is never
// downloaded, as it could not be installed.
Result<platform::InstallKind> installable() {
  // Both download commands call this before they build an updater, so a refusal costs no network
  // traffic. They use only its success or failure, not the kind it returns.
  auto installer = platform::ArchiveInstaller::for_running_program();
  if (!installer) return installer.error();
  const auto kind = installer->kind();
  if (kind == platform::InstallKind::kPackageManaged)
    return make_error("this installation is updated by the system's package manager");
  if (kind == platform::InstallKind::kNotInstalled)
    return make_error("the program does not run from an installed program folder");
  return kind;
}

// The new program has started: the folder an update moved aside goes.
void remove_replaced_program() {
  // Nothing here is reported to the caller: a failed lookup ends it silently and a failed removal
  // is only logged, so a leftover folder does not keep the updater from being registered.
  auto installer = platform::ArchiveInstaller::for_running_program();
  if (!installer || installer->kind() != platform::InstallKind::kUserLocal) return;
  if (auto st = installer->remove_previous(); !st) platform::log_warning(st.error().message);
}

}  // namespace

// Registers four commands that each hold their own copy of `make`. It captures the endpoint and
// key by value because the commands run after this function has returned.
Status register_updater(CommandTable& table, const UpdaterSettings& config) {
  // Must come before `make` is built, since front() on an empty list is undefined. Only the first
  // endpoint is used.
  if (config.endpoints.empty()) return make_error("the updater has no endpoint");
  // Also fixes the program's path before any update can move its folder.
  remove_replaced_program();
  // The trust store is read on first use, so a missing CA file fails the
  // update calls with its reason instead of the program's start.
  auto make = [endpoint = config.endpoints.front(),
               key = config.public_key]() -> Result<updater::Updater> {
    const auto& trust = clerk_fapi::build_relay_config();
    if (!trust) return trust.error();
    // Each command call builds a new Updater, so calls running at the same time share no updater
    // object.
    return updater::Updater({
        .endpoint = endpoint,
        .public_key = key,
        .platform = std::string(settings::kUPDATE_PLATFORM),
        .current_version = std::string(settings::kAPP_VERSION),
        .ca_bundle = trust->ca_bundle,
    });
  };

  table.add_async("updater_check", [make](const Json& args, CommandContext& ctx) -> Result<Json> {
    auto up = make();
    if (!up) return up.error();
    auto update = up->check(headers_of(args));
    if (!update) return update.error();
    // The outer result tells whether the check worked, the inner value whether there is an update.
    // A successful check that finds none answers null, not an error.
    if (!*update) return Json(nullptr);
    Json out = updater::update_to_json(**update);
    auto installer = platform::ArchiveInstaller::for_running_program();
    // A failed installer lookup is shown as "not-installed", so the page still learns of the
    // update.
    out["installKind"] =
        installer ? kind_name(installer->kind()) : kind_name(platform::InstallKind::kNotInstalled);
    // The update is moved into its resource here, so the JSON above has to be made from it first.
    out["rid"] = ctx.resources().add(std::make_shared<UpdateResource>(std::move(**update)));
    return out;
  });

  table.add_long_async(
      "updater_download", [make](const Json& args, CommandContext& ctx) -> Result<Json> {
        // Declared before the first check, so the page also sees its channel close when the call
        // is refused early.
        ProgressChannel channel(args, ctx);  // closed on every way out
        if (auto kind = installable(); !kind) return kind.error();
        auto up = make();
        if (!up) return up.error();
        auto update = held_update(args, ctx);
        if (!update) return update.error();
        auto archive = up->download(**update, headers_of(args), channel.observer());
        if (!archive) return archive.error();
        // The archive moves into the resource table and the page gets its new id, which it passes
        // to updater_install as bytesRid.
        return Json(ctx.resources().add(std::make_shared<ArchiveResource>(std::move(*archive))));
      });

  table.add_long_async("updater_install",
                       [make](const Json& args, CommandContext& ctx) -> Result<Json> {
                         auto up = make();
                         if (!up) return up.error();
                         // The update is looked up only to refuse an unknown rid; what gets
                         // installed is the archive named by bytesRid.
                         if (auto update = held_update(args, ctx); !update) return update.error();
                         const auto bytes_rid = args.at("bytesRid").get<std::uint32_t>();
                         // Holding this pointer keeps the archive alive for the whole install.
                         auto archive = ctx.resources().get<ArchiveResource>(bytes_rid);
                         if (!archive) {
                           return make_error("resource id " + std::to_string(bytes_rid) +
                                             " is not a downloaded update");
                         }
                         if (auto st = install_exclusively(*up, archive->archive); !st)
                           return st.error();
                         return Json(nullptr);
                       });

  table.add_long_async("updater_download_and_install",
                       [make](const Json& args, CommandContext& ctx) -> Result<Json> {
                         ProgressChannel channel(args, ctx);  // closed on every way out
                         if (auto kind = installable(); !kind) return kind.error();
                         auto up = make();
                         if (!up) return up.error();
                         auto update = held_update(args, ctx);
                         if (!update) return update.error();
                         // The archive stays a local here: it gets no resource id and is freed
                         // when the call ends.
                         auto archive =
                             up->download(**update, headers_of(args), channel.observer());
                         if (!archive) return archive.error();
                         // The install lock is taken only after the download, so two overlapping
                         // calls may both download before one of them is refused.
                         if (auto st = install_exclusively(*up, *archive); !st) return st.error();
                         return Json(nullptr);
                       });
  return {};
}

}  // namespace ledgora::commands

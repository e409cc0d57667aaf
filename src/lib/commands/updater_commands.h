// The updater's bridge commands, registered by the setup hook. Argument
// tables live in lib/app_permissions.cpp.
//
// updater_check {headers?} -> null | {rid, currentVersion, version, date, body, rawJson,
//                                     installKind}
//   installKind: "user-local" (installed here), "package-manager" or
//   "not-installed" (a build tree); the download commands refuse the last two
//   before downloading anything.
// updater_download_and_install {rid, onEvent: channel, headers?} -> null
// updater_download {rid, onEvent: channel, headers?} -> rid of the verified archive
// updater_install {rid, bytesRid} -> null
// All run on worker threads. Progress on the channel: {event: "Started",
// data: {contentLength?}}, {event: "Progress", data: {chunkLength}},
// {event: "Finished", data: {}}; the channel is closed when the call ends.
#pragma once

#include "lib/app_context.h"
#include "lib/command_table.h"

namespace ledgora::commands {

// `config` gives the endpoint and key; the running version is the build's.
// Removes the program folder an earlier update moved aside: the new program
// has started.
// Fails when the TLS trust store of the build cannot be read.
Status register_updater(CommandTable& table, const UpdaterSettings& config);

}  // namespace ledgora::commands

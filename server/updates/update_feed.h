// The update feed: /desktop/latest.json and the archives it names, served
// from one folder. Only plain file names are served (no paths, no dot files).
#pragma once

#include <httplib.h>

#include <string>

namespace ledgora::updates {

void mount_updates(httplib::Server& server, const std::string& folder);

}  // namespace ledgora::updates

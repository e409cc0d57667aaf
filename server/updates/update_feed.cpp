/*
 * Answers GET requests below /desktop/ with files read whole from one folder, and with a JSON 404
 * when the name is refused or the file cannot be opened.
 */
#include "update_feed.h"

#include <fstream>
#include <regex>
#include <sstream>

namespace ledgora::updates {
namespace {

bool read_all(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return true;
}

void not_found(httplib::Response& res) {
  res.status = 404;
  res.set_content(R"({"error":"not found"})", "application/json");
}

}  // namespace

void mount_updates(httplib::Server& server, const std::string& folder) {
  // The first character must be a letter or digit and up to 127 more may follow, so a slash or a
  // leading dot never matches.
  server.Get(R"(/desktop/([A-Za-z0-9][A-Za-z0-9._-]{0,127}))",
             [folder](const httplib::Request& req, httplib::Response& res) {
               const std::string name = req.matches[1];
               std::string body;
               // The pattern still lets "a..b" through; it is refused here before the disk is
               // touched.
               if (name.find("..") != std::string::npos || !read_all(folder + "/" + name, body))
                 return not_found(res);
               res.set_header("Cache-Control", "no-store");
               res.set_content(
                   body, name.ends_with(".json") ? "application/json" : "application/octet-stream");
             });
}

}  // namespace ledgora::updates

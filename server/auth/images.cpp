/*
 * Takes an uploaded image from a request, checks its bytes and keeps it as a blob row in the
 * images table, and deletes such rows by id. An upload is unpacked first, then checked for
 * presence, size and type, and only then written, so a refused file leaves no row. Failures set
 * the caller's ServiceError as well as the returned error.
 */
#include "images.h"

#include "core/base64url.h"
#include "ids.h"

namespace ledgora::auth {
namespace {

std::string sniff_type(const std::string& b) {
  // Comparing from position 0 is fine for a file shorter than the signature: it just compares
  // unequal.
  auto starts = [&](std::string_view magic) { return b.compare(0, magic.size(), magic) == 0; };
  if (starts("\x89PNG\r\n\x1a\n")) return "image/png";
  if (starts("\xff\xd8\xff")) return "image/jpeg";
  if (starts("GIF87a") || starts("GIF89a")) return "image/gif";
  // RIFF also wraps other formats such as WAV, so the tag at offset 8 decides. The size test keeps
  // compare from throwing when the offset is past the end.
  if (b.size() >= 12 && starts("RIFF") && b.compare(8, 4, "WEBP") == 0) return "image/webp";
  return {};
}

}  // namespace

Result<std::string> store_uploaded_image(Call& call, ServiceError& error) {
  // A multipart field `file`, or the raw bytes (or a base64 data URL) as the body.
  httplib::MultipartFormData file;
  if (call.req.has_file("file")) {
    file = call.req.get_file_value("file");
  } else if (call.req.get_header_value("Content-Type") == "application/octet-stream") {
    file.content = call.req.body;
    if (file.content.rfind("data:", 0) == 0) {
      // The marker is 8 characters long: in "data:image/png;base64,iVBO" it is found at 14, so the
      // payload starts at 22. A data URL without it becomes empty and is answered as a missing
      // file.
      const auto comma = file.content.find(";base64,");
      std::string text =
          comma == std::string::npos ? std::string() : file.content.substr(comma + 8);
      // The decoder takes the URL-safe alphabet, so '+' and '/' are mapped and the padding is
      // dropped first.
      for (char& c : text) c = c == '+' ? '-' : c == '/' ? '_' : c;
      while (!text.empty() && text.back() == '=') text.pop_back();
      auto decoded = server::base64url_decode(text);
      file.content = decoded ? decoded.value() : std::string();
    }
  }
  if (file.content.empty()) {
    error = param_error("form_param_missing", "file", "file is missing");
    return make_error("no file");
  }
  if (file.content.size() > kMaxImageBytes) {
    error = param_error("avatar_file_size_exceeded", "file", "The image is larger than 10 MB", 413);
    return make_error("too large");
  }
  const std::string type = sniff_type(file.content);
  if (type.empty()) {
    error = param_error("avatar_file_type_invalid", "file", "The image type is not supported");
    return make_error("bad type");
  }
  const std::string id = new_id("img");
  auto st = call.db.prepare(
      "INSERT INTO images (id, content_type, data, created_at) VALUES (?, ?, ?, ?)");
  if (!st) {
    error = internal_error(st.error().message);
    return st.error();
  }
  st->bind(1, id).bind(2, type);
  // The int cast cannot overflow because the size was capped above. SQLITE_TRANSIENT makes SQLite
  // take its own copy of the bytes.
  sqlite3_bind_blob(st->handle(), 3, file.content.data(), int(file.content.size()),
                    SQLITE_TRANSIENT);
  st->bind(4, now_ms());
  if (auto r = st->run(); !r) {
    error = internal_error(r.error().message);
    return r.error();
  }
  return id;
}

Status delete_image(db::Database& db, const std::string& image_id) {
  // An empty id means there is no image, so callers can pass an unset image_id without checking.
  if (image_id.empty()) return {};
  auto st = db.prepare("DELETE FROM images WHERE id = ?");
  if (!st) return st.error();
  st->bind(1, image_id);
  return st->run();
}

}  // namespace ledgora::auth

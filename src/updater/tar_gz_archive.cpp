/*
 * Turns a gzip-compressed tar archive in memory into a list of entries, or into one error for the
 * whole archive. read_tar_gz() first inflates everything under a size limit, then walks the result
 * in 512-byte blocks: a header, its content padded to whole blocks, and so on up to an all-zero
 * block. Each header must pass the checksum, format, path and type checks before its content is
 * copied.
 */
#include "updater/tar_gz_archive.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace updater {
namespace {

constexpr std::size_t kBlock = 512;

// RAII owner of an inflate stream (gzip framing).
class Inflater {
 public:
  // 15 is zlib's largest window; adding 16 makes it expect a gzip header and trailer instead of
  // its own format.
  Inflater() { ok_ = inflateInit2(&stream_, 15 + 16) == Z_OK; }
  ~Inflater() {
    if (ok_) inflateEnd(&stream_);
  }
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;
  bool ok() const { return ok_; }
  z_stream& stream() { return stream_; }

 private:
  z_stream stream_{};
  bool ok_ = false;
};

// The one place zlib's results become errors.
ledgora::Result<std::string> gunzip(std::string_view compressed, std::size_t max_bytes) {
  Inflater inflater;
  if (!inflater.ok()) return ledgora::make_error("the update archive cannot be unpacked (zlib)");
  z_stream& s = inflater.stream();
  // zlib declares its input pointer without const, but inflate() only reads through it.
  s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
  s.avail_in = static_cast<uInt>(compressed.size());
  std::string out;
  char buffer[64 * 1024];
  int rc = Z_OK;
  while (rc != Z_STREAM_END) {
    s.next_out = reinterpret_cast<Bytef*>(buffer);
    s.avail_out = sizeof buffer;
    rc = inflate(&s, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END) {
      return ledgora::make_error("the update archive is not valid gzip data" +
                                 std::string(s.msg ? std::string(": ") + s.msg : ""));
    }
    out.append(buffer, sizeof buffer - s.avail_out);
    // Checked after each chunk, so a small input that inflates enormously is stopped at most 64
    // KiB past the limit. Exactly max_bytes is still accepted.
    if (out.size() > max_bytes) return ledgora::make_error("the update archive is too large");
    // Room left in the buffer means zlib has nothing more to give, and with the input used up the
    // end can't come. A full buffer may hide pending output, so the loop then goes round again.
    if (rc == Z_OK && s.avail_in == 0 && s.avail_out != 0) {
      return ledgora::make_error("the update archive is truncated");
    }
  }
  return out;
}

// A tar text field that fills its whole width has no NUL, so the search is bounded by the length.
std::string field(const char* header, std::size_t offset, std::size_t length) {
  const char* start = header + offset;
  return std::string(start, std::find(start, start + length, '\0'));
}

// Skips leading blanks and stops at the first blank after a digit: "0000755" plus NUL gives 493. A
// field of blanks only counts as 0.
bool parse_octal(const char* header, std::size_t offset, std::size_t length,
                 unsigned long long& value) {
  value = 0;
  bool digits = false;
  for (std::size_t i = 0; i < length; ++i) {
    const char c = header[offset + i];
    if (c >= '0' && c <= '7') {
      // Another octal digit shifts the value by three bits, so the top three must still be free.
      if (value > (~0ULL >> 3)) return false;
      value = value * 8 + static_cast<unsigned>(c - '0');
      digits = true;
    } else if (c == ' ' || c == '\0') {
      if (digits) break;
    } else {
      return false;
    }
  }
  return true;
}

bool checksum_ok(const char* header) {
  unsigned long long stored = 0;
  if (!parse_octal(header, 148, 8, stored)) return false;
  unsigned long long sum = 0;
  for (std::size_t i = 0; i < kBlock; ++i) {
    // The sum is defined with the checksum field itself read as eight spaces.
    sum += (i >= 148 && i < 156) ? ' ' : static_cast<unsigned char>(header[i]);
  }
  return sum == stored;
}

}  // namespace

// Compares whole components, so "a..b" passes while "a/../b" is refused even though it would end
// up inside.
bool is_contained_path(std::string_view path) {
  if (path.empty() || path.front() == '/') return false;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    if (path.substr(0, slash) == "..") return false;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return true;
}

ledgora::Result<std::vector<ArchiveEntry>> read_tar_gz(std::string_view compressed,
                                                       std::size_t max_bytes) {
  auto tar = gunzip(compressed, max_bytes);
  if (!tar) return tar.error();
  std::vector<ArchiveEntry> entries;
  std::size_t at = 0;
  for (;;) {
    // An archive that ends without an all-zero block is reported here as truncated.
    if (at + kBlock > tar->size()) return ledgora::make_error("the update archive is truncated");
    const char* header = tar->data() + at;
    if (std::all_of(header, header + kBlock, [](char c) { return c == '\0'; })) break;
    if (!checksum_ok(header)) return ledgora::make_error("the update archive is damaged");
    if (std::memcmp(header + 257, "ustar", 5) != 0) {
      return ledgora::make_error("the update archive is not a ustar archive");
    }
    ArchiveEntry entry;
    const std::string prefix = field(header, 345, 155);
    // ustar splits long paths in two. Joining them first lets the path check below see a ".." in
    // either part.
    entry.path = (prefix.empty() ? "" : prefix + "/") + field(header, 0, 100);
    entry.type = header[156] == '\0' ? '0' : header[156];
    unsigned long long size = 0, mode = 0;
    if (!parse_octal(header, 124, 12, size) || !parse_octal(header, 100, 8, mode)) {
      return ledgora::make_error("the update archive is damaged");
    }
    entry.mode = static_cast<unsigned>(mode & 07777);
    if (!is_contained_path(entry.path)) {
      return ledgora::make_error("the update archive holds a path outside its folder: " +
                                 entry.path);
    }
    if (entry.type != '0' && entry.type != '5' && entry.type != '2') {
      return ledgora::make_error(
          "the update archive holds an entry that is not a file, folder or symbolic link: " +
          entry.path);
    }
    if (entry.type == '2') entry.link = field(header, 157, 100);
    at += kBlock;
    // The check at the top of the loop guarantees at <= tar->size(), so the subtraction cannot
    // wrap. Bounding size here also keeps the rounding below from overflowing.
    if (size > tar->size() - at) return ledgora::make_error("the update archive is truncated");
    if (entry.type == '0') entry.content = tar->substr(at, size);
    // Content is padded to whole blocks: 70000 bytes take 137 blocks, or 70144 bytes.
    at += (size + kBlock - 1) / kBlock * kBlock;
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace updater

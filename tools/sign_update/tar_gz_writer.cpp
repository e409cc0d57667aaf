/*
 * Builds a tar archive in one string and then compresses it as a whole. Each entry becomes a
 * 512-byte ustar header, followed for files by the content padded to full blocks. Owner ids and
 * times are written as zero, so equal entries give equal tar bytes.
 */
#include "sign_update/tar_gz_writer.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace sign_update {
namespace {

constexpr std::size_t kBlock = 512;

// Writes length - 1 zero-padded digits and leaves the field's last byte as it was: mode 0644 in 8
// bytes becomes 0000644 and the header's NUL.
void put_octal(std::string& header, std::size_t offset, std::size_t length,
               unsigned long long value) {
  char text[32];
  std::snprintf(text, sizeof text, "%0*llo", static_cast<int>(length - 1), value);
  std::memcpy(header.data() + offset, text, length - 1);
}

std::string header_for(const TarEntry& entry) {
  std::string h(kBlock, '\0');
  std::memcpy(h.data(), entry.path.data(), std::min<std::size_t>(entry.path.size(), 100));
  put_octal(h, 100, 8, entry.mode);
  put_octal(h, 108, 8, 0);
  put_octal(h, 116, 8, 0);
  // Only files are followed by data blocks; a size on a link or folder would make readers skip
  // into the next header.
  put_octal(h, 124, 12, entry.type == '0' ? entry.content.size() : 0);
  put_octal(h, 136, 12, 0);
  h[156] = entry.type;
  if (entry.type == '2') {
    std::memcpy(h.data() + 157, entry.content.data(),
                std::min<std::size_t>(entry.content.size(), 100));
  }
  // The literal is split because "\000" would be read as one octal escape.
  std::memcpy(h.data() + 257,
              "ustar\0"
              "00",
              8);
  // The checksum counts its own field as eight spaces, so they must be in place before summing.
  // The six digits then leave the last two as terminators.
  std::memset(h.data() + 148, ' ', 8);
  unsigned long long sum = 0;
  for (char c : h) sum += static_cast<unsigned char>(c);
  put_octal(h, 148, 7, sum);
  return h;
}

// The one place zlib's results become errors.
ledgora::Result<std::string> gzip(const std::string& data) {
  z_stream s{};
  if (deflateInit2(&s, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    return ledgora::make_error("zlib could not start compressing");
  }
  // deflateBound() gives room for the worst case, so a single deflate() call can finish. The 16
  // added to the window bits selects the gzip wrapper.
  std::string out(deflateBound(&s, data.size()), '\0');
  s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  s.avail_in = static_cast<uInt>(data.size());
  s.next_out = reinterpret_cast<Bytef*>(out.data());
  s.avail_out = static_cast<uInt>(out.size());
  const int rc = deflate(&s, Z_FINISH);
  out.resize(s.total_out);
  deflateEnd(&s);
  if (rc != Z_STREAM_END) return ledgora::make_error("zlib could not compress the archive");
  return out;
}

}  // namespace

ledgora::Result<std::string> write_tar_gz(const std::vector<TarEntry>& entries) {
  std::string tar;
  for (const auto& entry : entries) {
    tar += header_for(entry);
    if (entry.type == '0') {
      tar += entry.content;
      // Fills up the last block: 1000 bytes get 24 more, while 1024 or 0 get none thanks to the
      // outer remainder.
      tar.append((kBlock - entry.content.size() % kBlock) % kBlock, '\0');
    }
  }
  // Two zero blocks mark the end of a tar archive.
  tar.append(2 * kBlock, '\0');
  return gzip(tar);
}

}  // namespace sign_update

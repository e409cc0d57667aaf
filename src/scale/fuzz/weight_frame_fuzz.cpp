// libFuzzer target: the bytes a scale sends, cut into lines and read as
// weights. Whatever arrives, a line never holds a line break or exceeds the
// cap, and a weight is always a plain decimal in kg.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "scale/frame_splitter.h"
#include "scale/weight_frame.h"

namespace {

void check_weight(std::string_view line) {
  const auto frame = ledgora::scale::parse_weight_frame(line);
  if (!frame) return;
  const std::string& kg = frame->kg;
  if (kg.empty() || kg.front() == '.' || kg.back() == '.') std::abort();
  if (kg.size() > 1 && kg[0] == '0' && kg[1] != '.') std::abort();  // no leading zeros
  if (kg.find_first_not_of("0123456789.") != std::string::npos) std::abort();
  if (kg.find('.') != kg.rfind('.')) std::abort();
  if (frame->negative && kg.find_first_not_of("0.") == std::string::npos) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  check_weight(input);
  ledgora::scale::FrameSplitter splitter;
  // Pieces of a size the first byte picks, as reads from a line would come.
  const std::size_t piece = size == 0 ? 1 : 1 + data[0] % 17;
  for (std::size_t at = 0; at < input.size(); at += piece) {
    splitter.feed(input.substr(at, piece), [](std::string_view line) {
      if (line.empty() || line.size() > ledgora::scale::FrameSplitter::kMaxLine) std::abort();
      if (line.find_first_of("\r\n") != std::string_view::npos) std::abort();
      check_weight(line);
    });
  }
  return 0;
}

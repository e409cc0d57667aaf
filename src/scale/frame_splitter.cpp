/*
 * Keeps an unfinished line, or the fact that one is being skipped, between calls, so piece
 * boundaries do not matter.
 */
#include "scale/frame_splitter.h"

namespace ledgora::scale {

void FrameSplitter::feed(std::string_view bytes,
                         const std::function<void(std::string_view)>& on_line) {
  for (const char c : bytes) {
    if (c == '\r' || c == '\n') {
      if (!skipping_ && !partial_.empty()) on_line(partial_);
      partial_.clear();
      skipping_ = false;
      continue;
    }
    if (skipping_) continue;
    // The 65th byte drops the line and counts it once; 64 still fit.
    if (partial_.size() == kMaxLine) {
      ++overlong_;
      partial_.clear();
      skipping_ = true;
      continue;
    }
    partial_.push_back(c);
  }
}

}  // namespace ledgora::scale

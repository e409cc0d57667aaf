// Cuts a serial byte stream into lines at CR or LF, in pieces of any size.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace ledgora::scale {

class FrameSplitter {
 public:
  // Longer than any indicator's frame: such a line is noise, dropped whole.
  static constexpr std::size_t kMaxLine = 64;

  // Calls `on_line` for every complete non-empty line in `bytes` (after what
  // earlier calls left over); drops and counts lines over kMaxLine.
  void feed(std::string_view bytes, const std::function<void(std::string_view)>& on_line);
  std::size_t overlong_lines() const { return overlong_; }

 private:
  std::string partial_;
  bool skipping_ = false;  // inside an overlong line, until its end
  std::size_t overlong_ = 0;
};

}  // namespace ledgora::scale

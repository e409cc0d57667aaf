// Reads a weighing indicator on a serial line and keeps its latest weight.
//
// A thread of its own reads frames (see weight_frame.h); the events are
// called on that thread. The bare frame form carries no stability flag: it
// counts as stable once kBareStableRepeats frames in a row show one value.
// A line that is not a weight is counted and ignored.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>

#include "ledgora/result.h"
#include "platform/serial_line.h"

namespace ledgora::scale {

struct ScaleReading {
  std::string kg;  // unsigned decimal as the indicator shows it
  bool negative = false;
  bool stable = false;
  bool net = false;
  std::chrono::system_clock::time_point at;

  bool operator==(const ScaleReading& other) const {
    return kg == other.kg && negative == other.negative && stable == other.stable &&
           net == other.net;
  }
};

// {"weight": "-12.50", "stable": true, "net": false, "at": <ms since epoch>}
nlohmann::json to_json(const ScaleReading& reading);

class ScaleReader {
 public:
  static constexpr std::chrono::milliseconds kSilence{2000};
  static constexpr int kBareStableRepeats = 3;
  // An unchanged reading is reported again at most this often.
  static constexpr std::chrono::milliseconds kRepeatEvery{500};

  struct Events {
    std::function<void(const ScaleReading&)> reading;
    std::function<void()> silent;             // no weight for kSilence
    std::function<void(const Error&)> ended;  // the device is gone; reading stopped
  };

  static Result<std::unique_ptr<ScaleReader>> open(const std::string& device,
                                                   const platform::LineSettings& settings,
                                                   Events events);
  ~ScaleReader();  // stops reading and waits for the thread
  ScaleReader(const ScaleReader&) = delete;
  ScaleReader& operator=(const ScaleReader&) = delete;

  // The last weight, unless the scale has been silent for kSilence since.
  std::optional<ScaleReading> latest() const;
  std::size_t unreadable_lines() const { return unreadable_.load(); }

 private:
  ScaleReader(platform::SerialLine line, Events events);
  void run();
  void take_line(std::string_view line);

  platform::SerialLine line_;
  Events events_;
  std::atomic<bool> stopping_{false};
  std::atomic<std::size_t> unreadable_{0};
  mutable std::mutex mutex_;
  std::optional<ScaleReading> latest_;
  std::optional<ScaleReading> reported_;
  std::chrono::steady_clock::time_point reported_at_{};
  std::chrono::steady_clock::time_point last_frame_at_{};
  std::string bare_value_;
  int bare_repeats_ = 0;
  std::thread thread_;
};

}  // namespace ledgora::scale

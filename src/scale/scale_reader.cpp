/*
 * Turns a serial line's bytes into weight readings on a thread that open() starts and the
 * destructor joins. run() polls the line and passes the bytes through a splitter to take_line(),
 * which parses each line, settles its stability and decides whether to report it. The mutex guards
 * the latest and last reported readings with their times; events are called after it is released,
 * so a handler may call latest(). A handler must not destroy the reader, as the thread would then
 * join itself.
 */
#include "scale/scale_reader.h"

#include <array>

#include "scale/frame_splitter.h"
#include "scale/weight_frame.h"

namespace ledgora::scale {

nlohmann::json to_json(const ScaleReading& reading) {
  return {
      {"weight", (reading.negative ? "-" : "") + reading.kg},
      {"stable", reading.stable},
      {"net", reading.net},
      {"at", std::chrono::duration_cast<std::chrono::milliseconds>(reading.at.time_since_epoch())
                 .count()}};
}

Result<std::unique_ptr<ScaleReader>> ScaleReader::open(const std::string& device,
                                                       const platform::LineSettings& settings,
                                                       Events events) {
  auto line = platform::SerialLine::open(device, settings);
  if (!line) return line.error();
  std::unique_ptr<ScaleReader> reader(new ScaleReader(std::move(*line), std::move(events)));
  // Started only once the object is complete; the raw pointer stays valid because moving the
  // unique_ptr does not move the reader.
  reader->thread_ = std::thread([r = reader.get()] { r->run(); });
  return reader;
}

ScaleReader::ScaleReader(platform::SerialLine line, Events events)
    : line_(std::move(line)), events_(std::move(events)) {}

ScaleReader::~ScaleReader() {
  // run() looks at the flag between reads, so joining waits for at most one 100 ms read plus any
  // event in progress.
  stopping_ = true;
  if (thread_.joinable()) thread_.join();
}

std::optional<ScaleReading> ScaleReader::latest() const {
  std::lock_guard lock(mutex_);
  if (std::chrono::steady_clock::now() - last_frame_at_ >= kSilence) return std::nullopt;
  return latest_;
}

void ScaleReader::run() {
  FrameSplitter splitter;
  std::array<char, 512> buffer{};
  bool silent_reported = true;  // nothing to report before the first weight
  {
    std::lock_guard lock(mutex_);
    last_frame_at_ = std::chrono::steady_clock::now();
  }
  while (!stopping_) {
    auto n = line_.read_some(buffer.data(), buffer.size(), std::chrono::milliseconds(100));
    if (!n) {
      if (events_.ended) events_.ended(n.error());
      return;
    }
    const std::size_t overlong_before = splitter.overlong_lines();
    splitter.feed(std::string_view(buffer.data(), *n),
                  [this](std::string_view l) { take_line(l); });
    // The splitter's count is a running total, so only its growth in this read is added.
    unreadable_ += splitter.overlong_lines() - overlong_before;
    std::chrono::steady_clock::time_point last;
    bool have_weight;
    {
      std::lock_guard lock(mutex_);
      last = last_frame_at_;
      have_weight = latest_.has_value();
    }
    if (*n > 0 && have_weight) silent_reported = false;
    if (!silent_reported && std::chrono::steady_clock::now() - last >= kSilence) {
      silent_reported = true;
      {
        std::lock_guard lock(mutex_);
        // Forgetting the last report lets the first weight after a silence through even if it is
        // unchanged.
        reported_.reset();
      }
      if (events_.silent) events_.silent();
    }
  }
}

void ScaleReader::take_line(std::string_view text) {
  auto frame = parse_weight_frame(text);
  if (!frame) {
    ++unreadable_;
    return;
  }
  const auto now = std::chrono::steady_clock::now();
  ScaleReading reading{.kg = frame->kg,
                       .negative = frame->negative,
                       .stable = false,
                       .net = frame->net,
                       .at = std::chrono::system_clock::now()};
  if (frame->stable) {
    reading.stable = *frame->stable;
    bare_repeats_ = 0;
  } else {
    const std::string value = (frame->negative ? "-" : "") + frame->kg;
    bare_repeats_ = value == bare_value_ ? bare_repeats_ + 1 : 1;
    bare_value_ = value;
    // Bare frames 10.0, 10.5, 10.5, 10.5 give counts 1, 1, 2, 3, so only the last is stable.
    reading.stable = bare_repeats_ >= kBareStableRepeats;
  }
  bool report = false;
  {
    std::lock_guard lock(mutex_);
    latest_ = reading;
    last_frame_at_ = now;
    // Equality ignores `at`: an unchanged reading waits 500 ms, while a new value, sign, stability
    // or net flag is reported at once.
    if (!reported_ || !(*reported_ == reading) || now - reported_at_ >= kRepeatEvery) {
      reported_ = reading;
      reported_at_ = now;
      report = true;
    }
  }
  if (report && events_.reading) events_.reading(reading);
}

}  // namespace ledgora::scale

// The reader on a real pseudo-terminal: the test writes into the master side
// as an indicator would, the reader opens the slave side by its path.
#include "scale/scale_reader.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <condition_variable>
#include <string>
#include <vector>

namespace ledgora::scale {
namespace {

using namespace std::chrono_literals;

// Stands in for the device by owning the master end of a pseudo-terminal. Closing that end,
// through unplug() or the destructor, is what the reader sees as the device going away.
class FakeIndicator {
 public:
  FakeIndicator() {
    int slave = -1;
    char name[128] = {};
    // openpty() opens both ends, but only the slave's name is needed, since the reader opens that
    // end itself by path.
    if (openpty(&master_, &slave, name, nullptr, nullptr) != 0) throw std::runtime_error("openpty");
    ::close(slave);
    path_ = name;
  }
  ~FakeIndicator() { unplug(); }
  const std::string& path() const { return path_; }
  void send(const std::string& bytes) {
    // A failed ASSERT returns from send() only; the calling test carries on and then usually fails
    // in its next wait.
    ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void unplug() {
    if (master_ >= 0) ::close(master_);
    // Resetting the descriptor lets the destructor run after a test's own unplug() without closing
    // it twice.
    master_ = -1;
  }

 private:
  int master_ = -1;
  std::string path_;
};

// What the reader reported, for the test thread to wait on.
struct Reports {
  // Guards every field below: the reader's thread writes them while the test thread reads them.
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<ScaleReading> readings;
  int silences = 0;
  std::optional<std::string> ended;

  // The callbacks capture `this`, so a Reports must be declared before the reader that uses it. It
  // is then destroyed later, after the reader's destructor has joined the calling thread.
  ScaleReader::Events events() {
    return {.reading =
                [this](const ScaleReading& r) {
                  std::lock_guard lock(mutex);
                  readings.push_back(r);
                  changed.notify_all();
                },
            .silent =
                [this] {
                  std::lock_guard lock(mutex);
                  ++silences;
                  changed.notify_all();
                },
            .ended =
                [this](const Error& e) {
                  std::lock_guard lock(mutex);
                  ended = e.message;
                  changed.notify_all();
                }};
  }
  template <typename Predicate>
  bool wait_for(Predicate done, std::chrono::milliseconds limit = 5s) {
    std::unique_lock lock(mutex);
    // The predicate runs with the mutex held, so it must not lock it again. The result is false if
    // the condition still does not hold when the limit runs out.
    return changed.wait_for(lock, limit, [&] { return done(*this); });
  }
};

std::unique_ptr<ScaleReader> open_reader(const FakeIndicator& scale, Reports& reports) {
  auto reader = ScaleReader::open(scale.path(), platform::LineSettings{}, reports.events());
  if (!reader) ADD_FAILURE() << reader.error().message;
  // A failed open is recorded as a test failure and gives null, which is why callers assert the
  // pointer before using it.
  return reader ? std::move(*reader) : nullptr;
}

TEST(ScaleReader, FollowsMovingThenStableGrossAndNetWeights) {
  FakeIndicator scale;
  Reports reports;
  auto reader = open_reader(scale, reports);
  ASSERT_TRUE(reader);
  // The three frames differ in value, so none is held back as a repeat and each yields its own
  // report.
  scale.send("US,GS,+0000100.0kg\r\nUS,GS,+0000118.0kg\r\n");
  scale.send("ST,GS,+0000120.5kg\r\n");
  ASSERT_TRUE(reports.wait_for([](Reports& r) { return r.readings.size() >= 3; }));
  {
    std::lock_guard lock(reports.mutex);
    EXPECT_FALSE(reports.readings[0].stable);
    EXPECT_EQ(reports.readings[2].kg, "120.5");
    EXPECT_TRUE(reports.readings[2].stable);
    EXPECT_FALSE(reports.readings[2].net);
  }
  scale.send("ST,NT,-0000012.50kg\r\n");
  ASSERT_TRUE(reports.wait_for([](Reports& r) { return r.readings.size() >= 4; }));
  // No further wait is needed: take_line() stores the latest reading before it calls the event.
  const auto latest = reader->latest();
  ASSERT_TRUE(latest);
  EXPECT_EQ(latest->kg, "12.50");
  EXPECT_TRUE(latest->negative);
  EXPECT_TRUE(latest->net);
  EXPECT_EQ(to_json(*latest)["weight"], "-12.50");
}

TEST(ScaleReader, JoinsSplitFramesAndCountsGarbageWithoutShowingIt) {
  FakeIndicator scale;
  Reports reports;
  auto reader = open_reader(scale, reports);
  ASSERT_TRUE(reader);
  scale.send("\x02\x7f garbage\r\nOL,GS,+9999999.9kg\r\nST,GS,+00");
  // Longer than the reader's 100 ms read timeout, so the two halves are not simply picked up
  // together.
  std::this_thread::sleep_for(150ms);  // the rest of the frame comes in a later read
  scale.send("0050.0kg\r\n");
  ASSERT_TRUE(reports.wait_for([](Reports& r) { return !r.readings.empty(); }));
  // Declared after the reader, so it is released first. Held any longer, it could block an event
  // while the reader's destructor waits for that thread.
  std::lock_guard lock(reports.mutex);
  ASSERT_EQ(reports.readings.size(), 1u);
  EXPECT_EQ(reports.readings[0].kg, "50.0");
  // The count is settled by now, because both bad lines came before the good frame in the stream.
  EXPECT_EQ(reader->unreadable_lines(), 2u);
}

TEST(ScaleReader, ABareWeightIsStableOnlyAfterRepeatingItself) {
  FakeIndicator scale;
  Reports reports;
  auto reader = open_reader(scale, reports);
  ASSERT_TRUE(reader);
  // The counts run 1, 1, 2, one short of stable, and the third frame equals the second report, so
  // two reports come out.
  scale.send("   10.0 kg\r\n   10.5 kg\r\n   10.5 kg\r\n");
  // The repeat of an unchanged reading is not reported again at once.
  ASSERT_TRUE(reports.wait_for([](Reports& r) { return r.readings.size() >= 2; }));
  // Gives the third frame time to be taken in, yet stays below the 500 ms after which a repeat
  // would be reported.
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(reader->latest()->kg, "10.5");
  EXPECT_FALSE(reader->latest()->stable);
  // The third 10.5 in a row turns the reading stable. That makes it differ from the last report,
  // so it goes out at once as report number three.
  scale.send("   10.5 kg\r\n");
  ASSERT_TRUE(reports.wait_for([](Reports& r) { return r.readings.back().stable; }));
  EXPECT_EQ(reader->latest()->kg, "10.5");
  std::lock_guard lock(reports.mutex);
  EXPECT_EQ(reports.readings.size(), 3u);
}

TEST(ScaleReader, ASilentScaleHasNoWeightUntilItSpeaksAgain) {
  FakeIndicator scale;
  Reports reports;
  auto reader = open_reader(scale, reports);
  ASSERT_TRUE(reader);
  scale.send("ST,GS,+0000070.0kg\r\n");
  ASSERT_TRUE(reports.wait_for([](Reports& r) { return !r.readings.empty(); }));
  // Silence is declared 2 s after the last weight, so the 4 s limit leaves about 2 s of slack for
  // a slow machine.
  ASSERT_TRUE(reports.wait_for([](Reports& r) { return r.silences == 1; }, 4s));
  EXPECT_FALSE(reader->latest().has_value());
  scale.send("ST,GS,+0000070.0kg\r\n");  // the same weight is reported again
  ASSERT_TRUE(reports.wait_for([](Reports& r) { return r.readings.size() == 2; }));
  EXPECT_EQ(reader->latest()->kg, "70.0");
}

TEST(ScaleReader, AVanishedDeviceEndsTheReadingWithAClearError) {
  FakeIndicator scale;
  Reports reports;
  auto reader = open_reader(scale, reports);
  ASSERT_TRUE(reader);
  scale.send("ST,GS,+0000001.0kg\r\n");
  ASSERT_TRUE(reports.wait_for([](Reports& r) { return !r.readings.empty(); }));
  // Closing the master hangs up the slave, which makes the reader's next read fail; its thread
  // reports the error and ends.
  scale.unplug();
  ASSERT_TRUE(reports.wait_for([](Reports& r) { return r.ended.has_value(); }));
  std::lock_guard lock(reports.mutex);
  EXPECT_NE(reports.ended->find("gone"), std::string::npos) << *reports.ended;
}

TEST(ScaleReader, OpensOnlyTerminalDevicesWithSupportedSettings) {
  // Several of these begin like a valid path and go wrong later: by climbing out with `..`, or by
  // having no number after /dev/pts/.
  for (const char* path : {"/etc/passwd", "/dev/sda", "/dev/tty/../sda", "/dev/pts/../sda",
                           "/dev/pts/ptmx", "/dev/ttyUSB0/..", "relative/ttyUSB0", ""}) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(platform::check_serial_device_path(path));
  }
  for (const char* path : {"/dev/ttyUSB0", "/dev/ttyACM1", "/dev/ttyS0", "/dev/pts/7"}) {
    EXPECT_TRUE(platform::check_serial_device_path(path)) << path;
  }
  FakeIndicator scale;
  Reports reports;
  // Each entry spoils one field and leaves the others at their valid defaults, so a refusal can be
  // put down to that field.
  const platform::LineSettings bad[] = {{.baud = 1234}, {.data_bits = 6}, {.stop_bits = 3}};
  for (const auto& settings : bad) {
    EXPECT_FALSE(ScaleReader::open(scale.path(), settings, reports.events()));
  }
  const platform::LineSettings odd7e2{
      .baud = 1200, .data_bits = 7, .parity = platform::Parity::kEven, .stop_bits = 2};
  // Every field differs from its default here. The temporary reader is stopped and joined by the
  // end of the statement.
  EXPECT_TRUE(ScaleReader::open(scale.path(), odd7e2, reports.events()));
  EXPECT_FALSE(ScaleReader::open("/dev/ttyLEDGORA_NONE", {}, reports.events()));
}

}  // namespace
}  // namespace ledgora::scale

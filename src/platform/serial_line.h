// A serial line opened for reading a device's output (a weighing indicator).
// Implemented per platform (linux/serial_line.cpp).
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "ledgora/result.h"

namespace ledgora::platform {

enum class Parity { kNone, kEven, kOdd };

struct LineSettings {
  int baud = 9600;    // 1200 … 115200
  int data_bits = 8;  // 7 or 8
  Parity parity = Parity::kNone;
  int stop_bits = 1;  // 1 or 2
};

// Refuses what is not a terminal device path: /dev/tty* or a pseudo-terminal
// /dev/pts/N, with no way out of /dev through "..".
Status check_serial_device_path(const std::string& path);

class SerialLine {
 public:
  // Opens `path` for reading only (never becoming the controlling terminal)
  // and sets the line; fails with the system's text.
  static Result<SerialLine> open(const std::string& path, const LineSettings& settings);
  ~SerialLine();
  SerialLine(SerialLine&& other) noexcept;
  SerialLine& operator=(SerialLine&& other) noexcept;
  SerialLine(const SerialLine&) = delete;
  SerialLine& operator=(const SerialLine&) = delete;

  // Waits up to `timeout` for bytes; 0 bytes means none came. Fails when the
  // device is gone (unplugged) or the other end hung up.
  Result<std::size_t> read_some(char* buffer, std::size_t size, std::chrono::milliseconds timeout);

 private:
  explicit SerialLine(int fd) : fd_(fd) {}
  int fd_ = -1;
};

struct SerialPort {
  std::string path;  // /dev/ttyUSB0
  std::string name;  // udev's name when it gave one, else the path
};

// The serial devices present now: USB and ACM adapters and the on-board
// ports that have hardware behind them.
std::vector<SerialPort> serial_ports();

}  // namespace ledgora::platform

// scale_sim: a weighing indicator to try the scale features without one.
//
//   scale_sim [--device PATH] [--rate HZ] [--weight KG] [--pattern cycle|steady|bare|net]
//
// Without --device it makes a pseudo-terminal and prints its path: set that
// path as the scale's device. With --device it writes to that serial device
// (9600 8N1). Patterns: cycle loads the weight (moving), holds it stable,
// unloads and rests at zero, forever; steady holds the weight; bare sends the
// weight without status fields; net sends net weights.
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>

namespace {

struct Options {
  std::string device;
  double rate = 10;
  double weight = 1250.5;
  std::string pattern = "cycle";
};

[[noreturn]] void usage() {
  std::fprintf(stderr,
               "usage: scale_sim [--device PATH] [--rate HZ] [--weight KG] "
               "[--pattern cycle|steady|bare|net]\n");
  std::exit(2);
}

Options parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (i + 1 >= argc) usage();
    const char* value = argv[++i];
    if (arg == "--device") {
      o.device = value;
    } else if (arg == "--rate") {
      o.rate = std::atof(value);
    } else if (arg == "--weight") {
      o.weight = std::atof(value);
    } else if (arg == "--pattern") {
      o.pattern = value;
    } else {
      usage();
    }
  }
  if (o.rate <= 0 || o.rate > 100 || o.weight < 0 || o.weight > 99999) usage();
  if (o.pattern != "cycle" && o.pattern != "steady" && o.pattern != "bare" && o.pattern != "net")
    usage();
  return o;
}

int open_output(const Options& o) {
  if (o.device.empty()) {
    int master = -1;
    int slave = -1;
    char name[128] = {};
    if (openpty(&master, &slave, name, nullptr, nullptr) != 0) {
      std::perror("openpty");
      std::exit(1);
    }
    // Keep the slave open so writes are kept while no reader is attached.
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    std::printf("%s\n", name);
    std::fflush(stdout);
    return master;
  }
  const int fd = ::open(o.device.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    std::perror(o.device.c_str());
    std::exit(1);
  }
  termios tio{};
  tcgetattr(fd, &tio);
  cfmakeraw(&tio);
  cfsetospeed(&tio, B9600);
  tio.c_cflag |= CLOCAL | CS8;
  tcsetattr(fd, TCSANOW, &tio);
  return fd;
}

// The weight shown t seconds into a 12 s cycle, and whether it has settled.
std::pair<double, bool> cycle(double t, double weight) {
  const double at = std::fmod(t, 12.0);
  if (at < 2) return {weight * at / 2 + (at < 1.9 ? 7.3 * std::sin(at * 9) : 0), false};
  if (at < 8) return {weight, true};
  if (at < 9) return {weight * (9 - at), false};
  return {0, true};
}

std::string frame(const Options& o, double kg, bool stable) {
  char text[64];
  if (o.pattern == "bare") {
    std::snprintf(text, sizeof text, "%9.1f kg\r\n", kg);
  } else {
    std::snprintf(text, sizeof text, "%s,%s,%c%09.1fkg\r\n", stable ? "ST" : "US",
                  o.pattern == "net" ? "NT" : "GS", kg < 0 ? '-' : '+', std::fabs(kg));
  }
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  const Options o = parse(argc, argv);
  const int fd = open_output(o);
  const auto start = std::chrono::steady_clock::now();
  const auto period = std::chrono::duration<double>(1.0 / o.rate);
  while (true) {
    const double t =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const auto [kg, stable] =
        o.pattern == "cycle" ? cycle(t, o.weight) : std::pair<double, bool>{o.weight, true};
    const std::string text = frame(o, kg, stable);
    if (::write(fd, text.data(), text.size()) < 0 && errno != EAGAIN) {
      std::perror("write");
      return 1;
    }
    std::this_thread::sleep_for(period);
  }
}

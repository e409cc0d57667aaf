#include "lib/zoom_levels.h"

#include <array>

namespace ledgora::zoom {
namespace {

constexpr std::array kSteps = {0.5, 0.67, 0.75, 0.8, 0.9, 1.0, 1.1, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0};
// A level read back from the web view may differ from the step in the last bits.
constexpr double kSlack = 0.001;

}  // namespace

double larger(double level) {
  for (double step : kSteps) {
    if (step > level + kSlack) return step;
  }
  return kSteps.back();
}

double smaller(double level) {
  for (auto it = kSteps.rbegin(); it != kSteps.rend(); ++it) {
    if (*it < level - kSlack) return *it;
  }
  return kSteps.front();
}

}  // namespace ledgora::zoom

// The page zoom steps of the View menu, as browsers offer them.
#pragma once

namespace ledgora::zoom {

inline constexpr double kDefault = 1.0;

// The next step above `level`; the largest step stays.
double larger(double level);
// The next step below `level`; the smallest step stays.
double smaller(double level);

}  // namespace ledgora::zoom

#pragma once

// A log for fitting a jar profile, solved by hand, shared by the log
// library's tests and the command line's.
//
// Heating from minute 10 (100 °C) to the first sample within 1 °C of the
// 110 °C peak (109.2 at 14): 100, 103, 106, 108, 109.2 at 10..14.
// Cooling after the last peak sample (minute 16) while at or above 100:
// 108, 106, 104.5, 102 at 17..20; 99 at 21 is below.
//
// Heating: x 10..14 (mean 12), y mean 105.24, sxy = 23.4, sxx = 10: a
// speed of 2.34 °C a minute. Cooling: x 17..20 (mean 18.5), y mean 105.125,
// sxy = -9.75, sxx = 5: 1.95 °C a minute. time100 is 10, held at 110 °C
// until minute 16, the last peak sample.

namespace jarheat::test {

inline constexpr const char* kFitLog =
    "0,20\n10,100\n11,103\n12,106\n13,108\n14,109.2\n15,110\n16,110\n17,108\n18,106\n"
    "19,104.5\n20,102\n21,99\n";

}  // namespace jarheat::test

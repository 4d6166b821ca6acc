#pragma once

// A log for Ball's factors solved by hand, shared by the log library's
// tests and the command line's.
//
// The autoclave overshoots to 120.6 °C at minute 5 and then holds 120 °C
// until minute 40. The samples within 1 °C of the maximum are 120.6, 120,
// 120.2, 119.8 and 120: their median is Tr = 120 (the maximum would give
// 120.6 and another come-up). 120.6 is 0.6 from Tr, so the come-up is
// minute 10; the last sample within 0.5 °C is at minute 40.
//
// Heating: Tr - T is 20, 2, 0.2, 0.02 at minutes 10, 20, 30, 40, so
// log10(Tr - T) = log10(200) - t/10 exactly: fh = 10. The corrected zero
// is 0.58 × 10 = 5.8, where the line gives 200 × 10^-0.58; the jar starts
// 100 below Tr, so jh = 2 × 10^-0.58 = 0.52605359837907...
//
// Cooling in water of 20 °C: T - 20 is 15, 1.5, 0.15 at 20, 40, 60 minutes
// after the heating-off, log10(T - 20) = log10(150) - t/20: fc = 20, and
// jc = 150 / (119.98 - 20) = 1.50030006001200... The jar lags at minute
// 50 (119.5 °C), so no longer run than minutes 60 to 100 is straight: the
// runs from minute 40 or 50 have r² of 0.978 and 0.991.
//
// The autoclave is within 120 ± 0.5 °C for 5/100.6 minutes on its way up
// (20 to 120.6 in 5 minutes), from minute 5 + 1/6 × 5 to 40.25: in all
// 5/100.6 + 4 1/6 + 30 + 1/4 minutes.

namespace jarheat::test {

inline constexpr const char* kBallLog =
    "minute;jar;autoclave\n"
    "0;20;20\n"
    "4;28;100,48\n"
    "4,5;29;110,54\n"
    "5;30;120,6\n"
    "10;100;120\n"
    "20;118;120,2\n"
    "30;119,8;119,8\n"
    "40;119,98;120\n"
    "42,5;119,86;115\n"
    "45;119,74;110\n"
    "47,5;119,62;105\n"
    "50;119,5;100\n"
    "60;35;30\n"
    "80;21,5;20\n"
    "100;20,15;20\n";

}  // namespace jarheat::test

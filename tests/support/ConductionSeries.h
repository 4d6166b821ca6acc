#pragma once

// The exact temperature at the centre of a finite cylinder heated by
// conduction alone, for tests of what is read off measured logs.
//
// A cylinder of radius R and height H, at T0 throughout, whose surface is
// held at Tm from time zero: the fraction of the difference still left at
// the centre is the product of the infinite cylinder's and the slab's
// series (the product solution of the heat equation),
//
//   C(t) = sum_n 2 / (l_n J1(l_n)) exp(-l_n² a t / R²),   J0(l_n) = 0,
//   S(t) = sum_m 4 (-1)^m / ((2m+1) pi) exp(-(2m+1)² pi² a t / H²),
//
// so that (Tm - T) / (Tm - T0) = C(t) S(t). At late times only the first
// terms remain: the heating curve's log10 is straight with
// fh = ln 10 / (a (l_1²/R² + pi²/H²)) and an intercept at time zero of
// jh = 2 / (l_1 J1(l_1)) × 4 / pi = 2.0397. The zeros come from
// std::cyl_bessel_j by Newton's method from McMahon's first guesses, so
// nothing here shares code with the program's own conduction model.

#include <cmath>
#include <numbers>
#include <vector>

namespace jarheat::test {

class TCylinderCentre {
 public:
  // `alpha` in cm² per minute, `radius` and `height` in cm.
  TCylinderCentre(double alpha, double radius, double height, int terms = 200)
      : Alpha(alpha), Radius(radius), Height(height) {
    for (int n = 1; n <= terms; ++n) {
      double x = (n - 0.25) * std::numbers::pi;
      for (int k = 0; k < 50; ++k) {
        // d/dx J0(x) = -J1(x).
        const double step = std::cyl_bessel_j(0.0, x) / -std::cyl_bessel_j(1.0, x);
        x -= step;
        if (std::fabs(step) < 1e-15 * x) {
          break;
        }
      }
      Zeros.push_back(x);
      Radial.push_back(2.0 / (x * std::cyl_bessel_j(1.0, x)));
    }
    Terms = terms;
  }

  // The fraction of the difference left at the centre after `minutes`.
  double Unaccomplished(double minutes) const {
    if (minutes <= 0.0) {
      return 1.0;
    }
    double radial = 0.0;
    for (std::size_t n = 0; n < Zeros.size(); ++n) {
      radial += Radial[n] * std::exp(-Zeros[n] * Zeros[n] * Alpha * minutes / (Radius * Radius));
    }
    double axial = 0.0;
    for (int m = 0; m < Terms; ++m) {
      const double k = 2.0 * m + 1.0;
      axial += 4.0 * (m % 2 == 0 ? 1.0 : -1.0) / (k * std::numbers::pi) *
               std::exp(-k * k * std::numbers::pi * std::numbers::pi * Alpha * minutes /
                        (Height * Height));
    }
    return radial * axial;
  }

  double Fh() const {
    const double l = Zeros.front();
    return std::log(10.0) / (Alpha * (l * l / (Radius * Radius) +
                                      std::numbers::pi * std::numbers::pi / (Height * Height)));
  }

  double Jh() const { return Radial.front() * 4.0 / std::numbers::pi; }

 private:
  double Alpha;
  double Radius;
  double Height;
  int Terms = 0;
  std::vector<double> Zeros;
  std::vector<double> Radial;
};

}  // namespace jarheat::test

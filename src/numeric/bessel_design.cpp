#include "numeric/bessel_design.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quelt::numeric {

namespace {

using Complex = std::complex<double>;

// Double-double numbers (an unevaluated sum hi + lo, about 32 significant digits). The roots of
// the Bessel polynomial are badly conditioned in double at high orders: near a root of order 20
// its terms cancel by about ten digits, and plain double evaluation limits the roots to ~1e-6.
struct DoubleDouble {
  double hi = 0.0, lo = 0.0;
};

DoubleDouble quickTwoSum(double a, double b) {
  const double s = a + b;
  return {s, b - (s - a)};
}

DoubleDouble add(DoubleDouble a, DoubleDouble b) {
  const double s = a.hi + b.hi;
  const double bb = s - a.hi;
  const double e = (a.hi - (s - bb)) + (b.hi - bb) + a.lo + b.lo;
  return quickTwoSum(s, e);
}

DoubleDouble multiply(DoubleDouble a, double b) {
  const double p = a.hi * b;
  const double e = std::fma(a.hi, b, -p) + a.lo * b;
  return quickTwoSum(p, e);
}

DoubleDouble divide(DoubleDouble a, double b) {
  const double q1 = a.hi / b;
  const DoubleDouble r = add(a, multiply({q1, 0.0}, -b));
  return quickTwoSum(q1, r.hi / b);
}

DoubleDouble negate(DoubleDouble a) {
  return {-a.hi, -a.lo};
}

struct ComplexDD {
  DoubleDouble re, im;
};

// (a.re + i a.im) * (x.re + i x.im) + c, with x in plain double.
ComplexDD multiplyAdd(ComplexDD a, Complex x, DoubleDouble c) {
  return {add(add(multiply(a.re, x.real()), negate(multiply(a.im, x.imag()))), c),
          add(multiply(a.re, x.imag()), multiply(a.im, x.real()))};
}

// Coefficients of the ordinary Bessel polynomial y_n(x) = sum a_k x^k, lowest power first:
// a_k = (n + k)! / (2^k k! (n - k)!), integers that exceed double precision from order 14 on.
std::vector<DoubleDouble> besselCoefficients(int n) {
  std::vector<DoubleDouble> a(static_cast<std::size_t>(n) + 1);
  a[0] = {1.0, 0.0};
  for (int k = 1; k <= n; ++k) {
    const auto i = static_cast<std::size_t>(k);
    a[i] = divide(multiply(a[i - 1], static_cast<double>((n + k) * (n - k + 1))), 2.0 * k);
  }
  return a;
}

// Newton correction -y_n(x) / y_n'(x), both by Horner in double-double.
Complex newtonStep(const std::vector<DoubleDouble>& a, Complex x) {
  ComplexDD value{a.back(), {}}, derivative{};
  for (std::size_t k = a.size() - 1; k-- > 0;) {
    derivative = multiplyAdd(derivative, x, {});
    derivative = {add(derivative.re, value.re), add(derivative.im, value.im)};
    value = multiplyAdd(value, x, a[k]);
  }
  const Complex v(value.re.hi + value.re.lo, value.im.hi + value.im.lo);
  const Complex d(derivative.re.hi + derivative.re.lo, derivative.im.hi + derivative.im.lo);
  return -v / d;
}

// Closed-form approximations of the roots of y_n (Campos and Calderon), close enough that the
// simultaneous iteration below converges to every root without a root being found twice.
std::vector<Complex> startingRoots(int order) {
  if (order == 1) return {Complex(-1.0, 0.0)};
  const double n = order;
  const double s = 2 * n * n - 3 * std::pow(n, 4) + std::pow(n, 5);
  const double b3 = (16 - 8 * n) / s;
  const double b2 = (-24 - 12 * n + 12 * n * n) / s;
  const double b1 = (8 + 24 * n - 12 * n * n - 2 * n * n * n) / s;
  const double b0 = (-6 * n + 5 * n * n * n - std::pow(n, 4)) / s;
  const double r = 2 * n * n + n * n * n;
  const double a1 = (-6 - 6 * n) / r;
  const double a2 = 6 / r;
  std::vector<Complex> roots;
  roots.reserve(static_cast<std::size_t>(order));
  for (int i = 1; i <= order; ++i) {
    const double k = i;
    roots.emplace_back(a1 * k + a2 * k * k, b0 + b1 * k + b2 * k * k + b3 * k * k * k);
  }
  return roots;
}

// Aberth-Ehrlich: Newton steps corrected for the repulsion of the other roots, all roots at once.
// Fails only when an estimate leaves the finite numbers.
bool aberth(const std::vector<DoubleDouble>& a, std::vector<Complex>& x) {
  constexpr int kMaxIterations = 50;
  constexpr double kTolerance = 1e-15;
  const std::size_t n = x.size();
  std::vector<Complex> alpha(n);
  for (int iteration = 0; iteration < kMaxIterations; ++iteration) {
    bool converged = true;
    for (std::size_t k = 0; k < n; ++k) {
      alpha[k] = newtonStep(a, x[k]);
      if (std::abs(alpha[k]) > kTolerance * std::abs(x[k])) converged = false;
    }
    std::vector<Complex> next = x;
    for (std::size_t k = 0; k < n; ++k) {
      Complex beta = 0.0;
      for (std::size_t j = 0; j < n; ++j)
        if (j != k) beta += 1.0 / (x[k] - x[j]);
      next[k] = x[k] + alpha[k] / (1.0 + alpha[k] * beta);
      if (!std::isfinite(next[k].real()) || !std::isfinite(next[k].imag())) return false;
    }
    x = std::move(next);
    if (converged) break;
  }
  // Convergence is judged after polishing, by the sum of the roots.
  return true;
}

// A few Newton steps per root to take it to full precision once it is isolated.
void polish(const std::vector<DoubleDouble>& a, std::vector<Complex>& x) {
  for (Complex& root : x) {
    for (int i = 0; i < 10; ++i) {
      const Complex step = newtonStep(a, root);
      root += step;
      if (std::abs(step) <= 1e-16 * std::abs(root)) break;
    }
  }
}

bool isReal(Complex z) {
  return z.imag() == 0.0;
}

// Index of the entry nearest the unit circle (first one on a tie, as numpy's argmin).
std::size_t worstIndex(const std::vector<Complex>& p) {
  std::size_t best = 0;
  for (std::size_t i = 1; i < p.size(); ++i)
    if (std::abs(1.0 - std::abs(p[i])) < std::abs(1.0 - std::abs(p[best]))) best = i;
  return best;
}

// Index of the zero nearest `to` (all zeros of this design are real).
std::size_t nearestZero(const std::vector<double>& zeros, Complex to) {
  std::size_t best = 0;
  for (std::size_t i = 1; i < zeros.size(); ++i)
    if (std::abs(zeros[i] - to) < std::abs(zeros[best] - to)) best = i;
  return best;
}

template <typename T>
T takeAt(std::vector<T>& v, std::size_t i) {
  const T value = v[i];
  v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
  return value;
}

// Monic quadratic (or lower) coefficients from up to two roots, as numpy's poly.
std::array<double, 3> polynomialFromRoots(const std::vector<Complex>& roots) {
  std::array<Complex, 3> c{1.0, 0.0, 0.0};
  std::size_t degree = 0;
  for (const Complex r : roots) {
    for (std::size_t i = degree + 1; i > 0; --i)
      c[i] -= r * c[i - 1];
    ++degree;
  }
  // Right-align as SciPy's _single_zpksos does: a lower degree leaves leading zeros.
  std::array<double, 3> out{0.0, 0.0, 0.0};
  for (std::size_t i = 0; i <= degree; ++i)
    out[2 - degree + i] = c[i].real();
  return out;
}

SecondOrderSection makeSection(const std::vector<Complex>& zeros,
                               const std::vector<Complex>& poles) {
  const auto b = polynomialFromRoots(zeros);
  const auto a = polynomialFromRoots(poles);
  return {b[0], b[1], b[2], a[1], a[2]};
}

// SciPy's zpk2sos with 'nearest' pairing, specialised to real zeros: sections are filled from the
// last to the first, each time taking the pole nearest the unit circle, so the most resonant
// sections come last.
std::vector<SecondOrderSection>
pairIntoSections(std::vector<double> zeros, const std::vector<Complex>& allPoles, double gain) {
  // Odd counts get a pole and a zero at the origin so every section is second order.
  std::vector<Complex> complexPoles, realPoles;
  for (const Complex p : allPoles) {
    if (p.imag() > 0.0)
      complexPoles.push_back(p);
    else if (isReal(p))
      realPoles.emplace_back(p.real(), 0.0);
  }
  if (allPoles.size() % 2 == 1) {
    realPoles.emplace_back(0.0, 0.0);
    zeros.push_back(0.0);
  }
  std::sort(complexPoles.begin(), complexPoles.end(), [](Complex a, Complex b) {
    return a.real() != b.real() ? a.real() < b.real() : std::abs(a.imag()) < std::abs(b.imag());
  });
  std::sort(realPoles.begin(), realPoles.end(),
            [](Complex a, Complex b) { return a.real() < b.real(); });
  std::sort(zeros.begin(), zeros.end());
  std::vector<Complex> p = complexPoles;
  p.insert(p.end(), realPoles.begin(), realPoles.end());

  const std::size_t sectionCount = (allPoles.size() + 1) / 2;
  std::vector<SecondOrderSection> sos(sectionCount);
  for (std::size_t si = sectionCount; si-- > 0;) {
    const Complex p1 = takeAt(p, worstIndex(p));
    const bool anyRealLeft = std::any_of(p.begin(), p.end(), isReal);
    if (isReal(p1) && !anyRealLeft) {
      const double z1 = takeAt(zeros, nearestZero(zeros, p1));
      sos[si] = makeSection({z1, 0.0}, {p1, 0.0});
      continue;
    }
    Complex p2;
    if (isReal(p1)) {
      std::vector<Complex> reals;
      std::vector<std::size_t> at;
      for (std::size_t i = 0; i < p.size(); ++i)
        if (isReal(p[i])) {
          reals.push_back(p[i]);
          at.push_back(i);
        }
      p2 = takeAt(p, at[worstIndex(reals)]);
    } else {
      p2 = std::conj(p1);
    }
    if (zeros.empty()) {
      sos[si] = makeSection({}, {p1, p2});
    } else {
      const double z1 = takeAt(zeros, nearestZero(zeros, p1));
      if (zeros.empty()) {
        sos[si] = makeSection({z1}, {p1, p2});
      } else {
        const double z2 = takeAt(zeros, nearestZero(zeros, p1));
        sos[si] = makeSection({z1, z2}, {p1, p2});
      }
    }
  }
  sos[0].b0 *= gain;
  sos[0].b1 *= gain;
  sos[0].b2 *= gain;
  return sos;
}

} // namespace

std::vector<Complex> besselPrototypePoles(int order) {
  if (order < 1 || order > IirFilter::kMaxOrder) return {};
  const std::vector<DoubleDouble> coefficients = besselCoefficients(order);
  std::vector<Complex> roots = startingRoots(order);
  if (!aberth(coefficients, roots)) return {};
  polish(coefficients, roots);

  // The starting points come in mirror order, so averaging each root with the conjugate of its
  // mirror makes the pairs exact conjugates (and the middle root of an odd order exactly real).
  const std::size_t n = roots.size();
  for (std::size_t k = 0; 2 * k < n; ++k) {
    roots[k] = 0.5 * (roots[k] + std::conj(roots[n - 1 - k]));
    roots[n - 1 - k] = std::conj(roots[k]);
  }

  // The roots of y_n sum to -1; anything else means the iteration went astray.
  Complex sum = 0.0;
  for (const Complex r : roots)
    sum += r;
  if (!(std::abs(sum + 1.0) <= 1e-12)) return {};

  // Poles are the reciprocals of the roots (the reverse polynomial), delay-normalised; scaling by
  // the constant term to the power -1/n moves the phase midpoint to 1 rad/s.
  double constantTerm = 1.0; // (2n)! / (2^n n!)
  for (int k = order + 1; k <= 2 * order; ++k)
    constantTerm *= k;
  constantTerm /= std::pow(2.0, order);
  const double scale = std::pow(10.0, -std::log10(constantTerm) / order);
  for (Complex& r : roots)
    r = scale / r;
  return roots;
}

std::vector<SecondOrderSection> besselLowPassSections(int order, double fs, double fc) {
  if (!(fs > 0.0) || !std::isfinite(fs) || !(fc > 0.0) || !(fc < fs / 2.0)) return {};
  std::vector<Complex> poles = besselPrototypePoles(order);
  if (poles.empty()) return {};

  // Pre-warp so the digital cut-off lands exactly on fc; the bilinear transform then runs at a
  // normalised rate of 2 (2 fs = 4) just as SciPy does.
  const double wn = 2.0 * fc / fs;
  const double warped = 4.0 * std::tan(std::numbers::pi * wn / 2.0);
  constexpr double kTwiceRate = 4.0;
  double gain = std::pow(warped, order);
  Complex denominator = 1.0;
  for (Complex& p : poles) {
    p *= warped;
    denominator *= kTwiceRate - p;
    p = (kTwiceRate + p) / (kTwiceRate - p);
  }
  gain *= (1.0 / denominator).real();
  // All analog zeros are at infinity; the bilinear transform puts them at z = -1.
  return pairIntoSections(std::vector<double>(static_cast<std::size_t>(order), -1.0), poles, gain);
}

} // namespace quelt::numeric

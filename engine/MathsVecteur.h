#pragma once

// Transcendental functions over arrays, four lanes at a time (SLEEF: 1-ulp
// variants, tanh at 3.5 ulp; the library picks the widest 128-bit path the
// processor has at run time), and a tanh that rounds as the C library's. A lane's result does not depend on its neighbours, so a value
// computed alone, through the one-value forms, equals the same value computed
// inside a block. Every stage that takes these functions takes them from here.
namespace vecteur
{
// y = tanh (x).
void tanh (float* y, const float* x, int n) noexcept;

// y = tanh (x), each value equal to std::tanh (float): the C library's own
// float operations, in four lanes. About four times the cost of tanh: for a
// tanh whose last bit a later stage amplifies.
void tanhExacte (float* y, const float* x, int n) noexcept;

// y = 10^x, computed in double.
void puissanceDix (float* y, const float* x, int n) noexcept;

// y = 10^x in float, where a 1-ulp gain is enough (a compressor's gain).
void puissanceDixSimple (float* y, const float* x, int n) noexcept;

// y = log10 (x).
void log10 (float* y, const float* x, int n) noexcept;

// y = base^exposant, with one exponent for the whole array, computed in double.
void puissance (float* y, const float* base, float exposant, int n) noexcept;

// y = exp (x) and y = log (1 + x), in float.
void exp (float* y, const float* x, int n) noexcept;
void log1p (float* y, const float* x, int n) noexcept;

// y = (float) sin (p), p in double.
void sinus (float* y, const double* p, int n) noexcept;

// y = cos (p), in double.
void cosinus (double* y, const double* p, int n) noexcept;

inline float puissanceDix (float x) noexcept { float y; puissanceDix (&y, &x, 1); return y; }
} // namespace vecteur

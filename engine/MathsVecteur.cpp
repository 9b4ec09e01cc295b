#include "engine/MathsVecteur.h"

#include <emmintrin.h>
#include <sleef.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace vecteur
{
namespace
{
// Runs f on whole groups of four, then on the tail padded with copies of its
// first value.
template <typename F>
inline void parQuatre (float* y, const float* x, int n, F&& f) noexcept
{
    int i = 0;
    for (; i + 4 <= n; i += 4)
        _mm_storeu_ps (y + i, f (_mm_loadu_ps (x + i)));

    if (i < n)
    {
        alignas (16) float a[4], b[4];
        for (int k = 0; k < 4; ++k)
            a[k] = x[i + (i + k < n ? k : 0)];
        _mm_store_ps (b, f (_mm_load_ps (a)));
        for (int k = 0; i + k < n; ++k)
            y[i + k] = b[k];
    }
}

template <typename T, typename F>
inline void parDeux (T* y, const double* x, int n, F&& f) noexcept
{
    int i = 0;
    for (; i + 2 <= n; i += 2)
    {
        alignas (16) T b[2];
        f (b, _mm_loadu_pd (x + i));
        y[i] = b[0];
        y[i + 1] = b[1];
    }

    if (i < n)
    {
        alignas (16) T b[2];
        f (b, _mm_set1_pd (x[i]));
        y[i] = b[0];
    }
}
} // namespace

namespace
{
typedef float F4 __attribute__ ((vector_size (16)));
typedef int32_t I4 __attribute__ ((vector_size (16)));
typedef uint32_t U4 __attribute__ ((vector_size (16)));

#define EN_LIGNE inline __attribute__ ((always_inline))

EN_LIGNE I4 bits (F4 v) noexcept { return (I4) v; }
EN_LIGNE F4 flottant (I4 i) noexcept { return (F4) i; }
EN_LIGNE F4 choisir (I4 masque, F4 oui, F4 non) noexcept { return masque ? oui : non; }

// Integer steps that wrap: lanes that are thrown away may overflow.
EN_LIGNE I4 plus (I4 a, I4 b) noexcept { return (I4) ((U4) a + (U4) b); }
EN_LIGNE I4 exposantDe (I4 k) noexcept { return (I4) ((U4) k << 23); }

// exp (a) - 1, step for step as the C library's float expm1 computes it, for
// the arguments tanh gives it: -2|x| below 1, where k is 0 to -3, and 2|x|
// from 1 up, where k is 3 or more.
EN_LIGNE F4 expm1Tanh (F4 a) noexcept
{
    const F4 un = F4 {} + 1.0f;
    const I4 hx = bits (a) & 0x7fffffff;

    // Argument reduction: k = -1 up to 1.5 ln 2, otherwise rounded from a / ln 2.
    const I4 reduit = hx > 0x3eb17218;
    const F4 demi = flottant (bits (F4 {} + 0.5f) | (bits (a) & (int32_t) 0x80000000));
    const I4 k = reduit & (hx < 0x3f851592 ? -1 : __builtin_convertvector (1.4426950216e+00f * a + demi, I4));
    const F4 t = __builtin_convertvector (k, F4);
    const F4 hi = a - t * 6.9313812256e-01f;
    const F4 lo = t * 9.0580006145e-06f;
    const F4 xr = choisir (reduit, hi - lo, a);
    const F4 c = choisir (reduit, (hi - xr) - lo, F4 {});

    const F4 hfx = 0.5f * xr;
    const F4 hxs = xr * hfx;
    const F4 r1 = un + hxs * (-3.3333335072e-02f + hxs * (1.5873016091e-03f + hxs * (-7.9365076090e-05f
                    + hxs * (4.0082177293e-06f + hxs * -2.0109921195e-07f))));
    const F4 t3 = 3.0f - r1 * hfx;
    F4 e = hxs * ((r1 - t3) / (6.0f - xr * t3));

    const F4 siZero = xr - (xr * e - hxs);
    e = xr * (e - c) - c;
    e -= hxs;
    const F4 siMoinsUn = 0.5f * (xr - e) - 0.5f;
    const I4 exposant = exposantDe (k);
    const F4 loin = flottant (plus (bits (un - (e - xr)), exposant)) - un;
    const F4 deuxMoinsK = flottant (exposantDe (0x7f - k));
    const F4 moyen = flottant (plus (bits ((un - deuxMoinsK) - (e - xr)), exposant));
    const F4 grand = flottant (plus (bits ((xr - (e + deuxMoinsK)) + un), exposant));

    F4 r = choisir (k < 23, moyen, grand);
    r = choisir ((k <= -2) | (k > 56), loin, r);
    r = choisir (k == -1, siMoinsUn, r);
    r = choisir (k == 0, siZero, r);
    return choisir (hx < 0x33000000, a, r);
}

// tanh, step for step as the C library's float tanh computes it, so that
// each finite lane equals std::tanh of it.
EN_LIGNE F4 tanhQuatre (F4 x) noexcept
{
    const I4 ix = bits (x) & 0x7fffffff;
    // Lanes at 22 or more give 1 below; their argument is bounded so that
    // the reduction's conversion to integer stays in range.
    const F4 ax = choisir (ix >= 0x41b00000, F4 {} + 22.0f, flottant (ix));
    const I4 haut = ix >= 0x3f800000;
    const F4 t = expm1Tanh (choisir (haut, 2.0f * ax, -2.0f * ax));
    const F4 q = choisir (haut, F4 {} + 2.0f, -t) / (t + 2.0f);
    F4 z = choisir (haut, 1.0f - q, q);
    z = choisir (ix >= 0x41b00000, F4 {} + (1.0f - 1.0e-30f), z);
    z = flottant (bits (z) ^ (bits (x) & (int32_t) 0x80000000));
    return choisir (ix < 0x24000000, x * (1.0f + x), z);
}

// Eight values as two vectors, whose long chains then overlap. Values that
// are not finite go through the library itself.
EN_LIGNE void tanhHuit (float* y, const float* x) noexcept
{
    F4 a, b;
    std::memcpy (&a, x, sizeof (a));
    std::memcpy (&b, x + 4, sizeof (b));
    const I4 nonFinis = ((bits (a) & 0x7fffffff) >= 0x7f800000) | ((bits (b) & 0x7fffffff) >= 0x7f800000);
    if (_mm_movemask_ps ((__m128) nonFinis) != 0)
    {
        for (int k = 0; k < 8; ++k)
            y[k] = std::tanh (x[k]);
        return;
    }
    a = tanhQuatre (a);
    b = tanhQuatre (b);
    std::memcpy (y, &a, sizeof (a));
    std::memcpy (y + 4, &b, sizeof (b));
}
} // namespace

void tanhExacte (float* y, const float* x, int n) noexcept
{
    int i = 0;
    for (; i + 8 <= n; i += 8)
        tanhHuit (y + i, x + i);

    if (i < n)
    {
        float a[8], b[8];
        for (int k = 0; k < 8; ++k)
            a[k] = x[i + (i + k < n ? k : 0)];
        tanhHuit (b, a);
        for (int k = 0; i + k < n; ++k)
            y[i + k] = b[k];
    }
}

void tanh (float* y, const float* x, int n) noexcept
{
    parQuatre (y, x, n, [] (__m128 v) { return Sleef_tanhf4_u35 (v); });
}

void puissanceDix (float* y, const float* x, int n) noexcept
{
    // In double, then rounded: a gain that a steep curve amplifies is then
    // the float nearest to the exact power, as the scalar power nearly always is.
    parQuatre (y, x, n, [] (__m128 v) {
        const __m128d bas = Sleef_exp10d2_u35 (_mm_cvtps_pd (v));
        const __m128d haut = Sleef_exp10d2_u35 (_mm_cvtps_pd (_mm_movehl_ps (v, v)));
        return _mm_movelh_ps (_mm_cvtpd_ps (bas), _mm_cvtpd_ps (haut));
    });
}

void puissanceDixSimple (float* y, const float* x, int n) noexcept
{
    parQuatre (y, x, n, [] (__m128 v) { return Sleef_exp10f4_u10 (v); });
}

void exp (float* y, const float* x, int n) noexcept
{
    parQuatre (y, x, n, [] (__m128 v) { return Sleef_expf4_u10 (v); });
}

void log1p (float* y, const float* x, int n) noexcept
{
    parQuatre (y, x, n, [] (__m128 v) { return Sleef_log1pf4_u10 (v); });
}

void log10 (float* y, const float* x, int n) noexcept
{
    parQuatre (y, x, n, [] (__m128 v) { return Sleef_log10f4_u10 (v); });
}

void puissance (float* y, const float* base, float exposant, int n) noexcept
{
    // exp (e log b) in double, then rounded: a few ulp of double, far below
    // the float's rounding.
    const __m128d e = _mm_set1_pd ((double) exposant);
    auto puissanceDouble = [e] (__m128d b) { return Sleef_expd2_u10 (_mm_mul_pd (e, Sleef_logd2_u35 (b))); };
    parQuatre (y, base, n, [&puissanceDouble] (__m128 v) {
        const __m128d bas = puissanceDouble (_mm_cvtps_pd (v));
        const __m128d haut = puissanceDouble (_mm_cvtps_pd (_mm_movehl_ps (v, v)));
        return _mm_movelh_ps (_mm_cvtpd_ps (bas), _mm_cvtpd_ps (haut));
    });
}

void sinus (float* y, const double* p, int n) noexcept
{
    parDeux (y, p, n, [] (float* b, __m128d v) {
        alignas (16) double d[2];
        _mm_store_pd (d, Sleef_sind2_u35 (v));
        b[0] = (float) d[0];
        b[1] = (float) d[1];
    });
}

void cosinus (double* y, const double* p, int n) noexcept
{
    parDeux (y, p, n, [] (double* b, __m128d v) { _mm_store_pd (b, Sleef_cosd2_u10 (v)); });
}
} // namespace vecteur

#include "engine/MathsVecteur.h"

#include <emmintrin.h>
#include <sleef.h>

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

void tanh (float* y, const float* x, int n) noexcept
{
    parQuatre (y, x, n, [] (__m128 v) { return Sleef_tanhf4_u35 (v); });
}

void puissanceDix (float* y, const float* x, int n) noexcept
{
    // In double, then rounded: a gain that a steep curve amplifies is then
    // the float nearest to the exact power, as the scalar power nearly always is.
    parQuatre (y, x, n, [] (__m128 v) {
        const __m128d bas = Sleef_exp10d2_u10 (_mm_cvtps_pd (v));
        const __m128d haut = Sleef_exp10d2_u10 (_mm_cvtps_pd (_mm_movehl_ps (v, v)));
        return _mm_movelh_ps (_mm_cvtpd_ps (bas), _mm_cvtpd_ps (haut));
    });
}

void puissanceDixSimple (float* y, const float* x, int n) noexcept
{
    parQuatre (y, x, n, [] (__m128 v) { return Sleef_exp10f4_u10 (v); });
}

void log10 (float* y, const float* x, int n) noexcept
{
    parQuatre (y, x, n, [] (__m128 v) { return Sleef_log10f4_u10 (v); });
}

void puissance (float* y, const float* base, float exposant, int n) noexcept
{
    const __m128 e = _mm_set1_ps (exposant);
    parQuatre (y, base, n, [e] (__m128 v) { return Sleef_powf4_u10 (v, e); });
}

void sinus (float* y, const double* p, int n) noexcept
{
    parDeux (y, p, n, [] (float* b, __m128d v) {
        alignas (16) double d[2];
        _mm_store_pd (d, Sleef_sind2_u10 (v));
        b[0] = (float) d[0];
        b[1] = (float) d[1];
    });
}

void cosinus (double* y, const double* p, int n) noexcept
{
    parDeux (y, p, n, [] (double* b, __m128d v) { _mm_store_pd (b, Sleef_cosd2_u10 (v)); });
}
} // namespace vecteur

#include <gtest/gtest.h>

#include "engine/MathsVecteur.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
uint32_t motif (float v)
{
    uint32_t u;
    std::memcpy (&u, &v, sizeof (u));
    return u;
}

float depuisMotif (uint32_t u)
{
    float v;
    std::memcpy (&v, &u, sizeof (v));
    return v;
}

// The bit patterns that differ from the library's, NaNs compared as NaNs.
int ecarts (const std::vector<float>& x)
{
    std::vector<float> y (x.size());
    vecteur::tanhExacte (y.data(), x.data(), (int) x.size());
    int n = 0;
    for (size_t i = 0; i < x.size(); ++i)
    {
        const float r = std::tanh (x[i]);
        if (std::isnan (r) ? ! std::isnan (y[i]) : motif (r) != motif (y[i]))
            ADD_FAILURE() << "tanh (" << x[i] << "): " << y[i] << " instead of " << r << " (" << ++n << ")";
        if (n >= 10)
            break;
    }
    return n;
}
} // namespace

TEST (MathsVecteur, TanhExacteEgaleLaBibliotheque)
{
    // Every 4099th float of the whole range, both signs, each exponent.
    std::vector<float> x;
    for (uint64_t u = 0; u < (1ull << 32); u += 4099)
        x.push_back (depuisMotif ((uint32_t) u));
    EXPECT_EQ (ecarts (x), 0);

    // Around the branch points, and the values that are not finite.
    x.clear();
    for (float b : { 0.0f, 0x1p-55f, 0x1p-26f, 0.17328680f, 0.51986038f, 1.0f, 2.0f, 11.5f, 19.4f, 22.0f })
        for (int d = -40; d <= 40; ++d)
            for (float s : { 1.0f, -1.0f })
                x.push_back (s * depuisMotif ((uint32_t) ((int64_t) motif (b) + d > 0 ? (int64_t) motif (b) + d : 0)));
    for (float v : { std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                     std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::denorm_min(), -0.0f,
                     std::numeric_limits<float>::max(), std::numeric_limits<float>::min() })
        x.push_back (v);
    EXPECT_EQ (ecarts (x), 0);
}

TEST (MathsVecteur, TanhExacteSurToutesLesLongueurs)
{
    // The tail after the last group of eight, and a value alone.
    for (int n = 1; n <= 17; ++n)
    {
        std::vector<float> x ((size_t) n);
        for (int i = 0; i < n; ++i)
            x[(size_t) i] = 0.37f * (float) (i - 8);
        EXPECT_EQ (ecarts (x), 0) << n << " values";
    }
}

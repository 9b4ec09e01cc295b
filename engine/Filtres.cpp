#include "engine/Filtres.h"
#include "engine/MathsVecteur.h"

#include <cmath>

// At the upper limit the result is tan (0.45 pi), about 6.3; nearer half the rate the tangent
// would head for infinity.
float coefTpt (float f, double sr) noexcept
{
    const double fc = limiter ((double) f, 5.0, 0.45 * sr);
    return (float) std::tan (juce::MathConstants<double>::pi * fc / sr);
}

float coefTptFixe (float fc, double sr) noexcept
{
    return (float) std::tan (juce::MathConstants<double>::pi * std::min ((double) fc, 0.45 * sr) / sr);
}

void FiltreSvf::regler (TypeSvf type, float f, float q, float gainDb, double sr) noexcept
{
    const float k = 1.0f / std::max (q, 0.05f);
    // Half the gain in dB, so A * A is the full linear gain: 12 dB gives A near 2 and A * A near
    // 4.
    const float A = std::pow (10.0f, gainDb / 40.0f);
    const float fc = limiter (f, 10.0f, (float) (0.49 * sr));
    float g = std::tan (3.1415927f * fc / (float) sr);

    switch (type)
    {
        case TypeSvf::plateauAigu:
            // Must come before a1 to a3 are derived from g. At DC the output is m0 + m2 = 1, and
            // far above the corner only m0 = A * A remains.
            g = g * std::sqrt (A);
            m0 = A * A;
            m1 = k * (1.0f - A) * A;
            m2 = 1.0f - A * A;
            break;
        case TypeSvf::passeBas:
            m0 = 0.0f; m1 = 0.0f; m2 = 1.0f;
            break;
        case TypeSvf::passeBande:
            // The band output peaks at 1 / k, so weighting it by k gives unity gain at the centre
            // whatever q is.
            m0 = 0.0f; m1 = k; m2 = 0.0f;
            break;
        case TypeSvf::cloche:
        default:
            m0 = 1.0f;
            m1 = k * (A * A - 1.0f);
            m2 = 0.0f;
            break;
    }

    a1 = 1.0f / (1.0f + g * (g + k));
    a2 = g * a1;
    a3 = g * a2;
}

CoefficientsBiquad coefficientsBande (const BandeEq& bande, double sr) noexcept
{
    const double f = limiter ((double) bande.frequence, 10.0, 0.49 * sr);
    const double w0 = 2.0 * juce::MathConstants<double>::pi * f / sr;
    const double c = std::cos (w0), s = std::sin (w0);
    const double Q = std::max ((double) bande.q, 0.05);
    const double alpha = s / (2.0 * Q);
    const double A = std::pow (10.0, (double) bande.gain / 40.0);
    // Used by the shelves only. With a gain of 0 dB, A is 1 and a shelf's numerator equals its
    // denominator, which leaves the signal unchanged.
    const double beta = 2.0 * std::sqrt (A) * alpha;

    double b0, b1, b2, a0, a1, a2;

    switch (bande.type)
    {
        case 1: // Low Shelf
            b0 = A * ((A + 1) - (A - 1) * c + beta);
            b1 = 2 * A * ((A - 1) - (A + 1) * c);
            b2 = A * ((A + 1) - (A - 1) * c - beta);
            a0 = (A + 1) + (A - 1) * c + beta;
            a1 = -2 * ((A - 1) + (A + 1) * c);
            a2 = (A + 1) + (A - 1) * c - beta;
            break;
        case 2: // High Shelf
            b0 = A * ((A + 1) + (A - 1) * c + beta);
            b1 = -2 * A * ((A - 1) + (A + 1) * c);
            b2 = A * ((A + 1) + (A - 1) * c - beta);
            a0 = (A + 1) - (A - 1) * c + beta;
            a1 = 2 * ((A - 1) - (A + 1) * c);
            a2 = (A + 1) - (A - 1) * c - beta;
            break;
        case 3: // High Pass
            b0 = (1 + c) / 2; b1 = -(1 + c); b2 = (1 + c) / 2;
            a0 = 1 + alpha; a1 = -2 * c; a2 = 1 - alpha;
            break;
        case 4: // Low Pass
            b0 = (1 - c) / 2; b1 = 1 - c; b2 = (1 - c) / 2;
            a0 = 1 + alpha; a1 = -2 * c; a2 = 1 - alpha;
            break;
        case 5: // Notch
            b0 = 1; b1 = -2 * c; b2 = 1;
            a0 = 1 + alpha; a1 = -2 * c; a2 = 1 - alpha;
            break;
        case 0: // Bell, and any unknown type
        default:
            // Negating the gain turns A into 1 / A and swaps numerator and denominator, so a cut
            // exactly undoes the matching boost.
            b0 = 1 + alpha * A; b1 = -2 * c; b2 = 1 - alpha * A;
            a0 = 1 + alpha / A; a1 = -2 * c; a2 = 1 - alpha / A;
            break;
    }

    return { b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0 };
}

juce::String idBandeEq (int bande, const char* suffixe)
{
    return "eq" + juce::String (bande + 1) + suffixe;
}

// Trapezoid sums match the straight lines valeur draws between points, so primitive stays
// consistent with it. Needs valeurs and pas already set.
void TableForme::integrer (bool impaire) noexcept
{
    primitives[0] = 0.0;

    // An odd curve on a grid symmetric about 0 has an even integral: the
    // upper half mirrors the lower one.
    const int fin = impaire ? intervalles / 2 : intervalles;

    for (int i = 0; i < fin; ++i)
        primitives[i + 1] = primitives[i] + ((double) valeurs[i] + (double) valeurs[i + 1]) * pas / 2.0;

    // With 2048 intervals, entry 1025 copies 1023 and entry 2048 copies 0. Without impaire the
    // loop does not run.
    for (int i = fin + 1; i <= intervalles; ++i)
        primitives[i] = primitives[intervalles - i];
}

namespace
{
// The Tape grid runs from -bordTape to bordTape.
constexpr double bordTape = 16.0;

// ln x over the upper half of the Tape grid (x from 0 to bordTape).
struct LogGrilleTape
{
    double valeurs[TableForme::intervalles / 2 + 1];

    LogGrilleTape() noexcept
    {
        // The first entry is minus infinity. For a positive k it becomes 0 after exp, then a
        // divisor of 1, so the curve's centre is 0 without a special case.
        for (int i = 0; i <= TableForme::intervalles / 2; ++i)
            valeurs[i] = std::log ((double) i * 2.0 * bordTape / TableForme::intervalles);
    }
};

const LogGrilleTape logGrilleTape;
} // namespace

void construireCourbe (TableForme& table, int courbe, float caractere) noexcept
{
    switch (courbe)
    {
        case courbeSoft:
            table.construire ([] (float x) { return std::tanh (x); }, -16.0, 16.0, false);
            break;
        case courbeTube:
            // tanh (0.3) from the same run-time tanh as the grid's point at 0,
            // so that the curve is exactly 0 there: a constant folded by the
            // compiler rounds otherwise, and gave silence an offset of 3e-8.
            table.construireEnBloc ([] (float* v, int n) {
                for (int i = 0; i < n; ++i)
                    v[i] = std::tanh (v[i] + 0.3f);
                const float decalage = v[n / 2];
                for (int i = 0; i < n; ++i)
                    v[i] -= decalage;
            }, -16.0, 16.0, false);
            break;
        case courbeTape:
        {
            // Refilled whenever distChar moves, on the audio thread: only the
            // upper half is computed, since the curve is odd and the grid
            // symmetric about 0, and x^k and (1 + x^k)^(1/k) run as exp (k ln x)
            // and exp (ln (1 + x^k) / k) over the logarithms of the grid,
            // which never change.
            const float k = 10.0f * caractere + 2.0f;
            const float inverseK = 1.0f / k;
            table.construireEnBloc ([k, inverseK] (float* v, int n) {
                const int milieu = n / 2;
                float* haut = v + milieu;
                const int m = n - milieu;
                float d[TableForme::intervalles / 2 + 1];
                for (int i = 0; i < m; ++i)
                    d[i] = (float) ((double) k * logGrilleTape.valeurs[i]);
                vecteur::exp (d, d, m);
                vecteur::log1p (d, d, m);
                for (int i = 0; i < m; ++i)
                    d[i] *= inverseK;
                vecteur::exp (d, d, m);
                for (int i = 0; i < m; ++i)
                    haut[i] = haut[i] / d[i];
                for (int i = 1; i <= milieu; ++i)
                    v[milieu - i] = -haut[i];
            }, -bordTape, bordTape, false, true);
            break;
        }
        case courbeHard:
            table.construire ([] (float x) { return limiter (x, -1.0f, 1.0f); }, -4.0, 4.0, false);
            break;
        case courbeFold:
        default:
            table.construire ([] (float x) { return std::sin (x * 1.5707964f); }, -2.0, 2.0, true);
            break;
    }
}

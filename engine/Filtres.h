#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>

// Signal primitives shared by the voices, the effects chain and the EQ graph.
// Plain values and free functions: nothing allocates, everything is safe on the
// audio thread.

template <typename T>
inline T limiter (T v, T bas, T haut) noexcept
{
    return v > haut ? haut : (v < bas ? bas : v);
}

// True when the n values are all 0 (either sign): silence, for a stage that
// skips the work silence through silent states would do.
inline bool toutNul (const float* x, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        if (x[i] != 0.0f)
            return false;
    return true;
}

// A group of filter states, given as pointers: all at 0.
template <typename Etats>
bool tousNuls (const Etats& etats) noexcept
{
    return std::all_of (std::begin (etats), std::end (etats), [] (const auto* e) { return e->nul(); });
}

// The inputs of a per-block computation the last time it ran: a stage skips
// the computation, whose results it still holds, while they stay the same.
template <size_t N>
struct DernieresValeurs
{
    float valeurs[N] {};
    double taux = 0.0;
    bool valide = false;

    // True when v and t equal the last inputs; otherwise keeps them.
    bool inchangees (const float (&v)[N], double t) noexcept
    {
        if (valide && t == taux && std::memcmp (v, valeurs, sizeof (valeurs)) == 0)
            return true;
        std::memcpy (valeurs, v, sizeof (valeurs));
        taux = t;
        valide = true;
        return false;
    }

    void oublier() noexcept { valide = false; }
};

// dB to linear, in float.
inline float dbEnLineaire (float db) noexcept { return std::pow (10.0f, db / 20.0f); }

// Per-sample factor of a time constant in milliseconds, 0 for a time of 0 or less.
inline float constanteDeTemps (double ms, double taux) noexcept
{
    return ms <= 0.0 ? 0.0f : (float) std::exp (-1000.0 / (ms * taux));
}

// Two-pole TPT filter (damping sqrt 2): high, band and low outputs at once.
struct EtatTpt
{
    float s1 = 0.0f, s2 = 0.0f;
    void effacer() noexcept { s1 = s2 = 0.0f; }
    bool nul() const noexcept { return s1 == 0.0f && s2 == 0.0f; }
};

struct SortiesTpt
{
    float hp, bp, lp;
};

// Prewarped gain for a corner frequency, limited to 5 Hz .. 0.45 sr.
float coefTpt (float f, double sr) noexcept;

// Prewarped gain of a fixed corner, with only the upper limit.
float coefTptFixe (float fc, double sr) noexcept;

inline SortiesTpt traiterTpt (EtatTpt& e, float g, float x) noexcept
{
    constexpr float k = 1.4142135f;
    const float den = 1.0f + g * (g + k);
    const float hp = (x - (g + k) * e.s1 - e.s2) / den;
    const float bp = g * hp + e.s1;
    e.s1 = g * hp + bp;
    const float lp = g * bp + e.s2;
    e.s2 = g * bp + lp;
    return { hp, bp, lp };
}

// Four TPT filters side by side, one per lane: each lane computes exactly what
// traiterTpt computes for it.
typedef float Quatre __attribute__ ((vector_size (16)));
typedef int32_t Quatrei __attribute__ ((vector_size (16)));

struct SortiesTpt4
{
    Quatre hp, bp, lp;
};

inline SortiesTpt4 traiterTpt4 (Quatre& s1, Quatre& s2, Quatre g, Quatre x) noexcept
{
    const Quatre k = Quatre {} + 1.4142135f;
    const Quatre den = 1.0f + g * (g + k);
    const Quatre hp = (x - (g + k) * s1 - s2) / den;
    const Quatre bp = g * hp + s1;
    s1 = g * hp + bp;
    const Quatre lp = g * bp + s2;
    s2 = g * bp + lp;
    return { hp, bp, lp };
}

enum class TypeSvf : int
{
    cloche = 0,
    plateauAigu = 1,
    passeBas = 2,
    passeBande = 3
};

// State-variable filter (Cytomic form).
struct FiltreSvf
{
    float a1 = 0.0f, a2 = 0.0f, a3 = 0.0f;
    float m0 = 1.0f, m1 = 0.0f, m2 = 0.0f;
    float ic1eq = 0.0f, ic2eq = 0.0f;

    void regler (TypeSvf type, float f, float q, float gainDb, double sr) noexcept;

    float traiter (float x) noexcept
    {
        const float w3 = x - ic2eq;
        const float w1 = a1 * ic1eq + a2 * w3;
        const float w2 = ic2eq + a2 * ic1eq + a3 * w3;
        ic1eq = 2.0f * w1 - ic1eq;
        ic2eq = 2.0f * w2 - ic2eq;
        return m0 * x + m1 * w1 + m2 * w2;
    }

    // A stretch in place, the states kept in registers.
    void traiterBloc (float* x, int n) noexcept
    {
        FiltreSvf f = *this;
        for (int i = 0; i < n; ++i)
            x[i] = f.traiter (x[i]);
        ic1eq = f.ic1eq;
        ic2eq = f.ic2eq;
    }

    void effacer() noexcept { ic1eq = ic2eq = 0.0f; }
    bool nul() const noexcept { return ic1eq == 0.0f && ic2eq == 0.0f; }
};

// One EQ band's settings; type follows the band-type choices (0 Bell ... 5 Notch).
struct BandeEq
{
    bool actif = true;
    int32_t type = 0;
    float frequence = 1000.0f;
    float gain = 0.0f;
    float q = 0.707f;
};

// Biquad coefficients, already divided by a0.
struct CoefficientsBiquad
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
};

CoefficientsBiquad coefficientsBande (const BandeEq& bande, double sr) noexcept;

// "eq" + (bande + 1) + suffix: bands count from 0 here.
juce::String idBandeEq (int bande, const char* suffixe);

// A waveshaping curve on a uniform grid of 2048 intervals, with its running
// integral for first-order antiderivative anti-aliasing.
struct TableForme
{
    static constexpr int intervalles = 2048;

    double debut = 0.0;
    double etendue = 1.0;
    double pas = 1.0 / intervalles;
    double inversePas = intervalles;
    int32_t periodique = 0;
    float valeurs[intervalles + 1] {};
    double primitives[intervalles + 1] {};

    template <typename Courbe>
    void construire (Courbe&& courbe, double debutGrille, double finGrille, bool estPeriodique) noexcept
    {
        construireEnBloc ([&courbe] (float* v, int n) {
            for (int i = 0; i < n; ++i)
                v[i] = courbe (v[i]);
        }, debutGrille, finGrille, estPeriodique);
    }

    // The same from a function that shapes the whole array of abscissae in place.
    // impaire: the curve is odd and the grid symmetric about 0.
    template <typename CourbeEnBloc>
    void construireEnBloc (CourbeEnBloc&& courbe, double debutGrille, double finGrille, bool estPeriodique,
                           bool impaire = false) noexcept
    {
        debut = debutGrille;
        etendue = finGrille - debutGrille;
        pas = etendue / intervalles;
        inversePas = 1.0 / pas;
        periodique = estPeriodique ? 1 : 0;

        for (int i = 0; i <= intervalles; ++i)
            valeurs[i] = (float) (debut + i * pas);
        courbe (valeurs, intervalles + 1);

        if (periodique != 0)
            valeurs[intervalles] = valeurs[0];

        integrer (impaire);
    }

    float valeur (float x) const noexcept;
    double primitive (float x) const noexcept;

    float former (float u, float precedent) const noexcept
    {
        double primitivePrecedente = 0.0;
        bool connue = false;
        return former (u, precedent, primitivePrecedente, connue);
    }

    // The same over a run of samples: keeps u's integral in primitivePrecedente
    // (connue then true) for the next sample, whose precedent is u.
    float former (float u, float precedent, double& primitivePrecedente, bool& connue) const noexcept
    {
        const double d = (double) u - (double) precedent;

        if (std::abs (d) < 0.0001)
        {
            connue = false;
            return valeur ((precedent + u) * 0.5f);
        }

        const double p = primitive (u);
        const double q = connue ? primitivePrecedente : primitive (precedent);
        primitivePrecedente = p;
        connue = true;
        return (float) ((p - q) / d);
    }

private:
    void integrer (bool impaire = false) noexcept;
};

inline float TableForme::valeur (float x) const noexcept
{
    double t = (double) x - debut;

    if (periodique != 0)
        t = t - etendue * std::floor (t / etendue);

    // Written so that a NaN input also takes the first point instead of
    // indexing outside the grid.
    if (! (t > 0.0))
        return valeurs[0];

    if (t >= etendue)
        return valeurs[intervalles];

    const double u = t * inversePas;
    const int i = std::min ((int) u, intervalles - 1);
    const float fr = (float) (u - i);
    return valeurs[i] + (valeurs[i + 1] - valeurs[i]) * fr;
}

inline double TableForme::primitive (float x) const noexcept
{
    double t = (double) x - debut;
    double p = 0.0;

    if (periodique != 0)
    {
        p = std::floor (t / etendue);
        t = t - etendue * p;
    }

    const double base = primitives[intervalles] * p;

    if (! (t > 0.0))
        return (double) valeurs[0] * t + base;

    if (t >= etendue)
        return (double) valeurs[intervalles] * (t - etendue) + primitives[intervalles] + base;

    const double u = t * inversePas;
    const int i = std::min ((int) u, intervalles - 1);
    const double fr = u - i;
    return primitives[i] + base
         + ((double) valeurs[i] + ((double) valeurs[i + 1] - (double) valeurs[i]) * fr / 2.0) * (fr * pas);
}

// The five distortion curves, in the order of the distortion-type choices.
enum CourbeDistorsion
{
    courbeSoft = 0,
    courbeTube = 1,
    courbeTape = 2,
    courbeHard = 3,
    courbeFold = 4,
    nombreCourbes = 5
};

void construireCourbe (TableForme& table, int courbe, float caractere) noexcept;

#pragma once

#include "engine/Filtres.h"

// Eight biquad bands in double precision. A band takes part only when it is on
// and does something: a Bell or shelf within 0.01 dB of flat is skipped.
struct Egaliseur
{
    static constexpr int nombreBandes = 8;

    struct Etat
    {
        double s1 = 0.0, s2 = 0.0;
    };

    double taux = 48000.0;
    CoefficientsBiquad coefficients[nombreBandes];
    Etat etats[nombreBandes];
    bool actives[nombreBandes] {};

    void preparer (double t) noexcept { taux = t; effacer(); }

    void effacer() noexcept
    {
        for (auto& e : etats)
            e = {};
    }

    static bool estActive (const BandeEq& b) noexcept
    {
        return b.actif && ! (b.type <= 2 && std::abs (b.gain) < 0.01f);
    }

    void regler (const BandeEq (&bandes)[nombreBandes]) noexcept
    {
        for (int n = 0; n < nombreBandes; ++n)
        {
            const bool active = estActive (bandes[n]);
            if (active)
                coefficients[n] = coefficientsBande (bandes[n], taux);
            if (active != actives[n])
                etats[n] = {};
            actives[n] = active;
        }
    }

    float traiter (float x) noexcept
    {
        double y = x;
        for (int n = 0; n < nombreBandes; ++n)
        {
            if (! actives[n])
                continue;
            const auto& c = coefficients[n];
            auto& e = etats[n];
            const double sortie = c.b0 * y + e.s1;
            e.s1 = c.b1 * y - c.a1 * sortie + e.s2;
            e.s2 = c.b2 * y - c.a2 * sortie;
            y = sortie;
        }
        return (float) y;
    }
};

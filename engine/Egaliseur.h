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
    DernieresValeurs<5 * nombreBandes> derniersReglages;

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
        float cle[5 * nombreBandes];
        for (int n = 0; n < nombreBandes; ++n)
        {
            const auto& b = bandes[n];
            const float v[5] = { b.actif ? 1.0f : 0.0f, (float) b.type, b.frequence, b.gain, b.q };
            std::copy (v, v + 5, cle + 5 * n);
        }
        if (derniersReglages.inchangees (cle, taux))
            return;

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
        traiterBloc (&x, 1);
        return x;
    }

    // Band after band over the stretch: each band only feeds the next one.
    void traiterBloc (float* x, int n) noexcept
    {
        bool aucune = true;
        for (bool a : actives)
            aucune = aucune && ! a;
        if (aucune)
            return; // float to double and back is exact

        constexpr int morceau = 64;
        double y[morceau];

        for (int debut = 0; debut < n; debut += morceau)
        {
            const int m = std::min (morceau, n - debut);
            for (int i = 0; i < m; ++i)
                y[i] = x[debut + i];

            for (int b = 0; b < nombreBandes; ++b)
            {
                if (! actives[b])
                    continue;
                const auto c = coefficients[b];
                double s1 = etats[b].s1, s2 = etats[b].s2;
                for (int i = 0; i < m; ++i)
                {
                    const double entree = y[i];
                    const double sortie = c.b0 * entree + s1;
                    s1 = c.b1 * entree - c.a1 * sortie + s2;
                    s2 = c.b2 * entree - c.a2 * sortie;
                    y[i] = sortie;
                }
                etats[b] = { s1, s2 };
            }

            for (int i = 0; i < m; ++i)
                x[debut + i] = (float) y[i];
        }
    }
};

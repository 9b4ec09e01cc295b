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

    // Sample after sample through the active bands: while one band waits for
    // its own state, the next sample can already enter the bands before it.
    void traiterBloc (float* x, int n) noexcept
    {
        int liste[nombreBandes];
        int nombre = 0;
        for (int b = 0; b < nombreBandes; ++b)
            if (actives[b])
                liste[nombre++] = b;
        if (nombre == 0)
            return; // float to double and back is exact

        CoefficientsBiquad c[nombreBandes];
        Etat e[nombreBandes];
        for (int k = 0; k < nombre; ++k)
        {
            c[k] = coefficients[liste[k]];
            e[k] = etats[liste[k]];
        }

        for (int i = 0; i < n; ++i)
        {
            double y = x[i];
            for (int k = 0; k < nombre; ++k)
            {
                const double sortie = c[k].b0 * y + e[k].s1;
                e[k].s1 = c[k].b1 * y - c[k].a1 * sortie + e[k].s2;
                e[k].s2 = c[k].b2 * y - c[k].a2 * sortie;
                y = sortie;
            }
            x[i] = (float) y;
        }

        for (int k = 0; k < nombre; ++k)
            etats[liste[k]] = e[k];
    }
};

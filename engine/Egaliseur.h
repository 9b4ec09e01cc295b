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
        bool nul() const noexcept { return s1 == 0.0 && s2 == 0.0; }
    };

    double taux = 48000.0;
    CoefficientsBiquad coefficients[nombreBandes];
    Etat etats[nombreBandes];
    bool actives[nombreBandes] {};
    float cretes[nombreBandes] {}; // each active band's largest gain
    DernieresValeurs<5 * nombreBandes> derniersReglages;

    void preparer (double t) noexcept
    {
        taux = t;
        effacer();
    }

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
            {
                coefficients[n] = coefficientsBande (bandes[n], taux);
                cretes[n] = gainCrete (bandes[n]);
            }
            if (active != actives[n])
                etats[n] = {};
            actives[n] = active;
        }
    }

    // The largest gain of the bands in a row: the product of their own.
    float gainMaximal() const noexcept
    {
        float g = 1.0f;
        for (int n = 0; n < nombreBandes; ++n)
            if (actives[n])
                g *= cretes[n];
        return g;
    }

    // A band's largest gain at any frequency: a boost's own, the resonance of
    // a pass above a Q of 0.707 (Q / sqrt (1 - 1 / 4Q^2)), and 1 otherwise.
    static float gainCrete (const BandeEq& b) noexcept
    {
        if (b.type == 3 || b.type == 4)
        {
            const float q = std::max (b.q, 0.05f);
            return q > 0.7072f ? q / std::sqrt (1.0f - 1.0f / (4.0f * q * q)) : 1.0f;
        }
        return b.type == 5 ? 1.0f : std::max (1.0f, dbEnLineaire (b.gain));
    }

    float traiter (float x) noexcept
    {
        traiterBloc (&x, 1);
        return x;
    }

    static constexpr int tailleMax = 256;

    // N bands in a row over a stretch in double, their states in registers.
    template <int N>
    static void bandes (const CoefficientsBiquad* c, Etat* etats, double* y, int m) noexcept
    {
        Etat e[(size_t) N];
        for (int k = 0; k < N; ++k)
            e[k] = etats[k];
        for (int i = 0; i < m; ++i)
        {
            double v = y[i];
            for (int k = 0; k < N; ++k)
            {
                const double sortie = c[k].b0 * v + e[k].s1;
                e[k].s1 = c[k].b1 * v - c[k].a1 * sortie + e[k].s2;
                e[k].s2 = c[k].b2 * v - c[k].a2 * sortie;
                v = sortie;
            }
            y[i] = v;
        }
        for (int k = 0; k < N; ++k)
            etats[k] = e[k];
    }

    // Silence in then passes no band and leaves every state as it is.
    bool auRepos() const noexcept
    {
        for (int b = 0; b < nombreBandes; ++b)
            if (actives[b] && ! etats[b].nul())
                return false;
        return true;
    }

    // Sample after sample through up to four active bands: while one band
    // waits for its own state, the next sample can already enter the bands
    // before it.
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

        // Up to four bands over the whole stretch, then the next four: their
        // states then stay in registers. The stretch passes between the two
        // groups in double, so each sample meets the same arithmetic.
        double y[tailleMax];
        for (int debut = 0; debut < n; debut += tailleMax)
        {
            const int m = std::min (tailleMax, n - debut);

            // Silence through silent bands gives silence.
            if (! toutNul (x + debut, m) || ! nulles (e, nombre))
            {
                for (int i = 0; i < m; ++i)
                    y[i] = x[debut + i];
                for (int groupe = 0; groupe < nombre; groupe += 4)
                {
                    switch (std::min (4, nombre - groupe))
                    {
                        case 4: bandes<4> (c + groupe, e + groupe, y, m); break;
                        case 3: bandes<3> (c + groupe, e + groupe, y, m); break;
                        case 2: bandes<2> (c + groupe, e + groupe, y, m); break;
                        default: bandes<1> (c + groupe, e + groupe, y, m); break;
                    }
                }
                for (int i = 0; i < m; ++i)
                    x[debut + i] = (float) y[i];
            }
        }

        for (int k = 0; k < nombre; ++k)
            etats[liste[k]] = e[k];
    }

private:
    static bool nulles (const Etat* e, int nombre) noexcept
    {
        return std::all_of (e, e + nombre, [] (const Etat& x) { return x.nul(); });
    }
};

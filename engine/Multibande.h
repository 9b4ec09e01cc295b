#pragma once

#include "engine/Filtres.h"
#include "engine/MathsVecteur.h"

#include <algorithm>

// Three-band compressor: Linkwitz-Riley split with all-pass compensation, a
// 6 dB soft knee per band and make-up gains.
struct Multibande
{
    struct Bande
    {
        float seuil = -12.0f;
        float ratio = 2.0f;
        float gain = 0.0f;
    };

    float reductions[3] {};
    double taux = 48000.0;
    EtatTpt etatsBas[2], etatsReste[2], etatsMilieu[2], etatsAigu[2];
    EtatTpt etatPasseTout;
    Bande bandes[3];
    float compensations[3] { 1.0f, 1.0f, 1.0f };
    float enveloppes[3] {};
    float pentes[3] {};
    float seuilsIgnorer[3] {};
    float gBas = 0.0f;
    float gHaut = 0.0f;
    float coefAttaque = 0.0f;
    float coefRelache = 0.0f;

    void preparer (double t) noexcept { taux = t; effacer(); }

    void effacer() noexcept
    {
        for (int i = 0; i < 2; ++i)
        {
            etatsBas[i].effacer();
            etatsReste[i].effacer();
            etatsMilieu[i].effacer();
            etatsAigu[i].effacer();
        }
        etatPasseTout.effacer();
        for (int b = 0; b < 3; ++b)
            enveloppes[b] = reductions[b] = 0.0f;
    }

    // bandes: threshold, ratio and gain of low, mid and high, in that order.
    void regler (const float (&valeurs)[3][3], float lowX, float highX, float attaque, float relache) noexcept
    {
        for (int b = 0; b < 3; ++b)
        {
            bandes[b] = { valeurs[b][0], valeurs[b][1], valeurs[b][2] };
            compensations[b] = dbEnLineaire (bandes[b].gain);
            pentes[b] = 1.0f / std::max (bandes[b].ratio, 1.0f) - 1.0f;
            const float bas = bandes[b].seuil - 3.0f;
            seuilsIgnorer[b] = bas > -170.0f ? 0.999f * dbEnLineaire (bas) : 0.0f;
        }

        gBas = coefTpt (lowX, taux);
        gHaut = coefTpt (std::max (highX, 1.5f * lowX), taux);
        coefAttaque = constanteDeTemps (attaque, taux);
        coefRelache = constanteDeTemps (relache, taux);
    }

    float traiter (float x) noexcept
    {
        traiterBloc (&x, 1);
        return x;
    }

    void traiterBloc (float* x, int n) noexcept
    {
        for (int debut = 0; debut < n; debut += morceau)
        {
            const int m = std::min (morceau, n - debut);
            float bandesSignal[3][morceau];
            separer (x + debut, bandesSignal, m);
            for (int b = 0; b < 3; ++b)
                comprimer (b, bandesSignal[b], m);
            for (int i = 0; i < m; ++i)
                x[debut + i] = bandesSignal[0][i] + bandesSignal[1][i] + bandesSignal[2][i];
        }
    }

private:
    static constexpr int morceau = 64;

    bool etatsNuls() const noexcept
    {
        for (const auto* e : { &etatsBas[0], &etatsBas[1], &etatsReste[0], &etatsReste[1], &etatsMilieu[0],
                               &etatsMilieu[1], &etatsAigu[0], &etatsAigu[1], &etatPasseTout })
            if (e->s1 != 0.0f || e->s2 != 0.0f)
                return false;
        return true;
    }

    // The Linkwitz-Riley split, with the filters that do not feed one another
    // side by side in the lanes of one step.
    void separer (const float* x, float (&sortie)[3][morceau], int m) noexcept
    {
        bool silence = etatsNuls();
        for (int i = 0; i < m && silence; ++i)
            silence = x[i] == 0.0f;
        if (silence)
        {
            // Silent filters stay silent.
            for (auto& s : sortie)
                std::fill_n (s, m, 0.0f);
            return;
        }

        Quatre a1 { etatsBas[0].s1, etatsReste[0].s1 }, a2 { etatsBas[0].s2, etatsReste[0].s2 };
        Quatre b1 { etatsBas[1].s1, etatsReste[1].s1 }, b2 { etatsBas[1].s2, etatsReste[1].s2 };
        Quatre c1 { etatPasseTout.s1, etatsMilieu[0].s1, etatsAigu[0].s1 };
        Quatre c2 { etatPasseTout.s2, etatsMilieu[0].s2, etatsAigu[0].s2 };
        Quatre d1 { etatsMilieu[1].s1, etatsAigu[1].s1 }, d2 { etatsMilieu[1].s2, etatsAigu[1].s2 };
        const Quatre gB = Quatre {} + gBas, gH = Quatre {} + gHaut;

        for (int i = 0; i < m; ++i)
        {
            const auto a = traiterTpt4 (a1, a2, gB, Quatre {} + x[i]);
            const auto b = traiterTpt4 (b1, b2, gB, Quatre { a.lp[0], a.hp[1] });
            float bas = b.lp[0];
            const float reste = b.hp[1];
            const auto c = traiterTpt4 (c1, c2, gH, Quatre { bas, reste, reste });
            bas = bas - 2.828427f * c.bp[0];
            const auto d = traiterTpt4 (d1, d2, gH, Quatre { c.lp[1], c.hp[2] });
            sortie[0][i] = bas;
            sortie[1][i] = d.lp[0];
            sortie[2][i] = d.hp[1];
        }

        etatsBas[0] = { a1[0], a2[0] };
        etatsReste[0] = { a1[1], a2[1] };
        etatsBas[1] = { b1[0], b2[0] };
        etatsReste[1] = { b1[1], b2[1] };
        etatPasseTout = { c1[0], c2[0] };
        etatsMilieu[0] = { c1[1], c2[1] };
        etatsAigu[0] = { c1[2], c2[2] };
        etatsMilieu[1] = { d1[0], d2[0] };
        etatsAigu[1] = { d1[1], d2[1] };
    }

    // The follower runs sample by sample; the gain computer over the stretch.
    void comprimer (int b, float* s, int m) noexcept
    {
        float env[morceau];
        bool aucun = true;
        float e = enveloppes[b];

        // A silent band behind a silent follower below the threshold: nothing moves.
        if (e == 0.0f && 0.0f < seuilsIgnorer[b] && std::all_of (s, s + m, [] (float v) { return v == 0.0f; }))
        {
            reductions[b] = 0.0f;
            for (int i = 0; i < m; ++i)
                s[i] *= compensations[b];
            return;
        }

        for (int i = 0; i < m; ++i)
        {
            const float a = std::abs (s[i]);
            e = (e - a) * (a > e ? coefAttaque : coefRelache) + a;
            env[i] = e;
            aucun = aucun && e < seuilsIgnorer[b];
        }
        enveloppes[b] = e;

        if (! aucun)
        {
            float g[morceau], reduction[morceau];
            for (int i = 0; i < m; ++i)
                g[i] = std::max (env[i], 1e-9f);
            vecteur::log10 (g, g, m);

            for (int i = 0; i < m; ++i)
            {
                const float o = 20.0f * g[i] - bandes[b].seuil;
                float r = 0.0f;
                if (o >= 3.0f)
                    r = o * pentes[b];
                else if (o > -3.0f)
                    r = (o + 3.0f) * (o + 3.0f) * pentes[b] / 12.0f;
                reduction[i] = r;
                g[i] = r / 20.0f;
            }
            float gain[morceau];
            vecteur::puissanceDix (gain, g, m);

            for (int i = 0; i < m; ++i)
                if (! (env[i] < seuilsIgnorer[b]))
                    s[i] *= gain[i];
            reductions[b] = env[m - 1] < seuilsIgnorer[b] ? 0.0f : reduction[m - 1];
        }
        else
        {
            reductions[b] = 0.0f;
        }

        for (int i = 0; i < m; ++i)
            s[i] *= compensations[b];
    }
};

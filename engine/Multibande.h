#pragma once

#include "engine/Filtres.h"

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
        float bas = traiterTpt (etatsBas[1], gBas, traiterTpt (etatsBas[0], gBas, x).lp).lp;
        const float reste = traiterTpt (etatsReste[1], gBas, traiterTpt (etatsReste[0], gBas, x).hp).hp;
        bas = bas - 2.828427f * traiterTpt (etatPasseTout, gHaut, bas).bp;
        const float milieu = traiterTpt (etatsMilieu[1], gHaut, traiterTpt (etatsMilieu[0], gHaut, reste).lp).lp;
        const float aigu = traiterTpt (etatsAigu[1], gHaut, traiterTpt (etatsAigu[0], gHaut, reste).hp).hp;

        return comprimer (0, bas) + comprimer (1, milieu) + comprimer (2, aigu);
    }

private:
    float comprimer (int b, float s) noexcept
    {
        const float a = std::abs (s);
        enveloppes[b] = (enveloppes[b] - a) * (a > enveloppes[b] ? coefAttaque : coefRelache) + a;

        if (enveloppes[b] < seuilsIgnorer[b])
        {
            reductions[b] = 0.0f;
        }
        else
        {
            const float o = 20.0f * std::log10 (std::max (enveloppes[b], 1e-9f)) - bandes[b].seuil;
            float g = 0.0f;
            if (o >= 3.0f)
                g = o * pentes[b];
            else if (o > -3.0f)
                g = (o + 3.0f) * (o + 3.0f) * pentes[b] / 12.0f;

            reductions[b] = g;
            s *= dbEnLineaire (g);
        }

        return s * compensations[b];
    }
};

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
    DernieresValeurs<13> derniersReglages;

    void preparer (double t) noexcept
    {
        taux = t;
        effacer();
    }

    void effacer() noexcept
    {
        for (auto* e : etatsDe (*this))
            e->effacer();
        for (int b = 0; b < 3; ++b)
            enveloppes[b] = reductions[b] = 0.0f;
    }

    // bandes: threshold, ratio and gain of low, mid and high, in that order.
    void regler (const float (&valeurs)[3][3], float lowX, float highX, float attaque, float relache) noexcept
    {
        if (derniersReglages.inchangees ({ valeurs[0][0], valeurs[0][1], valeurs[0][2], valeurs[1][0], valeurs[1][1],
                                           valeurs[1][2], valeurs[2][0], valeurs[2][1], valeurs[2][2], lowX, highX,
                                           attaque, relache }, taux))
            return;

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

    // Silence in then gives silence, whatever the followers hold.
    bool etatsNuls() const noexcept { return tousNuls (etatsDe (*this)); }

    // How much louder the output may grow, for the same input, as the bands
    // let go of their reductions.
    float croissanceMaximale() const noexcept
    {
        return dbEnLineaire (-std::min ({ reductions[0], reductions[1], reductions[2], 0.0f }));
    }

    // The largest gain of the three bands summed: the split's magnitudes add
    // up to 1 at every frequency, so the largest make-up gain.
    float gainMaximal() const noexcept { return std::max ({ compensations[0], compensations[1], compensations[2] }); }

    void traiterBloc (float* x, int n) noexcept
    {
        for (int debut = 0; debut < n; debut += morceau)
        {
            const int m = std::min (morceau, n - debut);
            const bool entreeNulle = toutNul (x + debut, m);
            float bandesSignal[3][morceau], env[3][morceau];
            separer (x + debut, entreeNulle, bandesSignal, env, m);
            for (int b = 0; b < 3; ++b)
                comprimer (b, bandesSignal[b], env[b], m);
            for (int i = 0; i < m; ++i)
                x[debut + i] = bandesSignal[0][i] + bandesSignal[1][i] + bandesSignal[2][i];
        }
    }

private:
    static constexpr int morceau = 64;

    // Every state of the split, const with the compressor.
    template <typename M>
    static auto etatsDe (M& m) noexcept -> std::array<decltype (&m.etatPasseTout), 9>
    {
        return { &m.etatsBas[0], &m.etatsBas[1], &m.etatsReste[0], &m.etatsReste[1], &m.etatsMilieu[0],
                 &m.etatsMilieu[1], &m.etatsAigu[0], &m.etatsAigu[1], &m.etatPasseTout };
    }

    // The Linkwitz-Riley split, with the filters that do not feed one another
    // side by side in the lanes of one step. The first low-pass and high-pass
    // at each crossover take the same input from the same zeroed states, so
    // their states stay equal: one filter gives both outputs. The band
    // followers run in the lanes of the last step.
    void separer (const float* x, bool entreeNulle, float (&sortie)[3][morceau], float (&env)[3][morceau],
                  int m) noexcept
    {
        if (entreeNulle && etatsNuls())
        {
            // Silent filters stay silent.
            for (auto& s : sortie)
                std::fill_n (s, m, 0.0f);
            suivre (sortie, env, m);
            return;
        }

        // Two vectors of filters, each stage one sample behind the stage that
        // feeds it, so that a step depends only on the step before it:
        //   v: the twin first filter at the low crossover (sample t), the two
        //      second filters (t - 1), the low band's all-pass (t - 2);
        //   w: the twin first filter at the high crossover (t - 2), the two
        //      second filters (t - 3).
        Quatre v1 { etatsBas[0].s1, etatsBas[1].s1, etatsReste[1].s1, etatPasseTout.s1 };
        Quatre v2 { etatsBas[0].s2, etatsBas[1].s2, etatsReste[1].s2, etatPasseTout.s2 };
        Quatre w1 { etatsMilieu[0].s1, etatsMilieu[1].s1, etatsAigu[1].s1 };
        Quatre w2 { etatsMilieu[0].s2, etatsMilieu[1].s2, etatsAigu[1].s2 };
        const Quatre gv { gBas, gBas, gBas, gHaut }, gw = Quatre {} + gHaut;
        SortiesTpt4 sv {}, sw {};

        Quatre e { enveloppes[0], enveloppes[1], enveloppes[2] };
        const Quatre attaque = Quatre {} + coefAttaque, relache = Quatre {} + coefRelache;
        const Quatre zero {};
        float bas = 0.0f;
        Quatre signaux[morceau], suivis[morceau];

        for (int t = 0; t < m + 3; ++t)
        {
            // Lanes moved from one step to the next by shuffles, not through memory.
            const Quatre lpHp = __builtin_shuffle (sv.lp, sv.hp, Quatrei { 0, 4, 1, 5 });
            const Quatre entreeV = __builtin_shuffle (Quatre {} + (t < m ? x[t] : 0.0f), lpHp, Quatrei { 0, 4, 5, 6 });
            const Quatre entreeW = __builtin_shuffle (sv.hp, __builtin_shuffle (sw.lp, sw.hp, Quatrei { 0, 4, 1, 5 }),
                                                      Quatrei { 2, 4, 5, 5 });

            if (t >= 3 && t < m)
            {
                sv = traiterTpt4 (v1, v2, gv, entreeV);
                sw = traiterTpt4 (w1, w2, gw, entreeW);
            }
            else
            {
                // Filling and draining: a stage outside the stretch keeps its state.
                const Quatrei actifV { t < m ? -1 : 0, t >= 1 && t <= m ? -1 : 0, t >= 1 && t <= m ? -1 : 0,
                                       t >= 2 && t <= m + 1 ? -1 : 0 };
                const Quatrei actifW { t >= 2 && t <= m + 1 ? -1 : 0, t >= 3 ? -1 : 0, t >= 3 ? -1 : 0 };
                Quatre n1 = v1, n2 = v2, o1 = w1, o2 = w2;
                const auto nv = traiterTpt4 (n1, n2, gv, entreeV);
                const auto nw = traiterTpt4 (o1, o2, gw, entreeW);
                v1 = actifV ? n1 : v1;
                v2 = actifV ? n2 : v2;
                w1 = actifW ? o1 : w1;
                w2 = actifW ? o2 : w2;
                sv = nv;
                sw = nw;
            }

            if (t >= 3)
            {
                // The low band of sample t - 3 came out of the all-pass last step.
                const Quatre s = __builtin_shuffle (Quatre {} + bas, __builtin_shuffle (sw.lp, sw.hp, Quatrei { 1, 6, 1, 6 }),
                                                    Quatrei { 0, 4, 5, 7 });
                const Quatre a = s < zero ? -s : s;
                e = (e - a) * (a > e ? attaque : relache) + a;
                signaux[t - 3] = s;
                suivis[t - 3] = e;
            }

            if (t >= 2 && t < m + 2)
                bas = entreeV[3] - 2.828427f * sv.bp[3];
        }

        for (int i = 0; i < m; ++i)
            for (int k = 0; k < 3; ++k)
            {
                sortie[k][i] = signaux[i][k];
                env[k][i] = suivis[i][k];
            }

        etatsBas[0] = etatsReste[0] = { v1[0], v2[0] };
        etatsBas[1] = { v1[1], v2[1] };
        etatsReste[1] = { v1[2], v2[2] };
        etatPasseTout = { v1[3], v2[3] };
        etatsMilieu[0] = etatsAigu[0] = { w1[0], w2[0] };
        etatsMilieu[1] = { w1[1], w2[1] };
        etatsAigu[1] = { w1[2], w2[2] };
        for (int k = 0; k < 3; ++k)
            enveloppes[k] = e[k];
    }

    // The followers alone, each in its lane.
    void suivre (const float (&sortie)[3][morceau], float (&env)[3][morceau], int m) noexcept
    {
        Quatre e { enveloppes[0], enveloppes[1], enveloppes[2] };
        const Quatre attaque = Quatre {} + coefAttaque, relache = Quatre {} + coefRelache;
        bool nuls = e[0] == 0.0f && e[1] == 0.0f && e[2] == 0.0f;
        for (int i = 0; i < m; ++i)
        {
            if (! nuls)
            {
                const Quatre s { sortie[0][i], sortie[1][i], sortie[2][i] };
                const Quatre v = s < 0.0f ? -s : s;
                e = (e - v) * (v > e ? attaque : relache) + v;
            }
            for (int k = 0; k < 3; ++k)
                env[k][i] = e[k];
        }
        for (int k = 0; k < 3; ++k)
            enveloppes[k] = e[k];
    }

    // The gain computer over the stretch, from the followers' values.
    void comprimer (int b, float* s, const float* env, int m) noexcept
    {
        const float seuil = seuilsIgnorer[b];
        bool aucun = true;
        for (int i = 0; i < m; ++i)
            aucun &= env[i] < seuil;

        if (! aucun)
        {
            float g[morceau], reduction[morceau];
            for (int i = 0; i < m; ++i)
                g[i] = std::max (env[i], 1e-9f);
            vecteur::log10 (g, g, m);

            // Both sides of the knee, then the one that applies: no branch.
            const float seuilBande = bandes[b].seuil, pente = pentes[b];
            for (int i = 0; i < m; ++i)
            {
                const float o = 20.0f * g[i] - seuilBande;
                const float dessus = o * pente;
                const float genou = (o + 3.0f) * (o + 3.0f) * pente / 12.0f;
                const float r = o >= 3.0f ? dessus : (o > -3.0f ? genou : 0.0f);
                reduction[i] = r;
                g[i] = r / 20.0f;
            }
            float gain[morceau];
            vecteur::puissanceDixSimple (gain, g, m);

            for (int i = 0; i < m; ++i)
                s[i] = env[i] < seuil ? s[i] : s[i] * gain[i];
            reductions[b] = env[m - 1] < seuil ? 0.0f : reduction[m - 1];
        }
        else
        {
            reductions[b] = 0.0f;
        }

        for (int i = 0; i < m; ++i)
            s[i] *= compensations[b];
    }
};

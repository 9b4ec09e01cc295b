#pragma once

#include "engine/Filtres.h"
#include "engine/MathsVecteur.h"

#include <algorithm>
#include "engine/Voix.h"

// Waveshaper with five curves, a level follower that moves the drive, tone
// low-pass, DC blocker and dry/wet mix. "Tape" adds emphasis filters.
struct Distorsion
{
    double taux = 48000.0;
    TableForme tables[nombreCourbes];
    int32_t courbe = courbeSoft;
    float driveDb = 0.0f;
    float dynamique = 0.0f;
    float gTon = 0.0f;
    float gContinu = 0.0f;
    float melange = 1.0f;
    float gainSortie = 1.0f;
    float coefAttaque = 0.0f;
    float coefRelache = 0.0f;
    float enveloppe = 0.0f;
    float entreePrecedente = 0.0f;
    float voicing = 0.0f;
    float caractereTable = -1.0f;
    EtatTpt etatTon, etatContinu;
    FiltreSvf preAccent, postAccent, bosseGrave, passeBasBande;
    DernieresValeurs<8> derniersReglages;

    void preparer (double t) noexcept
    {
        taux = t;
        for (int c : { courbeSoft, courbeTube, courbeHard, courbeFold })
            construireCourbe (tables[c], c, 0.0f);
        caractereTable = -1.0f;
        tapeAJour = false;
        derniersReglages.oublier();
        effacer();
    }

    void actualiserTable() noexcept
    {
        if (! tapeAJour)
        {
            construireCourbe (tables[courbeTape], courbeTape, caractereTable);
            tapeAJour = true;
        }
    }

    void effacer() noexcept
    {
        enveloppe = 0.0f;
        entreePrecedente = 0.0f;
        etatTon.effacer();
        etatContinu.effacer();
        preAccent.effacer();
        postAccent.effacer();
        bosseGrave.effacer();
        passeBasBande.effacer();
    }

    void regler (float distType, float distDrive, float distDyn, float distTone, float distMix,
                 float distOut, float distChar, float distVoicing) noexcept
    {
        reglerSansTable (distType, distDrive, distDyn, distTone, distMix, distOut, distChar, distVoicing);
        actualiserTable();
    }

    // The per-block values; the Tape table is only marked for a refill, which
    // actualiserTable does when the curve is about to be heard.
    void reglerSansTable (float distType, float distDrive, float distDyn, float distTone, float distMix,
                          float distOut, float distChar, float distVoicing) noexcept
    {
        if (derniersReglages.inchangees ({ distType, distDrive, distDyn, distTone, distMix, distOut, distChar,
                                           distVoicing }, taux))
            return;

        courbe = juce::jlimit (0, (int) nombreCourbes - 1, (int) distType);
        driveDb = distDrive;
        dynamique = distDyn;
        melange = distMix;
        voicing = distVoicing;
        gTon = coefTpt (distTone, taux);
        gContinu = coefTptFixe (10.0f, taux);
        gainSortie = dbEnLineaire (distOut);
        coefAttaque = constanteDeTemps (1.0, taux);
        coefRelache = constanteDeTemps (80.0, taux);

        if (std::abs (distChar - caractereTable) > 0.0001f)
        {
            caractereTable = distChar;
            tapeAJour = false;
        }

        preAccent.regler (TypeSvf::plateauAigu, 3200.0f, 0.707f, 8.0f, taux);
        postAccent.regler (TypeSvf::plateauAigu, 3200.0f, 0.707f, -8.0f, taux);
        bosseGrave.regler (TypeSvf::cloche, 80.0f, 1.2f, 2.5f, taux);
        passeBasBande.regler (TypeSvf::passeBas, 15000.0f, 0.707f, 0.0f, taux);
    }

    // The distortion itself (without the EQ stages around it).
    float traiter (float x) noexcept
    {
        traiterBloc (&x, 1);
        return x;
    }

    // Silence through silent states gives silence; only the follower moves.
    bool enSilence() const noexcept
    {
        if (entreePrecedente != 0.0f || ! etatTon.nul() || ! etatContinu.nul())
            return false;
        if (courbe == courbeTape && ! tousNuls (filtresTape (*this)))
            return false;
        return tables[courbe].former (0.0f, 0.0f) == 0.0f;
    }

    // The largest curve input since prendreEntreeMaximale last took it.
    float prendreEntreeMaximale() noexcept
    {
        const float e = entreeMaximale;
        entreeMaximale = 0.0f;
        return e;
    }

    // The curve is read with its place within a segment as a float: an error
    // of up to half a float step of 1 times the segment's rise, whatever the
    // input's size (about 1e-9 for Soft). Only inputs closer to 0 than 2^-25
    // of a segment escape it (a negative one then reads as 0).
    float bruitLecture() const noexcept
    {
        return 6.0e-8f * (float) tables[courbe].pas * (courbe == courbeFold ? 1.5707964f : 1.0f);
    }
    float entreeSansBruit() const noexcept { return 3.0e-8f * (float) tables[courbe].pas; }

    // How much louder the output may grow, for the same input, as the
    // follower falls: with negative dynamics the drive then rises, by
    // -18 x distDyn x e dB in all (e as in traiterMorceau).
    float croissanceMaximale() const noexcept
    {
        const float e = 2.0f * std::min (enveloppe, 1.0f);
        return dynamique < 0.0f ? dbEnLineaire (-18.0f * dynamique * e) : 1.0f;
    }

    void traiterBloc (float* x, int n) noexcept
    {
        for (int debut = 0; debut < n; debut += morceau)
        {
            const int m = std::min (morceau, n - debut);
            if (toutNul (x + debut, m) && enSilence())
                suivreSilence (m);
            else
                traiterMorceau (x + debut, m);
        }
    }

private:
    static constexpr int morceau = 64;

    // The Tape table matches caractereTable.
    bool tapeAJour = false;

    float entreeMaximale = 0.0f;

    // The Tape curve's own filters, const with the unit.
    template <typename D>
    static auto filtresTape (D& d) noexcept -> std::array<decltype (&d.preAccent), 4>
    {
        return { &d.preAccent, &d.postAccent, &d.bosseGrave, &d.passeBasBande };
    }

    void suivreSilence (int m) noexcept
    {
        for (int i = 0; i < m && enveloppe != 0.0f; ++i)
            enveloppe = (enveloppe - 0.0f) * (0.0f > enveloppe ? coefAttaque : coefRelache) + 0.0f;
    }

    // The three filters after the Tape curve, each with its voicing mix, in
    // the lanes of one step, each one sample behind the one that feeds it:
    // [emphasis (t), bump (t - 1), band limit (t - 2)]. Each lane computes
    // exactly what FiltreSvf::traiter computes. suite (i, v) takes sample i's
    // output as soon as it leaves the last lane.
    template <typename Suite>
    void filtresApresTape (const float* y, int m, Suite&& suite) noexcept
    {
        FiltreSvf* filtres[3] = { &postAccent, &bosseGrave, &passeBasBande };
        Quatre a1 {}, a2 {}, a3 {}, m0 {}, m1 {}, m2 {}, c1 {}, c2 {};
        for (int j = 0; j < 3; ++j)
        {
            const auto& f = *filtres[j];
            a1[j] = f.a1; a2[j] = f.a2; a3[j] = f.a3;
            m0[j] = f.m0; m1[j] = f.m1; m2[j] = f.m2;
            c1[j] = f.ic1eq; c2[j] = f.ic2eq;
        }
        const Quatre v = Quatre {} + voicing;
        Quatre sortie {};
        for (int t = 0; t < m + 2; ++t)
        {
            const Quatre entree = __builtin_shuffle (Quatre {} + (t < m ? y[t] : 0.0f), sortie, Quatrei { 0, 4, 5, 6 });
            const Quatre w3 = entree - c2;
            const Quatre w1 = a1 * c1 + a2 * w3;
            const Quatre w2 = c2 + a2 * c1 + a3 * w3;
            const Quatre n1 = 2.0f * w1 - c1, n2 = 2.0f * w2 - c2;
            sortie = entree + ((m0 * entree + m1 * w1 + m2 * w2) - entree) * v;
            if (t >= 2 && t < m)
            {
                c1 = n1;
                c2 = n2;
            }
            else
            {
                // Filling and draining: a lane outside the stretch keeps its state.
                const Quatrei actif { t < m ? -1 : 0, t >= 1 && t <= m ? -1 : 0, t >= 2 ? -1 : 0, 0 };
                c1 = actif ? n1 : c1;
                c2 = actif ? n2 : c2;
            }
            if (t >= 2)
                suite (t - 2, sortie[2]);
        }
        for (int j = 0; j < 3; ++j)
        {
            filtres[j]->ic1eq = c1[j];
            filtres[j]->ic2eq = c2[j];
        }
    }

    void traiterMorceau (float* x, int m) noexcept
    {
        const bool tape = courbe == courbeTape;
        float xs[morceau], g[morceau];

        for (int i = 0; i < m; ++i)
        {
            const float v = x[i];
            const float a = std::abs (v);
            enveloppe = (enveloppe - a) * (a > enveloppe ? coefAttaque : coefRelache) + a;
            const float e = 2.0f * std::min (enveloppe, 1.0f);
            g[i] = (driveDb + 18.0f * dynamique * (e - 1.0f)) / 20.0f;
            xs[i] = tape ? v + (preAccent.traiter (v) - v) * voicing : v;
        }

        // Without dynamics the drive is the same for every sample: 18 x 0 x
        // (e - 1) adds nothing to driveDb.
        if (dynamique == 0.0f && std::all_of (g, g + m, [&g] (float v) { return v == g[0]; }))
            std::fill_n (g, m, vecteur::puissanceDix (g[0]));
        else
            vecteur::puissanceDix (g, g, m);

        // Each integral serves again as the next sample's precedent.
        const auto& table = tables[courbe];
        double primitivePrecedente = 0.0;
        bool primitiveConnue = false;
        float y[morceau];
        float plusGrande = entreeMaximale;
        for (int i = 0; i < m; ++i)
        {
            const float u = g[i] * xs[i];
            y[i] = table.former (u, entreePrecedente, primitivePrecedente, primitiveConnue);
            entreePrecedente = u;
            plusGrande = std::max (plusGrande, std::abs (u));
        }
        entreeMaximale = plusGrande;

        // The tone low-pass and the DC blocker in two lanes, the blocker one
        // sample behind: step i takes sample i and gives sample i - 1. After
        // Tape the steps run inside the loop of its filters, so that the two
        // chains overlap.
        Quatre s1 { etatTon.s1, etatContinu.s1 }, s2 { etatTon.s2, etatContinu.s2 };
        const Quatre gains { gTon, gContinu, gTon, gContinu };
        Quatre ton {};
        auto etape = [&] (int i, float yi) __attribute__ ((always_inline)) {
            // [y of this sample, the low-pass of the previous one], by a shuffle
            const Quatre entree = __builtin_shuffle (Quatre {} + (i < m ? yi : 0.0f), ton, Quatrei { 0, 4, 0, 4 });
            SortiesTpt4 r;
            if (i > 0 && i < m)
            {
                r = traiterTpt4 (s1, s2, gains, entree);
            }
            else
            {
                // The first and the last step run one of the two filters.
                const Quatrei actif { i < m ? -1 : 0, i > 0 ? -1 : 0 };
                Quatre n1 = s1, n2 = s2;
                r = traiterTpt4 (n1, n2, gains, entree);
                s1 = actif ? n1 : s1;
                s2 = actif ? n2 : s2;
            }
            if (i > 0)
            {
                const float sortie = r.hp[1];
                const float sec = x[i - 1];
                x[i - 1] = sec + (sortie * gainSortie - sec) * melange;
            }
            ton = r.lp;
        };

        if (tape)
            filtresApresTape (y, m, etape);
        else
            for (int i = 0; i < m; ++i)
                etape (i, y[i]);
        etape (m, 0.0f);
        etatTon = { s1[0], s2[0] };
        etatContinu = { s1[1], s2[1] };
    }
};

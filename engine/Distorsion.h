#pragma once

#include "engine/Filtres.h"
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

    void preparer (double t) noexcept
    {
        taux = t;
        for (int c : { courbeSoft, courbeTube, courbeHard, courbeFold })
            construireCourbe (tables[c], c, 0.0f);
        caractereTable = -1.0f;
        effacer();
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
            construireCourbe (tables[courbeTape], courbeTape, distChar);
        }

        preAccent.regler (TypeSvf::plateauAigu, 3200.0f, 0.707f, 8.0f, taux);
        postAccent.regler (TypeSvf::plateauAigu, 3200.0f, 0.707f, -8.0f, taux);
        bosseGrave.regler (TypeSvf::cloche, 80.0f, 1.2f, 2.5f, taux);
        passeBasBande.regler (TypeSvf::passeBas, 15000.0f, 0.707f, 0.0f, taux);
    }

    // The distortion itself (without the EQ stages around it).
    float traiter (float x) noexcept
    {
        const float s = x;
        const float a = std::abs (x);
        enveloppe = (enveloppe - a) * (a > enveloppe ? coefAttaque : coefRelache) + a;
        const float e = 2.0f * std::min (enveloppe, 1.0f);

        const bool tape = courbe == courbeTape;
        const float xs = tape ? x + (preAccent.traiter (x) - x) * voicing : x;

        const float g = dbEnLineaire (driveDb + 18.0f * dynamique * (e - 1.0f));
        const float u = g * xs;
        float y = tables[courbe].former (u, entreePrecedente);
        entreePrecedente = u;

        if (tape)
        {
            y = y + (postAccent.traiter (y) - y) * voicing;
            y = y + (bosseGrave.traiter (y) - y) * voicing;
            y = y + (passeBasBande.traiter (y) - y) * voicing;
        }

        y = traiterTpt (etatTon, gTon, y).lp;
        y = traiterTpt (etatContinu, gContinu, y).hp;
        return s + (y * gainSortie - s) * melange;
    }
};

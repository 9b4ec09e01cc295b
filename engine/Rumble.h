#pragma once

#include "engine/Filtres.h"

#include <vector>

// Three feedback delay lines behind the kick, ducked by the kick's envelope.
struct Rumble
{
    static constexpr int nombreLignes = 3;

    double taux = 48000.0;
    std::vector<float> lignes[nombreLignes];
    float retardsCibles[nombreLignes] {};
    float retards[nombreLignes] {};
    EtatTpt etatsPasseBas[nombreLignes];
    EtatTpt etatsPasseHaut[nombreLignes];
    int32_t ecriture = 0;
    bool caler = true;
    float lissageRetard = 0.0f;
    float reinjection = 0.0f;
    float gPasseBas = 0.0f;
    float gPasseHaut = 0.0f;
    float drive = 1.0f;
    float duck = 0.0f;
    float coefSuivi = 0.0f;
    float suiviKick = 0.0f;
    float niveau = 0.0f;

    // Allocates: called from prepareToPlay only.
    void preparer (double t)
    {
        taux = t;
        const size_t longueur = (size_t) (4 + (int64_t) (0.6 * t));
        for (auto& l : lignes)
            l.assign (longueur, 0.0f);
        vider();
    }

    // Empties the lines and states; the delays snap to their targets next block.
    void vider() noexcept
    {
        for (auto& l : lignes)
            std::fill (l.begin(), l.end(), 0.0f);
        for (int j = 0; j < nombreLignes; ++j)
        {
            etatsPasseBas[j].effacer();
            etatsPasseHaut[j].effacer();
        }
        ecriture = 0;
        suiviKick = 0.0f;
        caler = true;
    }

    void regler (float rumTime, float rumFeedback, float rumTone, float rumDrive, float rumDuck,
                 float rumLevel) noexcept
    {
        const double n = (double) lignes[0].size() - 2.0;
        const float rapports[nombreLignes] = { 1.0f, 1.37f, 1.71f };

        for (int j = 0; j < nombreLignes; ++j)
        {
            const float produit = rumTime * rapports[j];
            retardsCibles[j] = (float) std::min (n, std::max (1.0, std::trunc (produit * 0.001 * taux)));
        }

        if (caler)
        {
            for (int j = 0; j < nombreLignes; ++j)
                retards[j] = retardsCibles[j];
            caler = false;
        }

        lissageRetard = constanteDeTemps (40.0, taux);
        reinjection = rumFeedback;
        gPasseBas = coefTpt (rumTone, taux);
        gPasseHaut = coefTptFixe (30.0f, taux);
        drive = dbEnLineaire (rumDrive);
        duck = rumDuck;
        coefSuivi = constanteDeTemps (15.0, taux);
        niveau = dbEnLineaire (rumLevel);
    }

    // One running sample: returns the rumble's own output, before the ramp.
    float traiter (float x, float enveloppeKick) noexcept
    {
        const int32_t longueur = (int32_t) lignes[0].size();
        float s = 0.0f;

        for (int j = 0; j < nombreLignes; ++j)
        {
            float* ligne = lignes[j].data();
            retards[j] = (retards[j] - retardsCibles[j]) * lissageRetard + retardsCibles[j];
            const int32_t d = (int32_t) retards[j];
            const float fr = retards[j] - (float) d;

            int32_t i1 = ecriture - d;
            int32_t i2 = i1 - 1;
            if (i1 < 0) i1 += longueur;
            if (i2 < 0) i2 += longueur;

            const float r = ligne[i1] + (ligne[i2] - ligne[i1]) * fr;
            s += r;

            const float entree = r * reinjection + x;
            const float lp = traiterTpt (etatsPasseBas[j], gPasseBas, entree).lp;
            const float h = traiterTpt (etatsPasseHaut[j], gPasseHaut, lp).hp;
            ligne[ecriture] = h == 0.0f ? 0.0f : std::tanh (h * drive) / drive; // tanh(0) is 0: skip it in silence
        }

        if (++ecriture >= longueur)
            ecriture = 0;

        suiviKick = (suiviKick - enveloppeKick) * coefSuivi + enveloppeKick;
        return s * 0.33333334f * niveau * (1.0f - duck * std::min (suiviKick, 1.0f));
    }
};

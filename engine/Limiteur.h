#pragma once

#include "engine/Filtres.h"

#include <algorithm>
#include <vector>

// Look-ahead limiter: the gain is the minimum needed over a window of L + 1
// samples, averaged over L + 1 samples, so it reaches its target exactly when
// the peak leaves the delay line.
struct Limiteur
{
    float delta = 0.0f;
    double taux = 48000.0;
    double somme = 0.0;
    int32_t longueur = 0;
    int32_t positionRetard = 0;
    int32_t positionMoyenne = 0;
    std::vector<float> retard;
    std::vector<float> anneauMoyenne;
    std::vector<float> fileValeurs;
    std::vector<int64_t> fileInstants;
    int32_t teteFile = 0;
    int32_t tailleFile = 0;
    int64_t compteur = 0;
    float drive = 1.0f;
    float plafond = 1000.0f;
    float coefRelache = 0.0f;
    float gain = 1.0f;
    DernieresValeurs<4> derniersReglages;

    static int32_t anticipation (double t) noexcept
    {
        return (int32_t) std::ceil (std::max (t, 48000.0) * 0.0015);
    }

    // Allocates: called from prepareToPlay only.
    void preparer (double t)
    {
        taux = t;
        longueur = anticipation (t);
        const size_t n = (size_t) longueur;
        retard.assign (n, 0.0f);
        fileValeurs.assign (n + 1, 1.0f);
        anneauMoyenne.assign (n + 1, 1.0f);
        fileInstants.assign (n + 1, 0);
        teteFile = tailleFile = 0;
        compteur = 0;
        somme = (double) longueur + 1.0;
        positionRetard = positionMoyenne = 0;
        gain = 1.0f;
        delta = 0.0f;
        entreesNulles = longueur;
        minimaUnitaires = longueur + 1;
    }

    void regler (bool actif, float limDrive, float limCeiling, float limRelease) noexcept
    {
        if (derniersReglages.inchangees ({ actif ? 1.0f : 0.0f, limDrive, limCeiling, limRelease }, taux))
            return;

        if (actif)
        {
            drive = dbEnLineaire (limDrive);
            plafond = dbEnLineaire (limCeiling);
        }
        else
        {
            drive = 1.0f;
            plafond = 1000.0f;
        }
        coefRelache = constanteDeTemps (limRelease, taux);
    }

    // Returns the limited sample; delta keeps what was removed.
    float traiter (float x) noexcept
    {
        const float entree = x * drive;

        const float d = retard[(size_t) positionRetard];
        retard[(size_t) positionRetard] = entree;
        entreesNulles = entree == 0.0f ? entreesNulles + 1 : 0;
        if (++positionRetard >= longueur)
            positionRetard = 0;

        const float a = std::abs (entree);
        const float besoin = a > plafond ? plafond / a : 1.0f;

        const int32_t capacite = longueur + 1;
        while (tailleFile > 0 && fileInstants[(size_t) teteFile] < compteur - longueur)
        {
            if (++teteFile >= capacite)
                teteFile = 0;
            --tailleFile;
        }

        // The queue's end, wrapped without a division.
        auto modulo = [capacite] (int32_t i) { return i >= capacite ? i - capacite : i; };
        while (tailleFile > 0 && fileValeurs[(size_t) modulo (teteFile + tailleFile - 1)] >= besoin)
            --tailleFile;

        const size_t fin = (size_t) modulo (teteFile + tailleFile);
        fileValeurs[fin] = besoin;
        fileInstants[fin] = compteur;
        ++tailleFile;
        ++compteur;

        const float m = std::min (fileValeurs[(size_t) teteFile], 1.0f);

        somme += (double) (m - anneauMoyenne[(size_t) positionMoyenne]);
        anneauMoyenne[(size_t) positionMoyenne] = m;
        minimaUnitaires = m == 1.0f ? minimaUnitaires + 1 : 0;
        if (++positionMoyenne > longueur)
            positionMoyenne = 0;

        const float cible = (float) (somme / (double) capacite);
        if (gain > cible)
            gain = cible;
        else
            gain = (gain - cible) * coefRelache + cible;

        const float y = std::isnan (gain * d) ? 0.0f : limiter (gain * d, -plafond, plafond); // NaN: silence
        delta = d - y;
        return y;
    }

    // A stretch of samples in place; with soloDelta each gives what was removed.
    void traiterBloc (float* x, int n, bool soloDelta) noexcept
    {
        if (auRepos (x, n))
        {
            avancerAuRepos (n);
            std::fill_n (x, n, 0.0f);
            return;
        }

        for (int i = 0; i < n; ++i)
        {
            const float y = traiter (x[i]);
            x[i] = soloDelta ? delta : y;
        }
    }

private:
    // Zeros in a row entering the delay line, and needed gains of 1 in a row
    // entering the average: a full line of each, with a gain of 1, is the
    // limiter at rest, where silence in gives silence out.
    int64_t entreesNulles = 0;
    int64_t minimaUnitaires = 0;

    bool auRepos (const float* x, int n) const noexcept
    {
        if (entreesNulles < longueur || minimaUnitaires < longueur + 1 || gain != 1.0f
            || somme != (double) longueur + 1.0 || tailleFile != 1 || fileValeurs[(size_t) teteFile] != 1.0f
            || fileInstants[(size_t) teteFile] != compteur - 1)
            return false;
        for (int i = 0; i < n; ++i)
            if (x[i] != 0.0f)
                return false;
        return true;
    }

    // What n samples of silence do at rest: the positions move, the queue's
    // one entry is renewed in place, and everything else stays as it is.
    void avancerAuRepos (int n) noexcept
    {
        positionRetard = (int32_t) ((positionRetard + n) % longueur);
        positionMoyenne = (int32_t) ((positionMoyenne + n) % (longueur + 1));
        compteur += n;
        fileInstants[(size_t) teteFile] = compteur - 1;
        entreesNulles += n;
        minimaUnitaires += n;
        delta = 0.0f;
    }

public:
};

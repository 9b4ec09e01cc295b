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
    // The lowest gain since prendreGainMinimal last took it.
    float gainMinimal = 1.0f;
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
        retard.resize (n);
        fileValeurs.resize (n + 1);
        anneauMoyenne.resize (n + 1);
        fileInstants.resize (n + 1);
        remettre();
    }

    // Back to the state preparer leaves, without allocating.
    void remettre() noexcept
    {
        std::fill (retard.begin(), retard.end(), 0.0f);
        std::fill (fileValeurs.begin(), fileValeurs.end(), 1.0f);
        std::fill (anneauMoyenne.begin(), anneauMoyenne.end(), 1.0f);
        std::fill (fileInstants.begin(), fileInstants.end(), 0);
        teteFile = tailleFile = 0;
        compteur = 0;
        somme = (double) longueur + 1.0;
        positionRetard = positionMoyenne = 0;
        gain = gainMinimal = 1.0f;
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

    float prendreGainMinimal() noexcept
    {
        const float g = gainMinimal;
        gainMinimal = 1.0f;
        return g;
    }

    // Returns the limited sample; delta keeps what was removed.
    float traiter (float x) noexcept
    {
        boucle<false> (&x, 1);
        return x;
    }

    // Silence in then gives silence without the loop, and leaves the gain as it is.
    bool auRepos() const noexcept
    {
        return entreesNulles >= longueur && minimaUnitaires >= longueur + 1
            && pasGain (gain, (float) (somme / (double) (longueur + 1)), coefRelache) == gain && tailleFile == 1
            && fileValeurs[(size_t) teteFile] == 1.0f && fileInstants[(size_t) teteFile] == compteur - 1;
    }

    // Its delay line holds only zeros: what it gives from silence on is silence.
    bool retardVide() const noexcept { return entreesNulles >= longueur; }

    // A stretch of samples in place; with soloDelta each gives what was
    // removed. With a listen band, each output then passes it, in the same
    // loop, so that its chain overlaps the limiter's.
    void traiterBloc (float* x, int n, bool soloDelta, FiltreSvf* ecoute = nullptr) noexcept
    {
        if (auRepos (x, n))
        {
            avancerAuRepos (n);
            std::fill_n (x, n, 0.0f);
            if (ecoute != nullptr && ! ecoute->nul())
                ecoute->traiterBloc (x, n);
            return;
        }

        if (ecoute != nullptr)
            soloDelta ? boucle<true, true> (x, n, ecoute) : boucle<false, true> (x, n, ecoute);
        else
            soloDelta ? boucle<true> (x, n) : boucle<false> (x, n);
    }

private:
    // The gain's step toward its target: down at once, up with the release.
    // Where a step of the release no longer moves the gain (its distance to
    // the target times 1 - r is under half a float step: 0.99991 below 1 at
    // the default release, 0.997 at 500 ms and 192 kHz), the gain moves one
    // float step instead, so that it reaches its target, 1 once the peaks
    // have gone, instead of staying short of it for good.
    static float pasGain (float g, float cible, float relache) noexcept
    {
        if (g > cible)
            return cible;
        const float suivant = (g - cible) * relache + cible;
        return suivant != g ? suivant : std::nextafter (g, cible);
    }

    // The per-sample step over a stretch, its scalars held in locals: writes
    // to the lines cannot then make the compiler reload them.
    template <bool soloDelta, bool avecEcoute = false>
    void boucle (float* x, int n, FiltreSvf* ecoute = nullptr) noexcept
    {
        FiltreSvf filtre = avecEcoute ? *ecoute : FiltreSvf {};
        float* const ligne = retard.data();
        float* const anneau = anneauMoyenne.data();
        float* const valeurs = fileValeurs.data();
        int64_t* const instants = fileInstants.data();
        const int32_t L = longueur, capacite = longueur + 1;
        const float entreeDrive = drive, haut = plafond, relache = coefRelache;
        int32_t pr = positionRetard, pm = positionMoyenne, tete = teteFile, taille = tailleFile;
        int64_t n0 = compteur, nulles = entreesNulles, unitaires = minimaUnitaires;
        double s = somme;
        float g = gain, ecart = delta, plusBas = gainMinimal;

        // The queue's end, wrapped without a division.
        auto modulo = [capacite] (int32_t i) { return i >= capacite ? i - capacite : i; };

        for (int i = 0; i < n; ++i)
        {
            const float entree = x[i] * entreeDrive;

            const float d = ligne[pr];
            ligne[pr] = entree;
            nulles = entree == 0.0f ? nulles + 1 : 0;
            if (++pr >= L)
                pr = 0;

            const float a = std::abs (entree);
            const float besoin = a > haut ? haut / a : 1.0f;

            while (taille > 0 && instants[tete] < n0 - L)
            {
                if (++tete >= capacite)
                    tete = 0;
                --taille;
            }
            while (taille > 0 && valeurs[modulo (tete + taille - 1)] >= besoin)
                --taille;

            const int32_t fin = modulo (tete + taille);
            valeurs[fin] = besoin;
            instants[fin] = n0;
            ++taille;
            ++n0;

            const float m = std::min (valeurs[tete], 1.0f);

            s += (double) (m - anneau[pm]);
            anneau[pm] = m;
            unitaires = m == 1.0f ? unitaires + 1 : 0;
            if (++pm > L)
                pm = 0;

            g = pasGain (g, (float) (s / (double) capacite), relache);
            plusBas = std::min (plusBas, g);

            const float y = std::isnan (g * d) ? 0.0f : limiter (g * d, -haut, haut); // NaN: silence
            ecart = d - y;
            const float sortie = soloDelta ? ecart : y;
            x[i] = avecEcoute ? filtre.traiter (sortie) : sortie;
        }

        if (avecEcoute)
        {
            ecoute->ic1eq = filtre.ic1eq;
            ecoute->ic2eq = filtre.ic2eq;
        }

        positionRetard = pr;
        positionMoyenne = pm;
        teteFile = tete;
        tailleFile = taille;
        compteur = n0;
        entreesNulles = nulles;
        minimaUnitaires = unitaires;
        somme = s;
        gain = g;
        gainMinimal = plusBas;
        delta = ecart;
    }

    // Zeros in a row entering the delay line, and needed gains of 1 in a row
    // entering the average: a full line of each, with a gain of 1, is the
    // limiter at rest, where silence in gives silence out.
    int64_t entreesNulles = 0;
    int64_t minimaUnitaires = 0;

    bool auRepos (const float* x, int n) const noexcept { return auRepos() && toutNul (x, n); }

    // What n samples of silence do at rest: the positions move, the queue's
    // one entry is renewed in place, the gain counts among the lowest, and
    // everything else stays as it is.
    void avancerAuRepos (int n) noexcept
    {
        positionRetard = (int32_t) ((positionRetard + n) % longueur);
        positionMoyenne = (int32_t) ((positionMoyenne + n) % (longueur + 1));
        compteur += n;
        fileInstants[(size_t) teteFile] = compteur - 1;
        entreesNulles += n;
        minimaUnitaires += n;
        gainMinimal = std::min (gainMinimal, gain);
        delta = 0.0f;
    }
};

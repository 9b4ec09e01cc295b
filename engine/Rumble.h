#pragma once

#include "engine/Filtres.h"
#include "engine/MathsVecteur.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstring>
#include <limits>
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
    bool tanhExacte = false; // the lines' tanh rounds as std::tanh
    DernieresValeurs<6> derniersReglages;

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
    // The lines are not wiped in one go: what was not written since is read as 0.
    void vider() noexcept
    {
        valides = 0;
        for (int j = 0; j < nombreLignes; ++j)
        {
            etatsPasseBas[j].effacer();
            etatsPasseHaut[j].effacer();
        }
        ecriture = 0;
        suiviKick = 0.0f;
        caler = true;
        ecrituresNulles = (int64_t) lignes[0].size();
    }

    void regler (float rumTime, float rumFeedback, float rumTone, float rumDrive, float rumDuck,
                 float rumLevel) noexcept
    {
        if (derniersReglages.inchangees ({ rumTime, rumFeedback, rumTone, rumDrive, rumDuck, rumLevel }, taux) && ! caler)
            return;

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
        float mouille;
        traiterBloc (&x, &enveloppeKick, &mouille, 1);
        return mouille;
    }

    // A stretch of running samples: mouille gets the rumble's own output for
    // each input x and kick envelope.
    void traiterBloc (const float* x, const float* enveloppeKick, float* mouille, int n) noexcept
    {
        for (int fait = 0; fait < n;)
        {
            const int c = longueurMorceau (n - fait);
            if (estVide() && toutNul (x + fait, c))
                avancerEnSilence (enveloppeKick + fait, mouille + fait, c);
            else
                traiterMorceau (x + fait, enveloppeKick + fait, mouille + fait, c);
            fait += c;
        }
    }

    // The lines and filters hold nothing but zeros.
    bool estVide() const noexcept
    {
        if (ecrituresNulles < (int64_t) lignes[0].size())
            return false;
        for (int j = 0; j < nombreLignes; ++j)
            if (! etatsPasseBas[j].nul() || ! etatsPasseHaut[j].nul())
                return false;
        return true;
    }

    // The longest time, in samples, for which a value written now stays in
    // the lines before it is read.
    float retardMaximal() const noexcept
    {
        float d = 0.0f;
        for (int j = 0; j < nombreLignes; ++j)
            d = std::max ({ d, retards[j], retardsCibles[j] });
        return d + 1.0f;
    }

    // The largest gain from the input to the output: the input itself, and
    // each line's loop at most 1 / (1 - feedback), averaged, at the level.
    float gainMaximal() const noexcept { return 1.0f + niveau / std::max (1.0f - reinjection, 0.05f); }

    // How much louder the output may grow as the ducking lets go, for the
    // same lines: 1 / (1 - duck x follower), infinite while it holds the
    // output at 0.
    float croissanceMaximale() const noexcept
    {
        const float ouvert = 1.0f - duck * std::min (suiviKick, 1.0f);
        return ouvert > 0.0f ? 1.0f / ouvert : std::numeric_limits<float>::infinity();
    }

private:
    static constexpr int morceau = 128;

    // Writes of zero in a row on every line; a full line's worth means that
    // the lines hold nothing but zeros.
    int64_t ecrituresNulles = 0;

    // Positions written since the lines were emptied: from 0 up, since the
    // write position restarts at 0. Below a full line, the others read as 0.
    int64_t valides = 0;

    // The samples that can run together: none of them may read what another
    // of them writes, so the stretch is shorter than the shortest delay.
    int longueurMorceau (int reste) const noexcept
    {
        int c = std::min (reste, morceau);
        for (int j = 0; j < nombreLignes; ++j)
            c = std::min (c, (int) std::min (retards[j], retardsCibles[j]) - 1);
        return std::max (c, 1);
    }

    // The output for the lines' sum s, the kick's follower moving on by one
    // sample; its values passed in, so that a loop can keep them in registers.
    static float sortie (float s, float enveloppeKick, float& suivi, float facteurSuivi, float gain,
                         float profondeur) noexcept
    {
        suivi = (suivi - enveloppeKick) * facteurSuivi + enveloppeKick;
        return s * 0.33333334f * gain * (1.0f - profondeur * std::min (suivi, 1.0f));
    }

    float sortie (float s, float enveloppeKick) noexcept
    {
        return sortie (s, enveloppeKick, suiviKick, coefSuivi, niveau, duck);
    }

    // Empty lines fed with silence give silence: only the delays and the
    // follower move.
    void avancerEnSilence (const float* enveloppeKick, float* mouille, int c) noexcept
    {
        const int32_t longueur = (int32_t) lignes[0].size();
        // Delays that a step leaves as they are stay there: at their targets,
        // or where the glide's rounding stops them a fraction of a sample short.
        bool cales = false;
        for (int i = 0; i < c && ! cales; ++i)
        {
            cales = true;
            for (int j = 0; j < nombreLignes; ++j)
            {
                const float r = (retards[j] - retardsCibles[j]) * lissageRetard + retardsCibles[j];
                cales = cales && r == retards[j];
                retards[j] = r;
            }
        }

        if (suiviKick == 0.0f && std::all_of (enveloppeKick, enveloppeKick + c, [] (float k) { return k == 0.0f; }))
            std::fill_n (mouille, c, 0.0f);
        else
            for (int i = 0; i < c; ++i)
                mouille[i] = sortie (0.0f, enveloppeKick[i]);

        for (auto& l : lignes)
        {
            const int32_t premier = std::min (c, longueur - ecriture);
            std::fill_n (l.data() + ecriture, premier, 0.0f);
            std::fill_n (l.data(), c - premier, 0.0f);
        }
        ecriture = (int32_t) ((ecriture + c) % longueur);
        ecrituresNulles += c;
        valides += c;
    }

    void traiterMorceau (const float* x, const float* enveloppeKick, float* mouille, int c) noexcept
    {
        if (valides >= (int64_t) lignes[0].size())
            traiterMorceau<true> (x, enveloppeKick, mouille, c);
        else
            traiterMorceau<false> (x, enveloppeKick, mouille, c);
        valides += c;
    }

    template <bool lignesPleines>
    void traiterMorceau (const float* x, const float* enveloppeKick, float* mouille, int c) noexcept
    {
        const int32_t longueur = (int32_t) lignes[0].size();

        Quatre bas1 {}, bas2 {}, haut1 {}, haut2 {};
        for (int j = 0; j < nombreLignes; ++j)
        {
            bas1[j] = etatsPasseBas[j].s1;
            bas2[j] = etatsPasseBas[j].s2;
            haut1[j] = etatsPasseHaut[j].s1;
            haut2[j] = etatsPasseHaut[j].s2;
        }
        const Quatre gBas = Quatre {} + gPasseBas, gHaut = Quatre {} + gPasseHaut;

        // The three lines side by side: delays, reads and loop inputs, then
        // the filters, in one loop whose steps overlap. The high-passes run
        // one sample behind the low-passes that feed them, so that the two
        // filter steps of an iteration do not wait for each other.
        Quatre sortiesH[morceau];
        {
            Quatre r4 { retards[0], retards[1], retards[2] };
            const Quatre c4 { retardsCibles[0], retardsCibles[1], retardsCibles[2] };
            const Quatre lissage = Quatre {} + lissageRetard, retour = Quatre {} + reinjection;
            const float* l0 = lignes[0].data();
            const float* l1 = lignes[1].data();
            const float* l2 = lignes[2].data();
            auto lire = [this] (const float* ligne, int32_t i) {
                return lignesPleines || i < valides ? ligne[i] : 0.0f;
            };

            // The output in the same loop.
            float suivi = suiviKick;
            const float facteurSuivi = coefSuivi, gain = niveau, profondeur = duck;

            Quatre passeBas {};
            int32_t position = ecriture;
            for (int i = 0; i < c; ++i)
            {
                r4 = (r4 - c4) * lissage + c4;
                const __m128i d = _mm_cvttps_epi32 ((__m128) r4);
                const Quatre fr = r4 - (Quatre) _mm_cvtepi32_ps (d);

                const __m128i taille = _mm_set1_epi32 (longueur);
                __m128i i1 = _mm_sub_epi32 (_mm_set1_epi32 (position), d);
                __m128i i2 = _mm_sub_epi32 (i1, _mm_set1_epi32 (1));
                i1 = _mm_add_epi32 (i1, _mm_and_si128 (_mm_cmplt_epi32 (i1, _mm_setzero_si128()), taille));
                i2 = _mm_add_epi32 (i2, _mm_and_si128 (_mm_cmplt_epi32 (i2, _mm_setzero_si128()), taille));
                alignas (16) int32_t a1[4], a2[4];
                _mm_store_si128 ((__m128i*) a1, i1);
                _mm_store_si128 ((__m128i*) a2, i2);

                const Quatre v1 = (Quatre) _mm_set_ps (0.0f, lire (l2, a1[2]), lire (l1, a1[1]), lire (l0, a1[0]));
                const Quatre v2 = (Quatre) _mm_set_ps (0.0f, lire (l2, a2[2]), lire (l1, a2[1]), lire (l0, a2[0]));
                const Quatre r = v1 + (v2 - v1) * fr;

                float somme3 = 0.0f;
                somme3 += r[0];
                somme3 += r[1];
                somme3 += r[2];
                mouille[i] = sortie (somme3, enveloppeKick[i], suivi, facteurSuivi, gain, profondeur);

                if (i > 0)
                    sortiesH[i - 1] = traiterTpt4 (haut1, haut2, gHaut, passeBas).hp;
                passeBas = traiterTpt4 (bas1, bas2, gBas, r * retour + x[i]).lp;

                if (++position >= longueur)
                    position = 0;
            }
            sortiesH[c - 1] = traiterTpt4 (haut1, haut2, gHaut, passeBas).hp;
            for (int j = 0; j < nombreLignes; ++j)
                retards[j] = r4[j];
            suiviKick = suivi;
        }

        const int32_t position = (int32_t) ((ecriture + c) % longueur);

        for (int j = 0; j < nombreLignes; ++j)
        {
            etatsPasseBas[j] = { bas1[j], bas2[j] };
            etatsPasseHaut[j] = { haut1[j], haut2[j] };
        }

        // The lines' values as they lie in the lanes, four at a time (the
        // fourth lane is thrown away): h x drive, tanh, / drive.
        const Quatre d4 = Quatre {} + drive;
        float t[4 * morceau];
        for (int i = 0; i < c; ++i)
        {
            const Quatre v = sortiesH[i] * d4;
            std::memcpy (t + 4 * i, &v, sizeof (v));
        }
        if (tanhExacte)
        {
            // The costly tanh only on the three lines' values.
            float u[nombreLignes * morceau];
            for (int i = 0; i < c; ++i)
                for (int j = 0; j < nombreLignes; ++j)
                    u[nombreLignes * i + j] = t[4 * i + j];
            vecteur::tanhExacte (u, u, nombreLignes * c);
            for (int i = 0; i < c; ++i)
                for (int j = 0; j < nombreLignes; ++j)
                    t[4 * i + j] = u[nombreLignes * i + j];
        }
        else
        {
            vecteur::tanh (t, t, 4 * c);
        }

        float* l0 = lignes[0].data();
        float* l1 = lignes[1].data();
        float* l2 = lignes[2].data();
        Quatrei nonNuls {};
        int32_t p = ecriture;
        for (int i = 0; i < c; ++i)
        {
            Quatre v;
            std::memcpy (&v, t + 4 * i, sizeof (v));
            // tanh(0) is 0: silence stays exactly silent
            v = (Quatre) ((Quatrei) (v / d4) & (sortiesH[i] != 0.0f));
            nonNuls |= (v != 0.0f);
            l0[p] = v[0];
            l1[p] = v[1];
            l2[p] = v[2];
            if (++p >= longueur)
                p = 0;
        }
        const bool nul = (nonNuls[0] | nonNuls[1] | nonNuls[2]) == 0;

        ecriture = position;
        ecrituresNulles = nul ? ecrituresNulles + c : 0;
    }
};

/*
 * Computes four voices sample by sample: a click, a sample player, a kick and a sub. regler turns
 * the settings into per-sample coefficients, declencher starts a hit, and the rendering methods
 * play it until its envelope or its data runs out. preparer stores the rate but leaves the
 * coefficients as they are, so regler has to follow it. The kick must render a stretch before the
 * sub, because it writes the phases that the sub turns into its sine.
 */
#pragma once

#include "engine/Echantillon.h"
#include "engine/Filtres.h"
#include "engine/MathsVecteur.h"

#include <cmath>
#include <cstdint>

// Per-sample factor of a decay time (ms to fall 60 dB), 0 for a time of 0.
inline float facteurDecroissance (float ms, double taux) noexcept
{
    // ln (1000) is about 6.9, so a fall of 60 dB lasts 6.9 time constants: 690 ms gives a time
    // constant of 100 ms.
    return constanteDeTemps ((double) ms / 6.9, taux);
}

// Samples of the 5 ms end fade of the kick and the sub.
inline int32_t dureeFonduFin (double taux) noexcept
{
    // 240 samples at 48000 Hz. The floor of 1 keeps the division in avancerFonduFin defined.
    return std::max ((int32_t) (0.005 * taux), (int32_t) 1);
}

// An envelope level of -80 dB. Below it the click and the sample stop without a fade, while the
// kick and the sub begin their end fade.
constexpr float seuilSilence = 0.0001f;

// One step of the end fade that follows a decayed envelope: N samples from 1
// down to 1/N, then the voice falls silent.
inline float avancerFonduFin (int32_t& compteurFondu, double taux, bool& enJeu) noexcept
{
    // A negative counter means that no fade has begun, hence the -1 in declencher. With N = 240
    // successive calls return 240/240, 239/240 and so on to 1/240, and that last call clears
    // enJeu.
    const int32_t N = dureeFonduFin (taux);
    if (compteurFondu < 0)
        compteurFondu = N;
    const float fondu = (float) compteurFondu / (float) N;
    compteurFondu -= 1;
    if (compteurFondu <= 0)
        enJeu = false;
    return fondu;
}

// A voice's sine over a stretch of phases (in radians), through
// tanh (y x facteur) x norme when its saturation is on, that tanh rounded as
// std::tanh when exacte. At level 0 it is 0: the sine would only ever
// multiply 0.
inline void sinusSature (float* y, const double* arguments, int m, float niveau, bool sature, float facteur,
                         float norme, bool exacte) noexcept
{
    if (niveau == 0.0f)
    {
        std::fill_n (y, m, 0.0f);
        return;
    }

    vecteur::sinus (y, arguments, m);
    // Both callers pass norme as 1 / tanh (facteur), so a sine peak of 1 comes back as 1: the
    // saturation changes the shape and not the peak.
    if (sature)
    {
        for (int i = 0; i < m; ++i)
            y[i] *= facteur;
        if (exacte)
            vecteur::tanhExacte (y, y, m);
        else
            vecteur::tanh (y, y, m);
        for (int i = 0; i < m; ++i)
            y[i] *= norme;
    }
}

// The blip is a bare decaying sine; the tick and the noise pass through a low-pass and then a
// high-pass. Switched off, the click has niveau 0 but still runs down its envelope.
struct VoixClic
{
    enum Type { tick = 0, bruit = 1, blip = 2 };

    double taux = 48000.0;
    int32_t type = tick;
    float gTon = 0.0f;
    float gPasseHaut = 0.0f;
    float increment = 0.0f;
    float decroissance = 0.0f;
    float niveau = 0.0f;
    float enveloppe = 0.0f;
    float phase = 0.0f;
    float gainVelocite = 1.0f;
    bool actif = false;
    EtatTpt etatTon, etatPasseHaut;
    // The xorshift state must not be 0, or it would stay 0 for ever; from another value it cannot
    // get there. No method resets it, so successive hits get different noise.
    uint32_t graine = 0x9E3779B9u;
    DernieresValeurs<5> derniersReglages;

    void preparer (double t) noexcept { taux = t; arreter(); }

    void arreter() noexcept
    {
        actif = false;
        enveloppe = 0.0f;
        etatTon.effacer();
        etatPasseHaut.effacer();
    }

    void regler (float clicType, float clicTone, float clicLength, float clicLevel, bool clicOn) noexcept
    {
        if (derniersReglages.inchangees ({ clicType, clicTone, clicLength, clicLevel, clicOn ? 1.0f : 0.0f }, taux))
            return;

        type = (int32_t) clicType;
        gTon = coefTpt (clicTone, taux);
        gPasseHaut = coefTptFixe (120.0f, taux);
        increment = (float) (clicTone / taux);
        // The length spans five time constants: after clicLength the envelope is at exp (-5),
        // about 0.0067 or -43 dB. The floor keeps the time constant above 0.
        decroissance = constanteDeTemps (std::max (clicLength, 0.1f) / 5.0f, taux);
        niveau = clicOn ? dbEnLineaire (clicLevel) : 0.0f;
    }

    void declencher (float g) noexcept
    {
        gainVelocite = g;
        actif = true;
        enveloppe = 1.0f;
        phase = 0.0f;
        etatTon.effacer();
        etatPasseHaut.effacer();
    }

    float traiter() noexcept
    {
        if (! actif)
            return 0.0f;

        float s;

        if (type == blip)
        {
            s = std::sin (6.2831855f * phase) * enveloppe;
            phase += increment;
            if (phase >= 1.0f)
                phase -= 1.0f;
        }
        else
        {
            float s0 = enveloppe;

            if (type == bruit)
            {
                graine ^= graine << 13;
                graine ^= graine >> 17;
                graine ^= graine << 5;
                s0 = (float) ((double) graine * (1.0 / 2147483648.0) - 1.0) * enveloppe;
            }

            const float lp = traiterTpt (etatTon, gTon, s0).lp;
            const float hp = traiterTpt (etatPasseHaut, gPasseHaut, lp).hp;
            s = type == bruit ? hp : 2.0f * hp;
        }

        enveloppe *= decroissance;
        if (enveloppe < seuilSilence)
            actif = false;

        return s * niveau * gainVelocite;
    }
};

// Plays a sample once with linear interpolation. The position counts the sample's own frames, not
// output samples.
struct VoixEchantillon
{
    double taux = 48000.0;
    double position = 0.0;
    // In seconds; declencher multiplies it by the sample's rate, so 20 ms into a 44100 Hz sample
    // is frame 882.
    double debut = 0.0;
    float rapportHauteur = 1.0f;
    float decroissance = 1.0f;
    float gTon = 0.0f;
    float niveau = 0.0f;
    float enveloppe = 0.0f;
    float gainVelocite = 1.0f;
    bool actif = false;
    EtatTpt etatTon;
    DernieresValeurs<6> derniersReglages;

    void preparer (double t) noexcept { taux = t; arreter(); }

    void arreter() noexcept
    {
        actif = false;
        etatTon.effacer();
    }

    void regler (float echPitch, float echStart, float echDecay, float echTone, float echLevel, bool echOn) noexcept
    {
        if (derniersReglages.inchangees ({ echPitch, echStart, echDecay, echTone, echLevel, echOn ? 1.0f : 0.0f }, taux))
            return;

        rapportHauteur = std::pow (2.0f, echPitch / 12.0f);
        debut = echStart * 0.001;
        // From 2999.5 ms up the envelope stays at 1, and the voice lasts until the sample runs
        // out.
        decroissance = echDecay >= 2999.5f ? 1.0f : facteurDecroissance (echDecay, taux);
        gTon = coefTpt (echTone, taux);
        niveau = echOn ? dbEnLineaire (echLevel) : 0.0f;
    }

    void declencher (float g, const Echantillon& e) noexcept
    {
        position = e.frequence * debut;
        actif = true;
        gainVelocite = g;
        enveloppe = 1.0f;
        etatTon.effacer();
    }

    // e is the block's sample, or null when the block has none: the voice then
    // pauses without advancing or decaying.
    float traiter (const Echantillon* e) noexcept
    {
        if (! actif || e == nullptr)
            return 0.0f;

        const auto& v = e->mono;
        const int64_t i = (int64_t) position;

        // Interpolation reads frames i and i + 1, so the last playable i is size - 2. An empty
        // sample or a start beyond the end also stops here, before the read.
        if (i + 1 >= (int64_t) v.size() || enveloppe < seuilSilence)
        {
            actif = false;
            return 0.0f;
        }

        const float f = (float) (position - (double) i);
        const float s = v[(size_t) i] + (v[(size_t) i + 1] - v[(size_t) i]) * f;
        position += rapportHauteur * e->frequence / taux;

        const float lp = traiterTpt (etatTon, gTon, s).lp;
        const float sortie = lp * enveloppe;
        enveloppe *= decroissance;
        return sortie * niveau * gainVelocite;
    }
};

// Two flags separate sound from motion: audible falls when the end fade is over, while enMarche
// stays set until arreter, so the phase goes on advancing for a sub that outlasts the kick.
struct VoixKick
{
    float enveloppeSortie = 0.0f;
    double phaseSub = 0.0;
    double taux = 48000.0;
    double compteur = 0.0;
    double phase = 0.0;
    double dureeBalayage = 1.0;
    double dureeTenue = 0.0;
    float frequenceDepart = 260.0f;
    float frequenceArrivee = 50.0f;
    float exposantCourbe = 1.0f;
    float decroissance = 0.0f;
    float facteurSaturation = 1.0f;
    float normeSaturation = 1.0f;
    float niveau = 0.0f;
    float enveloppe = 0.0f;
    float gainVelocite = 1.0f;
    float rapportTouche = 1.0f;
    int32_t compteurFondu = -1;
    bool audible = false;
    bool enMarche = false;
    bool parite = false;
    bool saturationActive = false;
    bool tanhExacte = false; // the saturation rounds as std::tanh
    DernieresValeurs<9> derniersReglages;

    void preparer (double t) noexcept { taux = t; arreter(); }

    void arreter() noexcept
    {
        audible = enMarche = false;
        enveloppeSortie = 0.0f;
        phaseSub = 0.0;
    }

    void regler (float kickStart, float kickEnd, float kickSweep, float kickCurve, float kickHold,
                 float kickDecay, float kickSat, float kickLevel, bool kickOn) noexcept
    {
        if (derniersReglages.inchangees ({ kickStart, kickEnd, kickSweep, kickCurve, kickHold, kickDecay, kickSat,
                                           kickLevel, kickOn ? 1.0f : 0.0f }, taux))
            return;

        frequenceDepart = kickStart;
        frequenceArrivee = kickEnd;
        dureeBalayage = std::max (kickSweep * 0.001 * taux, 1.0);
        // A kickCurve of 0 gives exponent 1, a straight sweep; 1 gives exponent 8, which drops
        // fast and then flattens out.
        exposantCourbe = 7.0f * kickCurve + 1.0f;
        dureeTenue = kickHold * 0.001 * taux;
        decroissance = facteurDecroissance (kickDecay, taux);
        facteurSaturation = 5.0f * kickSat + 1.0f;
        normeSaturation = 1.0f / std::tanh (facteurSaturation);
        // At kickSat 0 the factor is 1 and tanh would still bend the sine, so the smallest
        // settings bypass it altogether.
        saturationActive = kickSat > 0.001f;
        niveau = kickOn ? dbEnLineaire (kickLevel) : 0.0f;
    }

    void declencher (float g, float r) noexcept
    {
        gainVelocite = g;
        rapportTouche = r;
        audible = enMarche = true;
        compteur = 0.0;
        phase = 0.0;
        parite = false;
        enveloppe = 1.0f;
        compteurFondu = -1;
    }

    float traiter() noexcept
    {
        float sortie, env;
        double ps;
        traiterBloc (&sortie, &env, &ps, 1);
        return sortie;
    }

    // A stretch: the output, the envelope the rumble sees and the phase handed
    // to the sub, sample by sample. The pitch sweep's powers, the sines and the
    // saturation run over the stretch, the phase and the envelope one by one.
    void traiterBloc (float* sortie, float* enveloppes, double* phasesSub, int n) noexcept
    {
        // Pieces of at most 64 samples fit the stack arrays: n = 150 gives 64, 64 and 22.
        for (int debut = 0; debut < n; debut += morceau)
        {
            const int m = std::min (morceau, n - debut);
            traiterMorceau (sortie + debut, enveloppes + debut, phasesSub + debut, m);
        }
    }

private:
    static constexpr int morceau = 64;

    void traiterMorceau (float* sortie, float* enveloppes, double* phasesSub, int m) noexcept
    {
        if (! enMarche)
        {
            enveloppeSortie = 0.0f;
            std::fill_n (sortie, m, 0.0f);
            std::fill_n (enveloppes, m, 0.0f);
            std::fill_n (phasesSub, m, phaseSub);
            return;
        }

        float forme[morceau];
        int balayage = 0; // samples of the stretch still in the sweep
        while (balayage < m && (compteur + balayage) / dureeBalayage < 1.0)
        {
            forme[balayage] = (float) (1.0 - (compteur + balayage) / dureeBalayage);
            ++balayage;
        }
        vecteur::puissance (forme, forme, exposantCourbe, balayage);
        std::fill (forme + balayage, forme + m, 0.0f);

        double arguments[morceau];
        for (int i = 0; i < m; ++i)
        {
            // Halfway through a sweep from 260 to 50 Hz, exponent 1 gives 50 + 210 x 0.5 = 155 Hz
            // and exponent 8 about 50.8 Hz, before rapportTouche scales it.
            const float f = (frequenceArrivee + (frequenceDepart - frequenceArrivee) * forme[i]) * rapportTouche;
            // Parity adds a whole cycle on every second turn, so this phase spans 0 to 2. The sub
            // an octave down halves it and gets one unbroken cycle for two of the kick; without
            // the octave the extra turn leaves its sine unchanged.
            phaseSub = phase + (parite ? 1.0 : 0.0);
            phasesSub[i] = phaseSub;
            arguments[i] = 2.0 * juce::MathConstants<double>::pi * phase;
            phase += f / taux;
            while (phase >= 1.0)
            {
                phase -= 1.0;
                parite = ! parite;
            }
        }

        // The envelope loop needs the count from the start of the stretch. The counter moves on
        // before the audible test, so the sweep keeps its time in silence.
        const double compteurDebut = compteur;
        compteur += m;

        if (! audible)
        {
            enveloppeSortie = 0.0f;
            std::fill_n (sortie, m, 0.0f);
            std::fill_n (enveloppes, m, 0.0f);
            return;
        }

        float y[morceau];
        sinusSature (y, arguments, m, niveau, saturationActive, facteurSaturation, normeSaturation, tanhExacte);

        for (int i = 0; i < m; ++i)
        {
            if (! audible)
            {
                enveloppeSortie = 0.0f;
                sortie[i] = enveloppes[i] = 0.0f;
                continue;
            }

            // With a hold of 10 ms at 48000 Hz, samples 0 to 479 stay at 1 and sample 480 takes
            // the first decay step.
            if (compteurDebut + i >= dureeTenue)
                enveloppe *= decroissance;

            // Handed out before level, velocity and fade, so the envelope still moves when the
            // kick is switched off and niveau is 0.
            enveloppeSortie = enveloppe;
            enveloppes[i] = enveloppe;

            // The call that clears audible still returns 1/N for this sample; zeros start at the
            // next one.
            const float fondu = enveloppe < seuilSilence ? avancerFonduFin (compteurFondu, taux, audible) : 1.0f;
            sortie[i] = y[i] * enveloppe * niveau * gainVelocite * fondu;
        }
    }
};

// Has no oscillator of its own: it reads the kick's phases and shapes them with its own attack,
// hold, decay and fade. Its pitch follows the kick's sweep, an octave lower with octaveBas.
struct VoixSub
{
    double taux = 48000.0;
    double compteur = 0.0;
    double dureeAttaque = 0.0;
    double dureeTenue = 0.0;
    int32_t compteurFondu = -1;
    float decroissance = 0.0f;
    float facteurDrive = 1.0f;
    float normeDrive = 1.0f;
    float niveau = 0.0f;
    float enveloppe = 0.0f;
    float gainVelocite = 1.0f;
    bool actif = false;
    bool driveActif = false;
    bool tanhExacte = false; // the drive rounds as std::tanh
    bool octaveBas = false;
    DernieresValeurs<7> derniersReglages;

    void preparer (double t) noexcept { taux = t; arreter(); }
    void arreter() noexcept { actif = false; }

    void regler (float subAttack, float subHold, float subDecay, float subDrive, bool subOct,
                 float subLevel, bool subOn) noexcept
    {
        if (derniersReglages.inchangees ({ subAttack, subHold, subDecay, subDrive, subOct ? 1.0f : 0.0f, subLevel,
                                           subOn ? 1.0f : 0.0f }, taux))
            return;

        dureeAttaque = subAttack * 0.001 * taux;
        dureeTenue = subHold * 0.001 * taux;
        decroissance = facteurDecroissance (subDecay, taux);
        facteurDrive = 4.0f * subDrive + 1.0f;
        normeDrive = 1.0f / std::tanh (facteurDrive);
        driveActif = subDrive > 0.001f;
        octaveBas = subOct;
        niveau = subOn ? dbEnLineaire (subLevel) : 0.0f;
    }

    void declencher (float g) noexcept
    {
        gainVelocite = g;
        actif = true;
        compteur = 0.0;
        enveloppe = 1.0f;
        compteurFondu = -1;
    }

    // A stretch, with the kick's phases for it.
    void traiterBloc (float* sortie, const double* phasesSub, int n) noexcept
    {
        for (int debut = 0; debut < n; debut += morceau)
        {
            const int m = std::min (morceau, n - debut);
            traiterMorceau (sortie + debut, phasesSub + debut, m);
        }
    }

private:
    static constexpr int morceau = 64;

    void traiterMorceau (float* sortie, const double* phasesSub, int m) noexcept
    {
        if (! actif)
        {
            std::fill_n (sortie, m, 0.0f);
            return;
        }

        double arguments[morceau];
        for (int i = 0; i < m; ++i)
            arguments[i] = 2.0 * juce::MathConstants<double>::pi * (octaveBas ? phasesSub[i] * 0.5 : phasesSub[i]);
        float y[morceau];
        sinusSature (y, arguments, m, niveau, driveActif, facteurDrive, normeDrive, tanhExacte);

        // The raised-cosine attack, while it lasts.
        double attaque[morceau];
        int enAttaque = 0;
        // With dureeAttaque at 0 the loop does not run, so nothing is divided by 0 and a is 1 from
        // the first sample.
        while (enAttaque < m && compteur + enAttaque < dureeAttaque)
        {
            attaque[enAttaque] = juce::MathConstants<double>::pi * (compteur + enAttaque) / dureeAttaque;
            ++enAttaque;
        }
        // At level 0 attaque keeps plain angles instead of cosines; y is 0 throughout then, so the
        // product is 0 whatever a is.
        if (niveau != 0.0f)
            vecteur::cosinus (attaque, attaque, enAttaque);

        for (int i = 0; i < m; ++i)
        {
            if (! actif)
            {
                sortie[i] = 0.0f;
                continue;
            }

            const double a = i < enAttaque ? 0.5 - 0.5 * attaque[i] : 1.0;

            // The hold counts from the end of the attack: 5 ms and 20 ms at 48000 Hz put the first
            // decay step at sample 1200.
            if (compteur >= dureeTenue + dureeAttaque)
                enveloppe *= decroissance;

            compteur += 1.0;

            const float fondu = enveloppe < seuilSilence ? avancerFonduFin (compteurFondu, taux, actif) : 1.0f;
            sortie[i] = (float) a * y[i] * enveloppe * niveau * gainVelocite * fondu;
        }
    }
};

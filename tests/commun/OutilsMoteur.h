/*
 * Drives a processor offline and measures what comes out. Tests set parameters by id, place events
 * at absolute sample positions and hand both to rendre, which cuts time into blocks and keeps
 * channel 0. sourcesDe and rendreAvecAnneaux build on rendre: one isolates the voices in a second
 * processor, the other also collects what two analysis rings published. EtagesReference reads the
 * same parameters into separate effect stages for comparison. rendre does not prepare its
 * processor, so prepareToPlay must come first, with a block size no smaller than the one rendered.
 */
#pragma once

// Helpers for engine tests: temporary folders, audio files and offline
// rendering through the processor.
#include "commun/DossierTemporaire.h"
#include "engine/OvrantAudioProcessor.h"

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace outils
{
using ::DossierTemporaire;

// Writes a WAV file (float when bits is 32) from per-channel sample vectors.
inline bool ecrireWav (const juce::File& f, double taux, const std::vector<std::vector<float>>& canaux, int bits = 32)
{
    // createOutputStream opens an existing file at its end, so an old file left here would keep
    // its bytes in front of the new header.
    f.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::OutputStream> flux (f.createOutputStream());
    if (flux == nullptr)
        return false;
    std::unique_ptr<juce::AudioFormatWriter> ecrivain (
        wav.createWriterFor (flux.get(), taux, (unsigned int) canaux.size(), bits, {}, 0));
    if (ecrivain == nullptr)
        return false;
    // The writer owns the stream from here on. Releasing it only after the null check leaves flux
    // to free it when no writer could be made.
    flux.release();
    // The first channel sets the length, and the others must hold at least as many samples, since
    // n are copied from each.
    const int n = canaux.empty() ? 0 : (int) canaux[0].size();
    juce::AudioBuffer<float> b ((int) canaux.size(), n);
    for (size_t c = 0; c < canaux.size(); ++c)
        b.copyFrom ((int) c, 0, canaux[c].data(), n);
    return ecrivain->writeFromAudioSampleBuffer (b, 0, n);
}

inline void regler (OvrantAudioProcessor& p, const char* id, float valeur)
{
    auto* r = p.parametres.getParameter (id);
    jassert (r != nullptr);
    // valeur is in the parameter's own units, while the host call takes 0 to 1. The id must exist.
    r->setValueNotifyingHost (r->convertTo0to1 (valeur));
}

inline float lire (OvrantAudioProcessor& p, const char* id)
{
    return p.parametres.getRawParameterValue (id)->load();
}

// Every effect stage off, so that the voices reach the output unchanged
// (the limiter keeps its delay).
inline void sansEffets (OvrantAudioProcessor& p)
{
    for (auto* id : { "distOn", "rumOn", "mbOn", "eqOn", "limOn" })
        regler (p, id, 0.0f);
}

struct Evenement
{
    int position;            // in samples from the start of the render
    juce::MidiMessage message;
};

// Renders n samples in blocks of the given size (channel 0), with events at
// their absolute positions. avantBloc runs before every block.
inline std::vector<float> rendre (OvrantAudioProcessor& p, int n, int bloc, const std::vector<Evenement>& evenements = {},
                                  const std::function<void (int debut)>& avantBloc = {}, int canaux = 2)
{
    std::vector<float> sortie ((size_t) n);
    juce::AudioBuffer<float> tampon (canaux, bloc);
    for (int debut = 0; debut < n; debut += bloc)
    {
        // The last block may be short: n = 1000 with blocks of 256 gives three full ones and one
        // of 1000 - 768 = 232.
        const int taille = std::min (bloc, n - debut);
        tampon.setSize (canaux, taille, false, false, true);
        tampon.clear();
        juce::MidiBuffer midi;
        // A block takes positions from debut up to but not including debut + taille, so an event
        // lands in one block only: with blocks of 256, position 300 goes to the second at offset
        // 44. Events at n or later are dropped.
        for (const auto& e : evenements)
            if (e.position >= debut && e.position < debut + taille)
                midi.addEvent (e.message, e.position - debut);
        if (avantBloc)
            avantBloc (debut);
        p.processBlock (tampon, midi);
        for (int i = 0; i < taille; ++i)
            sortie[(size_t) (debut + i)] = canaux > 0 ? tampon.getSample (0, i) : 0.0f;
    }
    return sortie;
}

inline Evenement note (int position, int numero = 36, int velocite = 127, int canal = 1)
{
    return { position, juce::MidiMessage::noteOn (canal, numero, (juce::uint8) velocite) };
}

inline Evenement controleur (int position, int numero, int canal = 1)
{
    return { position, juce::MidiMessage::controllerEvent (canal, numero, 0) };
}

inline float crete (const std::vector<float>& v, size_t debut = 0, size_t fin = SIZE_MAX)
{
    float c = 0.0f;
    // An empty range gives 0. A NaN leaves the peak as it was, because std::max keeps its first
    // argument when the comparison is false; propre is the check for those.
    for (size_t i = debut; i < std::min (fin, v.size()); ++i)
        c = std::max (c, std::abs (v[i]));
    return c;
}
// Finite and not subnormal.
inline bool propre (float v)
{
    return std::isfinite (v) && (v == 0.0f || std::abs (v) >= std::numeric_limits<float>::min());
}

// A sine of n samples, computed in double.
inline std::vector<float> sinus (int n, double frequence, double amplitude, double taux)
{
    std::vector<float> v ((size_t) n);
    for (int i = 0; i < n; ++i)
        v[(size_t) i] = (float) (amplitude * std::sin (2.0 * juce::MathConstants<double>::pi * frequence * i / taux));
    return v;
}

inline double rms (const std::vector<float>& v, size_t debut = 0, size_t fin = SIZE_MAX)
{
    double somme = 0.0;
    fin = std::min (fin, v.size());
    for (size_t i = debut; i < fin; ++i)
        somme += (double) v[i] * (double) v[i];
    return fin > debut ? std::sqrt (somme / (double) (fin - debut)) : 0.0;
}

// Copies every parameter value of one processor into another.
inline void copierReglages (OvrantAudioProcessor& source, OvrantAudioProcessor& cible)
{
    const auto& de = source.getParameters();
    const auto& vers = cible.getParameters();
    // Both processors are of the same class, so equal indices name the same parameter, and
    // normalised values pass across unconverted.
    for (int i = 0; i < de.size(); ++i)
        vers[i]->setValueNotifyingHost (de[i]->getValue());
}

// The voice sum that the chain of p receives: p's settings with every effect
// off, rendered at the given rate, the limiter's delay taken away.
inline std::vector<float> sourcesDe (OvrantAudioProcessor& p, double taux, int n, int bloc,
                                     const std::vector<Evenement>& evenements)
{
    OvrantAudioProcessor q;
    copierReglages (p, q);
    // Must follow the copy, which would otherwise switch the effects back on.
    sansEffets (q);
    q.prepareToPlay (taux, bloc);
    const int latence = q.getLatencySamples();
    // The output runs late by latence samples, so that many more are rendered and then cut from
    // the front, which leaves n samples aligned with the event positions.
    auto v = rendre (q, n + latence, bloc, evenements);
    v.erase (v.begin(), v.begin() + latence);
    return v;
}

// The output and what both analysis rings received, sample by sample.
struct RenduAnneaux
{
    std::vector<float> sortie, anneauMb, anneauEq;
};

inline RenduAnneaux rendreAvecAnneaux (OvrantAudioProcessor& p, int n, int bloc,
                                       const std::vector<Evenement>& evenements = {},
                                       const std::function<void (int debut)>& avantBloc = {})
{
    RenduAnneaux r;
    auto relever = [&] (int taille) {
        for (auto [anneau, vers] : { std::pair { &p.tamponMultibande, &r.anneauMb }, std::pair { &p.tamponEq, &r.anneauEq } })
        {
            // indicePublie counts as one past the newest sample, so the block just rendered is the
            // last taille entries. It has to be read before the next block moves the index.
            const int fin = anneau->indicePublie.load();
            for (int i = fin - taille; i < fin; ++i)
                vers->push_back (anneau->lire (i));
        }
    };
    // The callback comes before a block, so it collects the previous one, which is a full one; at
    // 0 there is none yet.
    r.sortie = rendre (p, n, bloc, evenements, [&] (int debut) {
        if (debut > 0)
            relever (bloc);
        if (avantBloc)
            avantBloc (debut);
    });
    // No callback follows the last block, so it is read here. Its size is n less the full blocks
    // before it: for n = 1000 and blocks of 256, 1000 - 3 * 256 = 232; for n = 512 it is 256.
    if (n > 0)
        relever (n - (n - 1) / bloc * bloc);
    return r;
}

// The effect stages on their own, set from a processor's parameters: the
// reference against which the processor's chain is checked.
struct EtagesReference
{
    std::unique_ptr<Distorsion> distorsion = std::make_unique<Distorsion>();
    Rumble rumble;
    Multibande multibande;
    Egaliseur egaliseur;
    Limiteur limiteur;
    // The switches of the four stages whose regler takes none; the limiter receives its own in the
    // call.
    bool distOn = true, rumOn = true, mbOn = true, eqOn = true;
    int distPos = 1, eqPos = 0;

    void preparer (double taux)
    {
        distorsion->preparer (taux);
        rumble.preparer (taux);
        multibande.preparer (taux);
        egaliseur.preparer (taux);
        limiteur.preparer (taux);
    }

    void regler (OvrantAudioProcessor& p)
    {
        auto v = [&p] (const char* id) { return lire (p, id); };
        distorsion->regler (v ("distType"), v ("distDrive"), v ("distDyn"), v ("distTone"), v ("distMix"),
                            v ("distOut"), v ("distChar"), v ("distVoicing"));
        rumble.regler (v ("rumTime"), v ("rumFeedback"), v ("rumTone"), v ("rumDrive"), v ("rumDuck"), v ("rumLevel"));
        const float bandes[3][3] = { { v ("mbLowThr"), v ("mbLowRatio"), v ("mbLowGain") },
                                     { v ("mbMidThr"), v ("mbMidRatio"), v ("mbMidGain") },
                                     { v ("mbHighThr"), v ("mbHighRatio"), v ("mbHighGain") } };
        multibande.regler (bandes, v ("mbLowX"), v ("mbHighX"), v ("mbAttack"), v ("mbRelease"));
        BandeEq eq[Egaliseur::nombreBandes];
        for (int n = 0; n < Egaliseur::nombreBandes; ++n)
        {
            eq[n].actif = v (idBandeEq (n, "On").toRawUTF8()) > 0.5f;
            eq[n].type = (int32_t) v (idBandeEq (n, "Type").toRawUTF8());
            eq[n].frequence = v (idBandeEq (n, "Freq").toRawUTF8());
            eq[n].gain = v (idBandeEq (n, "Gain").toRawUTF8());
            eq[n].q = v (idBandeEq (n, "Q").toRawUTF8());
        }
        egaliseur.regler (eq);
        limiteur.regler (v ("limOn") > 0.5f, v ("limDrive"), v ("limCeiling"), v ("limRelease"));
        distOn = v ("distOn") > 0.5f;
        rumOn = v ("rumOn") > 0.5f;
        mbOn = v ("mbOn") > 0.5f;
        eqOn = v ("eqOn") > 0.5f;
        distPos = (int) v ("distPos");
        eqPos = (int) v ("eqPos");
    }
};
} // namespace outils

#pragma once

// Helpers for engine tests: temporary folders, audio files and offline
// rendering through the processor.
#include "engine/OvrantAudioProcessor.h"

#include <functional>
#include <vector>

namespace outils
{
// A fresh folder under the system's temporary folder, removed at the end.
struct DossierTemporaire
{
    juce::File dossier = juce::File::createTempFile ("ovrant-test");
    DossierTemporaire() { dossier.createDirectory(); }
    ~DossierTemporaire() { dossier.deleteRecursively(); }
    juce::File operator/ (const char* nom) const { return dossier.getChildFile (nom); }
};

// Writes a WAV file (float when bits is 32) from per-channel sample vectors.
inline bool ecrireWav (const juce::File& f, double taux, const std::vector<std::vector<float>>& canaux, int bits = 32)
{
    f.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::OutputStream> flux (f.createOutputStream());
    if (flux == nullptr)
        return false;
    std::unique_ptr<juce::AudioFormatWriter> ecrivain (
        wav.createWriterFor (flux.get(), taux, (unsigned int) canaux.size(), bits, {}, 0));
    if (ecrivain == nullptr)
        return false;
    flux.release();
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
        const int taille = std::min (bloc, n - debut);
        tampon.setSize (canaux, taille, false, false, true);
        tampon.clear();
        juce::MidiBuffer midi;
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
    for (size_t i = debut; i < std::min (fin, v.size()); ++i)
        c = std::max (c, std::abs (v[i]));
    return c;
}
} // namespace outils

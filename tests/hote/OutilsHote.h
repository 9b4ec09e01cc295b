#pragma once

// Shared helpers of the host test: loading Ovrant.vst3 as a DAW would and
// rendering through it.
#include <juce_audio_processors/juce_audio_processors.h>

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>

#include "commun/TableParametres.h"

#include <cmath>
#include <functional>
#include <memory>

namespace hote
{
inline juce::PluginDescription descriptionOvrant()
{
    static juce::PluginDescription description = [] {
        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> types;
        format.findAllTypesForFile (types, OVRANT_VST3);
        return types.isEmpty() ? juce::PluginDescription() : *types[0];
    }();
    return description;
}

inline std::unique_ptr<juce::AudioPluginInstance> creerInstance (double taux = 48000.0, int bloc = 512)
{
    juce::VST3PluginFormat format;
    juce::String erreur;
    auto instance = format.createInstanceFromDescription (descriptionOvrant(), taux, bloc, erreur);
    EXPECT_NE (instance, nullptr) << erreur;
    return instance;
}

// 31-based hash of a parameter's text id, as the VST3 wrapper numbers it.
inline juce::String idHote (const char* id)
{
    uint32_t h = 0;
    for (auto* c = id; *c != 0; ++c)
        h = h * 31u + (uint32_t) (unsigned char) *c;
    return juce::String ((int) (h & 0x7FFFFFFFu));
}

// The plug-in's own parameters, in host order (the wrapper adds the bypass and
// hidden MIDI controller parameters).
inline juce::Array<juce::AudioProcessorParameter*> parametresPropres (juce::AudioPluginInstance& instance)
{
    juce::Array<juce::AudioProcessorParameter*> resultat;
    for (auto* p : instance.getParameters())
        if (resultat.size() < nombreLignesParametres)
            resultat.add (p);
    return resultat;
}

// The plug-in reports a latency change through messages on both sides of the
// boundary: run the message loop until the host sees the expected latency, or
// for at most thirty seconds on a busy machine.
inline int latenceApresMessages (juce::AudioPluginInstance& instance, int attendue)
{
    const auto fin = juce::Time::getMillisecondCounter() + 30000;

    while (instance.getLatencySamples() != attendue && juce::Time::getMillisecondCounter() < fin)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

    return instance.getLatencySamples();
}

// The latency that the plug-in's own IAudioProcessor reports.
inline int latencePropre (juce::AudioPluginInstance& instance)
{
    struct Visiteur : juce::ExtensionsVisitor
    {
        int latence = -1;
        void visitVST3Client (const VST3Client& client) override
        {
            Steinberg::Vst::IAudioProcessor* processeur = nullptr;
            auto* composant = client.getIComponentPtr();
            if (composant != nullptr
                && composant->queryInterface (Steinberg::Vst::IAudioProcessor::iid, (void**) &processeur) == Steinberg::kResultOk)
            {
                latence = (int) processeur->getLatencySamples();
                processeur->release();
            }
        }
    } visiteur;
    instance.getExtensions (visiteur);
    return visiteur.latence;
}

inline bool fini (float v) { return std::isfinite (v) && (v == 0.0f || std::abs (v) >= 1.17549435e-38f); }

// Renders blocks through the instance and checks every output sample.
struct Rendu
{
    juce::AudioBuffer<float> sortie;
    bool tousFinis = true;
};

inline Rendu rendre (juce::AudioPluginInstance& instance, int blocs, int taille,
              const std::function<void (int bloc, juce::MidiBuffer&)>& midiDuBloc = {})
{
    Rendu r;
    r.sortie.setSize (instance.getTotalNumOutputChannels(), blocs * taille);
    juce::AudioBuffer<float> tampon (instance.getTotalNumOutputChannels(), taille);

    for (int b = 0; b < blocs; ++b)
    {
        juce::MidiBuffer midi;
        if (midiDuBloc)
            midiDuBloc (b, midi);
        tampon.clear();
        instance.processBlock (tampon, midi);

        for (int c = 0; c < tampon.getNumChannels(); ++c)
        {
            r.sortie.copyFrom (c, b * taille, tampon, c, 0, taille);
            for (int i = 0; i < taille; ++i)
                r.tousFinis = r.tousFinis && fini (tampon.getSample (c, i));
        }
    }
    return r;
}
} // namespace hote

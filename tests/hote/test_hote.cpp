// Loads the built Ovrant.vst3 through JUCE's VST3 hosting and checks what a
// DAW sees at that boundary.
#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include "commun/TableParametres.h"

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>

#include <cmath>
#include <memory>

namespace
{
juce::PluginDescription descriptionOvrant()
{
    static juce::PluginDescription description = [] {
        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> types;
        format.findAllTypesForFile (types, OVRANT_VST3);
        return types.isEmpty() ? juce::PluginDescription() : *types[0];
    }();
    return description;
}

std::unique_ptr<juce::AudioPluginInstance> creerInstance (double taux = 48000.0, int bloc = 512)
{
    juce::VST3PluginFormat format;
    juce::String erreur;
    auto instance = format.createInstanceFromDescription (descriptionOvrant(), taux, bloc, erreur);
    EXPECT_NE (instance, nullptr) << erreur;
    return instance;
}

// 31-based hash of a parameter's text id, as the VST3 wrapper numbers it.
juce::String idHote (const char* id)
{
    uint32_t h = 0;
    for (auto* c = id; *c != 0; ++c)
        h = h * 31u + (uint32_t) (unsigned char) *c;
    return juce::String ((int) (h & 0x7FFFFFFFu));
}

// The plug-in's own parameters, in host order (the wrapper adds the bypass and
// hidden MIDI controller parameters).
juce::Array<juce::AudioProcessorParameter*> parametresPropres (juce::AudioPluginInstance& instance)
{
    juce::Array<juce::AudioProcessorParameter*> resultat;
    for (auto* p : instance.getParameters())
        if (resultat.size() < nombreLignesParametres)
            resultat.add (p);
    return resultat;
}

// Lets the plug-in's deferred notifications (latency changes) reach the host.
void pomperMessages() { juce::MessageManager::getInstance()->runDispatchLoopUntil (30); }

// The latency that the plug-in's own IAudioProcessor reports.
int latencePropre (juce::AudioPluginInstance& instance)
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

bool fini (float v) { return std::isfinite (v) && (v == 0.0f || std::abs (v) >= 1.17549435e-38f); }

// Renders blocks through the instance and checks every output sample.
struct Rendu
{
    juce::AudioBuffer<float> sortie;
    bool tousFinis = true;
};

Rendu rendre (juce::AudioPluginInstance& instance, int blocs, int taille,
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
} // namespace

TEST (Hote, DescriptionEtBus)
{
    const auto d = descriptionOvrant();
    ASSERT_EQ (d.name, "Ovrant") << "no plug-in found at " << OVRANT_VST3;
    EXPECT_EQ (d.manufacturerName, "Pellum Company");
    EXPECT_EQ (d.version, "0.1.5.1");
    EXPECT_EQ (d.pluginFormatName, "VST3");
    EXPECT_TRUE (d.isInstrument);
    EXPECT_EQ (d.category, "Instrument|Synth");

    auto instance = creerInstance();
    ASSERT_NE (instance, nullptr);
    EXPECT_TRUE (instance->acceptsMidi());
    EXPECT_FALSE (instance->producesMidi());
    EXPECT_EQ (instance->getBusCount (true), 0);
    ASSERT_EQ (instance->getBusCount (false), 1);
    EXPECT_EQ (instance->getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (instance->getBus (false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_DOUBLE_EQ (instance->getTailLengthSeconds(), 3.0);
    EXPECT_TRUE (instance->hasEditor());
}

TEST (Hote, ParametresDansLOrdreDeLaTable)
{
    auto instance = creerInstance();
    ASSERT_NE (instance, nullptr);
    const auto params = parametresPropres (*instance);
    ASSERT_EQ (params.size(), nombreLignesParametres);

    for (int i = 0; i < nombreLignesParametres; ++i)
    {
        const auto& ligne = tableParametres[i];
        auto* p = params[i];
        SCOPED_TRACE (ligne.id);
        EXPECT_EQ (p->getName (100), ligne.nom);
        if (auto* avecId = dynamic_cast<juce::HostedAudioProcessorParameter*> (p))
            EXPECT_EQ (avecId->getParameterID(), idHote (ligne.id));
        EXPECT_EQ (p->getText (p->getDefaultValue(), 100), ligne.texteDefaut);
        EXPECT_EQ (p->getCurrentValueAsText(), ligne.texteDefaut);
    }

    // The wrapper's bypass parameter follows the plug-in's own.
    bool bypassTrouve = false;
    for (auto* p : instance->getParameters())
        if (auto* avecId = dynamic_cast<juce::HostedAudioProcessorParameter*> (p))
            bypassTrouve = bypassTrouve || avecId->getParameterID() == juce::String (0x62797073);
    EXPECT_TRUE (bypassTrouve);
}

TEST (Hote, Latence)
{
    auto instance = creerInstance();
    ASSERT_NE (instance, nullptr);
    EXPECT_EQ (latencePropre (*instance), 72);

    const std::pair<double, int> cas[] = { { 44100.0, 72 }, { 48000.0, 72 }, { 96000.0, 144 } };
    for (auto [taux, attendu] : cas)
    {
        instance->prepareToPlay (taux, 512);
        pomperMessages();
        EXPECT_EQ (instance->getLatencySamples(), attendu) << taux;
        EXPECT_EQ (latencePropre (*instance), attendu) << taux;
        instance->releaseResources();
    }
}

TEST (Hote, DispositionsDeSortie)
{
    auto instance = creerInstance();
    ASSERT_NE (instance, nullptr);

    auto disposition = [] (const juce::AudioChannelSet& sortie) {
        juce::AudioProcessor::BusesLayout l;
        l.outputBuses.add (sortie);
        return l;
    };
    EXPECT_TRUE (instance->checkBusesLayoutSupported (disposition (juce::AudioChannelSet::mono())));
    EXPECT_TRUE (instance->checkBusesLayoutSupported (disposition (juce::AudioChannelSet::stereo())));
    EXPECT_FALSE (instance->checkBusesLayoutSupported (disposition (juce::AudioChannelSet::create5point1())));
}

TEST (Hote, EtatAllerRetour)
{
    auto source = creerInstance();
    ASSERT_NE (source, nullptr);
    auto params = parametresPropres (*source);
    params[2]->setValueNotifyingHost (0.25f);  // clicTone
    params[37]->setValueNotifyingHost (1.0f);  // distType: Fold

    juce::MemoryBlock premier;
    source->getStateInformation (premier);
    ASSERT_GT (premier.getSize(), 9u);

    auto cible = creerInstance();
    ASSERT_NE (cible, nullptr);
    cible->setStateInformation (premier.getData(), (int) premier.getSize());

    juce::MemoryBlock second;
    cible->getStateInformation (second);
    EXPECT_EQ (premier, second);
    EXPECT_EQ (parametresPropres (*cible)[37]->getCurrentValueAsText(), "Fold");
}

TEST (Hote, SortieFinie)
{
    auto instance = creerInstance();
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (48000.0, 256);
    const auto r = rendre (*instance, 200, 256, [] (int bloc, juce::MidiBuffer& midi) {
        if (bloc % 20 == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 100), 17);
    });
    EXPECT_TRUE (r.tousFinis);
    EXPECT_GT (r.sortie.getMagnitude (0, 0, r.sortie.getNumSamples()), 0.01f);
    instance->releaseResources();
}

TEST (Hote, FabriqueDuModule)
{
    juce::DynamicLibrary module;
    ASSERT_TRUE (module.open (juce::File (OVRANT_VST3).getChildFile ("Contents/x86_64-linux/Ovrant.so").getFullPathName()));
    using Fabrique = Steinberg::IPluginFactory* (*)();
    auto obtenir = (Fabrique) module.getFunction ("GetPluginFactory");
    ASSERT_NE (obtenir, nullptr);
    EXPECT_NE (module.getFunction ("ModuleEntry"), nullptr);
    EXPECT_NE (module.getFunction ("ModuleExit"), nullptr);

    auto* fabrique = obtenir();
    ASSERT_NE (fabrique, nullptr);
    Steinberg::PFactoryInfo info;
    ASSERT_EQ (fabrique->getFactoryInfo (&info), Steinberg::kResultOk);
    EXPECT_STREQ (info.vendor, "Pellum Company");
    EXPECT_STREQ (info.url, "");
    EXPECT_STREQ (info.email, "");
    EXPECT_EQ (info.flags, 16);

    Steinberg::IPluginFactory2* fabrique2 = nullptr;
    ASSERT_EQ (fabrique->queryInterface (Steinberg::IPluginFactory2::iid, (void**) &fabrique2), Steinberg::kResultOk);
    ASSERT_EQ (fabrique2->countClasses(), 2);

    struct Attendu { const char* categorie; uint32_t mot2; };
    const Attendu attendus[] = { { "Audio Module Class", 0x9182FAEBu }, { "Component Controller Class", 0x1234ABCDu } };
    for (int i = 0; i < 2; ++i)
    {
        Steinberg::PClassInfo2 classe;
        ASSERT_EQ (fabrique2->getClassInfo2 (i, &classe), Steinberg::kResultOk);
        EXPECT_STREQ (classe.category, attendus[i].categorie);
        EXPECT_STREQ (classe.name, "Ovrant");
        EXPECT_STREQ (classe.subCategories, "Instrument|Synth");
        EXPECT_STREQ (classe.version, "0.1.5.1");
        EXPECT_STREQ (classe.vendor, "Pellum Company");
        EXPECT_EQ (classe.cardinality, 0x7FFFFFFF);
        EXPECT_EQ (classe.classFlags, 2u);

        const uint32_t mots[4] = { 0xABCDEF01u, attendus[i].mot2, 0x50656c6du /* Pelm */, 0x4f767237u /* Ovr7 */ };
        const Steinberg::FUID attendu (mots[0], mots[1], mots[2], mots[3]);
        EXPECT_TRUE (Steinberg::FUID::fromTUID (classe.cid) == attendu) << i;
    }
    fabrique2->release();
    fabrique->release();
}

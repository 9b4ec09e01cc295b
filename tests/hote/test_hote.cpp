// Loads the built Ovrant.vst3 through JUCE's VST3 hosting and checks what a
// DAW sees at that boundary.
#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include "hote/OutilsHote.h"
#include "commun/TableParametres.h"

#include <pluginterfaces/base/ipluginbase.h>

using namespace hote;

// Loads the built plug-in the way a host does and compares what it reports with fixed expected
// values: identity, buses, parameters, latency, state and factory. Most of these tests create
// their own instance through creerInstance, so a rate or value set in one does not reach another.
// The parameter checks walk tableParametres and parametresPropres by the same index, which makes
// table order part of the plug-in's contract with saved projects. FabriqueDuModule goes below JUCE
// instead: it opens the shared library itself and questions the raw Steinberg factory.
TEST (Hote, DescriptionEtBus)
{
    const auto d = descriptionOvrant();
    // An ASSERT, so that a plug-in that was not found stops the test here instead of failing every
    // check below on an empty description.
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
    // Asserted rather than expected because the lines below dereference output bus 0.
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
    // Must hold before the loop, which indexes both the table and this array up to
    // nombreLignesParametres.
    ASSERT_EQ (params.size(), nombreLignesParametres);

    for (int i = 0; i < nombreLignesParametres; ++i)
    {
        const auto& ligne = tableParametres[i];
        auto* p = params[i];
        SCOPED_TRACE (ligne.id);
        EXPECT_EQ (p->getName (100), ligne.nom);
        // Only JUCE's hosted parameter class exposes an identifier, so for a parameter of another
        // class this check is skipped and the name and texts still count.
        if (auto* avecId = dynamic_cast<juce::HostedAudioProcessorParameter*> (p))
            EXPECT_EQ (avecId->getParameterID(), idHote (ligne.id));
        EXPECT_EQ (p->getText (p->getDefaultValue(), 100), ligne.texteDefaut);
        // Together with the line above, this shows that a fresh instance starts at its defaults
        // and not merely that it declares them.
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
    // Read before any prepareToPlay: a host may ask for the latency that early and must already
    // get a usable figure.
    EXPECT_EQ (latencePropre (*instance), 72);

    // 44100 and 48000 Hz share 72 samples while 96000 Hz doubles it to 144, so the figure does not
    // simply scale with the rate at the low end.
    const std::pair<double, int> cas[] = { { 44100.0, 72 }, { 48000.0, 72 }, { 96000.0, 144 } };
    for (auto [taux, attendu] : cas)
    {
        instance->prepareToPlay (taux, 512);
        EXPECT_EQ (latenceApresMessages (*instance, attendu), attendu) << taux;
        EXPECT_EQ (latencePropre (*instance), attendu) << taux;
        instance->releaseResources();
    }
}

TEST (Hote, DispositionsDeSortie)
{
    auto instance = creerInstance();
    ASSERT_NE (instance, nullptr);

    // The layout lists no input bus, matching the instrument's count of zero, so the answer
    // depends on the output set alone.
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
    // Indices are positions in the parameter table; inserting a row before either one changes
    // which parameter is set. Both values are moved first so that a restore that did nothing would
    // not pass for a good one unnoticed.
    params[2]->setValueNotifyingHost (0.25f);  // clicTone
    params[37]->setValueNotifyingHost (1.0f);  // distType: Fold

    juce::MemoryBlock premier;
    source->getStateInformation (premier);
    // Keeps two empty blocks from comparing equal further down.
    ASSERT_GT (premier.getSize(), 9u);

    auto cible = creerInstance();
    ASSERT_NE (cible, nullptr);
    cible->setStateInformation (premier.getData(), (int) premier.getSize());

    juce::MemoryBlock second;
    cible->getStateInformation (second);
    // A byte comparison, so saving has to be deterministic: the same values must give the same
    // order and formatting in both instances.
    EXPECT_EQ (premier, second);
    EXPECT_EQ (parametresPropres (*cible)[37]->getCurrentValueAsText(), "Fold");
}

TEST (Hote, SortieFinie)
{
    auto instance = creerInstance();
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (48000.0, 256);
    // 200 blocks of 256 samples last about 1.07 s at 48 kHz. A note falls in every twentieth
    // block, ten in all, at sample 17 so that it lands inside the block and not on its edge.
    const auto r = rendre (*instance, 200, 256, [] (int bloc, juce::MidiBuffer& midi) {
        if (bloc % 20 == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 100), 17);
    });
    EXPECT_TRUE (r.tousFinis);
    // Silence is finite too, so the peak is checked to prove that the notes sounded.
    EXPECT_GT (r.sortie.getMagnitude (0, 0, r.sortie.getNumSamples()), 0.01f);
    instance->releaseResources();
}

TEST (Hote, FabriqueDuModule)
{
    // Declared first and so destroyed last: the library has to stay loaded for as long as pointers
    // into it are used.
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
    // A successful queryInterface adds a reference of its own, which is why the end of the test
    // releases both fabrique2 and fabrique.
    ASSERT_EQ (fabrique->queryInterface (Steinberg::IPluginFactory2::iid, (void**) &fabrique2), Steinberg::kResultOk);
    ASSERT_EQ (fabrique2->countClasses(), 2);

    // The two classes share three of the four identifier words; only the second word tells the
    // audio component from its controller.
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
        EXPECT_STREQ (classe.sdkVersion, "VST 3.7.2"); // the SDK of Debian's JUCE 7.0.5

        const uint32_t mots[4] = { 0xABCDEF01u, attendus[i].mot2, 0x50656c6du /* Pelm */, 0x4f767237u /* Ovr7 */ };
        // Built from four words and compared as FUID objects, which leaves the byte layout of the
        // raw identifier to the SDK.
        const Steinberg::FUID attendu (mots[0], mots[1], mots[2], mots[3]);
        EXPECT_TRUE (Steinberg::FUID::fromTUID (classe.cid) == attendu) << i;
    }
    fabrique2->release();
    fabrique->release();
}

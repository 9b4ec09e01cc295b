// The preset bars' record in the state, through the built VST3: the snapshot
// behind the modified mark survives closing the editor and reloading the
// host's project.
#include <gtest/gtest.h>

#include "commun/MaisonTemporaire.h"
#include "hote/OutilsHote.h"

using namespace hote;

namespace
{
    // The plug-in writes its factory presets when its editor opens: into a
    // HOME of the test's own.
    [[maybe_unused]] const auto* const maison = ::testing::AddGlobalTestEnvironment (new MaisonTemporaire);

    juce::MemoryBlock etat (juce::AudioPluginInstance& instance)
    {
        juce::MemoryBlock m;
        instance.getStateInformation (m);
        return m;
    }

    // A root attribute of the plug-in's XML, inside the component state that
    // the host keeps in its own record.
    juce::String attribut (const juce::MemoryBlock& m, const juce::String& nom)
    {
        const auto hote = juce::AudioProcessor::getXmlFromBinary (m.getData(), (int) m.getSize());
        const auto* composant = hote != nullptr ? hote->getChildByName ("IComponent") : nullptr;
        if (composant == nullptr)
            return "(no component state)";

        juce::MemoryBlock octets;
        octets.fromBase64Encoding (composant->getAllSubText());
        if (octets.getSize() <= 8)
            return "(no plug-in state)";

        // After the magic number and the length field.
        const auto texte = juce::String::fromUTF8 (static_cast<const char*> (octets.getData()) + 8, (int) octets.getSize() - 8);
        const auto debut = texte.indexOf (" " + nom + "=\"");
        if (debut < 0)
            return {};
        return texte.substring (debut + nom.length() + 3).upToFirstOccurrenceOf ("\"", false, false);
    }

    // Opens the plug-in's editor as a host shows it, lets it tick, closes it.
    void ouvrirEtFermer (juce::AudioPluginInstance& instance)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editeur (instance.createEditorIfNeeded());
        ASSERT_NE (editeur, nullptr);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (600);
    }

    std::vector<float> decoder (const juce::String& texte)
    {
        juce::MemoryBlock m;
        m.fromBase64Encoding (texte);
        std::vector<float> v (m.getSize() / 4);
        std::memcpy (v.data(), m.getData(), v.size() * 4);
        return v;
    }
}

TEST (HotePresets, LInstantaneSurvitAuRechargementDuProjet)
{
    auto a = creerInstance();
    ASSERT_NE (a, nullptr);

    // The first opening takes the snapshot of the sound as it is.
    ouvrirEtFermer (*a);
    const auto ref = attribut (etat (*a), "presetNameRef");
    ASSERT_TRUE (ref.isNotEmpty());
    EXPECT_TRUE ((juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
                      .getChildFile ("Ovrant/Presets/Factory/909 Classic.xml")).existsAsFile());

    // A change by the host after it: the sound now differs from its preset.
    auto params = parametresPropres (*a);
    const auto kickDecay = [&] {
        for (int i = 0; i < params.size(); ++i)
            if (juce::String (tableParametres[i].id) == "kickDecay")
                return i;
        return -1;
    }();
    ASSERT_GE (kickDecay, 0);
    params[kickDecay]->setValueNotifyingHost (0.9f);
    const auto projet = etat (*a);
    EXPECT_EQ (attribut (projet, "presetNameRef"), ref);

    // The project reloaded into a new instance, its editor opened and closed.
    auto b = creerInstance();
    ASSERT_NE (b, nullptr);
    b->setStateInformation (projet.getData(), (int) projet.getSize());
    ouvrirEtFermer (*b);

    const auto apres = etat (*b);
    EXPECT_EQ (attribut (apres, "presetNameRef"), ref) << "the snapshot was replaced, so the mark is lost";

    // The snapshot and the restored values differ where the host changed one.
    const auto reference = decoder (ref);
    const auto valeurs = parametresPropres (*b);
    ASSERT_EQ (reference.size(), (size_t) valeurs.size());
    for (int i = 0; i < valeurs.size(); ++i)
    {
        const bool differe = std::abs (valeurs[i]->getValue() - reference[(size_t) i]) > 0.00001f;
        EXPECT_EQ (differe, i == kickDecay) << tableParametres[i].id;
    }
}

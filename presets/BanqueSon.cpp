/*
 * Describes the whole-sound bank to the preset bar. Unlike a bank that sets single parameters, it
 * captures the processor's complete state as XML and applies a preset by handing a whole state
 * tree back to the processor. Factory presets are made from a copy of the live state, stripped to
 * its parameters and refilled with values.
 */
#include "presets/Banque.h"

#include "engine/OvrantAudioProcessor.h"
#include "presets/Dossiers.h"
#include "presets/FichierPreset.h"
#include "presets/PresetsUsine.h"

#include <set>

namespace
{
    // Gives the generation that the processor reports for this replacement, or empty when the tag
    // does not match the state's type or the processor refuses the tree.
    std::optional<unsigned int> appliquerSon (OvrantAudioProcessor& p, const juce::XmlElement& x)
    {
        juce::Identifier type;
        {
            // A host may replace the state meanwhile.
            const juce::ScopedLock verrou (p.verrouEtat);
            type = p.parametres.state.getType();
        }

        if (! x.getTagName().equalsIgnoreCase (type.toString()))
            return {};

        auto arbre = juce::ValueTree::fromXml (x);

        // A tag in other letter case still names our state: give the tree our type.
        if (arbre.isValid() && arbre.getType() != type)
        {
            // A tree's type is fixed when it is made, so a new one takes over the contents.
            juce::ValueTree renomme (type);
            renomme.copyPropertiesAndChildrenFrom (arbre, nullptr);
            arbre = renomme;
        }

        // Only a state that was really applied counts as loaded.
        uint32_t generation = 0;

        if (! p.appliquerEtat (arbre, &generation))
            return {};

        return (unsigned int) generation;
    }

    void ecrireUsineSon (OvrantAudioProcessor& p, const juce::File& dossier)
    {
        for (const auto& preset : presetsSonUsine())
        {
            const auto f = dossier.getChildFile (preset.nom + ".xml");

            if (f.existsAsFile())
                continue;

            // Only the parameters: nothing of the session (the bars' names,
            // files and snapshots, whatever a loaded file brought) goes along.
            auto s = p.parametres.copyState();
            // Must come before the properties set further down, which it would otherwise erase.
            s.removeAllProperties (nullptr);

            std::set<juce::String> vus;

            // The index advances only past a child that is kept. Removing child 1 of 0, 1, 2 moves
            // child 2 into its place, so the loop looks at 1 again.
            for (int i = 0; i < s.getNumChildren();)
            {
                auto enfant = s.getChild (i);
                const auto id = enfant.getProperty ("id").toString();
                auto* parametre = p.parametres.getParameter (id);

                // One child for each parameter, as in a fresh state.
                if (parametre == nullptr || ! enfant.hasType ("PARAM") || ! vus.insert (id).second)
                {
                    s.removeChild (i, nullptr);
                    continue;
                }

                ++i;

                auto v = valeurParDefaut (*parametre);

                // A parameter that the preset does not list keeps its default; if an id is listed
                // twice, the last value wins.
                for (const auto& reglage : preset.reglages)
                    if (reglage.id == parametre->paramID)
                        v = reglage.valeur;

                enfant.setProperty ("value", (double) v, nullptr);
            }

            s.setProperty ("sample", juce::String(), nullptr);
            s.setProperty ("presetName", preset.nom, nullptr);
            s.setProperty ("version", 2, nullptr);

            if (auto xml = s.createXml())
                ecrirePreset (*xml, f);
        }
    }
}

Banque banqueSon (OvrantAudioProcessor& p)
{
    // The ids stay empty here, which makes the bar compare all the processor's parameters for its
    // modified mark.
    Banque b;
    b.dossierSelonReglages = [] { return dossierBanques().getChildFile ("Presets"); };
    b.dossier = b.dossierSelonReglages();
    b.sousDossierUsine = "Factory";
    b.proprieteNom = "presetName";
    b.proprieteFichier = "presetFile";
    b.capturer = [&p] { return p.etatComplet().createXml(); };
    b.appliquer = [&p] (const juce::XmlElement& x) { return appliquerSon (p, x); };
    b.initialiser = [&p] { return (unsigned int) p.reinitialiser(); };
    b.ecrireUsine = [&p] (const juce::File& dossier) { ecrireUsineSon (p, dossier); };
    // The bar remembers this count with its snapshot. If it was 3 then and is 4 now, the preset
    // shows as modified even with every parameter unchanged.
    b.compteurEchantillon = [&p] { return (unsigned int) p.generationEchantillon.load(); };
    b.compteurEtat = [&p] { return (unsigned int) p.generationEtat.load(); };
    return b;
}

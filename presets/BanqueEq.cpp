/*
 * Describes the equaliser bank to the preset bar as a set of folders, property names and
 * callbacks. The bar captures the EQ parameters into an EqPreset element or applies one back,
 * setting the parameters one by one instead of replacing the state tree. Applying and resetting
 * both return the state generation read before the first write, which the bar compares with the
 * current one to see whether a restore came in between.
 */
#include "presets/Banque.h"

#include "engine/OvrantAudioProcessor.h"
#include "presets/Dossiers.h"
#include "presets/FichierPreset.h"
#include "presets/PresetsUsine.h"

#include <cmath>

namespace
{
    // Takes v in the parameter's own units. The host call needs 0 to 1, so v is first snapped to a
    // legal value of the range and then normalised.
    void poserValeur (juce::RangedAudioParameter& parametre, float v)
    {
        const auto& plage = parametre.getNormalisableRange();
        parametre.beginChangeGesture();
        parametre.setValueNotifyingHost (plage.convertTo0to1 (plage.snapToLegalValue (v)));
        parametre.endChangeGesture();
    }

    // The generation of the state that the values were set on: a restore
    // that lands meanwhile or right after makes it an older one.
    unsigned int generationActuelle (OvrantAudioProcessor& p)
    {
        const juce::ScopedLock verrou (p.verrouEtat);
        return (unsigned int) p.generationEtat.load();
    }

    // Returns empty, with no parameter touched, when the tag is another kind. A parameter without
    // an attribute goes to its default, so nothing of the previous EQ remains.
    std::optional<unsigned int> appliquerEq (OvrantAudioProcessor& p, const juce::XmlElement& x)
    {
        if (! x.getTagName().equalsIgnoreCase ("EqPreset"))
            return {};

        const auto generation = generationActuelle (p);

        for (const auto& id : idsEq())
        {
            auto* parametre = p.parametres.getParameter (id);

            if (parametre == nullptr)
                continue;

            const auto defaut = valeurParDefaut (*parametre);
            auto v = (double) defaut;

            // Not a finite number means the default, as in a restored state; a
            // finite one beyond the range is clamped before it becomes a float.
            if (x.hasAttribute (id))
            {
                // Text without a number reads as 0, which is finite, so it is clamped into the
                // range and does not become the default.
                const auto lu = x.getStringAttribute (id).getDoubleValue();
                const auto& plage = parametre->getNormalisableRange();
                v = std::isfinite (lu) ? juce::jlimit ((double) plage.start, (double) plage.end, lu) : (double) defaut;
            }

            poserValeur (*parametre, (float) v);
        }

        return generation;
    }

    void ecrireUsineEq (OvrantAudioProcessor& p, const juce::File& dossier)
    {
        const auto ids = idsEq();

        for (const auto& preset : presetsEqUsine())
        {
            const auto f = dossier.getChildFile (preset.nom + ".xml");

            // An existing file is left as it is, and a deleted factory preset comes back at the
            // next call.
            if (f.existsAsFile())
                continue;

            juce::XmlElement x ("EqPreset");

            for (const auto& id : ids)
                if (auto* parametre = p.parametres.getParameter (id))
                    x.setAttribute (id, texteDouble (valeurParDefaut (*parametre)));

            // Every band is switched off first, whatever its default, so only the bands that the
            // preset lists are heard.
            for (int b = 0; b < P::bandesEq; ++b)
                x.setAttribute (P::texte (P::bandeEq (b, P::eq1On)), texteDouble (0.0f));

            for (const auto& bande : preset.bandes)
            {
                if (! juce::isPositiveAndBelow (bande.bande, P::bandesEq))
                    continue;

                // Bands count from 0. The lambda takes a band 1 parameter and gives the text id of
                // the same one in band b.
                const auto id = [b = bande.bande] (P::Id premiere) { return P::texte (P::bandeEq (b, premiere)); };
                x.setAttribute (id (P::eq1On), texteDouble (1.0f));
                x.setAttribute (id (P::eq1Type), juce::String (bande.type));
                x.setAttribute (id (P::eq1Freq), texteDouble (bande.frequence));
                x.setAttribute (id (P::eq1Gain), texteDouble (bande.gain));
                x.setAttribute (id (P::eq1Q), texteDouble (bande.q));
            }

            x.setAttribute ("eqPresetName", preset.nom);
            ecrirePreset (x, f);
        }
    }
}

juce::StringArray idsEq()
{
    juce::StringArray ids { P::texte (P::eqOn) };

    // Relies on the enum running without gaps from eq1On to eq8Q; an id inserted between them
    // joins the bank.
    for (int i = P::eq1On; i <= P::eq8Q; ++i)
        ids.add (P::texte ((P::Id) i));

    return ids;
}

// The callbacks hold p by reference, so the processor must outlive the returned bank.
Banque banqueEq (OvrantAudioProcessor& p)
{
    Banque b;
    b.dossierSelonReglages = [] { return dossierBanques().getChildFile ("EqPresets"); };
    b.dossier = b.dossierSelonReglages();
    b.sousDossierUsine = "Basic";
    b.proprieteNom = "eqPresetName";
    b.proprieteFichier = "eqPresetFile";
    // With this list filled, the bar's modified mark compares these parameters alone.
    b.ids = idsEq();

    b.capturer = [&p] {
        auto x = std::make_unique<juce::XmlElement> ("EqPreset");

        // Raw values are in real units, the scale that appliquerEq reads back.
        for (const auto& id : idsEq())
            if (auto* valeur = p.parametres.getRawParameterValue (id))
                x->setAttribute (id, texteDouble (valeur->load()));

        return x;
    };

    b.appliquer = [&p] (const juce::XmlElement& x) { return appliquerEq (p, x); };

    b.initialiser = [&p] {
        const auto generation = generationActuelle (p);

        for (const auto& id : idsEq())
            if (auto* parametre = p.parametres.getParameter (id))
                poserValeur (*parametre, valeurParDefaut (*parametre));

        return generation;
    };

    b.ecrireUsine = [&p] (const juce::File& dossier) { ecrireUsineEq (p, dossier); };
    b.compteurEtat = [&p] { return (unsigned int) p.generationEtat.load(); };
    return b;
}

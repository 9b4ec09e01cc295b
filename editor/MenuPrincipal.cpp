#include "editor/MenuPrincipal.h"

#include "editor/Manuel.h"
#include "look/Theme.h"
#include "platform/Bureau.h"
#include "presets/Dossiers.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
    juce::AudioProcessorEditor* editeurDe (juce::Component& panneau)
    {
        // Null when the panel sits in no editor; callers test for it.
        return panneau.findParentComponentOfClass<juce::AudioProcessorEditor>();
    }

    juce::Point<int> tailleDe (const juce::Component& panneau)
    {
        return { panneau.getWidth(), panneau.getHeight() };
    }
}

juce::Point<int> tailleFenetre (juce::Point<int> panneau, int i)
{
    // The index is clamped, so an out-of-range i gives the smallest or largest size. For a 922 x
    // 430 panel, 0.75 gives 691.5 and 322.5; roundToInt takes halves to the even number, hence 692
    // x 322.
    const float s = echellesFenetre[(size_t) juce::jlimit (0, (int) echellesFenetre.size() - 1, i)];
    return { juce::roundToInt ((float) panneau.x * s), juce::roundToInt ((float) panneau.y * s) };
}

juce::StringArray textesTailles (juce::Point<int> panneau)
{
    juce::StringArray textes;

    for (int i = 0; i < (int) echellesFenetre.size(); ++i)
    {
        const auto t = tailleFenetre (panneau, i);
        textes.add (juce::String (juce::roundToInt (echellesFenetre[(size_t) i] * 100.0f)) + " %  ("
                    + juce::String (t.x) + " x " + juce::String (t.y) + ")");
    }

    return textes;
}

int tailleCourante (int largeurEditeur, juce::Point<int> panneau)
{
    int courante = -1;

    // Only widths are compared, with a small tolerance for rounding. For a 922 px panel, an editor
    // 924 px wide still counts as 100 %, while 930 px matches nothing.
    for (int i = 0; i < (int) echellesFenetre.size(); ++i)
        if (std::abs (largeurEditeur - tailleFenetre (panneau, i).x) <= 2)
            courante = i;

    return courante;
}

bool autreQueDossierParDefaut()
{
    // Letter case makes another folder here.
    return dossierBanques() != dossierDonnees();
}

void choisirTaille (juce::Component& panneau, int i)
{
    if (auto* editeur = editeurDe (panneau))
    {
        const auto t = tailleFenetre (tailleDe (panneau), i);
        // The editor's resized() derives its scale from this new width, so no scale is passed
        // along.
        editeur->setSize (t.x, t.y);
    }
}

void montrerDossierBanques()
{
    if (const auto racine = dossierBanques(); racine.isDirectory())
        plateforme::ouvrir (racine);
}

LanceurSelecteur& lanceurSelecteur()
{
    // One instance for the whole process, returned by reference so that an assignment to it lasts.
    static LanceurSelecteur lanceur;
    return lanceur;
}

void lancerSelecteur (juce::FileChooser& selecteur, int drapeaux, std::function<void (const juce::File&)> fin)
{
    if (auto& lanceur = lanceurSelecteur())
        lanceur (selecteur, drapeaux, std::move (fin));
    else
        selecteur.launchAsync (drapeaux, [fin = std::move (fin)] (const juce::FileChooser& s) { fin (s.getResult()); });
}

ContenuMenu menuPrincipal (juce::Component& panneau, std::unique_ptr<juce::FileChooser>& selecteur,
                                std::function<void (const juce::File&)> changerDossier)
{
    const juce::Component::SafePointer<juce::Component> vivant (&panneau);
    auto* const place = &selecteur;
    const auto taille = tailleDe (panneau);

    ContenuMenu menu;
    menu.titre = juce::String (JucePlugin_Name) + " " + JucePlugin_VersionString + "   -   Banks: "
                 + dossierBanques().getFullPathName();
    menu.enTeteNoms = "WINDOW SIZE";
    menu.enTeteBoutons = "BANK FOLDER  -  HELP";
    menu.libelleTous = {};
    menu.noms = textesTailles (taille);

    if (auto* editeur = editeurDe (panneau))
        menu.choisi = tailleCourante (editeur->getWidth(), taille);

    menu.surChoix = [vivant] (int i)
    {
        if (vivant != nullptr)
            choisirTaille (*vivant, i);
    };

    const auto parcourirDossierBanques = [vivant, place, changerDossier]
    {
        if (vivant == nullptr)
            return;

        *place = std::make_unique<juce::FileChooser> ("The folder of the banks",
                                                      dossierBanques().getParentDirectory(), juce::String(), true);
        lancerSelecteur (**place, juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories,
                [vivant, changerDossier] (const juce::File& dossier)
                {
                    if (vivant != nullptr && dossier.isDirectory())
                        changerDossier (dossier);
                });
    };

    const auto utiliserDossierParDefaut = [vivant, changerDossier]
    {
        if (vivant != nullptr)
            changerDossier (dossierDonnees());
    };

    const auto accent = metal::accent();
    menu.boutons.push_back ({ "Choose...", accent, parcourirDossierBanques, true });
    menu.boutons.push_back ({ "Use Default", accent, utiliserDossierParDefaut, autreQueDossierParDefaut() });
    menu.boutons.push_back ({ "Show", accent, montrerDossierBanques, true });
    menu.boutons.push_back ({ "User Manual", accent, ouvrirManuel, true });
    return menu;
}

/*
 * Lists the accents and backgrounds for the theme menu and applies what is picked there. A choice
 * sets the current index in metal, refreshes the panel and is then stored as a setting.
 */
#include "editor/ChoixTheme.h"

#include "look/LookAndFeel.h"
#include "look/Polices.h"
#include "look/Theme.h"
#include "presets/Reglages.h"

juce::Array<NomEtId> listeCouleurs()
{
    juce::Array<NomEtId> liste;

    for (int j = 0; j < metal::nombreTeintes; ++j)
        liste.add ({ metal::teintes[j].nom, j });

    return liste;
}

juce::Array<NomEtId> listeFonds()
{
    juce::Array<NomEtId> liste;

    for (int k = 0; k < metal::nombreFonds; ++k)
        liste.add ({ metal::nomsFonds[k], k });

    struct ParNom
    {
        // The natural order compares digits by value, so a name ending in 2 comes before one
        // ending in 10.
        static int compareElements (const NomEtId& a, const NomEtId& b) { return a.nom.compareNatural (b.nom); }
    } parNom;

    // Each entry keeps its table index through the sort; that index, not the position in the menu,
    // is what gets applied and stored.
    liste.sort (parNom, true);
    return liste;
}

std::unique_ptr<MenuTheme> creerMenuTheme (juce::Component& panneau, juce::LookAndFeel& apparence)
{
    // The menu may outlive the panel, so its callbacks test this pointer first.
    const juce::Component::SafePointer<juce::Component> vivant (&panneau);
    auto* const lf = &apparence;

    return std::make_unique<MenuTheme> (listeFonds(), listeCouleurs(), metal::fondCourant, metal::teinteCourante,
                                        [vivant] (int i)
                                        {
                                            if (vivant != nullptr)
                                                choisirFond (*vivant, i);
                                        },
                                        [vivant, lf] (int i)
                                        {
                                            if (vivant != nullptr)
                                                choisirTheme (*vivant, *lf, i);
                                        });
}

void choisirFond (juce::Component& panneau, int i)
{
    metal::fondCourant = i;
    panneau.repaint();
    ecrireReglage ("background", juce::String (i));
}

void choisirTheme (juce::Component& panneau, juce::LookAndFeel& apparence, int i)
{
    metal::teinteCourante = i;
    // appliquerAccent is given no index, so the current one is set before it.
    metal::appliquerAccent (apparence);

    // The shared default look is left alone when it is of another class.
    if (auto* police = dynamic_cast<metal::PoliceParDefaut*> (&juce::LookAndFeel::getDefaultLookAndFeel()))
        metal::appliquerCouleurs (*police);

    panneau.sendLookAndFeelChange();
    panneau.repaint();
    ecrireReglage ("theme", juce::String (i));
}

/*
 * Exercises the theme menu, whose two columns choose a background and an accent colour for a
 * panel. The first test pins the contents of both lists; the others build the menu on a plain
 * component and send it fake mouse clicks. A click travels from the row to the global choice in
 * metal, to the settings file and, for a colour, to the look-and-feel and the panel's child. The
 * fixture starts from tint 0, background 0 and no data folder, because the tests read that shared
 * state.
 */
#include <gtest/gtest.h>

#include "editor/ChoixTheme.h"
#include "look/LookAndFeel.h"
#include "look/Outils.h"
#include "look/Polices.h"
#include "look/Theme.h"
#include "presets/Dossiers.h"
#include "presets/Reglages.h"

namespace
{
    juce::StringArray noms (const juce::Array<NomEtId>& liste)
    {
        juce::StringArray n;
        for (const auto& e : liste)
            n.add (e.nom + " " + juce::String (e.id));
        return n;
    }

    // Counts the look-and-feel changes that reach a child.
    struct Enfant : juce::Component
    {
        void lookAndFeelChanged() override { ++changements; }
        int changements = 0;
    };

    // Rows are 28 px high, so 5 px below a row's top lands inside it: row 2 gives y = 61, between
    // 56 and 84. rang is the position in the list, not the entry's id.
    void cliquer (MenuTheme::Colonne& colonne, int rang)
    {
        const float y = (float) (rang * 28 + 5);
        colonne.mouseUp (outils::souris (colonne, { 20, y }, { 20, y }, false));
    }
}

TEST (ChoixTheme, ListesDesFondsEtDesCouleurs)
{
    EXPECT_EQ (noms (listeFonds()),
               juce::StringArray ({ "Black 1", "Camo Desert 4", "Camo Navy 6", "Camo Olive 2", "Camo Urban 5",
                                    "Camo Woodland 3", "Circuit Desert 14", "Circuit Navy 16", "Circuit Olive 12",
                                    "Circuit Urban 15", "Circuit Woodland 13", "Glitch Desert 19", "Glitch Navy 21",
                                    "Glitch Olive 17", "Glitch Urban 20", "Glitch Woodland 18", "Shard Desert 9",
                                    "Shard Navy 11", "Shard Olive 7", "Shard Urban 10", "Shard Woodland 8",
                                    "TR Grey 0", "TR Silver 22" }));

    const auto couleurs = listeCouleurs();
    ASSERT_EQ (couleurs.size(), metal::nombreTeintes);
    // Colour ids equal their row, unlike those of the backgrounds, so a click on row 12 of that
    // column selects tint 12.
    for (int j = 0; j < couleurs.size(); ++j)
        EXPECT_EQ (couleurs[j].id, j);
    EXPECT_EQ (couleurs.getFirst().nom, "Ice");
    EXPECT_EQ (couleurs.getLast().nom, "TR Orange");
}

class ChoixDansLeMenu : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dossierDonnees().deleteRecursively();
        panneau = std::make_unique<juce::Component>();
        panneau->addAndMakeVisible (enfant);
        panneau->setLookAndFeel (&apparence);
        // Setting the look-and-feel has already notified the child, so the count restarts here.
        enfant.changements = 0;
    }

    void TearDown() override
    {
        // The panel must let go of apparence before that member dies; one test destroys the panel
        // itself and leaves null here.
        if (panneau != nullptr)
            panneau->setLookAndFeel (nullptr);
        dossierDonnees().deleteRecursively();
    }

    outils::Theme theme { 0, 0 };
    metal::LookAndFeel apparence;
    Enfant enfant;
    std::unique_ptr<juce::Component> panneau;
};

TEST_F (ChoixDansLeMenu, OuvreSurLesIndicesCourants)
{
    const outils::Theme courant (12, 6);
    const auto menu = creerMenuTheme (*panneau, apparence);
    // courant holds the id: background 6 sits on row 2.
    EXPECT_EQ (menu->colonnes[0].courant, 6);
    EXPECT_EQ (menu->colonnes[1].courant, 12);
    EXPECT_EQ (menu->colonnes[0].entrees.size(), 23);
    EXPECT_EQ (menu->colonnes[1].entrees.size(), 15);
}

TEST_F (ChoixDansLeMenu, UnClicAppliqueEtRetientChaqueChoix)
{
    auto menu = creerMenuTheme (*panneau, apparence);
    auto& fonds = menu->colonnes[0];
    auto& couleurs = menu->colonnes[1];

    cliquer (fonds, 2);                    // "Camo Navy"
    EXPECT_EQ (metal::fondCourant, 6);
    EXPECT_EQ (lireReglage ("background", {}), "6");
    EXPECT_EQ (enfant.changements, 0);     // a background touches no look-and-feel

    cliquer (couleurs, 12);                // "Gold"
    EXPECT_EQ (metal::teinteCourante, 12);
    EXPECT_EQ (lireReglage ("theme", {}), "12");
    EXPECT_EQ (apparence.findColour (juce::Slider::textBoxTextColourId), metal::accent());
    EXPECT_EQ (enfant.changements, 1);

    // Several in a row, the current one again among them: each is written.
    cliquer (fonds, 21);                   // "TR Grey"
    // Row 0 holds id 1, which is the value expected below.
    cliquer (fonds, 0);                    // "Black"
    cliquer (couleurs, 3);
    cliquer (couleurs, 3);
    EXPECT_EQ (metal::fondCourant, 1);
    EXPECT_EQ (lireReglage ("background", {}), "1");
    EXPECT_EQ (metal::teinteCourante, 3);
    EXPECT_EQ (lireReglage ("theme", {}), "3");
    // One change from tint 12 and two from the clicks on row 3: choosing the current colour again
    // still notifies.
    EXPECT_EQ (enfant.changements, 3);
}

TEST_F (ChoixDansLeMenu, LaPoliceParDefautSuitLAccent)
{
    const auto police = metal::policePartagee();
    ASSERT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), police.get());

    auto menu = creerMenuTheme (*panneau, apparence);
    cliquer (menu->colonnes[1], 9);
    EXPECT_EQ (police->findColour (juce::CaretComponent::caretColourId), juce::Colour (metal::teintes[9].argb));
}

TEST_F (ChoixDansLeMenu, UnPanneauDisparuNeChangeRien)
{
    auto menu = creerMenuTheme (*panneau, apparence);
    // Detached by hand, since TearDown skips a null panel.
    panneau->setLookAndFeel (nullptr);
    panneau.reset();

    cliquer (menu->colonnes[0], 2);
    cliquer (menu->colonnes[1], 12);
    EXPECT_EQ (metal::fondCourant, 0);
    EXPECT_EQ (metal::teinteCourante, 0);
    EXPECT_FALSE (fichierReglages().exists());
}

#include <gtest/gtest.h>

#include "editor/MenuPrincipal.h"
#include "presets/Dossiers.h"
#include "presets/Reglages.h"
#include "../presets/outils.h"

TEST (MenuPrincipal, TaillesDUnPanneauDe922Par430)
{
    const juce::Point<int> panneau { 922, 430 };

    EXPECT_EQ (textesTailles (panneau),
               juce::StringArray ({ "60 %  (553 x 258)", "75 %  (692 x 322)", "100 %  (922 x 430)",
                                    "125 %  (1152 x 538)", "150 %  (1383 x 645)", "200 %  (1844 x 860)" }));

    // Halves go to the even neighbour: 691.5 and 322.5, 1152.5 and 537.5.
    EXPECT_EQ (tailleFenetre (panneau, 1), juce::Point<int> (692, 322));
    EXPECT_EQ (tailleFenetre (panneau, 3), juce::Point<int> (1152, 538));
}

TEST (MenuPrincipal, LaTailleCouranteATroisPixelsPres)
{
    const juce::Point<int> panneau { 922, 430 };
    const struct { int largeur, courante; } cas[] = {
        { 922, 2 }, { 920, 2 }, { 924, 2 }, { 925, -1 }, { 919, -1 },
        { 553, 0 }, { 692, 1 }, { 1844, 5 }, { 100, -1 },
    };

    for (const auto& c : cas)
        EXPECT_EQ (tailleCourante (c.largeur, panneau), c.courante) << c.largeur;

    // Sizes 2, 3, 4, 5, 6 and 8 of a 4-px panel: from 3 to 6 are within reach
    // of 5, and the last of them wins.
    EXPECT_EQ (tailleCourante (5, { 4, 4 }), 4);
}

TEST (MenuPrincipal, UtiliserLeDefautSeulementAilleurs)
{
    dossierDonnees().deleteRecursively();
    const DossierTemporaire t;
    EXPECT_FALSE (autreQueDossierParDefaut());

    const auto ailleurs = t / "Banks";
    ailleurs.createDirectory();
    ASSERT_TRUE (poserDossierBanques (ailleurs));
    EXPECT_TRUE (autreQueDossierParDefaut());

    // The data folder in other letters is another folder.
    const juce::File autre (dossierDonnees().getParentDirectory().getChildFile ("OVRANT"));
    autre.createDirectory();
    ASSERT_TRUE (poserDossierBanques (autre));
    EXPECT_TRUE (autreQueDossierParDefaut());

    ASSERT_TRUE (poserDossierBanques (dossierDonnees()));
    EXPECT_FALSE (autreQueDossierParDefaut());

    autre.deleteRecursively();
    dossierDonnees().deleteRecursively();
}

/*
 * Checks the main menu of the plugin window: its list of window sizes, its bank folder buttons and
 * its manual button. Two plain tests cover the size arithmetic and the question whether the bank
 * folder is the default one. The fixture then puts a bare panel inside a bare editor, builds the
 * menu's content from that panel and calls the content's callbacks directly, as clicks would.
 * Global hooks replace the file chooser and the URI opener, so a test reads what was requested
 * from the fixture's own lists. The last two tests give the content to a real menu view and check
 * the text it draws. Settings and folders are on disk, so the data folder is deleted around each
 * fixture test.
 */
#include <gtest/gtest.h>

#include "editor/Manuel.h"
#include "editor/MenuPrincipal.h"
#include "look/FaceComposee.h"
#include "look/Outils.h"
#include "look/Polices.h"
#include "look/Theme.h"
#include "platform/Bureau.h"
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
    // The match is by width alone and within 2 px either way: 924 still counts as 922, 925 gives
    // -1. The second number is an index into the six sizes, so 553 is 0 and 1844 is 5.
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
    // The first expectation needs a start with no bank folder chosen, whatever an earlier run left
    // in the data folder.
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

    // Choosing the data folder explicitly counts as the default too: the answer depends on which
    // folder is in use, not on whether a choice was stored.
    ASSERT_TRUE (poserDossierBanques (dossierDonnees()));
    EXPECT_FALSE (autreQueDossierParDefaut());

    // This folder lies beside the data folder, outside the temporary one, so nothing else removes
    // it.
    autre.deleteRecursively();
    dossierDonnees().deleteRecursively();
}

//==============================================================================
namespace
{
    // Gives the panel an editor as parent, whose width the menu reads and whose size it sets.
    struct Editeur : juce::AudioProcessorEditor
    {
        explicit Editeur (juce::AudioProcessor& p) : juce::AudioProcessorEditor (p) {}
    };
}

// A 922 x 430 panel in an editor, the chooser and the opener caught.
class MenuDuPanneau : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dossierDonnees().deleteRecursively();
        panneau->setSize (922, 430);
        editeur.addAndMakeVisible (*panneau);
        // The position is away from the origin, so a resize that also moved the editor would show
        // in its bounds.
        editeur.setBounds (40, 30, 922, 430);

        // Keeps the launch flags and the completion callback instead of opening a dialog. A test
        // then plays the user by calling finSelecteur with the file picked.
        lanceurSelecteur() = [this] (juce::FileChooser&, int drapeaux, std::function<void (const juce::File&)> fin)
        {
            drapeauxLances.push_back (drapeaux);
            finSelecteur = std::move (fin);
        };
        plateforme::lanceurUri() = [this] (const juce::String& uri) { ouverts.add (uri); return true; };
    }

    void TearDown() override
    {
        // Both hooks are global and their lambdas hold this fixture's address, so they must be
        // cleared before the fixture is destroyed.
        lanceurSelecteur() = nullptr;
        plateforme::lanceurUri() = nullptr;
        dossierDonnees().deleteRecursively();
    }

    ContenuMenu menu()
    {
        return menuPrincipal (*panneau, selecteur, [this] (const juce::File& f) { demandes.push_back (f); });
    }

    // Runs the first button with this text, without looking at its active flag. A text that no
    // button has fails the test rather than passing silently.
    static void appuyer (const ContenuMenu& m, const juce::String& texte)
    {
        for (const auto& b : m.boutons)
            if (b.texte == texte)
                return b.action();

        FAIL() << texte;
    }

    // Order matters here: the editor is built from the processor, and members are destroyed in
    // reverse, so the panel goes first and the processor outlives the editor.
    outils::ProcesseurFactice processeur;
    Editeur editeur { processeur };
    // Held by pointer so that a test can destroy the panel while the menu content made from it is
    // still in use.
    std::unique_ptr<juce::Component> panneau = std::make_unique<juce::Component>();
    std::unique_ptr<juce::FileChooser> selecteur;
    std::vector<juce::File> demandes;
    std::vector<int> drapeauxLances;
    std::function<void (const juce::File&)> finSelecteur;
    juce::StringArray ouverts;
};

TEST_F (MenuDuPanneau, TitreEnTetesTaillesEtBoutons)
{
    const auto m = menu();
    EXPECT_EQ (m.titre, "Ovrant 0.1.5.1   -   Banks: " + dossierDonnees().getFullPathName());
    EXPECT_EQ (m.enTeteNoms, "WINDOW SIZE");
    EXPECT_EQ (m.enTeteBoutons, "BANK FOLDER  -  HELP");
    EXPECT_EQ (m.libelleTous, juce::String());
    EXPECT_EQ (m.noms, textesTailles ({ 922, 430 }));
    EXPECT_EQ (m.choisi, 2);
    EXPECT_TRUE (m.groupes.isEmpty() && m.dossiers.isEmpty() && m.marques.isEmpty());
    EXPECT_FALSE (m.surNouveauDossier || m.surSupprimerDossier || m.surMontrerDossier);

    ASSERT_EQ (m.boutons.size(), 4u);
    const char* textes[] = { "Choose...", "Use Default", "Show", "User Manual" };
    // "Use Default" is off because SetUp deleted the data folder, which leaves the default bank
    // folder in use.
    const bool actifs[] = { true, false, true, true };

    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ (m.boutons[i].texte, textes[i]);
        EXPECT_EQ (m.boutons[i].couleur, metal::accent());
        EXPECT_EQ (m.boutons[i].actif, actifs[i]) << textes[i];
    }
}

TEST_F (MenuDuPanneau, LaTailleCouranteSuitLEditeur)
{
    // Only the editor changes size. The panel stays 922 wide and remains the 100 % reference, so
    // 924 is 2 px off and 925 is 3 px off.
    editeur.setSize (924, 431);
    EXPECT_EQ (menu().choisi, 2);
    editeur.setSize (925, 431);
    EXPECT_EQ (menu().choisi, -1);

    juce::Component seul;
    seul.setSize (922, 430);
    // This component has the right width but no editor above it, so no size is current.
    EXPECT_EQ (menuPrincipal (seul, selecteur, {}).choisi, -1);
}

TEST_F (MenuDuPanneau, ChoisirUneTailleDimensionneLEditeurEnPlace)
{
    const auto m = menu();
    m.surChoix (1);
    EXPECT_EQ (editeur.getBounds(), juce::Rectangle<int> (40, 30, 692, 322));
    m.surChoix (3);
    EXPECT_EQ (editeur.getBounds(), juce::Rectangle<int> (40, 30, 1152, 538));

    // The callbacks can outlive the panel. Choosing 200 % now must leave the editor at 1152 x 538,
    // although the editor itself still exists.
    panneau.reset();
    m.surChoix (5);
    EXPECT_EQ (editeur.getBounds(), juce::Rectangle<int> (40, 30, 1152, 538));
}

TEST_F (MenuDuPanneau, ChoisirUnDossier)
{
    const DossierTemporaire t;
    const auto m = menu();

    appuyer (m, "Choose...");
    // 9 is JUCE's openMode (1) plus canSelectDirectories (8): the chooser picks an existing
    // folder, not a file.
    ASSERT_EQ (drapeauxLances, std::vector<int> { 9 });
    ASSERT_NE (selecteur, nullptr);
    const auto* premier = selecteur.get();

    finSelecteur ({});                       // cancelled
    // A path that does not exist is ignored just like a cancelled dialog; only the existing folder
    // in the next call reaches the request list.
    finSelecteur (t / "absent");
    EXPECT_TRUE (demandes.empty());
    finSelecteur (t.dossier());
    EXPECT_EQ (demandes, std::vector<juce::File> { t.dossier() });

    // A new chooser takes the panel's one slot.
    appuyer (m, "Choose...");
    EXPECT_NE (selecteur.get(), premier);

    // Gone panel: neither a pending chooser nor a new click acts.
    const auto fin = finSelecteur;
    panneau.reset();
    fin (t.dossier());
    appuyer (m, "Choose...");
    // The counts stay at the one accepted folder and the two launches made while the panel lived.
    EXPECT_EQ (demandes.size(), 1u);
    EXPECT_EQ (drapeauxLances.size(), 2u);
}

TEST_F (MenuDuPanneau, UtiliserLeDefaut)
{
    const DossierTemporaire t;
    ASSERT_TRUE (poserDossierBanques (t.dossier()));
    // The menu is built after the setting is stored, because the buttons' active flags are read
    // from the content as it was built.
    const auto m = menu();
    EXPECT_TRUE (m.boutons[1].actif);

    appuyer (m, "Use Default");
    EXPECT_EQ (demandes, std::vector<juce::File> { dossierDonnees() });

    panneau.reset();
    appuyer (m, "Use Default");
    EXPECT_EQ (demandes.size(), 1u);
}

TEST_F (MenuDuPanneau, MontrerOuvreLaRacineQuandElleExiste)
{
    // This one menu serves all the clicks below, so the root must be looked up at each click and
    // not when the menu is built.
    const auto m = menu();
    appuyer (m, "Show");                     // the data folder does not exist yet
    EXPECT_TRUE (ouverts.isEmpty());

    const DossierTemporaire t;
    const auto racine = t / "Banks";
    racine.createDirectory();
    ASSERT_TRUE (poserDossierBanques (racine));
    appuyer (m, "Show");
    ASSERT_EQ (ouverts.size(), 1);
    EXPECT_EQ (juce::URL (ouverts[0]).getLocalFile(), racine);

    // Without its folder the setting names no root: the root is the data
    // folder again, and without that folder nothing opens.
    racine.deleteRecursively();
    appuyer (m, "Show");
    ASSERT_EQ (ouverts.size(), 2);
    EXPECT_EQ (juce::URL (ouverts[1]).getLocalFile(), dossierDonnees());

    dossierDonnees().deleteRecursively();
    appuyer (m, "Show");
    EXPECT_EQ (ouverts.size(), 2);
}

TEST_F (MenuDuPanneau, LeManuelACoteDuProgramme)
{
    const auto place = placesManuel()[0];
    const auto manuel = place.getChildFile ("ovrant-manual-en.html");
    // With this place gone, the click can only fall back on the online manual, and the count
    // expected next depends on whether an address for it is set.
    place.deleteRecursively();

    const auto m = menu();
    appuyer (m, "User Manual");
    EXPECT_EQ (ouverts.size(), adresseManuelEnLigne().isEmpty() ? 0 : 1);
    ouverts.clear();

    place.createDirectory();
    manuel.replaceWithText ("<html></html>");
    appuyer (m, "User Manual");
    ASSERT_EQ (ouverts.size(), 1);
    // Once the file exists in the first place, it is opened instead of the online address.
    EXPECT_EQ (juce::URL (ouverts[0]).getLocalFile(), manuel);
    place.deleteRecursively();
}

TEST_F (MenuDuPanneau, ChaqueTailleSeDessineEntiere)
{
    auto m = menu();
    // A short bank path: the columns alone set the menu's width.
    m.titre = "Ovrant 0.1.5.1   -   Banks: /b";
    // Copied before the content is moved into the view on the next line, since m must not be read
    // after that.
    const auto tailles = m.noms;
    PanneauMenu vue (std::move (m));
    int w = 0, h = 0;
    vue.getIdealSize (w, h);
    vue.setSize (w, h);

    // A size cut short in its column would differ from the full text. Joining the rows shows the
    // whole list when the test fails.
    EXPECT_EQ (outils::rangsDessines (vue.listeNoms).joinIntoString (" | "), tailles.joinIntoString (" | "));
}

TEST_F (MenuDuPanneau, UnLongCheminDeBanquesSeRaccourcitDansLEnTeteSansBoites)
{
    auto police = metal::policePartagee();
    auto racine = dossierDonnees();

    for (int i = 0; i < 6; ++i)
        racine = racine.getChildFile ("a rather long folder name " + juce::String (i));

    racine = racine.getChildFile (juce::String::fromUTF8 ("日本のバンク"));
    ASSERT_TRUE (racine.createDirectory().wasOk());
    // Written straight to the setting; the next check confirms that the long path is really the
    // one in use.
    ecrireReglage ("bankFolder", racine.getFullPathName());
    ASSERT_EQ (dossierBanques(), racine);

    PanneauMenu vue (menu());
    int w = 0, h = 0;
    vue.getIdealSize (w, h);
    EXPECT_LE (w, 800);
    vue.setSize (w, h);

    // Its start and its last folder around "...", in the width it is drawn in.
    const auto titre = vue.titreRaccourci (w - 20);
    // The 20 px are the 10 px margins on both sides, the same rectangle the reference drawing uses
    // below.
    EXPECT_LE (PanneauMenu::policeTitre().getStringWidthFloat (titre), (float) (w - 20));
    EXPECT_TRUE (titre.startsWith ("Ovrant 0.1.5.1   -   Banks: /")) << titre;
    EXPECT_TRUE (titre.contains ("...")) << titre;
    EXPECT_TRUE (titre.endsWith (juce::String::fromUTF8 ("/日本のバンク"))) << titre;

    auto* face = dynamic_cast<metal::FaceComposee*> (PanneauMenu::policeTitre().getTypefacePtr().get());
    ASSERT_NE (face, nullptr);

    // A character the face does not cover would be drawn as an empty box, so each one of the
    // shortened title is checked.
    for (const auto c : titre)
        EXPECT_TRUE (face->couvre (c)) << juce::String::charToString (c);

    // That is what the header shows, within its line.
    juce::Image image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    // Both images start transparent and use the software renderer, so they can be compared pixel
    // by pixel and any alpha above 0 is drawn text.
    juce::Image attendue (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        vue.paint (g);
        juce::Graphics a (attendue);
        a.setFont (PanneauMenu::policeTitre());
        a.setColour (metal::argentSombre);
        a.drawText (titre, juce::Rectangle<int> (10, 4, w - 20, 18), juce::Justification::centredLeft, false);
    }

    int dedans = 0, dehors = 0;

    // Rows 4 to 21 are the title's line, 18 px high from y = 4.
    for (int y = 4; y < 22; ++y)
    {
        for (int x = 0; x < w; ++x)
        {
            ASSERT_EQ (image.getPixelAt (x, y), attendue.getPixelAt (x, y)) << x << ", " << y;

            if (image.getPixelAt (x, y).getAlpha() > 0)
                ++(x >= 10 && x < w - 10 ? dedans : dehors);
        }
    }

    EXPECT_EQ (dehors, 0);
    // Two blank images would also be equal; this makes sure that text was drawn.
    EXPECT_GT (dedans, 200);
    ecrireReglage ("bankFolder", {});
}

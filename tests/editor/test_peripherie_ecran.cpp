// The periphery shown for real: the main menu and the theme chooser opened by
// the panel's buttons, and the relocation's boxes, clicked through the peers.
#include "EditeurEcran.h"
#include "editor/MenuPrincipal.h"
#include "look/ContenuMenu.h"
#include "look/MenuTheme.h"
#include "../presets/outils.h"

namespace
{
    using ecran::boutonNomme;
    using ecran::ouvert;

    // A click, then the time for the window to act on it.
    void cliquer (juce::Component& dans, juce::Point<int> p)
    {
        // The ecran:: prefix is needed: an unqualified call would pick this very overload and
        // recurse without end.
        ecran::cliquer (dans, p);
        ecran::pomper (150);
    }

    void cliquer (juce::Component& c) { cliquer (c, c.getLocalBounds().getCentre()); }

    // The editor in a window; the folder chooser answers with choix.
    struct Ecran : EditeurEcran
    {
        Ecran()
        {
            // The answer comes synchronously, inside the launch itself, and choix is read at that
            // moment. A test therefore has to set choix before it presses the button that opens
            // the chooser.
            lanceurSelecteur() = [this] (juce::FileChooser&, int, std::function<void (const juce::File&)> fin)
            {
                fin (choix);
            };
        }

        ~Ecran() override
        {
            // The launcher captures this fixture, so it is cleared before the fixture's members
            // go.
            lanceurSelecteur() = nullptr;
            juce::PopupMenu::dismissAllActiveMenus();

            // Index 0 is the topmost active modal component. Ending it takes it out of the count
            // at once, so the loop stops when none is left; its callbacks and deletion are
            // asynchronous and get their turn in the pump below.
            for (auto* modales = juce::ModalComponentManager::getInstance(); modales->getNumModalComponents() > 0;)
                modales->getModalComponent (0)->exitModalState (0);

            ecran::pomper (100);

            // The editor writes its settings as it closes: it goes first.
            editeur->removeFromDesktop();
            editeur.reset();
            dossierDonnees().deleteRecursively();
        }
        juce::Component& bouton (const juce::String& id) { return *trouver (panneau(), id); }

        // Opens the main menu and presses one of its buttons.
        void menu (const juce::String& texte)
        {
            // An ASSERT that fails here leaves only this helper, not the test that called it,
            // which is why callers check for the box they expect afterwards.
            cliquer (bouton ("mainMenu"));
            auto* m = ouvert<PanneauMenu>();
            ASSERT_NE (m, nullptr);
            auto* b = boutonNomme (*m, texte);
            ASSERT_NE (b, nullptr) << texte;
            cliquer (*b);
        }

        juce::File choix;
    };
}

TEST_F (Ecran, UneTailleDuMenuRedimensionneLEditeur)
{
    cliquer (bouton ("mainMenu"));
    auto* m = ouvert<PanneauMenu>();
    ASSERT_NE (m, nullptr);
    // Three quarters of 922 x 430 is 691.5 x 322.5, and both halves go to the even neighbour: 692
    // and 322.
    EXPECT_EQ (m->listeNoms.noms[1], "75 %  (692 x 322)");
    EXPECT_EQ (m->listeNoms.courant, 2);

    // Rows are 28 pixels high, so y = 42 is the middle of row 1, the 75 % entry.
    cliquer (m->listeNoms, { 30, 28 + 14 });
    EXPECT_EQ (ouvert<PanneauMenu>(), nullptr);
    EXPECT_EQ (editeur->getWidth(), 692);
    EXPECT_EQ (editeur->getHeight(), 322);
    // The panel keeps its own width of 922 while the editor shrinks to 692: the size is a scale
    // around the panel, not a new layout.
    EXPECT_EQ (panneau().getWidth(), 922);
}

TEST_F (Ecran, LeChoixDeThemeResteOuvertEtApplique)
{
    cliquer (bouton ("themeMenu"));
    auto* m = ouvert<MenuTheme>();
    ASSERT_NE (m, nullptr);

    auto& fonds = m->colonnes[0];
    // The click is given in the column's coordinates but travels through the window, so row 2 has
    // to be scrolled into view first.
    m->vues[0].setViewPosition (0, 0);
    cliquer (fonds, { 30, 2 * 28 + 14 });       // "Camo Navy"
    // Row and stored index differ in this column: row 2 holds background 6.
    EXPECT_EQ (metal::fondCourant, 6);
    ASSERT_EQ (ouvert<MenuTheme>(), m);

    cliquer (m->colonnes[1], { 30, 5 * 28 + 14 });
    EXPECT_EQ (metal::teinteCourante, 5);
    EXPECT_EQ (lireReglage ("background", {}), "6");
    EXPECT_EQ (lireReglage ("theme", {}), "5");
    EXPECT_EQ (ouvert<MenuTheme>(), m);
}

TEST_F (Ecran, LaQuestionPuisLeDeplacement)
{
    ecrire (dossierDonnees().getChildFile ("EqPresets/Mine.xml"), "<EqPreset/>");
    const DossierTemporaire t;
    choix = t.dossier();

    menu ("Choose...");
    auto* question = ouvert<juce::AlertWindow>();
    ASSERT_NE (question, nullptr);
    EXPECT_EQ (question->getName(), "Bank Folder");
    ASSERT_NE (boutonNomme (*question, "Cancel"), nullptr);
    auto* deplacer = boutonNomme (*question, "Move");
    ASSERT_NE (deplacer, nullptr);

    cliquer (*deplacer);
    EXPECT_EQ (ouvert<juce::AlertWindow>(), nullptr);
    EXPECT_EQ (dossierBanques(), t.dossier());
    EXPECT_TRUE (t.dossier().getChildFile ("EqPresets/Mine.xml").existsAsFile());
}

TEST_F (Ecran, UnEchecSAnnonceSansRienChanger)
{
    ecrire (dossierDonnees().getChildFile ("Presets/Mine.xml"), "<Ovrant/>");
    const DossierTemporaire t;
    // Declared after t, so the lock is destroyed before the folder it covers.
    const LectureSeule verrou (t.dossier());

    if (! verrou.actif())
        GTEST_SKIP() << "the file system lets this user write anywhere";

    choix = t.dossier();
    menu ("Choose...");
    auto* question = ouvert<juce::AlertWindow>();
    ASSERT_NE (question, nullptr);
    cliquer (*boutonNomme (*question, "Move"));

    // Looked up again because "Move" closed the question. Both boxes are named "Bank Folder"; the
    // missing "Cancel" below tells the failure notice from the question.
    auto* alerte = ouvert<juce::AlertWindow>();
    ASSERT_NE (alerte, nullptr);
    EXPECT_EQ (alerte->getName(), "Bank Folder");
    auto* ok = boutonNomme (*alerte, "OK");
    ASSERT_NE (ok, nullptr);
    EXPECT_EQ (boutonNomme (*alerte, "Cancel"), nullptr);

    cliquer (*ok);
    EXPECT_EQ (ouvert<juce::AlertWindow>(), nullptr);
    EXPECT_EQ (dossierBanques(), dossierDonnees());
    EXPECT_TRUE (dossierDonnees().getChildFile ("Presets/Mine.xml").existsAsFile());
}

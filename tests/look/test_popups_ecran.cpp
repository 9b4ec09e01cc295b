// The two own popups shown for real: clicks through the popup window's peer,
// what closes it and what leaves it open, and the order of close and callback.
#include "Ecran.h"
#include "look/ContenuMenu.h"
#include "look/LookAndFeel.h"
#include "look/MenuTheme.h"
#include "look/Polices.h"
#include "look/Popups.h"
#include "look/Theme.h"

namespace
{
    // The open popup's window, or null.
    juce::Component* fenetreMenu()
    {
        // Index 0 is the modal component activated last, so with two menus on screen this gives
        // the newer one. The popups are modal while open, which is why a modal count of 0 stands
        // for "closed" in the tests below.
        auto* modales = juce::ModalComponentManager::getInstance();
        return modales->getNumModalComponents() > 0 ? modales->getModalComponent (0) : nullptr;
    }

    // Gives the T inside the open popup, or null when nothing is modal. The tests use it in two
    // ways: null means the menu has closed, and the same pointer as before means the menu was left
    // open rather than closed and shown again.
    template <typename T>
    T* contenuOuvert()
    {
        auto* fenetre = fenetreMenu();
        return fenetre != nullptr ? ecran::chercher<T> (*fenetre) : nullptr;
    }

    using ecran::cliquer;

    // A window with the editor's look-and-feel and a button to anchor on; the
    // shared default look-and-feel lives as long as it.
    struct Fenetre : ecran::Fenetre
    {
        Fenetre()
        {
            // Set on the window so that the button takes the look from its parent; the tests
            // further down expect the popup anchored on that button to have the same look object.
            setLookAndFeel (&apparence);
            bouton.setBounds (20, 20, 120, 28);
            addAndMakeVisible (bouton);
        }

        ~Fenetre() override
        {
            // The order matters. A dismissed menu goes away through the message loop, so the pump
            // lets its window die while the look it draws with still exists. The look is then
            // detached, because the member itself is destroyed right after this body and no
            // component may still point at it.
            juce::PopupMenu::dismissAllActiveMenus();
            ecran::pomper (50);
            setLookAndFeel (nullptr);
        }

        // Declared before the look so that it is built first and destroyed last.
        std::shared_ptr<metal::PoliceParDefaut> police = metal::policePartagee();
        metal::LookAndFeel apparence;
        juce::TextButton bouton { "Menu" };
    };

    // Four names in the folders none, Factory, Factory and Kicks, with "Deep" (index 1) current.
    // The callback holds both arguments by reference, so they must outlive the menu.
    ContenuMenu presets (std::vector<int>& choix, int& modalesAuChoix)
    {
        ContenuMenu c;
        c.noms = { "Init", "Deep", "Punch", "Boom" };
        c.groupes = { "", "Factory", "Factory", "Kicks" };
        c.choisi = 1;
        c.surChoix = [&] (int i)
        {
            // Read inside the callback, since once the click is over the menu is gone whichever
            // came first. 0 here means the close came before the call.
            modalesAuChoix = ecran::modales();
            choix.push_back (i);
        };
        return c;
    }

    // The preset menu above, open on the window's button.
    struct MenuPresets : Fenetre
    {
        MenuPresets()
        {
            montrerMenu (bouton, presets (choix, modalesAuChoix));
            // The window needs the message loop to appear; the panel is looked up once that has
            // run.
            ecran::pomper (300);
            panneau = contenuOuvert<PanneauMenu>();
        }

        std::vector<int> choix;
        // -1 can't be a modal count, so it marks a callback that never ran.
        int modalesAuChoix = -1;
        // Belongs to the popup, not to this struct: it dangles once the menu closes, so tests
        // check that the menu is still open before using it again.
        PanneauMenu* panneau = nullptr;
    };
}

TEST (MenuListe, UnNomFermeLeMenuPuisAppelleLeChoixAvecSonIndex)
{
    MenuPresets f;
    auto* panneau = f.panneau;
    auto& choix = f.choix;
    ASSERT_NE (panneau, nullptr);
    // Row 0 lists all names, so the folders start at row 1: "Deep" is in "Factory", the first of
    // them.
    EXPECT_EQ (panneau->dossierCourant, 1) << "opens on the current item's folder";
    ASSERT_EQ (panneau->listeNoms.noms, juce::StringArray ({ "Deep", "Punch" }));
    EXPECT_GE (fenetreMenu()->getWidth(), 170);

    // Rows are 28 high, so y = 42 is the middle of row 1, "Punch". The callback must get 2, its
    // index in the full list, and not 1, its row in the filtered one.
    cliquer (panneau->listeNoms, { 30, 28 + 14 });
    ASSERT_EQ (choix, std::vector<int> { 2 });
    EXPECT_EQ (f.modalesAuChoix, 0) << "the menu is closed before the callback runs";
    ecran::pomper (100);
    EXPECT_EQ (ecran::modales(), 0);
    EXPECT_EQ (contenuOuvert<PanneauMenu>(), nullptr);
}

TEST (MenuListe, UnDossierFiltreLesNomsEtLaisseLeMenuOuvert)
{
    MenuPresets f;
    auto* panneau = f.panneau;
    auto& choix = f.choix;
    ASSERT_NE (panneau, nullptr);
    auto* focus = juce::Component::getCurrentlyFocusedComponent();
    // y = 70 falls in row 2: all names, Factory, then Kicks.
    cliquer (panneau->listeDossiers, { 30, 2 * 28 + 14 });
    ecran::pomper (300);
    // The focus must not move on a click inside the popup, as a menu that sees the focus go
    // elsewhere closes itself.
    EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), focus);

    ASSERT_EQ (contenuOuvert<PanneauMenu>(), panneau) << "a folder click keeps the menu open";
    EXPECT_EQ (panneau->dossierCourant, 2);
    EXPECT_EQ (panneau->listeNoms.noms, juce::StringArray ({ "Boom" }));
    // The current item, "Deep", is not in "Kicks", so no row of the filtered list is marked.
    EXPECT_EQ (panneau->listeNoms.courant, -1);

    // Row 0 takes the filter off and all four names come back. Still no choice has been reported.
    cliquer (panneau->listeDossiers, { 30, 14 });
    ecran::pomper (100);
    ASSERT_EQ (contenuOuvert<PanneauMenu>(), panneau);
    EXPECT_EQ (panneau->listeNoms.noms.size(), 4);
    EXPECT_TRUE (choix.empty());

    // With no filter the row and the index agree: y = 98 is row 3, "Boom", index 3.
    cliquer (panneau->listeNoms, { 30, 3 * 28 + 14 });
    EXPECT_EQ (choix, std::vector<int> { 3 });
}

// Runs one menu per folder row. Row 0 stands for no folder and must reach the callback as an empty
// name, not as the label shown on that row.
TEST (MenuListe, LesBoutonsDeDossierRecoiventLeDossierChoisiApresLaFermeture)
{
    struct Cas
    {
        int dossier;
        juce::String attendu;
    };

    for (const auto& cas : { Cas { 0, "" }, Cas { 1, "Factory" }, Cas { 2, "Kicks" } })
    {
        SCOPED_TRACE (cas.attendu);
        Fenetre f;
        juce::StringArray recus;
        int modalesAuRappel = -1;

        ContenuMenu c;
        c.noms = { "Init", "Deep", "Boom" };
        c.groupes = { "", "Factory", "Kicks" };
        c.surNouveauDossier = [&] (const juce::String& d)
        {
            modalesAuRappel = ecran::modales();
            recus.add ("new:" + d);
        };
        c.surSupprimerDossier = [&] (const juce::String& d) { recus.add ("del:" + d); };
        montrerMenu (f.bouton, std::move (c));
        ecran::pomper (300);

        auto* panneau = contenuOuvert<PanneauMenu>();
        ASSERT_NE (panneau, nullptr);
        // The content adds no buttons of its own, so these two come from the two folder callbacks
        // set above.
        ASSERT_EQ (panneau->boutons.size(), 2);

        // Case 0 clicks no folder and so checks the menu as it opens; case 2 clicks at y = 70, the
        // middle of row 2.
        if (cas.dossier > 0)
        {
            cliquer (panneau->listeDossiers, { 30, cas.dossier * 28 + 14 });
            ecran::pomper (50);
        }

        auto* nouveau = panneau->boutons[0];
        EXPECT_EQ (nouveau->getButtonText(), "New Folder");
        cliquer (*nouveau, nouveau->getLocalBounds().getCentre());

        // Comparing the whole list also shows that the delete callback was not called and that the
        // other ran once.
        EXPECT_EQ (recus, juce::StringArray ("new:" + cas.attendu));
        EXPECT_EQ (modalesAuRappel, 0);
        ecran::pomper (100);
        EXPECT_EQ (contenuOuvert<PanneauMenu>(), nullptr);
    }
}

TEST (MenuListe, UnBoutonDeLAppelantEtUnBoutonInactif)
{
    Fenetre f;
    int actions = 0, modalesAction = -1;

    ContenuMenu c;
    c.noms = { "100 %", "150 %" };
    // With no label for the row of all names and no groups, there is nothing to list on the folder
    // side, and its view must be hidden.
    c.libelleTous = {};
    c.titre = "Ovrant";
    c.enTeteNoms = "WINDOW SIZE";
    // The last field says whether the button is enabled. The two actions add 1 and 10, so a wrong
    // call shows in the total.
    c.boutons.push_back ({ "Choose...", juce::Colours::orange, [&] { ++actions; modalesAction = ecran::modales(); }, true });
    c.boutons.push_back ({ "Show", juce::Colours::orange, [&] { actions += 10; }, false });
    montrerMenu (f.bouton, std::move (c));
    ecran::pomper (300);

    auto* panneau = contenuOuvert<PanneauMenu>();
    ASSERT_NE (panneau, nullptr);
    EXPECT_FALSE (panneau->vueDossiers.isVisible());

    // The disabled button goes first because the enabled one closes the menu, after which the
    // panel can't be used.
    auto* inactif = panneau->boutons[1];
    cliquer (*inactif, inactif->getLocalBounds().getCentre());
    ecran::pomper (100);
    EXPECT_EQ (actions, 0);
    ASSERT_EQ (contenuOuvert<PanneauMenu>(), panneau) << "a disabled button does nothing";

    auto* choisir = panneau->boutons[0];
    cliquer (*choisir, choisir->getLocalBounds().getCentre());
    EXPECT_EQ (actions, 1);
    EXPECT_EQ (modalesAction, 0);
}

TEST (MenuListe, UneActionPeutOuvrirUnAutreMenuQuiResteOuvert)
{
    // An action may open the next popup while the closed menu's window is
    // still on its way out; that popup needs the keyboard focus to be where
    // it was, or it closes at once.
    Fenetre f;
    // Filled by the second menu's callback, which is created while the first one's action runs;
    // they live in the test so that they outlast both menus.
    std::vector<int> choix;
    int modalesAuChoix = -1;

    ContenuMenu c;
    c.noms = { "a" };
    c.boutons.push_back ({ "Again", juce::Colours::white,
                           [&] { montrerMenu (f.bouton, presets (choix, modalesAuChoix)); }, true });
    montrerMenu (f.bouton, std::move (c));
    ecran::pomper (300);

    auto* premier = contenuOuvert<PanneauMenu>();
    ASSERT_NE (premier, nullptr);
    auto* focus = juce::Component::getCurrentlyFocusedComponent();
    // The first panel must not be touched after this click: its menu closes and takes it along.
    cliquer (*premier->boutons[0], premier->boutons[0]->getLocalBounds().getCentre());
    EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), focus) << "the click left the focus where it was";

    // The first window goes and the second comes at the machine's pace; the
    // second must then stay.
    ecran::pomperJusqua ([&] {
        // The first menu has one name and the second four, so the count tells which is found.
        // Waiting for a single modal component makes sure the first window has really gone.
        auto* p = contenuOuvert<PanneauMenu>();
        return ecran::modales() == 1 && p != nullptr && p->contenu.noms.size() == 4;
    });
    // A menu that lost the focus would close a little later, not at once, so the loop runs on
    // before the checks.
    ecran::pomper (300);

    ASSERT_EQ (ecran::modales(), 1);
    auto* second = contenuOuvert<PanneauMenu>();
    ASSERT_NE (second, nullptr);
    EXPECT_EQ (second->contenu.noms.size(), 4);

    // The second menu opens on "Factory", whose row 0 is "Deep": index 1.
    cliquer (second->listeNoms, { 10, 10 });
    EXPECT_EQ (choix, std::vector<int> { 1 });
}

TEST (MenuListe, EchapOuUnClicAuDehorsFermeSansRienAppeler)
{
    for (const bool echap : { true, false })
    {
        MenuPresets f;
        auto* fenetre = fenetreMenu();
        ASSERT_NE (fenetre, nullptr);

        if (echap)
            fenetre->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
        else
        {
            // The press goes to the anchor window, at a point well away from its button, while the
            // popup is modal.
            f.presser ({ 480, 380 });
            f.relacher ({ 480, 380 });
        }

        ecran::pomper (100);
        EXPECT_EQ (ecran::modales(), 0);
        EXPECT_TRUE (f.choix.empty());
    }
}

TEST (MenuListe, LeMenuEstAuMoinsAussiLargeQueLaCibleEtPeintAvecSonApparence)
{
    Fenetre f;
    // One short name needs far less than 400, so a menu this wide can only have taken its width
    // from the button.
    f.bouton.setSize (400, 28);
    ContenuMenu c;
    c.noms = { "A" };
    c.libelleTous = {};
    montrerMenu (f.bouton, std::move (c));
    ecran::pomper (300);

    auto* fenetre = fenetreMenu();
    ASSERT_NE (fenetre, nullptr);
    EXPECT_GE (fenetre->getWidth(), 400);
    EXPECT_EQ (&fenetre->getLookAndFeel(), &f.apparence);
    // The popup is a window of its own, so the two are compared in screen coordinates.
    EXPECT_GE (fenetre->getScreenY(), f.bouton.getScreenBounds().getBottom()) << "below the target";
}

TEST (MenuListe, LaBarreDeDefilementPrendLAccentDeChaqueTheme)
{
    Fenetre f;

    for (int t = 0; t < metal::nombreTeintes; ++t)
    {
        SCOPED_TRACE (t);
        // What a theme choice applies to the editor's look.
        metal::teinteCourante = t;
        metal::appliquerAccent (f.apparence);

        ContenuMenu c;
        c.libelleTous = {};

        // Twenty rows are more than the list shows at once; without that the bar would be hidden
        // and have no thumb to sample.
        for (int i = 0; i < 20; ++i)
            c.noms.add ("Preset " + juce::String (i));

        montrerMenu (f.bouton, std::move (c));
        ecran::pomper (200);
        auto* panneau = contenuOuvert<PanneauMenu>();
        ASSERT_NE (panneau, nullptr);
        auto* barre = &panneau->vueNoms.getVerticalScrollBar();
        ASSERT_TRUE (barre->isShowing());

        // The thumb, at the top of the bar, drawn in the accent at half alpha.
        const auto a = metal::accent();
        // The bar is drawn by itself on a transparent image, so the alpha read is the thumb's own
        // and the menu's background doesn't mix in. The small tolerances absorb the rounding of
        // colours stored multiplied by their alpha.
        const auto image = barre->createComponentSnapshot (barre->getLocalBounds());
        const auto pixel = image.getPixelAt (barre->getWidth() / 2, 12);
        EXPECT_NEAR (pixel.getAlpha(), 0x80, 2);
        EXPECT_NEAR (pixel.getRed(), a.getRed(), 3);
        EXPECT_NEAR (pixel.getGreen(), a.getGreen(), 3);
        EXPECT_NEAR (pixel.getBlue(), a.getBlue(), 3);

        // Closed before the next turn, so that the lookup there finds the new menu and not this
        // one.
        juce::PopupMenu::dismissAllActiveMenus();
        ecran::pomper (50);
    }

    // The tint is a global that outlives this test, so the first one is put back for the tests
    // that follow in the same process.
    metal::teinteCourante = 0;
    metal::appliquerAccent (f.apparence);
}

//==============================================================================
namespace
{
    struct Choix
    {
        std::vector<int> fonds, couleurs;
        int modalesAuChoix = -1;
    };

    // Builds a chooser with 23 backgrounds and 15 colours whose ids equal their rows, so a click
    // on row 5 must report 5. The callbacks keep a reference to choix, which must outlive the
    // popup.
    std::unique_ptr<MenuTheme> chooser (Choix& choix, int fond, int couleur)
    {
        juce::Array<NomEtId> fonds, couleurs;

        for (int i = 0; i < 23; ++i)
            fonds.add ({ "Background " + juce::String (i), i });

        for (int i = 0; i < 15; ++i)
            couleurs.add ({ "Colour " + juce::String (i), i });

        return std::make_unique<MenuTheme> (fonds, couleurs, fond, couleur,
                                            [&] (int i) { choix.fonds.push_back (i); choix.modalesAuChoix = ecran::modales(); },
                                            [&] (int i) { choix.couleurs.push_back (i); });
    }
}

TEST (MenuTheme, LesClicsAppliquentEnDirectEtLeMenuResteOuvert)
{
    Fenetre f;
    Choix choix;
    montrerMenuTheme (f.bouton, chooser (choix, 3, 0));
    ecran::pomper (300);

    auto* theme = contenuOuvert<MenuTheme>();
    ASSERT_NE (theme, nullptr);
    EXPECT_EQ (&fenetreMenu()->getLookAndFeel(), &f.apparence);

    // The columns come in the order of the constructor's lists: backgrounds, then colours.
    auto& fonds = theme->colonnes[0];
    auto& couleurs = theme->colonnes[1];
    auto* focus = juce::Component::getCurrentlyFocusedComponent();
    // y = 150 falls in row 5 and y = 66 in row 2. The colour is clicked twice on purpose: picking
    // the current one again must still call back, hence two entries below.
    cliquer (fonds, { 20, 5 * 28 + 10 });
    cliquer (couleurs, { 20, 2 * 28 + 10 });
    cliquer (couleurs, { 20, 2 * 28 + 10 });
    ecran::pomper (300);

    ASSERT_EQ (contenuOuvert<MenuTheme>(), theme) << "the chooser stays open";
    EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), focus);
    EXPECT_EQ (choix.fonds, std::vector<int> { 5 });
    // The reverse of the list menu, where this is 0: here the choice is applied with the popup
    // still open.
    EXPECT_EQ (choix.modalesAuChoix, 1);
    EXPECT_EQ (choix.couleurs, (std::vector<int> { 2, 2 }));
    EXPECT_EQ (fonds.courant, 5);
    EXPECT_EQ (couleurs.courant, 2);

    fenetreMenu()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    ecran::pomper (100);
    EXPECT_EQ (ecran::modales(), 0);
}

TEST (MenuTheme, LeMenuPossedeLeChoixEtLeDetruitALaFermeture)
{
    Fenetre f;
    Choix choix;
    auto contenu = chooser (choix, 0, 0);
    // Taken before the move empties the unique_ptr. It turns null when the component is deleted,
    // which shows the deletion without touching freed memory.
    juce::Component::SafePointer<MenuTheme> theme (contenu.get());
    montrerMenuTheme (f.bouton, std::move (contenu));
    ecran::pomper (300);
    ASSERT_NE (theme.getComponent(), nullptr);

    juce::PopupMenu::dismissAllActiveMenus();
    ecran::pomper (100);
    EXPECT_EQ (theme.getComponent(), nullptr);
}

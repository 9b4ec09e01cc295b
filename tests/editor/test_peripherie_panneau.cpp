// The periphery wired into the real panel: note mode on the pitch cells, the
// "Theme" and "Menu" buttons and the relocation behind the menu.
#include "Panneau.h"
#include "editor/Boites.h"
#include "editor/ChoixTheme.h"
#include "editor/DeplacementBanques.h"
#include "editor/MenuPrincipal.h"
#include "look/ContenuMenu.h"
#include "look/MenuTheme.h"
#include "look/Outils.h"
#include "look/Popups.h"
#include "../presets/outils.h"

namespace
{
    // Catches the popup the next click opens, instead of showing it.
    struct Popup
    {
        // Swaps the global popup hook for a lambda that captures this, so the object has to exist
        // before the click and stay in place until its destructor clears the hook. The result
        // callback is dropped: no menu choice is ever reported back.
        Popup()
        {
            metal::montreurPopup() = [this] (juce::PopupMenu& menu, const juce::PopupMenu::Options& o, std::function<void (int)>)
            {
                cible = o.getTargetComponent();

                // With several items the last one wins; an empty menu leaves the previous content
                // in place.
                for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
                    contenu = it.getItem().customComponent;
            };
        }

        ~Popup() { metal::montreurPopup() = nullptr; }

        // Null when nothing was caught or when the content is of another type, so tests assert on
        // it before use.
        template <typename T>
        T* ouvert() const { return dynamic_cast<T*> (contenu.get()); }

        juce::Component* cible = nullptr;
        // Counted reference: it keeps the content alive after the PopupMenu that carried it is
        // gone, and even after the panel is destroyed.
        juce::ReferenceCountedObjectPtr<juce::PopupMenu::CustomComponent> contenu;
    };

    juce::Button& bouton (juce::Component& panneau, const juce::String& id)
    {
        auto* b = dynamic_cast<juce::Button*> (AvecPanneau::trouver (panneau, id));
        EXPECT_NE (b, nullptr) << id;
        return *b;
    }

    // What the knob's value box shows.
    juce::String affiche (juce::Slider& curseur)
    {
        // The value box is looked for as a Label among the slider's direct children, and the first
        // one found is read.
        for (auto* enfant : curseur.getChildren())
            if (auto* boite = dynamic_cast<juce::Label*> (enfant))
                return boite->getText();

        return "(no value box)";
    }

    // A plain click on a cell's title.
    void cliquerTitre (OvrantPanneau::Case& c, juce::ModifierKeys touches = {})
    {
        // The title's bounds are relative to its parent, so their centre serves directly as a
        // position inside the cell.
        const auto p = c.titre.getBounds().getCentre().toFloat();
        c.mouseUp (outils::souris (c, p, p, false, touches));
    }
}

struct ModeNoteDuPanneau : AvecPanneau
{
    // Sets a parameter from the host's side, in a complete gesture and without touching the
    // slider. The plain value is normalised to 0..1 first, as setValueNotifyingHost expects.
    void hote (const char* id, float hz)
    {
        auto* p = processeur.parametres.getParameter (id);
        p->beginChangeGesture();
        p->setValueNotifyingHost (p->convertTo0to1 (hz));
        p->endChangeGesture();
    }
};

TEST_F (ModeNoteDuPanneau, UnClicSurLeTitreBasculeEtSeRetient)
{
    auto panneau = ouvrir();
    auto& debut = cellule (*panneau, "kickStart");
    auto& fin = cellule (*panneau, "kickEnd");
    // Taken before the first click, because the slider's text depends on the mode; it is compared
    // again once the mode is off.
    const auto texteHz = debut.curseur->getTextFromValue (260.0);
    EXPECT_EQ (debut.titre.getText(), "Pitch Start");

    cliquerTitre (debut);
    EXPECT_EQ (debut.titre.getText(), "Start Note");
    EXPECT_EQ (lireReglage ("pitchStartNote", {}), "1");
    // Switching the mode changes the display, not the sound: 260 Hz is named after its nearest
    // note, C3 (261.63 Hz), but the parameter stays at 260.
    EXPECT_EQ (affiche (*debut.curseur), "C3  260 Hz");
    EXPECT_NEAR (valeur ("kickStart"), 260.0f, 1.0e-3f);
    EXPECT_EQ (fin.titre.getText(), "Pitch End");       // the cells are independent

    // Shift, or a press that moved, is no title click.
    cliquerTitre (debut, juce::ModifierKeys::shiftModifier);
    EXPECT_EQ (debut.titre.getText(), "Start Note");

    cliquerTitre (debut);
    EXPECT_EQ (debut.titre.getText(), "Pitch Start");
    EXPECT_EQ (lireReglage ("pitchStartNote", {}), "0");
    EXPECT_EQ (affiche (*debut.curseur), texteHz);
}

TEST_F (ModeNoteDuPanneau, LeReglageDechaqueCelluleAuDemarrage)
{
    // Written before the panel opens, since the cells read their mode at that point. A value other
    // than "1", such as "yes" here, leaves the mode off.
    ecrireReglage ("pitchStartNote", "yes");
    ecrireReglage ("pitchEndNote", "1");
    auto panneau = ouvrir();
    auto& debut = cellule (*panneau, "kickStart");
    auto& fin = cellule (*panneau, "kickEnd");

    EXPECT_EQ (debut.titre.getText(), "Pitch Start");
    EXPECT_EQ (fin.titre.getText(), "End Note");
    EXPECT_EQ (affiche (*fin.curseur), "G0  50 Hz");

    cliquerTitre (debut);
    EXPECT_EQ (lireReglage ("pitchStartNote", {}), "1");

    // A snap target below the range is held at its minimum.
    fin.curseur->setValue (fin.curseur->getValueFromText ("C-2"), juce::sendNotificationSync);
    // C-2 is about 8.18 Hz, under the 20 Hz minimum. The result is 20 itself, which is no
    // semitone: the neighbours are about 19.45 and 20.60 Hz.
    EXPECT_NEAR (valeur ("kickEnd"), 20.0f, 1.0e-3f);
    EXPECT_EQ (fin.curseur->getValue(), 20.0);
}

TEST_F (ModeNoteDuPanneau, SeulLUtilisateurAccrocheLeDemiTon)
{
    ecrireReglage ("pitchStartNote", "1");
    auto panneau = ouvrir();
    auto& debut = cellule (*panneau, "kickStart");

    // Goes through the slider as a user's edit does. 300 Hz lies between D3 (293.66) and D#3
    // (311.13), about 0.37 semitone above D3, so it snaps down.
    debut.curseur->setValue (300.0, juce::sendNotificationSync);
    EXPECT_NEAR (valeur ("kickStart"), 293.6648f, 1.0e-3f);

    // The same 300 Hz from the host must survive: snapping it when the slider follows would write
    // a changed value back over the automation.
    hote ("kickStart", 300.0f);
    EXPECT_NEAR (valeur ("kickStart"), 300.0f, 1.0e-3f);
    EXPECT_NEAR (debut.curseur->getValue(), 300.0, 1.0e-3);

    processeur.reinitialiser();
    // The reset value is not a semitone either, so 261.63 here would mean the reset had been
    // snapped.
    EXPECT_NEAR (valeur ("kickStart"), 260.0f, 1.0e-3f);
    EXPECT_NEAR (debut.curseur->getValue(), 260.0, 1.0e-3);
    EXPECT_EQ (affiche (*debut.curseur), "C3  260 Hz");
    EXPECT_FALSE (panneau->garde);
}

//==============================================================================
TEST_F (AvecPanneau, LeBoutonThemeOuvreLeChoixSurLuiMeme)
{
    ecrireReglage ("background", "6");
    ecrireReglage ("theme", "12");
    auto panneau = ouvrir();
    Popup popup;

    auto& theme = bouton (*panneau, "themeMenu");
    // Calling onClick directly runs the handler at once, whereas triggerClick would wait for the
    // message loop.
    theme.onClick();
    auto* menu = popup.ouvert<MenuTheme>();
    ASSERT_NE (menu, nullptr);
    EXPECT_EQ (popup.cible, &theme);
    EXPECT_EQ (menu->colonnes[0].courant, 6);
    EXPECT_EQ (menu->colonnes[1].courant, 12);

    const auto cliquer = [] (MenuTheme::Colonne& c, int rang)
    {
        // Rows are 28 pixels high, and 5 pixels down falls inside the row: row 4 gives y = 117,
        // between 112 and 140.
        const juce::Point<float> p (20.0f, (float) rang * 28.0f + 5.0f);
        c.mouseUp (outils::souris (c, p, p, false));
    };

    // The row is not the stored number: row 21 of this column selects background 0, while row 4 of
    // the other selects theme 4.
    cliquer (menu->colonnes[0], 21);          // "TR Grey"
    cliquer (menu->colonnes[1], 4);
    EXPECT_EQ (metal::fondCourant, 0);
    EXPECT_EQ (metal::teinteCourante, 4);
    EXPECT_EQ (lireReglage ("background", {}), "0");
    EXPECT_EQ (lireReglage ("theme", {}), "4");
    EXPECT_EQ (apparence.findColour (juce::Slider::textBoxTextColourId), metal::accent());

    // The next panel restores the last choice; a chooser that outlives its
    // panel changes nothing.
    panneau.reset();
    // The menu pointer is still valid here because popup holds a reference to it.
    cliquer (menu->colonnes[0], 2);
    EXPECT_EQ (metal::fondCourant, 0);
    EXPECT_EQ (lireReglage ("background", {}), "0");

    // Both globals get a value that was never stored, so the checks below pass only if opening the
    // panel reads the settings again.
    metal::teinteCourante = metal::fondCourant = 7;
    panneau = ouvrir();
    EXPECT_EQ (metal::fondCourant, 0);
    EXPECT_EQ (metal::teinteCourante, 4);
}

//==============================================================================
struct MenuDuPanneauReel : AvecPanneau
{
    MenuDuPanneauReel()
    {
        dossierBanques().deleteRecursively();
        // The box is recorded and its callback kept, so the test can look at the question first
        // and answer it later through reponse.
        montreurBoites() = [this] (const juce::MessageBoxOptions& o, std::function<void (int)> r)
        {
            boites.push_back (o);
            reponse = std::move (r);
        };
        // No native chooser appears; calling choix with a folder plays the part of the user's
        // selection.
        lanceurSelecteur() = [this] (juce::FileChooser&, int, std::function<void (const juce::File&)> fin)
        {
            choix = std::move (fin);
        };
    }

    ~MenuDuPanneauReel() override
    {
        // Both hooks capture this and would dangle past the fixture.
        montreurBoites() = nullptr;
        lanceurSelecteur() = nullptr;
        dossierDonnees().deleteRecursively();
    }

    // Each opening replaces the content held by popup, so a pointer from an earlier call must not
    // be used afterwards.
    PanneauMenu* ouvrirMenu (OvrantPanneau& panneau)
    {
        bouton (panneau, "mainMenu").onClick();
        return popup.ouvert<PanneauMenu>();
    }

    // Runs the action of the first button with this text without looking at whether it is enabled.
    // It returns void because FAIL() requires it.
    static void appuyer (PanneauMenu& menu, const juce::String& texte)
    {
        for (const auto& b : menu.contenu.boutons)
            if (b.texte == texte)
                return b.action();

        FAIL() << texte;
    }

    Popup popup;
    std::vector<juce::MessageBoxOptions> boites;
    std::function<void (int)> reponse;
    std::function<void (const juce::File&)> choix;
};

TEST_F (MenuDuPanneauReel, LeMenuDuPanneauDe922Par430)
{
    auto panneau = ouvrir();
    auto* menu = ouvrirMenu (*panneau);
    ASSERT_NE (menu, nullptr);
    EXPECT_EQ (popup.cible, &bouton (*panneau, "mainMenu"));
    EXPECT_EQ (menu->contenu.titre, "Ovrant 0.1.5.1   -   Banks: " + dossierDonnees().getFullPathName());
    // 922 x 0.75 = 691.5 and 430 x 0.75 = 322.5; both halves round to the even number, giving 692
    // and 322.
    EXPECT_EQ (menu->contenu.noms[1], "75 %  (692 x 322)");
    EXPECT_EQ (menu->contenu.choisi, -1);     // no editor around the panel
    EXPECT_FALSE (menu->colonneDossiers());
}

TEST_F (MenuDuPanneauReel, ChoisirUnDossierDeplaceLesBanques)
{
    auto panneau = ouvrir();
    ecrire (dossierDonnees().getChildFile ("Presets/Mine.xml"), "<Ovrant/>");
    const DossierTemporaire t;

    auto* menu = ouvrirMenu (*panneau);
    ASSERT_NE (menu, nullptr);
    appuyer (*menu, "Choose...");
    ASSERT_TRUE (choix != nullptr);
    // The panel has to own the chooser while the selection is pending, since it finishes after the
    // click has returned.
    ASSERT_NE (panneau->selecteur, nullptr);

    choix (t.dossier());
    ASSERT_EQ (boites.size(), 1u);
    EXPECT_EQ (boites[0].getButtonText (0), "Move");
    // Answer 1 is the first button, "Move"; the folder changes and the files follow once it is
    // given.
    reponse (1);

    EXPECT_EQ (dossierBanques(), t.dossier());
    EXPECT_TRUE (t.dossier().getChildFile ("Presets/Mine.xml").existsAsFile());

    // Back with "Use Default", offered now that the banks live elsewhere.
    menu = ouvrirMenu (*panneau);
    ASSERT_NE (menu, nullptr);
    EXPECT_TRUE (menu->contenu.boutons[1].actif);
    appuyer (*menu, "Use Default");
    ASSERT_EQ (boites.size(), 2u);
    reponse (1);
    // The fallback "absent" would show up if the key were missing, so this also proves that the
    // setting was written.
    EXPECT_EQ (lireReglage ("bankFolder", "absent"), "");
    EXPECT_TRUE (dossierDonnees().getChildFile ("Presets/Mine.xml").existsAsFile());
}

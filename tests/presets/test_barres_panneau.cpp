// The two bars inside the main panel: the sample name after a load or Init,
// and both bars following the bank folder when it moves.
#include <gtest/gtest.h>

#include "OutilsBarre.h"
#include "outils.h"
#include "editor/Boites.h"
#include "editor/DeplacementBanques.h"
#include "editor/OvrantPanneau.h"
#include "look/LookAndFeel.h"
#include "look/Polices.h"
#include "look/Popups.h"
#include "presets/Dossiers.h"
#include "presets/Reglages.h"

using namespace barres;

namespace
{
    // A fixture that lets a panel run with nobody in front of it: message boxes are answered on
    // the spot, and the main menu's buttons are caught in "boutons" instead of being shown. Both
    // hooks live outside the fixture, so its destructor has to clear them.
    struct Panneau : ::testing::Test
    {
        Panneau()
        {
            fichierReglages().deleteFile();
            // Each box is answered at once with 1, through its callback. A box without a callback
            // is only swallowed.
            montreurBoites() = [] (const juce::MessageBoxOptions&, std::function<void (int)> fin) {
                if (fin)
                    fin (1);
            };
            // Only the first item is looked at, and only if it holds a PanneauMenu. For another
            // menu "boutons" keeps what it had, which is why menuPrincipal() empties it first.
            metal::montreurPopup() = [this] (juce::PopupMenu& menu, const juce::PopupMenu::Options&, std::function<void (int)>) {
                juce::PopupMenu::MenuItemIterator items (menu);
                if (items.next())
                    if (auto* panneauMenu = dynamic_cast<PanneauMenu*> (items.getItem().customComponent.get()))
                        boutons = panneauMenu->contenu.boutons;
            };
        }

        ~Panneau() override
        {
            montreurBoites() = nullptr;
            // This hook captured "this". Left in place, the next popup would write into a fixture
            // that is gone.
            metal::montreurPopup() = nullptr;
            fichierReglages().deleteFile();
        }

        // Presses a button of the main menu.
        void menuPrincipal (OvrantPanneau& panneau, const juce::String& texte)
        {
            // Without this, a menu that failed to open would let a button of the previous menu
            // run, and the test would go on as if nothing had happened.
            boutons.clear();
            panneau.boutonMenu.onClick();
            // The first match leaves the function, so the failure below is reached only when no
            // button bears the text.
            for (auto& b : boutons)
                if (b.texte == texte)
                    return b.action();
            ADD_FAILURE() << texte;
        }

        std::shared_ptr<metal::PoliceParDefaut> police = metal::policePartagee();
        OvrantAudioProcessor p;
        metal::LookAndFeel apparence;
        Dialogues d;
        std::vector<BoutonMenu> boutons;
    };
}

TEST_F (Panneau, LeNomDEchantillonSuitLaBarreSon)
{
    const DossierTemporaire temp;
    const auto coup = temp / "coup.wav";
    ASSERT_TRUE (outils::ecrireWav (coup, 48000.0, { outils::sinus (4800, 100.0, 0.5, 48000.0) }));

    // The preset is the processor's whole state with one attribute replaced, so the sample path is
    // all that sets it apart from the current sound.
    auto x = p.etatComplet().createXml();
    x->setAttribute ("sample", coup.getFullPathName());
    const auto f = dossierBanques().getChildFile ("Presets/With sample.xml");
    f.getParentDirectory().createDirectory();
    ASSERT_TRUE (ecrirePreset (*x, f));

    OvrantPanneau panneau (p, apparence);
    choisir (panneau.barreSon, d, "With sample");
    EXPECT_EQ (panneau.nomFichier.getText(), "coup.wav");
    action (panneau.barreSon, d, "Init");
    EXPECT_EQ (panneau.nomFichier.getText(), "drop a file here");
}

TEST_F (Panneau, LesDeuxBarresSuiventLeDossierDesBanques)
{
    const DossierTemporaire ailleurs;
    ASSERT_TRUE (poserDossierBanques (ailleurs.dossier()));
    const auto donnees = dossierDonnees();
    // The default folder is the target of the move below. It has to be free of both banks, or a
    // bank left there would stand in the way.
    donnees.getChildFile ("Presets").deleteRecursively();
    donnees.getChildFile ("EqPresets").deleteRecursively();

    OvrantPanneau panneau (p, apparence);
    ASSERT_TRUE ((ailleurs / "Presets/Factory/Long Sub.xml").existsAsFile());
    ASSERT_TRUE ((ailleurs / "EqPresets/Basic/Air.xml").existsAsFile());
    // The name the "Save As" dialog will receive. It must be set before the action that asks for
    // it.
    d.nomTape = "Mine";
    action (panneau.barreSon, d, "Save As");
    choisir (panneau.barreEq, d, "Air");

    menuPrincipal (panneau, "Use Default");
    EXPECT_EQ (dossierBanques(), donnees);
    // The state holds full paths, so a move has to rewrite them: Presets/Mine.xml under the
    // temporary folder becomes Presets/Mine.xml under the data folder, and the same goes for the
    // EQ preset.
    EXPECT_EQ (p.parametres.state.getProperty ("presetFile").toString(),
               donnees.getChildFile ("Presets/Mine.xml").getFullPathName());
    EXPECT_EQ (p.parametres.state.getProperty ("eqPresetFile").toString(),
               donnees.getChildFile ("EqPresets/Basic/Air.xml").getFullPathName());

    // Both bars now list the moved banks.
    auto& menu = ouvrirMenu (panneau.barreEq, d);
    EXPECT_EQ (menu.noms[menu.choisi], "Air");
    // The list is compared whole and in order, so one entry too many fails as surely as one
    // missing.
    EXPECT_EQ (actifs (ouvrirMenu (panneau.barreSon, d)),
               juce::StringArray ({ "Save", "Save As", "Reload", "Rename", "Delete", "Init" }));
}

TEST_F (Panneau, UneAutreInstanceAgitDansLesBanquesDeplacees)
{
    const DossierTemporaire ailleurs;
    ASSERT_TRUE (poserDossierBanques (ailleurs.dossier()));
    const auto donnees = dossierDonnees();
    donnees.getChildFile ("Presets").deleteRecursively();
    donnees.getChildFile ("EqPresets").deleteRecursively();

    OvrantPanneau a (p, apparence);
    // A second processor with its own state. Moving the banks from "a" does not act on this one
    // directly, so "b" has to find the new place by itself.
    OvrantAudioProcessor autre;
    OvrantPanneau b (autre, apparence);
    d.nomTape = "Mine";
    action (b.barreSon, d, "Save As");
    ASSERT_TRUE ((ailleurs / "Presets/Mine.xml").existsAsFile());

    // The first instance moves the banks; the second one's bars were built before.
    menuPrincipal (a, "Use Default");
    ASSERT_EQ (dossierBanques(), donnees);
    // With the old folder gone, a write by "b" through an old path would have to create it again,
    // which the last check would see.
    ASSERT_FALSE ((ailleurs / "Presets").exists());

    d.nomTape = "Curve";
    action (b.barreEq, d, "Save As");
    EXPECT_TRUE (donnees.getChildFile ("EqPresets/Curve.xml").existsAsFile());

    // The value is a marker: "1500.0" is searched for in the moved file, which proves that Save
    // wrote there.
    outils::regler (autre, "kickDecay", 1500.0f);
    action (b.barreSon, d, "Save");
    EXPECT_EQ (autre.parametres.state.getProperty ("presetFile").toString(),
               donnees.getChildFile ("Presets/Mine.xml").getFullPathName());
    EXPECT_TRUE (donnees.getChildFile ("Presets/Mine.xml").loadFileAsString().contains ("1500.0"));

    d.nomTape = "Drums";
    // The callback is copied out of the menu before it is called. The empty argument puts the
    // folder at the top of the bank: Presets/Drums.
    const auto nouveau = ouvrirMenu (b.barreSon, d).surNouveauDossier;
    nouveau ({});
    EXPECT_TRUE (donnees.getChildFile ("Presets/Drums").isDirectory());

    const auto montrer = ouvrirMenu (b.barreEq, d).surMontrerDossier;
    montrer ({});
    // Joining the list also checks its length: a second opened folder would add "|" and another
    // path.
    EXPECT_EQ (d.ouverts.joinIntoString ("|"), donnees.getChildFile ("EqPresets").getFullPathName());

    suivant (b.barreEq);
    EXPECT_TRUE (juce::File (autre.parametres.state.getProperty ("eqPresetFile").toString()).isAChildOf (donnees));
    EXPECT_TRUE (d.messages.empty()) << d.dernierMessage();

    // Nothing came back to the old place, where a later move would find it
    // in the way.
    EXPECT_EQ (::contenu (ailleurs.dossier()).size(), 0u);
}

// However long the name, the button draws " *" at the end of what it shows,
// as the look's text layout places it, and a name that fits shows whole.
TEST_F (Panneau, LaMarqueDeModificationResteVisibleAvecUnLongNom)
{
    OvrantPanneau panneau (p, apparence);

    // Returns the characters really laid out, not the button's text, since fitting may shorten it.
    // For a button 100 by 24 with a font 15 high, "haut" is min (4, 7) = 4, "coin" is 12 and
    // "retrait" is min (9, 8) = 8, which leaves 84 by 16 for the text.
    const auto dessine = [] (juce::TextButton& bouton) {
        // The framework's button text: its font, its indents, two lines at most.
        const auto fonte = bouton.getLookAndFeel().getTextButtonFont (bouton, bouton.getHeight());
        const int haut = juce::jmin (4, bouton.proportionOfHeight (0.3f));
        const int coin = juce::jmin (bouton.getHeight(), bouton.getWidth()) / 2;
        const int retrait = juce::jmin (juce::roundToInt (fonte.getHeight() * 0.6f), 2 + coin / 2);
        juce::GlyphArrangement glyphes;
        glyphes.addFittedText (fonte, bouton.getButtonText(), (float) retrait, (float) haut,
                               (float) (bouton.getWidth() - 2 * retrait), (float) (bouton.getHeight() - 2 * haut),
                               juce::Justification::centred, 2);
        juce::String texte;
        for (int i = 0; i < glyphes.getNumGlyphs(); ++i)
            texte += juce::String::charToString (glyphes.getGlyph (i).getCharacter());
        return texte;
    };

    // One bar, the state property that holds its preset's name, and a parameter whose change makes
    // that preset count as modified.
    struct Cas
    {
        BarrePresets* barre;
        const char *propriete, *parametre;
        float valeur;
    };

    for (const auto& c : { Cas { &panneau.barreSon, "presetName", "kickDecay", 1200.0f },
                           Cas { &panneau.barreEq, "eqPresetName", "eq1Gain", 6.0f } })
    {
        SCOPED_TRACE (c.propriete);
        // The function needs its namespace here, because the new variable of the same name already
        // hides it in its own initialiser.
        auto& bouton = barres::bouton (*c.barre, 1);
        ASSERT_GT (bouton.getWidth(), 50);
        outils::regler (p, c.parametre, c.valeur);

        for (const int longueur : { 4, 12, 20, 51, 52, 60, 128, 250 })
        {
            SCOPED_TRACE (longueur);
            // 63 times "Kick" is 252 characters, enough for the longest cut of 249. The final Z
            // brings the name to exactly "longueur": for 4 it is "KicZ", hence the check on "Kic"
            // and not "Kick".
            const auto nom = juce::String::repeatedString ("Kick", 63).substring (0, longueur - 1) + "Z";
            p.parametres.state.setProperty (c.propriete, nom, nullptr);
            // Called by hand, so that the button takes the new name now and the test need not wait
            // for the timer.
            c.barre->timerCallback();

            // The name's start, its last letter and the mark.
            const auto montre = dessine (bouton);
            EXPECT_TRUE (montre.startsWith ("Kic")) << montre;
            EXPECT_TRUE (montre.endsWith ("Z *")) << montre;

            // Names of 4 and 12 characters must appear untouched. For the longer ones only the two
            // ends are checked.
            if (longueur <= 12)
            {
                EXPECT_EQ (bouton.getButtonText(), nom + " *");
            }
        }
    }
}

// The preset bar with its real menu and dialogs, on a display: the menu's
// buttons, the name dialog, the question and the message, each answered
// through its own buttons.
#include "look/Ecran.h"

#include "commun/MaisonTemporaire.h"
#include "engine/OvrantAudioProcessor.h"
#include "look/LookAndFeel.h"
#include "look/Polices.h"
#include "presets/BarrePresets.h"
#include "presets/FichierPreset.h"

namespace
{
    // The run's HOME, and so its data folder and trash, is a folder of its own.
    [[maybe_unused]] const auto* const maison = ::testing::AddGlobalTestEnvironment (new MaisonTemporaire);

    using ecran::boutonNomme;
    using ecran::chercher;

    // The topmost modal window when it holds a T.
    template <typename T>
    T* ouvert()
    {
        // The manager numbers modal components from the front, so index 0 is the topmost. A T that
        // lies under another modal window is not found, nor is one whose window is not modal.
        auto* modales = juce::ModalComponentManager::getInstance();
        auto* haut = modales->getNumModalComponents() > 0 ? modales->getModalComponent (0) : nullptr;
        return haut != nullptr ? chercher<T> (*haut) : nullptr;
    }

    // The same, once it has appeared (the first popup of a process is slow).
    template <typename T>
    T* attendre()
    {
        // The lookup runs again after the wait, so the result is null when no T came up in time.
        ecran::pomperJusqua ([] { return ouvert<T>() != nullptr; });
        return ouvert<T>();
    }

    // Presses the button with that text inside the bar, the menu panel or an alert window. A
    // failed ASSERT leaves only this helper: a missing button is recorded and the calling test
    // goes on.
    void presser (juce::Component& dans, const juce::String& texte)
    {
        auto* b = boutonNomme (dans, texte);
        ASSERT_NE (b, nullptr) << texte;
        // triggerClick posts the click instead of running it, so the message loop has to turn
        // before the button's action has happened. Without the wait that follows, a caller would
        // look at the state from before the click.
        b->triggerClick();
        ecran::pomper (200);
    }

    // Every alert window on the desktop, shown or not.
    int alertes()
    {
        int n = 0;

        // A window leaves the modal stack when its modal state ends, yet it may live a little
        // longer. Going through the top-level windows finds such a window, which ouvert cannot
        // see.
        for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
            n += dynamic_cast<juce::AlertWindow*> (juce::TopLevelWindow::getTopLevelWindow (i)) != nullptr ? 1 : 0;

        return n;
    }

    // Letters typed on the keyboard: they go where the window's focus is.
    void taper (juce::Component& fenetre, const juce::String& texte)
    {
        auto* pair = fenetre.getPeer();
        ASSERT_NE (pair, nullptr);

        // One key press for each code point, without modifiers. The character is both key code and
        // text, so a letter of several UTF-8 bytes arrives whole.
        for (auto c : texte)
            pair->handleKeyPress (juce::KeyPress ((int) c, {}, c));

        ecran::pomper (50);
    }

    // Hosts the bar under test, with a temporary folder as its preset bank. Members die in reverse
    // order, so the bar goes first and the folder last; sons is built from temp and has to stay
    // declared after it.
    struct Fenetre : ecran::Fenetre
    {
        explicit Fenetre (OvrantAudioProcessor& p)
        {
            setLookAndFeel (&apparence);
            creerBarre (p);
        }

        void creerBarre (OvrantAudioProcessor& p)
        {
            // The sound bank is pointed at sons before the bar takes it over, and
            // dossierSelonReglages is emptied so that the temporary folder stays the one in use. A
            // test may call this again after destroying the bar, with the same processor, which
            // stands for a reopened editor.
            auto b = banqueSon (p);
            b.dossier = sons;
            b.dossierSelonReglages = {};
            barre = std::make_unique<BarrePresets> (p, std::move (b));
            barre->setBounds (20, 20, 300, 32);
            addAndMakeVisible (*barre);
        }

        ~Fenetre() override
        {
            // A test that stopped at a failed assertion can leave a menu or a window open. Both
            // are closed here, so the next test starts without a modal component that would block
            // its clicks.
            juce::PopupMenu::dismissAllActiveMenus();
            // Ending the modal state takes a window off the stack at once, so each turn finds the
            // next one and the loop ends.
            while (auto* fenetre = ouvert<juce::AlertWindow>())
                fenetre->exitModalState (0);
            ecran::pomper (100);
            barre.reset();
            // The look and feel is a member and dies before the base window does, so the window
            // must let go of it here.
            setLookAndFeel (nullptr);
        }

        // Child 1 is the middle button, between "<" and ">". Its text is the preset's name with
        // its mark, if any, and pressing it opens the menu; that is why menu() looks the button up
        // by the text it shows at that moment.
        juce::String nom() { return dynamic_cast<juce::TextButton*> (barre->getChildComponent (1))->getButtonText(); }

        // Opens the real menu and presses one of its buttons. A user's click
        // brings the window back to the front after a dialog.
        void menu (const juce::String& texte)
        {
            toFront (true);
            ecran::pomper (50);
            ::presser (*barre, nom());
            auto* panneau = attendre<PanneauMenu>();
            ASSERT_NE (panneau, nullptr);
            ::presser (*panneau, texte);
            // The action may already have opened its own dialog by now. The check fails only when
            // the panel is still the topmost modal window.
            EXPECT_EQ (ouvert<PanneauMenu>(), nullptr);
        }

        DossierTemporaire temp;
        juce::File sons = temp / "Presets";
        std::shared_ptr<metal::PoliceParDefaut> police = metal::policePartagee();
        metal::LookAndFeel apparence;
        std::unique_ptr<BarrePresets> barre;
    };
}

TEST (BarreEcran, SaveAsParLeVraiDialogue)
{
    OvrantAudioProcessor p;
    Fenetre f (p);
    // The folder has to exist before the dialog opens, since the dialog lists the folders to save
    // in.
    ASSERT_TRUE (f.sons.getChildFile ("Set").createDirectory());

    f.menu ("Save As");
    auto* dialogue = attendre<juce::AlertWindow>();
    ASSERT_NE (dialogue, nullptr);
    EXPECT_EQ (dialogue->getName(), "Save Preset As");
    ASSERT_NE (dialogue->getTextEditor ("nom"), nullptr);
    EXPECT_EQ (dialogue->getTextEditorContents ("nom"), "New Preset");
    auto* combo = dialogue->getComboBoxComponent ("dossier");
    ASSERT_NE (combo, nullptr);
    // "(root)" and "Set" make the two entries. The "Factory" folder, which the bar wrote in the
    // same root, is not offered as a place to save.
    EXPECT_EQ (combo->getNumItems(), 2);
    EXPECT_EQ (combo->getText(), "(root)");

    // The spaces around the name are dropped: the file is "Real.xml", and the bar shows "Real".
    dialogue->getTextEditor ("nom")->setText ("  Real  ");
    combo->setSelectedItemIndex (1);
    presser (*dialogue, "OK");
    EXPECT_EQ (ouvert<juce::AlertWindow>(), nullptr);
    EXPECT_TRUE (f.sons.getChildFile ("Set/Real.xml").existsAsFile());
    EXPECT_EQ (f.nom(), "Real");

    // Cancel writes nothing.
    f.menu ("Save As");
    ASSERT_NE (attendre<juce::AlertWindow>(), nullptr);
    ouvert<juce::AlertWindow>()->getTextEditor ("nom")->setText ("Never");
    presser (*ouvert<juce::AlertWindow>(), "Cancel");
    EXPECT_FALSE (f.sons.getChildFile ("Never.xml").exists());
}

TEST (BarreEcran, LaQuestionEtLeMessage)
{
    OvrantAudioProcessor p;
    Fenetre f (p);
    ASSERT_TRUE (ecrirePreset (*p.etatComplet().createXml(), f.sons.getChildFile ("Doomed.xml")));
    // An unfinished tag cannot be parsed, so this file is listed but never loads. The listing puts
    // the root's files before the folders: Doomed, Zz, then the factory sounds from "909 + Sub"
    // on.
    ASSERT_TRUE (f.sons.getChildFile ("Zz.xml").replaceWithText ("<Ovrant"));

    // ">" loads Doomed, then passes the broken file with its message.
    presser (*f.barre, ">");
    EXPECT_EQ (f.nom(), "Doomed");
    presser (*f.barre, ">");
    EXPECT_EQ (f.nom(), "909 + Sub");
    auto* message = attendre<juce::AlertWindow>();
    ASSERT_NE (message, nullptr);
    EXPECT_EQ (message->getName(), "Load");
    EXPECT_EQ (message->getNumButtons(), 1);
    presser (*message, "OK");
    EXPECT_EQ (ouvert<juce::AlertWindow>(), nullptr);

    // Going back from "909 + Sub" meets the broken Zz again, so the message comes a second time.
    // It has to be closed before the menu is used, as a modal window blocks the bar.
    presser (*f.barre, "<");
    EXPECT_EQ (f.nom(), "Doomed");
    ASSERT_NE (attendre<juce::AlertWindow>(), nullptr);
    presser (*ouvert<juce::AlertWindow>(), "OK");

    f.menu ("Delete");
    auto* question = attendre<juce::AlertWindow>();
    ASSERT_NE (question, nullptr);
    EXPECT_EQ (question->getName(), "Delete Preset");
    presser (*question, "Cancel");
    EXPECT_TRUE (f.sons.getChildFile ("Doomed.xml").existsAsFile());

    f.menu ("Delete");
    presser (*attendre<juce::AlertWindow>(), "OK");
    EXPECT_FALSE (f.sons.getChildFile ("Doomed.xml").exists());
    // Deleting removes the file but loads nothing else: the bar keeps the name and says that its
    // file is gone.
    EXPECT_EQ (f.nom(), "Doomed (deleted)");
}

TEST (BarreEcran, LeChampDuNomPrendLeClavier)
{
    struct Cas
    {
        const char* bouton;
        const char* cree;
    };

    // Each case gives the menu's action and what typing "typed" must create: a preset file for the
    // first two, a folder without extension for the last.
    for (const auto& c : { Cas { "Save As", "typed.xml" }, Cas { "Rename", "typed.xml" }, Cas { "New Folder", "typed" } })
    {
        SCOPED_TRACE (c.bouton);
        OvrantAudioProcessor p;
        Fenetre f (p);
        ASSERT_TRUE (ecrirePreset (*p.etatComplet().createXml(), f.sons.getChildFile ("Mine.xml")));
        presser (*f.barre, ">");
        ASSERT_EQ (f.nom(), "Mine");

        f.menu (c.bouton);
        auto* dialogue = attendre<juce::AlertWindow>();
        ASSERT_NE (dialogue, nullptr);
        // Keys given to the window's peer go to the component that has the focus, so typing before
        // the window is focused would lose letters.
        ASSERT_TRUE (ecran::pomperJusqua ([&] { return dialogue->getPeer() != nullptr && dialogue->getPeer()->isFocused(); }));
        ecran::pomper (100);

        // The proposed name is selected: typing replaces it, and Return is OK.
        taper (*dialogue, "typed");
        EXPECT_EQ (dialogue->getTextEditorContents ("nom"), "typed");
        dialogue->getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
        ecran::pomper (200);
        EXPECT_EQ (ouvert<juce::AlertWindow>(), nullptr);
        // exists() accepts both a file and a folder, as "New Folder" creates the latter.
        EXPECT_TRUE (f.sons.getChildFile (c.cree).exists());
    }
}

TEST (BarreEcran, LesBoitesFermentAvecLaBarre)
{
    struct Cas
    {
        const char* ouvre;
        const char* titre;
    };

    // The titre is the name of the box that must be open when the bar goes. It is empty for the
    // menu, which is a panel and no alert window.
    for (const auto& c : { Cas { "Save As", "Save Preset As" }, Cas { "Rename", "Rename Preset" },
                           Cas { "Delete", "Delete Preset" }, Cas { ">", "Load" }, Cas { "menu", "" } })
    {
        SCOPED_TRACE (c.ouvre);
        OvrantAudioProcessor p;
        Fenetre f (p);
        ASSERT_TRUE (ecrirePreset (*p.etatComplet().createXml(), f.sons.getChildFile ("Mine.xml")));
        presser (*f.barre, ">");
        ASSERT_EQ (f.nom(), "Mine");
        // Two presets are needed in a row: Mine, which is current and intact, and Mine2, which is
        // broken. Mine.xml sorts before Mine2.xml because the dot comes before the digit, so ">"
        // goes from Mine to Mine2 and brings up the "Load" message.
        ASSERT_TRUE (f.sons.getChildFile ("Mine.xml").moveFileTo (f.sons.getChildFile ("Mine2.xml")));
        ASSERT_TRUE (ecrirePreset (*p.etatComplet().createXml(), f.sons.getChildFile ("Mine.xml")));
        ASSERT_TRUE (f.sons.getChildFile ("Mine2.xml").replaceWithText ("<Ovrant"));

        if (juce::String (c.ouvre) == ">")
        {
            presser (*f.barre, ">");
        }
        else if (juce::String (c.ouvre) == "menu")
        {
            presser (*f.barre, f.nom());
            ASSERT_NE (attendre<PanneauMenu>(), nullptr);
        }
        else
        {
            f.menu (c.ouvre);
        }

        if (juce::String (c.titre).isNotEmpty())
        {
            auto* boite = attendre<juce::AlertWindow>();
            ASSERT_NE (boite, nullptr);
            EXPECT_EQ (boite->getName(), c.titre);

            // The name makes a wrong ending visible: if closing the bar counted as OK, "Save As"
            // or "Rename" would leave an Orphan.xml. A box without this field gives null and is
            // left as it is.
            if (auto* champ = boite->getTextEditor ("nom"))
                champ->setText ("Orphan");
        }

        // The editor closes: what the bar opened goes with it.
        f.barre.reset();
        // Both counts have to reach zero: no modal component left to block clicks, and no alert
        // window still alive though already dismissed. The windows may be deleted a little later
        // than the bar, hence the wait.
        EXPECT_TRUE (ecran::pomperJusqua ([] { return ecran::modales() == 0 && alertes() == 0; }));
        EXPECT_EQ (ouvert<juce::AlertWindow>(), nullptr);
        EXPECT_FALSE (f.sons.getChildFile ("Orphan.xml").exists());

        // A bar of a reopened editor takes clicks at once.
        f.creerBarre (p);
        EXPECT_FALSE (f.barre->isCurrentlyBlockedByAnotherModalComponent());
        f.menu ("Init");
        EXPECT_EQ (f.nom(), "Init");
        // In the "Delete" case the question was open and unanswered when the bar went; that must
        // not count as a yes.
        EXPECT_TRUE (f.sons.getChildFile ("Mine.xml").existsAsFile()) << "nothing was deleted";
    }
}

TEST (BarreEcran, UnLongNomSeRaccourcitDansLaBoite)
{
    struct Cas
    {
        const char* nom;
        juce::Rectangle<int> fenetre;
        int xBarre;
        float echelle;
    };

    const auto nomLong = "Kick" + juce::String::repeatedString ("x", 238) + "End"; // 245 bytes, 249 with ".xml"
    // One "x" more than nomLong, so 246 bytes. The two names differ first where nomLong has its
    // "E" and this one another "x"; E comes before X, so nomLong is listed first.
    const auto nomCasse = "Kick" + juce::String::repeatedString ("x", 239) + "End";
    // The sizes follow the scale: 922 by 430 becomes 553 by 258 at 0.6 and 1844 by 860 at 2. The
    // last window begins at x = 1500 and would end at 2422, so on a narrower screen only its left
    // part is visible.
    const Cas cas[] = {
        { "the sound bar's place", { 100, 100, 922, 430 }, 80, 1.0f },
        { "a bar at the right", { 100, 100, 922, 430 }, 700, 1.0f },
        { "an editor at 60 %", { 100, 100, 553, 258 }, 80, 0.6f },
        { "an editor at 200 %", { 40, 100, 1844, 860 }, 80, 2.0f },
        { "an editor partly off the screen", { 1500, 100, 922, 430 }, 80, 1.0f },
    };

    for (const auto& c : cas)
    {
        SCOPED_TRACE (c.nom);
        OvrantAudioProcessor p;
        Fenetre f (p);
        f.setBounds (c.fenetre);
        f.barre->setBounds (c.xBarre, 20, 210, 32);
        f.barre->setTransform (juce::AffineTransform::scale (c.echelle));
        // appendText writes straight into the file. replaceWithText goes through a temporary file
        // with a longer name, which would pass 255 bytes here, as the name already takes 250 with
        // its extension.
        ASSERT_TRUE (f.sons.getChildFile (nomCasse + ".xml").appendText ("<Ovrant"));
        ASSERT_TRUE (ecrirePreset (*p.etatComplet().createXml(), f.sons.getChildFile (nomLong + ".xml")));
        ecran::pomper (100);

        const auto ecranUtile = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
        // The part of the window that can be seen. A box must lie wholly on the screen and, from
        // left to right, within this part; its height is not compared with the window's.
        const auto place = f.getScreenBounds().getIntersection (ecranUtile);

        const auto verifier = [&] (const juce::String& suite, const juce::String& bouton)
        {
            auto* boite = attendre<juce::AlertWindow>();
            ASSERT_NE (boite, nullptr);
            ecran::pomper (100);
            const auto zone = boite->getScreenBounds();
            EXPECT_TRUE (ecranUtile.contains (zone)) << zone.toString();
            EXPECT_GE (zone.getX(), place.getX()) << zone.toString() << " over " << place.toString();
            EXPECT_LE (zone.getRight(), place.getRight()) << zone.toString() << " over " << place.toString();

            // An alert window's description is its title, ". " and its text. Cutting the first two
            // leaves the message alone.
            const auto texte = boite->getDescription().fromFirstOccurrenceOf (boite->getName() + ". ", false, false);
            // Its start and its end stay, however narrow the window.
            EXPECT_TRUE (texte.startsWith ("\"Ki")) << texte;
            EXPECT_TRUE (texte.endsWith ("nd\"" + suite)) << texte;
            EXPECT_TRUE (texte.contains ("...")) << texte;
            presser (*boite, bouton);
        };

        // The broken file's message (after the long preset, which sorts
        // first), then the question before replacing.
        presser (*f.barre, ">");
        // The state has to hold the whole name, even though the boxes show it shortened.
        ASSERT_EQ (p.parametres.state.getProperty ("presetName").toString(), nomLong);
        presser (*f.barre, ">");
        verifier (" could not be read.", "OK");

        f.menu ("Save As");
        auto* dialogue = attendre<juce::AlertWindow>();
        ASSERT_NE (dialogue, nullptr);
        // A file of this name already stands in the bank, so OK does not save at once but asks
        // first. Cancel then leaves the file alone.
        dialogue->getTextEditor ("nom")->setText (nomLong);
        presser (*dialogue, "OK");
        verifier (" already exists. Replace it?", "Cancel");
    }
}

TEST (BarreEcran, RetourApresLeChoixDUnDossierPresseOK)
{
    OvrantAudioProcessor p;
    Fenetre f (p);
    ASSERT_TRUE (f.sons.getChildFile ("Set").createDirectory());

    f.menu ("Save As");
    auto* dialogue = attendre<juce::AlertWindow>();
    ASSERT_NE (dialogue, nullptr);
    ASSERT_TRUE (ecran::pomperJusqua ([&] { return dialogue->getPeer() != nullptr && dialogue->getPeer()->isFocused(); }));
    taper (*dialogue, "Picked");

    // A folder picked from the list: the list has the keyboard then.
    auto* combo = dialogue->getComboBoxComponent ("dossier");
    ASSERT_NE (combo, nullptr);
    combo->grabKeyboardFocus();
    // The synchronous notification lets the dialog react to the choice before the next line runs,
    // as after a real pick.
    combo->setSelectedItemIndex (1, juce::sendNotificationSync);
    ecran::pomper (50);
    ASSERT_TRUE (combo->hasKeyboardFocus (false));

    // The key goes through the window's peer and so reaches the focused list first. By default a
    // combo box answers Return by opening its popup; here Return has to press OK instead.
    dialogue->getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
    ecran::pomper (200);
    EXPECT_EQ (ouvert<juce::AlertWindow>(), nullptr);
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus()) << "the list opened again";
    EXPECT_TRUE (f.sons.getChildFile ("Set/Picked.xml").existsAsFile());
}

namespace
{
    // What a folder holds, at any depth.
    juce::StringArray entrees (const juce::File& dossier)
    {
        juce::StringArray chemins;
        for (const auto& f : dossier.findChildFiles (juce::File::findFilesAndDirectories, true, "*"))
            chemins.add (f.getRelativePathFrom (dossier));
        // The file system gives entries in no fixed order. Sorted lists can be compared before and
        // after an action.
        chemins.sort (false);
        return chemins;
    }

    // A name of exactly that many bytes in UTF-8: ASCII letters, or letters
    // of two, three and four bytes with ASCII ones to make up the count.
    juce::String nomDeTaille (int octets, bool ascii)
    {
        juce::String nom;
        const juce::String motif (juce::CharPointer_UTF8 (ascii ? "Kick" : "\xc3\xa9\xe9\xbc\x93\xf0\x9f\xa5\x81")); // é 鼓 🥁

        // The mixed pattern takes 2 + 3 + 4 = 9 bytes. For 127 bytes it fits 14 times, which makes
        // 126, and one "k" completes the count. No letter is ever cut in the middle.
        while (nom.getNumBytesAsUTF8() + motif.getNumBytesAsUTF8() <= (size_t) octets)
            nom += motif;

        while (nom.getNumBytesAsUTF8() < (size_t) octets)
            nom += "k";

        return nom;
    }

    // Types the name into the action's dialog and presses Return, as a user
    // does; gives the message shown then, if any.
    juce::String nommer (Fenetre& f, const juce::String& action, const juce::String& nom)
    {
        f.menu (action);
        auto* dialogue = attendre<juce::AlertWindow>();

        if (dialogue == nullptr || dialogue->getTextEditor ("nom") == nullptr)
        {
            // ASSERT macros need a void function, so the failure is recorded by hand and an empty
            // text returned.
            ADD_FAILURE() << "no name dialog";
            return {};
        }

        EXPECT_TRUE (ecran::pomperJusqua ([&] { return dialogue->getPeer() != nullptr && dialogue->getPeer()->isFocused(); }));
        ecran::pomper (50);
        taper (*dialogue, nom);
        // The field itself must not cut a long name: whatever is lost here could never reach the
        // file.
        EXPECT_EQ (dialogue->getTextEditorContents ("nom"), nom);
        dialogue->getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
        ecran::pomper (200);

        // Return has closed the name dialog by now, so an alert window still open is the action's
        // message. It is returned as title, colon and text, and closed so that the next name can
        // be tried.
        auto* message = ouvert<juce::AlertWindow>();

        if (message == nullptr)
            return {};

        const auto texte = message->getName() + ": " + message->getDescription().fromFirstOccurrenceOf (message->getName() + ". ", false, false);
        presser (*message, "OK");
        return texte;
    }

    // Every length the file system's limit of 255 bytes makes interesting,
    // with the extension that the action adds.
    void nomsEntiers (const juce::String& action, const juce::String& titre, const juce::String& extension)
    {
        OvrantAudioProcessor p;
        Fenetre f (p);
        ASSERT_TRUE (ecrirePreset (*p.etatComplet().createXml(), f.sons.getChildFile ("Mine.xml")));
        presser (*f.barre, ">");
        ASSERT_EQ (p.parametres.state.getProperty ("presetName").toString(), "Mine");

        for (const bool ascii : { true, false })
        {
            // With ".xml" the first four lengths give at most 254 bytes and fit, while 255 and 256
            // give 259 and 260 and are refused. A folder has no extension, so 255 still fits and
            // only 256 is refused.
            for (const int octets : { 127, 128, 129, 250, 255, 256 })
            {
                const auto nom = nomDeTaille (octets, ascii);
                SCOPED_TRACE (juce::String (octets) + (ascii ? " ASCII bytes" : " bytes"));
                ASSERT_EQ (nom.getNumBytesAsUTF8(), (size_t) octets);

                const auto avant = entrees (f.sons);
                const auto message = nommer (f, action, nom);
                const auto fichier = f.sons.getChildFile (nom + extension);

                if ((nom + extension).getNumBytesAsUTF8() <= 255)
                {
                    EXPECT_EQ (message, "");
                    EXPECT_TRUE (fichier.exists()) << "the name was cut";

                    if (extension.isNotEmpty())
                    {
                        // The whole name has to be found in three places: the file name, the
                        // state, and the attribute inside the file.
                        EXPECT_EQ (p.parametres.state.getProperty ("presetName").toString(), nom);
                        const auto lu = lirePreset (fichier);
                        ASSERT_NE (lu, nullptr);
                        EXPECT_EQ (lu->getStringAttribute ("presetName"), nom);
                    }
                }
                else
                {
                    EXPECT_TRUE (message.startsWith (titre + ": \"")) << message;
                    EXPECT_TRUE (message.endsWith ("\" is too long for a file name.")) << message;
                    // A refused name leaves the bank as it was, without a shortened name or a
                    // half-written file.
                    EXPECT_EQ (entrees (f.sons), avant);
                }
            }
        }

        // Names alike in their first 128 characters are different presets.
        if (action == "Save As")
        {
            // Four lengths fit in each of the two alphabets, which makes 8 files, and Mine.xml is
            // the ninth. "Rename" is left out of this count because it moves the same file each
            // time.
            EXPECT_EQ (f.sons.findChildFiles (juce::File::findFiles, false, "*.xml").size(), 9);
        }
    }
}

TEST (BarreEcran, SaveAsGardeLesNomsEntiers)
{
    nomsEntiers ("Save As", "Save", ".xml");
}

TEST (BarreEcran, RenameGardeLesNomsEntiers)
{
    nomsEntiers ("Rename", "Rename", ".xml");
}

TEST (BarreEcran, NewFolderGardeLesNomsEntiers)
{
    // The empty extension also tells nomsEntiers to skip the checks on the current preset, which a
    // new folder does not change.
    nomsEntiers ("New Folder", "New Folder", "");
}

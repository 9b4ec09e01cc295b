// The preset bar's menu and its file actions, each run to its end through
// the dialogs the test answers.
#include <gtest/gtest.h>

#include "OutilsBarre.h"
#include "look/Theme.h"

#include <sys/stat.h>

using namespace barres;
using outils::lire;
using outils::regler;

namespace
{
    // The raw text, so that a test can look for a written value or compare a whole file before and
    // after.
    juce::String texteDe (const juce::File& f) { return f.loadFileAsString(); }
}

TEST_F (Barre, LesBoutonsDuMenuSelonLeCourant)
{
    auto son = creerSon();
    remplir ({ "Mine.xml", "Set/Other.xml" });

    auto& menu = ouvrirMenu (*son, d);
    juce::StringArray textes;
    for (const auto& b : menu.boutons)
    {
        textes.add (b.texte);
        EXPECT_EQ (b.couleur, metal::accent());
    }
    EXPECT_EQ (textes, juce::StringArray ({ "Save", "Save As", "Reload", "Rename", "Delete", "Init" }));
    // With no current file there is nothing to reload, rename or delete.
    EXPECT_EQ (actifs (menu), juce::StringArray ({ "Save", "Save As", "Init" }));
    EXPECT_TRUE (menu.surNouveauDossier && menu.surSupprimerDossier && menu.surMontrerDossier);

    // A factory preset can be reloaded from its file, but not renamed or deleted.
    choisir (*son, d, "Hard Punch");
    EXPECT_EQ (actifs (ouvrirMenu (*son, d)), juce::StringArray ({ "Save", "Save As", "Reload", "Init" }));

    choisir (*son, d, "Other");
    auto& apres = ouvrirMenu (*son, d);
    EXPECT_EQ (actifs (apres), juce::StringArray ({ "Save", "Save As", "Reload", "Rename", "Delete", "Init" }));
    // The same index serves noms and groupes, which run in parallel.
    EXPECT_EQ (apres.noms[apres.choisi], "Other");
    EXPECT_EQ (apres.groupes[apres.choisi], "Set");

    // The pick uses the listing of the moment the menu opened.
    ASSERT_TRUE (sons.getChildFile ("Aaa.xml").replaceWithText (texteDe (sons.getChildFile ("Mine.xml"))));
    // Aaa.xml sorts before Mine.xml, so in a listing made now the same index would fall on another
    // preset.
    const auto pick = apres.surChoix;
    pick (apres.noms.indexOf ("Mine"));
    EXPECT_EQ (nom (*son), "Mine");
}

TEST_F (Barre, SaveEtSaveAs)
{
    auto son = creerSon();
    remplir ({ "Set/Mine.xml" });

    // No current file, no name: Save asks, proposing "New Preset" at the root.
    p.parametres.state.removeProperty ("presetName", nullptr);
    // The name dialog is dismissed with 0, so the next two Saves record what was asked but write
    // nothing.
    d.resultatNom = 0;
    action (*son, d, "Save");
    ASSERT_EQ (d.demandes.size(), 1u);
    EXPECT_EQ (d.demandes[0].titre, "Save Preset As");
    EXPECT_EQ (d.demandes[0].nom, "New Preset");
    // "(root)" is the bank itself and comes first, so index 0 means no subfolder. The Factory
    // folder is in the bank but is not offered as a place to save.
    EXPECT_EQ (d.demandes[0].dossiers, juce::StringArray ({ "(root)", "Set" }));
    EXPECT_EQ (d.demandes[0].choisi, 0);

    // A factory preset: Save becomes Save As at the root, proposing its name.
    choisir (*son, d, "Industrial");
    action (*son, d, "Save");
    EXPECT_EQ (d.demandes.back().nom, "Industrial");
    EXPECT_EQ (d.demandes.back().choisi, 0);

    // A user preset: Save overwrites without a question.
    choisir (*son, d, "Mine");
    regler (p, "kickDecay", 1500.0f);
    EXPECT_EQ (nom (*son), "Mine *");
    // Requests from the earlier steps are still in the list, so an unchanged count is what shows
    // that no dialog opened.
    const auto demandes = d.demandes.size();
    action (*son, d, "Save");
    EXPECT_EQ (d.demandes.size(), demandes);
    EXPECT_TRUE (d.questions.empty());
    EXPECT_EQ (nom (*son), "Mine");
    EXPECT_TRUE (texteDe (sons.getChildFile ("Set/Mine.xml")).contains ("1500.0"));

    // Save As starts in the current file's folder; its own name writes at once.
    d.resultatNom = 1;
    regler (p, "kickDecay", 1600.0f);
    action (*son, d, "Save As");
    // No name was typed in this test, so the dialog returns the one it proposed, and the save
    // lands on the current file itself.
    EXPECT_EQ (d.demandes.back().dossiers[d.demandes.back().choisi], "Set");
    EXPECT_TRUE (d.questions.empty());
    EXPECT_TRUE (texteDe (sons.getChildFile ("Set/Mine.xml")).contains ("1600.0"));
}

TEST_F (Barre, SaveAsSurUnAutrePresetDemande)
{
    auto son = creerSon();
    remplir ({ "Kick.xml", "Other.xml" });
    const auto avant = texteDe (sons.getChildFile ("Kick.xml"));
    choisir (*son, d, "Other");
    regler (p, "kickDecay", 1700.0f);

    d.nomTape = "Kick";
    // 0 refuses the replacement: the file keeps its text, and Other stays current with its unsaved
    // change.
    d.reponse = 0;
    action (*son, d, "Save As");
    ASSERT_EQ (d.questions.size(), 1u);
    EXPECT_EQ (d.questions[0].titre, "Save Preset As");
    EXPECT_EQ (d.questions[0].texte, "\"Kick\" already exists. Replace it?");
    EXPECT_EQ (texteDe (sons.getChildFile ("Kick.xml")), avant);
    EXPECT_EQ (nom (*son), "Other *");

    d.reponse = 1;
    action (*son, d, "Save As");
    EXPECT_TRUE (texteDe (sons.getChildFile ("Kick.xml")).contains ("1700.0"));
    // Once accepted, the written file becomes the current preset and the change mark goes.
    EXPECT_EQ (nom (*son), "Kick");
}

TEST_F (Barre, SaveAsEtLesNomsTapes)
{
    auto son = creerSon();
    remplir ({ "Kick.xml" });
    const auto kick = texteDe (sons.getChildFile ("Kick.xml"));
    choisir (*son, d, "Kick");
    // Counts through subfolders too, so that a file written in the wrong place is noticed.
    const auto fichiers = [this] { return sons.findChildFiles (juce::File::findFiles, true, "*").size(); };
    const auto n = fichiers();

    // Only spaces: nothing, silently.
    d.nomTape = "   ";
    action (*son, d, "Save As");
    EXPECT_TRUE (d.messages.empty());
    EXPECT_EQ (fichiers(), n);

    // A name that is no name once made legal.
    for (const auto* tape : { "..", "///", " . . ", "?*" })
    {
        d.nomTape = tape;
        action (*son, d, "Save As");
        // The message quotes the typed name with its outer spaces removed: " . . " is shown as ".
        // .".
        EXPECT_EQ (d.dernierMessage(), "Save: \"" + juce::String (tape).trim() + "\" cannot be a file name.") << tape;
    }
    EXPECT_EQ (fichiers(), n);

    // Characters a file name cannot hold: the legal name is written and shown.
    d.nomTape = "a/b:c?";
    // The slash, the colon and the question mark are dropped, which leaves "abc".
    action (*son, d, "Save As");
    EXPECT_TRUE (sons.getChildFile ("abc.xml").existsAsFile());
    EXPECT_EQ (nom (*son), "abc");

    // Another letter case is another file here: Kick.xml stays as it was.
    d.nomTape = "kick";
    action (*son, d, "Save As");
    EXPECT_TRUE (sons.getChildFile ("kick.xml").existsAsFile());
    EXPECT_EQ (texteDe (sons.getChildFile ("Kick.xml")), kick);
    EXPECT_TRUE (d.questions.empty());

    // A folder picked from outside the bank is refused.
    d.nomTape = "Escape";
    // Two levels up from the bank. The checks below look in the temporary folder and in its
    // parent, so a file that climbed out would be seen.
    d.dossierTape = "../..";
    action (*son, d, "Save As");
    EXPECT_EQ (d.dernierMessage(), "Save: \"Escape\" could not be written because that folder lies outside the bank folder.");
    EXPECT_FALSE ((temp / "Escape.xml").exists());
    EXPECT_FALSE (temp.dossier().getParentDirectory().getChildFile ("Escape.xml").exists());
}

TEST_F (Barre, SaveAsDesNomsLongs)
{
    auto son = creerSon();
    // The bytes go through CharPointer_UTF8 because a juce::String made from a plain char pointer
    // expects ASCII.
    const auto repete = [] (const char* utf8, int n) { return juce::String::repeatedString (juce::CharPointer_UTF8 (utf8), n); };
    const auto tambour = "\xe9\xbc\x93"; // three bytes
    const auto batterie = "\xf0\x9f\xa5\x81"; // four bytes

    // A file name holds at most 255 bytes, and ".xml" takes four, which leaves 251 for the name.
    // 62 drum kits of four bytes and "abc" make 248 + 3 = 251 and fit; 63 drum kits make 252 and
    // do not. The count is in bytes, not characters: 200 letters fit, 128 three-byte drums make
    // 384 bytes and do not.
    const struct
    {
        juce::String tape;
        bool tient;
    } cas[] = {
        { repete ("k", 200), true }, // kept whole, past the 128 characters of the framework's legal form
        { repete (tambour, 77), true },
        { repete (batterie, 58), true },
        { repete (tambour, 83) + "ab", true }, // 251 bytes, 255 with ".xml"
        { repete (batterie, 62) + "abc", true },
        { repete (tambour, 83) + "abc", false },
        { repete (batterie, 63), false },
        { repete (tambour, 128), false },
    };

    for (const auto& c : cas)
    {
        SCOPED_TRACE (c.tape);
        // The length rule is checked alone and then through the dialog, so that the two cannot
        // drift apart.
        EXPECT_EQ (nomTient (c.tape), c.tient);

        // Cleared for each row, since the checks below count the messages of this row alone.
        d.messages.clear();
        d.nomTape = c.tape;
        action (*son, d, "Save As");
        const auto f = sons.getChildFile (nomLegal (c.tape) + ".xml");

        if (c.tient)
        {
            EXPECT_TRUE (d.messages.empty()) << d.dernierMessage();
            EXPECT_TRUE (f.existsAsFile());
            EXPECT_EQ (nom (*son), nomLegal (c.tape));
        }
        else
        {
            EXPECT_EQ (d.messages.size(), 1u);
        }
    }

    // Nothing but presets was left in the bank.
    for (const auto& f : sons.findChildFiles (juce::File::findFiles, false, "*"))
        EXPECT_TRUE (f.hasFileExtension ("xml")) << f.getFileName();
}

TEST_F (Barre, UnNomTropLongPourUnFichierEstRefuseDansLeDialogue)
{
    auto son = creerSon();
    const auto tambours = [] (int n) { return juce::String::repeatedString (juce::CharPointer_UTF8 ("\xe9\xbc\x93"), n); };

    // Three bytes a drum: 83 of them and "ab" make 255 bytes with ".xml";
    // a folder takes 85 of them, and no more.
    const struct
    {
        // The action is what the user picks, the title is what starts the message: a refused "Save
        // As" reports as "Save".
        const char *action, *titre;
        juce::String tape;
        bool tient;
        juce::String fichier;
    } cas[] = {
        { "Save As", "Save", tambours (83) + "ab", true, tambours (83) + "ab.xml" },
        { "Save As", "Save", tambours (83) + "abc", false, tambours (83) + "abc.xml" },
        { "Rename", "Rename", tambours (83) + "ab", true, tambours (83) + "ab.xml" },
        { "Rename", "Rename", tambours (83) + "abc", false, tambours (83) + "abc.xml" },
        { "New Folder", "New Folder", tambours (85), true, tambours (85) },
        { "New Folder", "New Folder", tambours (85) + "a", false, tambours (85) + "a" },
    };

    for (const auto& c : cas)
    {
        // The byte length tells the rows apart, since the long names differ only at their end.
        SCOPED_TRACE (juce::String (c.action) + " " + juce::String (c.tape.getNumBytesAsUTF8()));
        // Written again for each row, because a rename that succeeds takes Mine.xml away.
        remplir ({ "Mine.xml" });
        choisir (*son, d, "Mine");
        d.messages.clear();
        d.nomTape = c.tape;

        if (juce::String (c.action) == "New Folder")
        {
            // New Folder is not among the menu's buttons; it has a callback of its own, which
            // takes the folder selected in the menu, here none.
            const auto nouveau = ouvrirMenu (*son, d).surNouveauDossier;
            nouveau ({});
        }
        else
        {
            action (*son, d, c.action);
        }

        const auto cree = sons.getChildFile (c.fichier);

        if (c.tient)
        {
            EXPECT_TRUE (d.messages.empty()) << d.dernierMessage();
            EXPECT_TRUE (cree.exists());
        }
        else
        {
            EXPECT_EQ (d.dernierMessage(), juce::String (c.titre) + ": \"" + c.tape + "\" is too long for a file name.");
            EXPECT_FALSE (cree.exists());
            // A refusal comes before anything is touched, so the current preset keeps its file and
            // its name.
            EXPECT_TRUE (sons.getChildFile ("Mine.xml").existsAsFile());
            EXPECT_EQ (nom (*son), "Mine");
        }

        // The Save As and Rename rows use the same long names, so a file left here would make the
        // later row fail as a duplicate.
        cree.deleteRecursively();
    }
}

TEST_F (Barre, RechargerAbandonneLesChangements)
{
    auto son = creerSon();
    choisir (*son, d, "Rumble Techno");
    // Read after the preset is loaded, so it is the value that Reload must bring back.
    const auto decay = lire (p, "kickDecay");
    regler (p, "kickDecay", 2000.0f);
    action (*son, d, "Reload");
    EXPECT_EQ (lire (p, "kickDecay"), decay);
    EXPECT_EQ (nom (*son), "Rumble Techno");
}

TEST_F (Barre, Renommer)
{
    auto son = creerSon();
    remplir ({ "Set/Kick.xml", "Set/Snare.xml" });
    choisir (*son, d, "Kick");

    // Its own name, and a neighbour's in any letter case.
    for (const auto* tape : { "Kick", "snare", "SNARE" })
    {
        d.nomTape = tape;
        action (*son, d, "Rename");
        EXPECT_EQ (d.dernierMessage(), "Rename: \"" + juce::String (tape) + "\" already exists in this folder.");
        EXPECT_EQ (d.demandes.back().titre, "Rename Preset");
        EXPECT_EQ (d.demandes.back().nom, "Kick");
        // No folder list is offered: a rename stays in the preset's own folder.
        EXPECT_TRUE (d.demandes.back().dossiers.isEmpty());
    }

    d.nomTape = "..";
    action (*son, d, "Rename");
    EXPECT_EQ (d.dernierMessage(), "Rename: \"..\" cannot be a file name.");
    EXPECT_TRUE (sons.getChildFile ("Set/Kick.xml").existsAsFile());

    // An unsaved change is made first, to show that renaming neither saves it nor drops it.
    regler (p, "kickDecay", 2100.0f);
    d.nomTape = "Boom";
    action (*son, d, "Rename");
    EXPECT_FALSE (sons.getChildFile ("Set/Kick.xml").exists());
    const auto boom = lirePreset (sons.getChildFile ("Set/Boom.xml"));
    ASSERT_NE (boom, nullptr);
    EXPECT_EQ (boom->getStringAttribute ("presetName"), "Boom");
    // The stored path has to follow the file, or the current preset would point at a name that is
    // gone.
    EXPECT_EQ (propriete ("presetFile"), sons.getChildFile ("Set/Boom.xml").getFullPathName());
    EXPECT_EQ (nom (*son), "Boom *") << "the snapshot is left alone";

    // Factory presets, and no current file.
    choisir (*son, d, "Long Sub");
    bouton (*son, 1).onClick();
    EXPECT_FALSE (trouver (*d.menu, "Rename")->actif);
    // The greyed button cannot be clicked, so its action is called directly: the refusal must also
    // hold in the action itself.
    const auto rename = trouver (*d.menu, "Rename")->action;
    rename();
    EXPECT_EQ (d.dernierMessage(), "Rename: Factory presets cannot be renamed. Save As makes your own copy.");
    EXPECT_TRUE (sons.getChildFile ("Factory/Long Sub.xml").existsAsFile());
}

TEST_F (Barre, SupprimerVaALaCorbeille)
{
    auto son = creerSon();
    // Without the factory presets the list is just A, Doomed and Z, which makes the order at the
    // end certain.
    ASSERT_TRUE (sons.getChildFile ("Factory").deleteRecursively());
    remplir ({ "A.xml", "Doomed.xml", "Z.xml" });
    choisir (*son, d, "Doomed");

    d.reponse = 0;
    action (*son, d, "Delete");
    ASSERT_EQ (d.questions.size(), 1u);
    EXPECT_EQ (d.questions[0].titre, "Delete Preset");
    EXPECT_EQ (d.questions[0].texte, "\"Doomed\" goes to the Trash.");
    EXPECT_TRUE (sons.getChildFile ("Doomed.xml").existsAsFile());

    d.reponse = 1;
    action (*son, d, "Delete");
    EXPECT_FALSE (sons.getChildFile ("Doomed.xml").exists());
    // The home trash of Linux desktops; the deleted file itself goes under "files".
    const auto corbeille = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".local/share/Trash");
    EXPECT_TRUE (corbeille.getChildFile ("files/Doomed.xml").existsAsFile());
    EXPECT_EQ (nom (*son), "Doomed (deleted)");
    EXPECT_EQ (propriete ("presetFile"), "");
    // The same buttons as with no current file, because the stored path was emptied.
    EXPECT_EQ (actifs (ouvrirMenu (*son, d)), juce::StringArray ({ "Save", "Save As", "Init" }));

    // ">" then loads the first preset.
    suivant (*son);
    // A, the first of the list, and not Z, which came after the deleted preset.
    EXPECT_EQ (nom (*son), "A");
}

TEST_F (Barre, UnRefusDeLaCorbeilleLaisseToutEnPlaceEtDitPourquoi)
{
    // On Linux this is a file system held in memory, apart from the disk of the home folder.
    const juce::File memoire ("/dev/shm");
    if (! memoire.isDirectory() || ! memoire.hasWriteAccess())
        GTEST_SKIP() << "no /dev/shm";

    // A bank on a disk without a trash.
    const auto banque = memoire.getChildFile ("ovrant-banque-" + juce::String (juce::Random::getSystemRandom().nextInt64()));
    // The bar is opened on this bank instead of the usual one. The random number in the folder's
    // name keeps two runs from sharing it.
    auto son = creerSon (banque);
    ASSERT_TRUE (banque.getChildFile ("Set").createDirectory());
    ASSERT_TRUE (ecrirePreset (*p.etatComplet().createXml(), banque.getChildFile ("Set/Doomed.xml")));
    choisir (*son, d, "Doomed");

    action (*son, d, "Delete");
    EXPECT_EQ (d.dernierMessage(), "Delete: \"Doomed\" could not be moved to the Trash because this disk has no Trash.");
    const auto supprimerDossier = ouvrirMenu (*son, d).surSupprimerDossier;
    // Deleting a folder meets the same refusal, and the message names that action instead.
    supprimerDossier ("Set");
    EXPECT_EQ (d.dernierMessage(), "Delete Folder: \"Set\" could not be moved to the Trash because this disk has no Trash.");
    EXPECT_TRUE (banque.getChildFile ("Set/Doomed.xml").existsAsFile());
    EXPECT_EQ (nom (*son), "Doomed");
    // The bank lies outside the test's temporary folder, so it is removed by hand.
    banque.deleteRecursively();
}

TEST_F (Barre, InitRemetLeSonEtVideLEchantillon)
{
    auto son = creerSon();
    choisir (*son, d, "Hard Punch");
    // Gives Init a sample to clear, on top of a preset whose settings it must undo.
    ASSERT_TRUE (p.chargerEchantillon (wav ("coup.wav")));
    int changes = 0;
    // Hooked up after the preset and the sample are loaded, so that the count covers Init alone.
    // One is expected: a listener hears of the whole reset once, not once per parameter.
    son->onChange = [&] { ++changes; };

    action (*son, d, "Init");
    EXPECT_EQ (p.nomEchantillon(), "");
    EXPECT_EQ (lire (p, "distType"), 0.0f);
    EXPECT_EQ (nom (*son), "Init");
    EXPECT_EQ (propriete ("presetName"), "Init");
    EXPECT_EQ (propriete ("presetFile"), "");
    EXPECT_EQ (changes, 1);
    EXPECT_TRUE (d.questions.empty());

    // The EQ bar's Init touches only the EQ.
    auto eq = creerEq();
    // One change on each side, so that the EQ's Init has something to reset and something to leave
    // alone.
    regler (p, "eq2Gain", 9.0f);
    regler (p, "kickDecay", 2500.0f);
    action (*eq, d, "Init");
    EXPECT_EQ (lire (p, "eq2Gain"), 0.0f);
    EXPECT_NEAR (lire (p, "kickDecay"), 2500.0f, 0.5f);
    // The two bars keep their names apart, in presetName and eqPresetName; this one is still the
    // name left by the sound bar's Init.
    EXPECT_EQ (propriete ("presetName"), "Init");
    EXPECT_EQ (propriete ("eqPresetName"), "Init");
}

TEST_F (Barre, NouveauDossier)
{
    auto son = creerSon();
    remplir ({ "Set/Kick.xml" });
    auto& menu = ouvrirMenu (*son, d);
    const auto nouveau = menu.surNouveauDossier;

    d.nomTape = "Drums";
    // The selected folder is passed but does not count: the new one is not nested in it.
    nouveau ("Set");
    EXPECT_EQ (d.demandes.back().titre, "New Folder");
    EXPECT_EQ (d.demandes.back().nom, "My Folder");
    EXPECT_TRUE (sons.getChildFile ("Drums").isDirectory()) << "always at the top level";
    EXPECT_FALSE (sons.getChildFile ("Set/Drums").exists());

    // "Drums" and "Factory" exist on disk. "(root)" does not, but it is the label the dialogs give
    // the bank itself, so it is reserved, with or without spaces around it.
    for (const auto* tape : { "Drums", "Factory", "(root)", " (root) " })
    {
        d.nomTape = tape;
        nouveau ({});
        EXPECT_EQ (d.dernierMessage(), "New Folder: \"" + juce::String (tape).trim() + "\" already exists.");
    }
    EXPECT_FALSE (sons.getChildFile ("(root)").exists());

    // Used as paths, "." would name the bank and ".." its parent; "/" has nothing left once made
    // legal.
    for (const auto* tape : { "..", ".", "/" })
    {
        d.nomTape = tape;
        nouveau ({});
        EXPECT_EQ (d.dernierMessage(), "New Folder: \"" + juce::String (tape) + "\" cannot be a file name.") << tape;
    }
    EXPECT_TRUE (sons.getChildFile ("Set/Kick.xml").existsAsFile());
}

TEST_F (Barre, UnDossierNommeCommeLaRacineNeLaCachePas)
{
    auto son = creerSon();
    // A real folder that bears the very label the dialogs use for the bank.
    remplir ({ "(root)/Inside.xml", "Set/Kick.xml" });

    // Offered once, as the bank itself.
    d.nomTape = "Top";
    action (*son, d, "Save As");
    EXPECT_EQ (d.demandes.back().dossiers, juce::StringArray ({ "(root)", "Set" }));
    // Choosing the label writes into the bank and not into the folder of that name.
    EXPECT_TRUE (sons.getChildFile ("Top.xml").existsAsFile());
    EXPECT_FALSE (sons.getChildFile ("(root)/Top.xml").exists());

    // Its presets still load and save where they are.
    choisir (*son, d, "Inside");
    EXPECT_EQ (actifs (ouvrirMenu (*son, d)), juce::StringArray ({ "Save", "Save As", "Reload", "Rename", "Delete", "Init" }));
    regler (p, "kickDecay", 1500.0f);
    action (*son, d, "Save");
    EXPECT_TRUE (texteDe (sons.getChildFile ("(root)/Inside.xml")).contains ("1500.0"));

    d.nomTape = "Again";
    action (*son, d, "Save As");
    // The current preset sits in the "(root)" folder, which is not offered, so Save As starts at
    // the bank itself and writes there. Save, just above, went by the file's own path.
    EXPECT_EQ (d.demandes.back().choisi, 0);
    EXPECT_TRUE (sons.getChildFile ("Again.xml").existsAsFile());
}

TEST_F (Barre, SupprimerUnDossier)
{
    auto son = creerSon();
    // "Only deep" has no preset directly inside, only in a subfolder, so its count shows whether
    // the whole tree is searched.
    remplir ({ "Set/a.xml", "Set/b.xml", "Set/Deep/c.xml", "Only deep/Inner/d.xml", "Keep/e.xml" });
    choisir (*son, d, "c");
    auto& menu = ouvrirMenu (*son, d);
    const auto supprimer = menu.surSupprimerDossier;

    // "All" and the factory folder: nothing happens.
    supprimer ({});
    supprimer ("Factory");
    EXPECT_TRUE (d.questions.empty());
    EXPECT_TRUE (sons.getChildFile ("Factory").isDirectory());

    // Refused first, to read the question without losing the folder.
    d.reponse = 0;
    supprimer ("Only deep");
    ASSERT_EQ (d.questions.size(), 1u);
    EXPECT_EQ (d.questions[0].titre, "Delete Folder");
    EXPECT_EQ (d.questions[0].texte, "\"Only deep\" and its 1 preset(s) go to the Trash.");

    // Another folder: the current preset stays.
    d.reponse = 1;
    supprimer ("Keep");
    EXPECT_FALSE (sons.getChildFile ("Keep").exists());
    EXPECT_EQ (nom (*son), "c");

    // The folder holding the current preset: every preset of its tree counts.
    supprimer ("Set");
    // Three: a and b in the folder, c in its subfolder Deep.
    EXPECT_EQ (d.questions.back().texte, "\"Set\" and its 3 preset(s) go to the Trash.");
    EXPECT_FALSE (sons.getChildFile ("Set").exists());
    // The current preset was two levels down in the deleted folder, and is still reported as
    // deleted.
    EXPECT_EQ (nom (*son), "c (deleted)");
    EXPECT_EQ (propriete ("presetFile"), "");
}

TEST_F (Barre, MontrerLeDossier)
{
    auto son = creerSon();
    remplir ({ "Set/a.xml" });
    auto& menu = ouvrirMenu (*son, d);
    const auto montrer = menu.surMontrerDossier;

    montrer ({});
    montrer ("Set");
    // A folder that does not exist and one outside the bank open nothing, so just the first two
    // calls leave a trace. The empty name opens the bank itself.
    montrer ("Gone");
    montrer ("../..");
    juce::StringArray attendus { sons.getFullPathName(), sons.getChildFile ("Set").getFullPathName() };
    EXPECT_EQ (d.ouverts, attendus);
}

TEST_F (Barre, UneBarreFermeeNeFaitPlusRien)
{
    auto son = creerSon();
    remplir ({ "Mine.xml" });
    choisir (*son, d, "Mine");
    // From here the answers are queued in enAttente instead of being given at once, so a dialog
    // can outlast the bar that opened it.
    d.differer = true;

    action (*son, d, "Save As");
    action (*son, d, "Delete");
    auto& menu = ouvrirMenu (*son, d);
    const auto pick = menu.surChoix;
    const auto init = trouver (menu, "Init")->action;
    menu.surNouveauDossier ({});
    // The bar is destroyed while its dialogs wait and while callbacks of its menu are still held.
    // Each of them has to notice that the bar is gone before it touches it.
    son.reset();

    d.nomTape = "After";
    for (auto& reponse : d.enAttente)
        reponse();
    pick (0);
    init();

    EXPECT_TRUE (sons.getChildFile ("Mine.xml").existsAsFile());
    EXPECT_FALSE (sons.getChildFile ("After.xml").exists());
    EXPECT_FALSE (sons.getChildFile ("My Folder").exists());
    // The choice and Init, called after the bar's end, changed nothing in the state either.
    EXPECT_EQ (propriete ("presetName"), "Mine");
}

TEST_F (Barre, LeFichierDuDialogueEstCeluiDeSonOuverture)
{
    auto son = creerSon();
    remplir ({ "First.xml", "Second.xml" });
    choisir (*son, d, "First");
    d.differer = true;
    action (*son, d, "Delete");
    // The one deletion stays queued, and the next steps run normally.
    d.differer = false;
    choisir (*son, d, "Second");

    // The answer arrives when Second is current, but the question was about First, so First is the
    // file to go.
    d.enAttente.front()();
    EXPECT_FALSE (sons.getChildFile ("First.xml").exists());
    EXPECT_TRUE (sons.getChildFile ("Second.xml").existsAsFile());
}

TEST_F (Barre, SaveAsRemplaceLeFichierDontLExtensionEstEnMajuscules)
{
    auto son = creerSon();
    remplir ({ "Bravo.XML", "Other.xml" });
    // The uppercase extension is a preset too. On a case-sensitive file system Bravo.xml would be
    // another file, so the existing one has to be found in the listing and not by building its
    // name.
    const auto bravo = sons.getChildFile ("Bravo.XML");
    const auto avant = texteDe (bravo);
    choisir (*son, d, "Other");
    regler (p, "kickDecay", 1700.0f);

    // The question names the file it would replace, not the name as typed.
    d.nomTape = "Bra?vo";
    d.reponse = 0;
    action (*son, d, "Save As");
    ASSERT_EQ (d.questions.size(), 1u);
    EXPECT_EQ (d.questions[0].titre, "Save Preset As");
    // "Bra?vo" becomes "Bravo" once made legal, and that matches the file.
    EXPECT_EQ (d.questions[0].texte, "\"Bravo\" already exists. Replace it?");
    EXPECT_EQ (texteDe (bravo), avant);

    d.reponse = 1;
    d.nomTape = "Bravo";
    action (*son, d, "Save As");
    EXPECT_EQ (d.questions.size(), 2u);
    EXPECT_TRUE (texteDe (bravo).contains ("1700.0"));
    EXPECT_EQ (propriete ("presetFile"), bravo.getFullPathName());
    EXPECT_EQ (nom (*son), "Bravo");

    // Now the current preset: its own name writes at once, into that file.
    regler (p, "kickDecay", 1800.0f);
    // With no typed name, the dialog returns the one it proposes.
    d.nomTape.reset();
    action (*son, d, "Save As");
    EXPECT_EQ (d.questions.size(), 2u);
    EXPECT_TRUE (texteDe (bravo).contains ("1800.0"));

    EXPECT_FALSE (sons.getChildFile ("Bravo.xml").exists()) << "a second file beside Bravo.XML";
    // The name is listed once when its first and last positions in the joined text are the same.
    EXPECT_EQ (ouvrirMenu (*son, d).noms.joinIntoString ("|").indexOf ("Bravo"),
               ouvrirMenu (*son, d).noms.joinIntoString ("|").lastIndexOf ("Bravo"));
}

TEST_F (Barre, RenommerRecritLeNomDansLeFichierOuNeChangeRien)
{
    auto son = creerSon();
    remplir ({ "Deep One.xml", "Locked.xml", "Full.xml" });

    // A change of letter case alone is a rename.
    choisir (*son, d, "Deep One");
    d.nomTape = "deep one";
    action (*son, d, "Rename");
    EXPECT_TRUE (d.messages.empty()) << d.dernierMessage();
    EXPECT_FALSE (sons.getChildFile ("Deep One.xml").exists());
    // The name is held twice, as the file's name and as an attribute inside it, and both must
    // change.
    const auto renomme = lirePreset (sons.getChildFile ("deep one.xml"));
    ASSERT_NE (renomme, nullptr);
    EXPECT_EQ (renomme->getStringAttribute ("presetName"), "deep one");
    EXPECT_EQ (nom (*son), "deep one");

    // A preset whose name cannot be written inside keeps its file, its name
    // and its place, and the message says why.
    struct Cas
    {
        const char* preset;
        // A function, so that a row can run the same rename under its own conditions.
        std::function<juce::String (BarrePresets&, Dialogues&)> renommer;
        const char* message;
    };

    const auto renommer = [] (BarrePresets& barre, Dialogues& dialogues) {
        dialogues.nomTape = "Renamed";
        action (barre, dialogues, "Rename");
        return dialogues.dernierMessage();
    };

    const Cas cas[] = {
        { "Locked", renommer, "Rename: \"Locked\" could not be renamed because permission is denied." },
        { "Full",
          [renommer] (BarrePresets& barre, Dialogues& dialogues) {
              // The whole rename runs inside surDisquePlein, so it is the writing of the new name
              // that fails.
              return surDisquePlein ([&] { return renommer (barre, dialogues); });
          },
          "Rename: \"Full\" could not be renamed because the file would be too large." },
    };

    for (const auto& c : cas)
    {
        SCOPED_TRACE (c.preset);
        const auto f = sons.getChildFile (juce::String (c.preset) + ".xml");
        choisir (*son, d, c.preset);

        if (juce::String (c.preset) == "Locked")
        {
            // Moving a file needs write access to its folder, not to the file, so a bare rename
            // would succeed here. It is writing the name inside that is denied, and the file must
            // then stay where it was.
            ASSERT_EQ (::chmod (f.getFullPathName().toRawUTF8(), 0444), 0);
        }

        // Read after the preset is chosen and just before the attempt, so that any difference
        // comes from the rename.
        const auto avant = texteDe (f);
        EXPECT_EQ (c.renommer (*son, d), c.message);
        EXPECT_EQ (texteDe (f), avant);
        EXPECT_FALSE (sons.getChildFile ("Renamed.xml").exists());
        EXPECT_EQ (propriete ("presetFile"), f.getFullPathName());
        EXPECT_EQ (nom (*son), c.preset);
        ::chmod (f.getFullPathName().toRawUTF8(), 0644);
    }

    // A failed rename must not leave a half-written or temporary file beside the presets.
    for (const auto& f : sons.findChildFiles (juce::File::findFiles, false, "*"))
        EXPECT_TRUE (f.hasFileExtension ("xml")) << f.getFileName();
}

TEST_F (Barre, DelFolderEstGriseLaOuIlNeFeraitRien)
{
    auto son = creerSon();
    remplir ({ "Set/a.xml", "Factory/Sub/b.xml" });

    PanneauMenu panneau (ouvrirMenu (*son, d));
    // An index into boutons; a negative value would mean that the panel has no such button.
    ASSERT_GE (panneau.boutonSupprimerDossier, 0);
    auto* supprimer = panneau.boutons[panneau.boutonSupprimerDossier];
    ASSERT_EQ (supprimer->getButtonText(), "Del Folder");

    // "All" is not a folder that can be deleted, and what lies under Factory is protected like
    // Factory itself. The enabled row comes last, which shows that the button comes back after
    // being greyed.
    for (const auto& [dossier, actif] : { std::pair ("All", false), std::pair ("Factory", false), std::pair ("Factory/Sub", false),
                                          std::pair ("Set", true) })
    {
        SCOPED_TRACE (dossier);
        // indexOf gives -1 for a folder that is not listed, so a missing row stops the test before
        // that index is used.
        ASSERT_GE (panneau.dossiers.indexOf (dossier), 0);
        panneau.choisirDossier (panneau.dossiers.indexOf (dossier));
        EXPECT_EQ (supprimer->isEnabled(), actif);
    }

    // The EQ bar follows the same rule, with "Basic" as the folder that cannot be deleted.
    auto eq = creerEq();
    PanneauMenu panneauEq (ouvrirMenu (*eq, d));
    panneauEq.choisirDossier (panneauEq.dossiers.indexOf ("Basic"));
    EXPECT_FALSE (panneauEq.boutons[panneauEq.boutonSupprimerDossier]->isEnabled());
}

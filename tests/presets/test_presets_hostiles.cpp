// Preset files, folders and state properties as other people and other
// programs leave them: no crash, no hang, no file lost or overwritten that the
// user did not name.
#include <gtest/gtest.h>

#include "OutilsBarre.h"
#include "outils.h"

#include <sys/stat.h>

using namespace barres;
using outils::lire;
using outils::regler;

namespace
{
    // Opens every tag before closing any, so depth equals the count. At 100,000 levels the text is
    // 700,000 characters, well under the 2,097,152 of the "too large" row, so the refusal expected
    // there comes from the depth and not from the size.
    juce::String imbrication (int profondeur)
    {
        return juce::String::repeatedString ("<a>", profondeur) + juce::String::repeatedString ("</a>", profondeur);
    }

    // One row of the table. The message is only the part that follows the preset's name, and it is
    // matched as a prefix, so the wording after it is free.
    struct Hostile
    {
        const char* nom;
        std::function<void (const juce::File& f)> creer; // makes "m.xml" (or what stands in its place)
        const char* message;                              // when ">" reaches it; empty: it is not listed
    };

}

// Puts each hostile entry between two good presets, a and z, and steps forward from a. An entry
// that cannot load must be stepped over to z with exactly one message, and one that is not listed
// must be passed in silence.
TEST_F (Barre, TableDesFichiersHostiles)
{
    // Two rows would hang rather than fail if handled wrongly: /dev/zero has no end, so an entity
    // read from it never completes, and opening a FIFO for reading blocks until a writer appears.
    // The scan therefore has to leave out a FIFO without opening it.
    const Hostile cas[] = {
        { "empty file", [] (const juce::File& f) { f.create(); }, "could not be read" },
        { "truncated file", [] (const juce::File& f) { f.replaceWithText ("<?xml version=\"1.0\"?>\r\n<Ovrant presetName=\"m\"><PARAM id=\"kickDecay\" va"); }, "could not be read" },
        { "text, no XML", [] (const juce::File& f) { f.replaceWithText ("kick kick kick"); }, "could not be read" },
        { "foreign root", [] (const juce::File& f) { f.replaceWithText ("<html><body/></html>"); }, "is not a preset" },
        { "EQ preset", [] (const juce::File& f) { f.replaceWithText ("<EqPreset eq1Gain=\"6\"/>"); }, "is not a preset" },
        { "DOCTYPE naming a device",
          [] (const juce::File& f) { f.replaceWithText ("<!DOCTYPE Ovrant [<!ENTITY z SYSTEM \"/dev/zero\">]><Ovrant presetName=\"&z;\"/>"); },
          "could not be read" },
        { "entity bomb",
          [] (const juce::File& f) {
              // Each level multiplies by ten: a is 10 characters, b is 100 and c is 1,000. The
              // expansion stays small on purpose of the test's cost, yet the file must still be
              // refused.
              f.replaceWithText ("<!DOCTYPE Ovrant [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
                                 "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]><Ovrant presetName=\"&c;\"/>");
          },
          "could not be read" },
        { "deep nesting", [] (const juce::File& f) { f.replaceWithText ("<Ovrant>" + imbrication (100000) + "</Ovrant>"); }, "could not be read" },
        { "too large",
          [] (const juce::File& f) {
              f.replaceWithText ("<Ovrant presetName=\"" + juce::String::repeatedString ("x", 2 << 20) + "\"/>");
          },
          "could not be read" },
        { "unreadable", [] (const juce::File& f) { f.replaceWithText ("<Ovrant/>"); ::chmod (f.getFullPathName().toRawUTF8(), 0); }, "could not be read" },
        { "FIFO", [] (const juce::File& f) { ::mkfifo (f.getFullPathName().toRawUTF8(), 0600); }, "" },
        { "folder", [] (const juce::File& f) { f.getChildFile ("inner.xml").replaceWithText ("<Ovrant/>"); }, "" },
        { "dangling link", [] (const juce::File& f) { f.getSiblingFile ("gone.xml").createSymbolicLink (f, true); }, "" },
    };

    for (const auto& c : cas)
    {
        SCOPED_TRACE (c.nom);
        // Each row gets its own folder and its own instance, so nothing cached or left on disk by
        // one row can reach the next.
        const DossierTemporaire dossier;
        const auto banque = dossier / "Presets";
        auto son = creerSon (banque);
        // With the factory presets gone the bank holds a, m and z alone, which makes m the only
        // possible neighbour between the other two.
        ASSERT_TRUE (banque.getChildFile ("Factory").deleteRecursively());
        ASSERT_TRUE (ecrirePreset (*p.etatComplet().createXml(), banque.getChildFile ("a.xml")));
        ASSERT_TRUE (ecrirePreset (*p.etatComplet().createXml(), banque.getChildFile ("z.xml")));
        const auto m = banque.getChildFile ("m.xml");
        c.creer (m);

        // Root ignores modes: an unreadable file is readable for it.
        const bool lisiblePourRoot = juce::String (c.nom) == "unreadable" && ::geteuid() == 0;
        const juce::String attendu = juce::String (c.nom) == "unreadable" && ! lisiblePourRoot ? "could not be read" : c.message;

        // Taken after the hostile entry is made and compared at the end of the row: neither
        // listing, loading nor failing to load may change, add or remove a file in the bank.
        const auto avant = ::contenu (banque);
        d.messages.clear();
        choisir (*son, d, "a");
        suivant (*son);

        if (lisiblePourRoot)
        {
            // For root the mode 0 file opens normally and holds a valid root element, so the step
            // stops on m instead of going past it.
            EXPECT_EQ (nom (*son), "m");
        }
        else if (attendu.isEmpty())
        {
            EXPECT_FALSE (ouvrirMenu (*son, d).noms.contains ("m"));
            EXPECT_EQ (nom (*son), "z");
            EXPECT_TRUE (d.messages.empty());
        }
        else
        {
            // Landing on z shows that a failed load does not stop the step, and the single message
            // shows that m was tried once and reported once.
            EXPECT_EQ (nom (*son), "z");
            ASSERT_EQ (d.messages.size(), 1u);
            EXPECT_TRUE (d.dernierMessage().startsWith ("Load: \"m\" " + attendu)) << d.dernierMessage();
        }

        EXPECT_EQ (::contenu (banque), avant);
        ::chmod (m.getFullPathName().toRawUTF8(), 0600);
    }
}

// Two links make the folder tree endless: Loop/back leads up to the bank itself and Loop/self
// leads to the folder it lies in. A scan that follows links without remembering where it has been
// would never finish or would list presets again and again.
TEST_F (Barre, LesLiensEnCycleSontListesUneFois)
{
    auto son = creerSon();
    remplir ({ "Loop/a.xml" });
    ASSERT_TRUE (sons.createSymbolicLink (sons.getChildFile ("Loop/back"), true));
    ASSERT_TRUE (sons.getChildFile ("Loop").createSymbolicLink (sons.getChildFile ("Loop/self"), true));

    auto& menu = ouvrirMenu (*son, d);
    // Six factory presets plus "a". Any second pass through either link would raise the count.
    EXPECT_EQ (menu.noms.size(), 7);
    // Checks that "a" occurs once. With "a" at index 6, a second search starts at 7; finding
    // nothing, it leaves 6 compared with 6, while a duplicate would give -2, which indexOf never
    // returns.
    EXPECT_EQ (menu.noms.indexOf ("a"), menu.noms.indexOf ("a", false, menu.noms.indexOf ("a") + 1) < 0 ? menu.noms.indexOf ("a") : -2);
    EXPECT_EQ (menu.dossiers, juce::StringArray ({ "Factory", "Loop" }));

    // Deleting the folder trashes the links, not what they name.
    d.reponse = 1;
    // The menu is held by reference, so the callback is copied before the call; the copy stays
    // alive even if deleting the folder rebuilds the menu that owned it.
    const auto supprimer = menu.surSupprimerDossier;
    supprimer ("Loop");
    // The count is 1 because presets reached through the two links are not the folder's own;
    // following Loop/back would have added the factory presets.
    EXPECT_EQ (d.questions.back().texte, "\"Loop\" and its 1 preset(s) go to the Trash.");
    EXPECT_TRUE (sons.getChildFile ("Factory/909 Classic.xml").existsAsFile());
}

// Checks that a very large folder is listed in full and in order, and that stepping wraps at both
// ends. Zero padding to five digits makes alphabetical order agree with numeric order, so the
// first and last names are known in advance.
TEST_F (Barre, DixMilleFichiersDansUnDossier)
{
    auto son = creerSon();
    const auto xml = p.etatComplet().createXml()->toString();
    const auto dossier = sons.getChildFile ("Many");
    dossier.createDirectory();
    for (int i = 0; i < 10000; ++i)
        ASSERT_TRUE (dossier.getChildFile ("k" + juce::String (i).paddedLeft ('0', 5) + ".xml").replaceWithText (xml));

    auto& menu = ouvrirMenu (*son, d);
    ASSERT_EQ (menu.noms.size(), 10006);
    // Indices 0 to 5 are the factory presets, so the new folder fills 6 to 10005.
    EXPECT_EQ (menu.noms[6], "k00000");
    EXPECT_EQ (menu.noms[10005], "k09999");

    // From the untouched start, one step back lands on the last entry, and one step forward from
    // there comes round to the first.
    precedent (*son);
    EXPECT_EQ (nom (*son), "k09999");
    suivant (*son);
    EXPECT_EQ (nom (*son), "909 + Sub");
    EXPECT_TRUE (d.messages.empty());
}

// A saved state can carry any text as the current file. Whatever does not name a preset inside the
// bank must count as no file at all, so that Save, Rename and Delete cannot act on it.
TEST_F (Barre, LeFichierCourantNeSortJamaisDeLaBanque)
{
    auto son = creerSon();
    const auto dehors = temp / "outside.xml";
    const auto voisin = temp / "Presets2/x.xml";
    ASSERT_TRUE (dehors.replaceWithText ("keep"));
    voisin.getParentDirectory().createDirectory();
    ASSERT_TRUE (voisin.replaceWithText ("keep"));
    remplir ({ "Mine.txt", "Mine.xml" });

    // Each path defeats a different shortcut. The two with ".." begin with the bank's own path as
    // text but climb out of it, Mine.txt is inside but is no preset, and the bare "Mine.xml"
    // matches a real preset only if a relative path were resolved against the bank.
    const juce::String chemins[] = {
        dehors.getFullPathName(),
        voisin.getFullPathName(),
        sons.getFullPathName() + "/../outside.xml",
        sons.getFullPathName() + "/Set/../../outside.xml",
        sons.getChildFile ("Mine.txt").getFullPathName(),
        sons.getFullPathName(),
        "Mine.xml",
        "~/outside.xml",
        "",
    };

    for (const auto& chemin : chemins)
    {
        SCOPED_TRACE (chemin);
        // The properties are written straight into the state, as a restored session would do,
        // without going through a load that could check the path first.
        p.parametres.state.setProperty ("presetName", "Stranger", nullptr);
        p.parametres.state.setProperty ("presetFile", chemin, nullptr);
        d.messages.clear();
        d.demandes.clear();

        auto& menu = ouvrirMenu (*son, d);
        // Nothing is ticked, and the actions that need a file of their own, Reload, Rename and
        // Delete, are off.
        EXPECT_EQ (menu.choisi, -1);
        EXPECT_EQ (actifs (menu), juce::StringArray ({ "Save", "Save As", "Init" }));

        // The name dialog is answered with 0, a cancel, so the request itself is recorded and
        // nothing gets written.
        d.resultatNom = 0;
        action (*son, d, "Save");
        EXPECT_EQ (d.demandes.size(), 1u) << "Save asks for a name";
        action (*son, d, "Rename");
        action (*son, d, "Delete");
        // Rename and Delete are triggered although the menu shows them disabled. Each must answer
        // with a message of its own and stop before asking for confirmation.
        ASSERT_EQ (d.messages.size(), 2u);
        EXPECT_EQ (d.messages[0].titre, "Rename");
        EXPECT_EQ (d.messages[1].titre, "Delete");
        EXPECT_TRUE (d.questions.empty());
    }

    EXPECT_EQ (dehors.loadFileAsString(), "keep");
    EXPECT_EQ (voisin.loadFileAsString(), "keep");
}

// A link whose target is also in the bank may be saved through. The new text has to reach the
// target: replacing the entry at the link's own path would leave a plain file there and the target
// unchanged.
TEST_F (Barre, SauverSurUnLienDansLaBanqueEcritSaCibleEtGardeLeLien)
{
    auto son = creerSon();
    remplir ({ "Set/shared.xml" });
    const auto cible = sons.getChildFile ("Set/shared.xml");
    ASSERT_TRUE (cible.createSymbolicLink (sons.getChildFile ("Linked.xml"), true));

    choisir (*son, d, "Linked");
    regler (p, "kickDecay", 2200.0f);
    action (*son, d, "Save");
    EXPECT_TRUE (d.messages.empty());
    // An empty list of requests means Save wrote directly, without turning into Save As.
    EXPECT_TRUE (d.demandes.empty());
    EXPECT_TRUE (sons.getChildFile ("Linked.xml").isSymbolicLink());
    EXPECT_EQ (sons.getChildFile ("Linked.xml").getLinkedTarget(), cible);
    EXPECT_TRUE (cible.loadFileAsString().contains ("2200.0"));
    EXPECT_EQ (nom (*son), "Linked");
}

// Links that lead out of the bank load, but nothing is written through them:
// Save becomes Save As, and their folders are no place to save into.
TEST_F (Barre, UnLienQuiSortDeLaBanqueNEstJamaisEcrit)
{
    auto son = creerSon();
    remplir ({ "Set/Mine.xml" });
    const auto dehors = temp / "outside";
    const auto partage = dehors.getChildFile ("shared.xml");
    const auto loin = dehors.getChildFile ("Far/far.xml");
    loin.getParentDirectory().createDirectory();
    ASSERT_TRUE (ecrirePreset (*p.etatComplet().createXml(), partage));
    ASSERT_TRUE (ecrirePreset (*p.etatComplet().createXml(), loin));
    ASSERT_TRUE (partage.createSymbolicLink (sons.getChildFile ("Linked.xml"), true));
    ASSERT_TRUE (loin.getParentDirectory().createSymbolicLink (sons.getChildFile ("Away"), true));
    // The outside folder is recorded once, before any action, and compared at the very end, so the
    // comparison covers every Save, Save As and Delete in between.
    const auto avant = ::contenu (dehors);

    auto& menu = ouvrirMenu (*son, d);
    EXPECT_TRUE (menu.noms.contains ("Linked"));
    EXPECT_TRUE (menu.noms.contains ("far"));
    EXPECT_TRUE (menu.dossiers.contains ("Away"));

    // Pairs a preset with the full list of actions that must be enabled once it is loaded. Rename
    // is absent from both lists.
    struct Cas
    {
        const char* preset;
        juce::StringArray actifs;
    };

    // Delete moves the link itself; a preset inside a linked folder stays.
    for (const auto& c : { Cas { "Linked", { "Save", "Save As", "Reload", "Delete", "Init" } },
                           Cas { "far", { "Save", "Save As", "Reload", "Init" } } })
    {
        SCOPED_TRACE (c.preset);
        choisir (*son, d, c.preset);
        EXPECT_EQ (nom (*son), c.preset);
        EXPECT_TRUE (d.messages.empty()) << d.dernierMessage();
        EXPECT_EQ (actifs (ouvrirMenu (*son, d)), c.actifs);

        regler (p, "kickDecay", 2200.0f);
        d.resultatNom = 0;
        d.demandes.clear();
        action (*son, d, "Save");
        ASSERT_EQ (d.demandes.size(), 1u) << "Save becomes Save As";
        // Only folders that may be written are offered: Factory is left out, and so is Away,
        // although the menu lists it for loading.
        EXPECT_EQ (d.demandes[0].dossiers, juce::StringArray ({ "(root)", "Set" }));
        EXPECT_EQ (d.demandes[0].choisi, 0);
        EXPECT_TRUE (d.questions.empty());
    }

    // Typed by hand, the link's name and the linked folder are refused.
    d.resultatNom = 1;
    d.nomTape = "Linked";
    d.dossierTape = "(root)";
    action (*son, d, "Save As");
    EXPECT_EQ (d.dernierMessage(), "Save: \"Linked\" could not be written because it leads outside the bank folder.");
    d.nomTape = "New";
    d.dossierTape = "Away";
    action (*son, d, "Save As");
    EXPECT_EQ (d.dernierMessage(), "Save: \"New\" could not be written because that folder lies outside the bank folder.");

    // The refusals come before any question about overwriting, so the user is not asked to confirm
    // a save that cannot happen.
    EXPECT_TRUE (d.questions.empty());

    // Delete moves the link to the trash, not what it leads to.
    choisir (*son, d, "Linked");
    action (*son, d, "Delete");
    EXPECT_EQ (nom (*son), "Linked (deleted)");
    // isSymbolicLink looks at the link itself, so it would still be true if the link had stayed in
    // place.
    EXPECT_FALSE (sons.getChildFile ("Linked.xml").isSymbolicLink());
    EXPECT_EQ (::contenu (dehors), avant);
}

// Renaming a new file over an old one needs write permission on the folder, not on the file, so a
// save done that way would replace a read-only preset unless the file's own mode is checked first.
TEST_F (Barre, SauverNEcrasePasUnPresetEnLectureSeule)
{
    auto son = creerSon();
    remplir ({ "Locked.xml" });
    const auto f = sons.getChildFile ("Locked.xml");
    const auto avant = f.loadFileAsString();
    ASSERT_EQ (::chmod (f.getFullPathName().toRawUTF8(), 0444), 0);

    choisir (*son, d, "Locked");
    regler (p, "kickDecay", 2200.0f);
    action (*son, d, "Save");
    EXPECT_EQ (d.dernierMessage(), "Save: \"Locked\" could not be written because permission is denied.");
    EXPECT_EQ (f.loadFileAsString(), avant);
    // The star marks the unsaved change. A failed save must not take the current values as the
    // saved ones, or the mark would vanish with the edit still unsaved.
    EXPECT_EQ (nom (*son), "Locked *") << "the snapshot stays";

    // Save As onto it, answering "OK" to the question, fails the same way.
    d.messages.clear();
    d.nomTape = "Locked";
    d.dossierTape = "(root)";
    action (*son, d, "Save As");
    EXPECT_EQ (d.dernierMessage(), "Save: \"Locked\" could not be written because permission is denied.");
    EXPECT_EQ (f.loadFileAsString(), avant);
    ::chmod (f.getFullPathName().toRawUTF8(), 0644);
}

TEST_F (Barre, SauverSurUnDisquePleinGardeLAncienFichierEtDitPourquoi)
{
    auto son = creerSon();
    remplir ({ "Mine.xml" });
    const auto f = sons.getChildFile ("Mine.xml");
    const auto avant = f.loadFileAsString();
    choisir (*son, d, "Mine");
    regler (p, "kickDecay", 2200.0f);

    // The lambda hands back the message, and the checks run after surDisquePlein has returned,
    // outside the condition it sets up.
    const auto message = surDisquePlein ([&] {
        action (*son, d, "Save");
        return d.dernierMessage();
    });

    EXPECT_EQ (message, "Save: \"Mine\" could not be written because the file would be too large.");
    EXPECT_EQ (f.loadFileAsString(), avant);
    // The "*" scan includes names that begin with a dot, so a temporary file left behind by the
    // failed save would be found here.
    for (const auto& g : sons.findChildFiles (juce::File::findFiles, false, "*"))
        EXPECT_TRUE (g.hasFileExtension ("xml")) << g.getFileName();
}

TEST_F (Barre, LesFichiersTemporairesLaissesParUneSauvegardeCoupeePartent)
{
    auto son = creerSon();
    remplir ({ "Mine.xml", "Set/Other.xml" });
    const auto dehors = temp / "outside";
    ASSERT_TRUE (dehors.createDirectory());
    ASSERT_TRUE (dehors.createSymbolicLink (sons.getChildFile ("Away"), true));

    // Here "vieux" sets the file's date 61 minutes back, and "retire" tells whether opening the
    // menu must remove it. Removal needs a leading dot, lowercase hexadecimal digits, at most 16
    // of them, ".tmp", enough age and a place in the bank. The first row has 16 digits and goes;
    // the same name with a seventeenth digit stays.
    const struct
    {
        const char* chemin;
        bool vieux, retire;
    } cas[] = {
        { "Set/.1f2e3d4c5b6a7980.tmp", true, true },
        { ".ab.tmp", true, true },
        { ".ab12.tmp", false, false },          // a save may still be writing it
        { ".AB12.tmp", true, false },           // not a name of ours
        { ".notours.tmp", true, false },
        { "ab12.tmp", true, false },
        { ".1f2e3d4c5b6a79801.tmp", true, false },
        { "Away/.ab.tmp", true, false },        // outside the bank
    };

    for (const auto& c : cas)
    {
        const auto f = sons.getChildFile (c.chemin);
        ASSERT_TRUE (f.replaceWithText ("<Ovrant")) << c.chemin;
        if (c.vieux)
        {
            ASSERT_TRUE (f.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::minutes (61)));
        }
    }

    // Opening the menu is what triggers the clean-up, so all the files must exist with their dates
    // set before this call.
    auto& menu = ouvrirMenu (*son, d);

    for (const auto& c : cas)
        EXPECT_EQ (sons.getChildFile (c.chemin).exists(), ! c.retire) << c.chemin;

    for (const auto& n : menu.noms)
        EXPECT_FALSE (n.contains ("tmp")) << n;
}

// Reaches the factory folder by a folder link at the root, a folder link in a subfolder and a link
// to a single preset. Protection must follow the real location, not the text of the path.
TEST_F (Barre, UnLienVersLUsineResteUsine)
{
    auto son = creerSon();
    remplir ({ "Set/Mine.xml" });
    const auto usine = sons.getChildFile ("Factory");
    // ::symlink stores its text as given, so AAlias and Fav.xml are relative links while Set/Usine
    // is absolute. AAlias also sorts before Factory, so a scan that kept the first path it met
    // would list the presets under the wrong name.
    ASSERT_EQ (::symlink ("Factory", sons.getChildFile ("AAlias").getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (::symlink (usine.getFullPathName().toRawUTF8(), sons.getChildFile ("Set/Usine").getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (::symlink ("Factory/909 + Sub.xml", sons.getChildFile ("Fav.xml").getFullPathName().toRawUTF8()), 0);
    const auto avant = ::contenu (usine);

    // The menu lists the factory folder under its own name, not through a link.
    auto& menu = ouvrirMenu (*son, d);
    EXPECT_EQ (menu.dossiers, juce::StringArray ({ "Factory", "Set" }));
    EXPECT_EQ (menu.groupes[menu.noms.indexOf ("909 + Sub")], "Factory");

    // Whatever path leads into it, a factory preset is neither renamed,
    // deleted nor overwritten.
    for (const auto* chemin : { "AAlias/909 + Sub.xml", "Set/Usine/909 + Sub.xml", "Fav.xml", "Factory/909 + Sub.xml" })
    {
        SCOPED_TRACE (chemin);
        // The state is set by hand because the menu lists the presets under Factory and would not
        // lead to the other paths.
        p.parametres.state.setProperty ("presetName", "909 + Sub", nullptr);
        p.parametres.state.setProperty ("presetFile", sons.getChildFile (chemin).getFullPathName(), nullptr);
        regler (p, "kickDecay", 2200.0f);
        d.messages.clear();
        d.demandes.clear();

        EXPECT_EQ (actifs (ouvrirMenu (*son, d)), juce::StringArray ({ "Save", "Save As", "Reload", "Init" }));
        d.resultatNom = 0;
        action (*son, d, "Save");
        ASSERT_EQ (d.demandes.size(), 1u) << "Save becomes Save As";
        EXPECT_EQ (d.demandes[0].dossiers, juce::StringArray ({ "(root)", "Set" }));
        EXPECT_EQ (d.demandes[0].choisi, 0);
        // Both actions are off in the menu but are called anyway, since the refusal must also hold
        // in the action itself.
        action (*son, d, "Rename");
        action (*son, d, "Delete");
        ASSERT_EQ (d.messages.size(), 2u);
        EXPECT_EQ (d.messages[0].texte, "Factory presets cannot be renamed. Save As makes your own copy.");
        EXPECT_EQ (d.messages[1].texte, "Factory presets cannot be deleted.");

        // A folder typed through a link is refused.
        d.resultatNom = 1;
        d.nomTape = "909 + Sub";
        const auto dossier = juce::String (chemin).upToLastOccurrenceOf ("/", false, false);
        d.dossierTape = dossier.isEmpty() ? juce::String ("AAlias") : dossier;
        action (*son, d, "Save As");
        EXPECT_EQ (d.dernierMessage(), "Save: \"909 + Sub\" could not be written because factory folders are never written.");
        // Typed answers would otherwise carry over into the next path's dialogs.
        d.nomTape.reset();
        d.dossierTape.reset();
    }

    EXPECT_EQ (::contenu (usine), avant);
}

TEST_F (Barre, TableDesInstantanesHostiles)
{
    // Every text but the bank's own length is replaced by a fresh snapshot:
    // no mark, and nothing is allocated from the length it claims.
    const auto n = (int) p.getParameters().size() * 4;
    // The lengths include a negative one, the largest 32-bit int, 4294967296, which becomes 0 when
    // cut to 32 bits, and one parameter too many. The row of "!" has the right length and the
    // right number of characters, so only its content is wrong.
    const juce::String refs[] = {
        "-4.",
        "99999999999.",
        "2147483647.AAAA",
        "4294967296.AAAA",
        juce::String (n + 4) + "." + juce::String::repeatedString ("A", 150),
        juce::String (n) + ".",
        juce::String (n) + "." + juce::String::repeatedString ("A", 20),
        juce::String (n) + "." + juce::String::repeatedString ("!", (n * 8 + 5) / 6),
        "garbage",
        " " + juce::String (n) + ".",
    };

    for (const auto& ref : refs)
    {
        SCOPED_TRACE (ref.substring (0, 40));
        p.parametres.state.setProperty ("presetName", "Mine", nullptr);
        p.parametres.state.setProperty ("presetNameRef", ref, nullptr);
        // Created after the properties are set, so the bad text is already there when the instance
        // first reads the state.
        auto son = creerSon();
        EXPECT_EQ (nom (*son), "Mine");
        EXPECT_NE (p.parametres.state.getProperty ("presetNameRef").toString(), ref);

        // The same text arriving later, as from outside.
        p.parametres.state.setProperty ("presetNameRef", ref, nullptr);
        // The name is read again with the instance alive: a bad snapshot must not bring up the
        // star of an edited preset.
        EXPECT_EQ (nom (*son), "Mine");
    }
}

/*
 * Moves the preset banks from one folder to another and checks the question asked, the files on
 * disk, the stored setting and the folder passed to the callback. The fixture replaces the
 * function that shows message boxes: each box is kept with its callback, and the test plays the
 * user by calling that callback with 1 for Move or 0 for Cancel. The number of boxes tells the
 * outcome apart: none when there is nothing to do, one for a refusal or a question that is
 * cancelled or goes well, two when trouble follows the answer. The data folder is shared by the
 * tests, so it is deleted before and after each one.
 */
#include <gtest/gtest.h>

#include "editor/Boites.h"
#include "editor/DeplacementBanques.h"
#include "presets/Dossiers.h"
#include "presets/Reglages.h"
#include "../presets/outils.h"

#include <optional>

#include <sys/mount.h>

namespace
{
    juce::File operator/ (const juce::File& f, const juce::String& relatif) { return f.getChildFile (relatif); }

    // A caught box. Its callback has not run yet, which lets a test look at the disk between
    // question and answer.
    struct Boite
    {
        juce::MessageBoxOptions options;
        std::function<void (int)> resultat;
    };
}

// The relocation from the data folder, with the boxes caught instead of shown.
class Relocalisation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The settings are stored in this folder too, so deleting it also removes any bankFolder
        // value left by an earlier test.
        dossierDonnees().deleteRecursively();
        montreurBoites() = [this] (const juce::MessageBoxOptions& o, std::function<void (int)> r)
        {
            boites.push_back ({ o, std::move (r) });
        };
    }

    void TearDown() override
    {
        // The installed function captures this, so it has to go before the fixture does.
        montreurBoites() = nullptr;
        dossierDonnees().deleteRecursively();
    }

    // One small preset file is enough for the folder to count as a bank.
    static void banque (const juce::File& dossier, const juce::String& preset = "a.xml")
    {
        ecrire (dossier.getChildFile (preset), "<Ovrant/>");
    }

    // Relocates to cible and answers the question, when one is asked.
    void relocaliser (const juce::File& cible, std::optional<int> reponse = std::nullopt)
    {
        boites.clear();
        changerDossierBanques (cible, panneau, [this] (const juce::File& f) { repointe.push_back (f); });

        if (reponse && ! boites.empty() && boites.back().resultat)
            boites.back().resultat (*reponse);
    }

    // at() throws when the box was never shown, so the test fails instead of reading past the end.
    juce::String texte (size_t i) const { return boites.at (i).options.getMessage(); }

    DossierTemporaire t;
    // Stands in for the panel that owns the boxes; a bare component is enough.
    juce::Component panneau;
    std::vector<Boite> boites;
    std::vector<juce::File> repointe;
};

TEST_F (Relocalisation, LeMemeDossierNeMontreRien)
{
    const auto donnees = dossierDonnees();
    donnees.createDirectory();
    juce::File::createSymbolicLink (t / "lien", donnees.getFullPathName(), false);

    // The same folder written in three ways: as it is, with a trailing slash, and through a
    // symbolic link. A plain comparison of paths would take the last one for a new place.
    for (const auto& cible : { donnees, juce::File (donnees.getFullPathName() + "/"), t / "lien" })
    {
        relocaliser (cible, 1);
        EXPECT_TRUE (boites.empty()) << cible.getFullPathName();
    }

    EXPECT_TRUE (repointe.empty());
    // The fallback comes back, so the key was never written.
    EXPECT_EQ (lireReglage ("bankFolder", "absent"), "absent");
}

TEST_F (Relocalisation, UnDossierAutrementCasseEstUnAutreDossier)
{
    const auto donnees = dossierDonnees();
    banque (donnees / "Presets");
    // Differs from the data folder by case alone. Where file names are case-sensitive these are
    // two folders, so the move has to be offered and carried out.
    const juce::File autre (donnees.getParentDirectory().getChildFile ("OVRANT"));

    relocaliser (autre, 1);
    ASSERT_EQ (boites.size(), 1u);
    EXPECT_EQ (boites[0].options.getIconType(), juce::MessageBoxIconType::QuestionIcon);
    EXPECT_EQ (dossierBanques(), autre);
    EXPECT_TRUE ((autre / "Presets/a.xml").existsAsFile());
}

TEST_F (Relocalisation, UnDossierDansLaRacineEstRefuse)
{
    const auto donnees = dossierDonnees();
    banque (donnees / "Presets");

    // The first target exists and the second does not, even in part, so the refusal must come from
    // the path and not from what is on disk.
    for (const auto& cible : { donnees / "Presets", donnees / "x/y/z" })
    {
        relocaliser (cible, 1);
        // The single box is the warning itself: the target is refused before any question, and the
        // answer 1 has nothing to confirm.
        ASSERT_EQ (boites.size(), 1u);
        EXPECT_EQ (boites[0].options.getTitle(), "Bank Folder");
        EXPECT_EQ (boites[0].options.getIconType(), juce::MessageBoxIconType::WarningIcon);
        EXPECT_EQ (boites[0].options.getNumButtons(), 1);
        EXPECT_EQ (boites[0].options.getButtonText (0), "OK");
        EXPECT_EQ (texte (0), "\"" + cible.getFullPathName() + "\" is inside the current bank folder. Nothing was changed.");
    }

    EXPECT_TRUE (repointe.empty());
    EXPECT_FALSE ((donnees / "x").exists());
    EXPECT_EQ (dossierBanques(), donnees);
}

TEST_F (Relocalisation, ResumeEtDeplacementSelonCeQuiEstDeChaqueCote)
{
    const auto donnees = dossierDonnees();
    const auto racine = donnees.getFullPathName();

    // "Ici" is the current folder and "La" the target. Each bank is decided on its own: in
    // "unDejaLa" Presets is on both sides, so the target's copy is used and the one preset here is
    // left behind, while EqPresets is only here and is moved.
    const struct
    {
        const char* nom;
        bool presetsIci, eqIci, presetsLa, eqLa;
        juce::String resume;
    } cas[] = {
        { "lesDeuxADeplacer", true, true, false, false,
          "Moved there from " + racine + ":\nPresets, EqPresets\n\n" },
        { "unDejaLa", true, true, true, false,
          "Moved there from " + racine + ":\nEqPresets\n\nAlready there, used as they are:\nPresets\n\n"
          "Left behind, no longer used:\n1 preset in " + racine + "/Presets" },
        { "lesDeuxDejaLa", true, true, true, true, "Already there, used as they are:\nPresets, EqPresets\n\n"
          "Left behind, no longer used:\n1 preset in " + racine + "/Presets\n1 preset in " + racine + "/EqPresets" },
        { "dejaLaSansRienIci", false, false, true, false, "Already there, used as they are:\nPresets" },
        { "rienNullePart", false, false, false, false, "" },
        { "unSeulIci", false, true, false, false, "Moved there from " + racine + ":\nEqPresets\n\n" },
    };

    for (const auto& c : cas)
    {
        // Starts each row from an empty data folder, with a fresh target, so that no bank from the
        // row before changes the summary.
        donnees.deleteRecursively();
        const DossierTemporaire u;
        const auto cible = u / "Banks";

        if (c.presetsIci) banque (donnees / "Presets", "ici.xml");
        if (c.eqIci) banque (donnees / "EqPresets", "ici.xml");
        if (c.presetsLa) banque (cible / "Presets", "la.xml");
        if (c.eqLa) banque (cible / "EqPresets", "la.xml");
        const auto avant = contenu (donnees);

        // Cancel, then Move.
        relocaliser (cible, 0);
        ASSERT_EQ (boites.size(), 1u) << c.nom;
        EXPECT_EQ (boites[0].options.getTitle(), "Bank Folder");
        EXPECT_EQ (boites[0].options.getNumButtons(), 2);
        EXPECT_EQ (boites[0].options.getButtonText (0), "Move");
        EXPECT_EQ (boites[0].options.getButtonText (1), "Cancel");
        EXPECT_EQ (texte (0), "The banks will live in\n" + cible.getFullPathName() + "\n\n" + c.resume) << c.nom;
        EXPECT_EQ (contenu (donnees), avant) << c.nom;
        // Asking must not create the target: after Cancel it exists only if the row put a bank
        // there.
        EXPECT_EQ (cible.exists(), c.presetsLa || c.eqLa) << c.nom;
        EXPECT_TRUE (repointe.empty()) << c.nom;

        relocaliser (cible, 1);
        // Still one box, the question: a move that goes well ends without another message.
        EXPECT_EQ (boites.size(), 1u) << c.nom;
        ASSERT_EQ (repointe.size(), 1u) << c.nom;
        EXPECT_EQ (repointe[0], cible);
        EXPECT_EQ (dossierBanques(), cible) << c.nom;
        EXPECT_EQ (lireReglage ("bankFolder", {}), cible.getFullPathName());

        // What was there stays, what moved is there; nothing is merged.
        EXPECT_EQ ((cible / "Presets/la.xml").existsAsFile(), c.presetsLa) << c.nom;
        // A preset from here arrives only if the target had no such bank. When both sides have
        // Presets, ici.xml stays behind and la.xml is alone over there.
        EXPECT_EQ ((cible / "Presets/ici.xml").existsAsFile(), c.presetsIci && ! c.presetsLa) << c.nom;
        EXPECT_EQ ((cible / "EqPresets/ici.xml").existsAsFile(), c.eqIci && ! c.eqLa) << c.nom;
        // The old bank remains only when the target had its own. Otherwise it was moved away or
        // never existed.
        EXPECT_EQ ((donnees / "Presets").exists(), c.presetsIci && c.presetsLa) << c.nom;

        // repointe is not cleared by relocaliser, and the setting still names this row's target,
        // so both are put back by hand for the next row.
        repointe.clear();
        poserDossierBanques (donnees);
    }
}

TEST_F (Relocalisation, RetourAuDossierParDefautViderLeReglage)
{
    const auto ailleurs = t / "Banks";
    banque (ailleurs / "Presets");
    ASSERT_TRUE (poserDossierBanques (ailleurs));

    relocaliser (dossierDonnees(), 1);
    EXPECT_EQ (lireReglage ("bankFolder", "absent"), "");
    EXPECT_EQ (dossierBanques(), dossierDonnees());
    // The way back is a full move as well: the preset is in the data folder and the bank is gone
    // from the folder it came from.
    EXPECT_TRUE ((dossierDonnees() / "Presets/a.xml").existsAsFile());
    EXPECT_FALSE ((ailleurs / "Presets").exists());
}

TEST_F (Relocalisation, UnFichierAuNomDUneBanqueEstRefuse)
{
    const auto donnees = dossierDonnees();
    banque (donnees / "Presets");
    banque (donnees / "EqPresets");
    const auto avant = contenu (donnees);
    ecrire (t / "fichier.txt", "a file");

    // A file, a link to a file and a link that leads nowhere.
    for (const auto& [nom, lien] : { std::pair { "Presets", 0 }, { "EqPresets", 0 }, { "Presets", 1 }, { "EqPresets", 2 } })
    {
        // A new target for each row, so that one obstacle is not still there for the next.
        const DossierTemporaire u;
        const auto la = u / nom;

        // 0 puts a plain file where the bank would go, 1 a link to an existing file, 2 a link
        // whose target does not exist.
        if (lien == 0)
            ecrire (la, "not a bank");
        else
            ASSERT_TRUE ((lien == 1 ? t / "fichier.txt" : t / "absent").createSymbolicLink (la, true));

        relocaliser (u.dossier(), 1);
        // One box means that the obstacle is found before the question, while nothing has been
        // moved yet.
        ASSERT_EQ (boites.size(), 1u) << nom;
        EXPECT_EQ (boites[0].options.getIconType(), juce::MessageBoxIconType::WarningIcon);
        EXPECT_EQ (texte (0), "The banks cannot move to \"" + u.dossier().getFullPathName() + "\": \"" + la.getFullPathName()
                                  + (lien == 0 ? "\" is a file" : "\" is a link")
                                  + ", not a bank folder, and stands in the way. Nothing was changed.") << nom << lien;

        // The obstacle must survive. For the dangling link the link itself has to be tested, since
        // a check that follows it would report that nothing exists.
        if (lien == 0)
            EXPECT_EQ (lire (la), "not a bank");
        else
            EXPECT_TRUE (la.isSymbolicLink());
    }

    // One snapshot serves all four rows, because a refusal never touches the source.
    EXPECT_EQ (contenu (donnees), avant);
    EXPECT_TRUE (repointe.empty());
    EXPECT_EQ (dossierBanques(), donnees);
}

TEST_F (Relocalisation, UneCibleImpossibleAEcrireNeChangeRien)
{
    const auto donnees = dossierDonnees();
    banque (donnees / "Presets");
    banque (donnees / "EqPresets");
    const auto avant = contenu (donnees);

    const auto fermee = t / "closed";
    fermee.createDirectory();
    // Being a local, it is destroyed before the fixture's t, so the folder is writable again when
    // the temporary folder is cleaned up.
    const LectureSeule verrou (fermee);

    // Some users, root above all, can write whatever the permission bits say. The failure could
    // not be provoked then, so the test is skipped.
    if (! verrou.actif())
        GTEST_SKIP() << "the file system lets this user write anywhere";

    // A root that cannot be made, and one that exists but takes nothing.
    for (const auto& [cible, fautif] : { std::pair { fermee / "Banks", fermee / "Banks" }, { fermee, fermee / "Presets" } })
    {
        relocaliser (cible, 1);
        // Here the question does come first. The failure is known only when the move is tried, so
        // a warning follows as the second box.
        ASSERT_EQ (boites.size(), 2u) << cible.getFullPathName();
        EXPECT_EQ (boites[1].options.getIconType(), juce::MessageBoxIconType::WarningIcon);
        // The message names the failing path only when it is not the target: "Banks" itself cannot
        // be created in the first row, while in the second the target exists and its Presets
        // folder is what fails.
        EXPECT_EQ (texte (1), "The banks could not be moved to \"" + cible.getFullPathName() + "\" because permission is denied"
                                  + (fautif == cible ? juce::String() : " (at \"" + fautif.getFullPathName() + "\")")
                                  + ". They stay in \"" + donnees.getFullPathName() + "\".");
        EXPECT_TRUE (repointe.empty());
        EXPECT_EQ (contenu (donnees), avant);
        EXPECT_EQ (lireReglage ("bankFolder", "absent"), "absent");
    }

    EXPECT_FALSE ((fermee / "Banks").exists());
}

TEST_F (Relocalisation, UnPanneauDisparuNeFaitRien)
{
    banque (dossierDonnees() / "Presets");
    const auto cible = t / "Banks";

    auto proprietaire = std::make_unique<juce::Component>();
    // Called directly and not through relocaliser, which would pass the fixture's own panel; this
    // owner must be able to die first.
    changerDossierBanques (cible, *proprietaire, [this] (const juce::File& f) { repointe.push_back (f); });
    ASSERT_EQ (boites.size(), 1u);

    proprietaire.reset();
    // The user answers Move after the owner is gone. The callback must notice this and leave
    // files, setting and folder as they were.
    boites[0].resultat (1);
    EXPECT_TRUE (repointe.empty());
    EXPECT_FALSE (cible.exists());
    EXPECT_EQ (dossierBanques(), dossierDonnees());
}

TEST_F (Relocalisation, UnReglageQuiNePeutSEcrireRemetLesBanques)
{
    // Presets would have to move from Old to New, while New already holds an EqPresets of its own
    // that must not be carried back.
    const auto ancien = t / "Old", cible = t / "New";
    banque (ancien / "Presets");
    banque (cible / "EqPresets", "la.xml");
    // Has to come before the lock, as it writes the setting into the data folder.
    ASSERT_TRUE (poserDossierBanques (ancien));
    // Covers both Old and New, so a bank left in the wrong one of the two would show.
    const auto avant = contenu (t.dossier());

    const LectureSeule verrou (dossierDonnees());

    if (! verrou.actif())
        GTEST_SKIP() << "the file system lets this user write anywhere";

    // The banks can move, but the setting that should name their new place cannot be saved. Left
    // like that, the next start would look in Old and find nothing, so the move has to be undone.
    relocaliser (cible, 1);
    ASSERT_EQ (boites.size(), 2u);
    // The check stops at the data folder's path, which leaves open the name of the file inside it
    // that failed.
    EXPECT_TRUE (texte (1).startsWith ("The banks could not be moved to \"" + cible.getFullPathName()
                                       + "\" because permission is denied (at \"" + dossierDonnees().getFullPathName()))
        << texte (1);
    EXPECT_TRUE (texte (1).endsWith (". They stay in \"" + ancien.getFullPathName() + "\".")) << texte (1);
    EXPECT_TRUE (repointe.empty());
    EXPECT_EQ (contenu (t.dossier()), avant);
    EXPECT_EQ (dossierBanques(), ancien);
}

TEST_F (Relocalisation, LaQuestionDitCeQuiResteDerriere)
{
    const auto donnees = dossierDonnees();
    remplirBanque (donnees / "Presets");
    banque (donnees / "EqPresets", "Flat.xml");
    // Counted although it lies in a subfolder and its extension is in capitals; with Flat.xml that
    // makes the 2 presets expected below.
    banque (donnees / "EqPresets", "Sub/Scoop.XML");
    const auto cible = t / "Banks";
    // A bank of each kind at the target means that neither one moves, so every preset on this side
    // is listed as left behind.
    banque (cible / "Presets", "Theirs.xml");
    banque (cible / "EqPresets", "Theirs.xml");

    relocaliser (cible, 0);
    ASSERT_EQ (boites.size(), 1u);

    // Deep, Mine, Long tail and the link Alias; the hidden file is no preset.
    EXPECT_EQ (texte (0), "The banks will live in\n" + cible.getFullPathName() + "\n\n"
                          "Already there, used as they are:\nPresets, EqPresets\n\n"
                          "Left behind, no longer used:\n"
                          "4 presets in " + (donnees / "Presets").getFullPathName() + "\n"
                          "2 presets in " + (donnees / "EqPresets").getFullPathName());
}

TEST_F (Relocalisation, CeQuiNePeutPartirEstDitApresLeDeplacement)
{
    // Another file system, so the banks are copied, and an old folder that
    // keeps its file.
    const auto donnees = dossierDonnees();
    remplirBanque (donnees / "Presets");
    const auto avant = contenu (donnees / "Presets");
    const auto club = donnees / "Presets/Live/Club";
    const auto cible = t / "Banks";
    cible.createDirectory();

    // A rename cannot cross file systems, so a tmpfs at the target forces the move to copy the
    // files and then delete the old ones.
    if (::mount ("tmpfs", cible.getFullPathName().toRawUTF8(), "tmpfs", 0, "size=1m") != 0)
        GTEST_SKIP() << "mounting a tmpfs is not permitted here";

    {
        // Removing a file needs write access to the folder that holds it. With Club locked, its
        // files can be copied but not deleted. The block ends the lock before the clean-up below.
        const LectureSeule verrou (club);

        // Tested with an if and not skipped: GTEST_SKIP returns from the function and would leave
        // the tmpfs mounted.
        if (verrou.actif())
        {
            relocaliser (cible, 1);

            ASSERT_EQ (boites.size(), 2u);
            EXPECT_EQ (repointe, std::vector<juce::File> { cible }) << "the bars follow the banks";
            EXPECT_EQ (dossierBanques(), cible);
            // The copy must be complete even though the old side could not be emptied; the
            // leftovers are duplicates, not missing presets.
            EXPECT_EQ (contenu (cible / "Presets"), avant) << "the bank is whole at its new place";
            EXPECT_EQ (boites[1].options.getIconType(), juce::MessageBoxIconType::WarningIcon);
            EXPECT_EQ (texte (1), "The banks now live in \"" + cible.getFullPathName() + "\". Old files could not be removed from \""
                                      + donnees.getFullPathName() + "\" because permission is denied:\n1 file in \""
                                      + club.getFullPathName() + "\"");
            EXPECT_TRUE ((club / "Long tail.xml").existsAsFile());
            // One file that cannot be removed must not stop the deletion of the others.
            EXPECT_FALSE ((donnees / "Presets/Mine.xml").exists());
        }
    }

    (cible / "Presets").deleteRecursively();
    ::umount (cible.getFullPathName().toRawUTF8());
}

/*
 * Checks how the data folder and the bank root are worked out, how the chosen root is stored, and
 * how the bank folders move from one root to another. The plain tests call the path functions
 * directly. RacineReglee goes through the stored setting and wipes the data folder around each
 * test, because that folder is shared by the whole process. DeplacementBanques builds a source
 * tree, takes a snapshot of it with contenu, runs deplacerBanques and compares both roots with the
 * snapshot. Failures come either from replaced rename and copy operations or from the file system
 * itself: a read-only folder, a pipe, a file where a folder should be.
 */
#include <gtest/gtest.h>

#include "outils.h"
#include "presets/Dossiers.h"
#include "presets/Reglages.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>

namespace
{
    juce::File maison() { return juce::File::getSpecialLocation (juce::File::userHomeDirectory); }
}

TEST (DossierDonnees, EstOvrantDansLesDocumentsDeLUtilisateur)
{
    EXPECT_EQ (dossierDonnees(), maison().getChildFile ("Documents/Ovrant"));
}

TEST (DossierDonnees, EstCalculeUneFoisParProcessus)
{
    // Once worked out, the folder stays for the process, even when the user's
    // documents folder moves under it.
    const auto premier = dossierDonnees();
    const DossierTemporaire ailleurs;
    const auto ancienneMaison = juce::SystemStats::getEnvironmentVariable ("HOME", {});
    ::setenv ("HOME", ailleurs.dossier().getFullPathName().toRawUTF8(), 1);
    // Both lookups run while HOME points at the temporary folder, but their results are only kept
    // here and judged once HOME is back.
    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    const auto ensuite = dossierDonnees();
    ::setenv ("HOME", ancienneMaison.toRawUTF8(), 1);

    // A failed ASSERT leaves the test at once, so it comes after HOME is restored; earlier, it
    // would hand the changed HOME to the next tests. It also gives the last check its meaning: if
    // the documents folder had not moved, an uncached path would compare equal too.
    ASSERT_TRUE (documents.isAChildOf (ailleurs.dossier())) << "the documents folder did not follow HOME";
    EXPECT_EQ (ensuite, premier);
}

//==============================================================================
TEST (RacineBanques, NUtiliseQueLeCheminAbsoluDUnDossierExistant)
{
    const DossierTemporaire t;
    // Not created on purpose: the fallback is returned as given, whether or not it exists.
    const auto donnees = t / "data";
    const auto choisi = t / "My Banks";
    choisi.createDirectory();
    ecrire (t / "a file", "x");
    (t / "Banks").createDirectory();

    // Each row gives a label, the stored text and the root expected from it. The two long texts
    // add about 4000 characters: "/" and 3999 letters, or 2000 times "/b" under a folder that does
    // exist. A final slash still names the same folder.
    const struct { const char* nom; juce::String reglage; juce::File attendu; } cas[] = {
        { "vide", "", donnees },
        { "relatif", "Banks", donnees },
        { "relatifPointe", "./Banks", donnees },
        { "tilde", "~/Banks", donnees },
        { "lettreEtDeuxPoints", "C:", donnees },
        { "cheminWindows", "C:\\Banks", donnees },
        { "partageWindows", "\\\\server\\share", donnees },
        { "absent", (t / "gone").getFullPathName(), donnees },
        { "fichier", (t / "a file").getFullPathName(), donnees },
        { "tresLong", "/" + juce::String::repeatedString ("a", 3999), donnees },
        { "tresLongSousUnDossier", choisi.getFullPathName() + juce::String::repeatedString ("/b", 2000), donnees },
        { "dossier", choisi.getFullPathName(), choisi },
        { "barreFinale", choisi.getFullPathName() + "/", choisi },
    };

    // The relative texts must not resolve against the current folder either.
    const auto ici = juce::File::getCurrentWorkingDirectory();
    // "Banks" was created in this folder, so a relative text that did resolve would find a real
    // folder and return it instead of the fallback.
    t.dossier().setAsCurrentWorkingDirectory();

    for (const auto& c : cas)
        EXPECT_EQ (racineBanquesSelon (c.reglage, donnees), c.attendu) << c.nom;

    // The current folder belongs to the process, so it is put back for the tests that follow. The
    // loop uses EXPECT, which lets a failing row still reach this line.
    ici.setAsCurrentWorkingDirectory();
}

class RacineReglee : public ::testing::Test
{
protected:
    // Wiped before as well as after, so that a setting left by an interrupted run cannot decide
    // the first result.
    void SetUp() override { dossierDonnees().deleteRecursively(); }
    void TearDown() override { dossierDonnees().deleteRecursively(); }

    DossierTemporaire t;
};

TEST_F (RacineReglee, DossierBanquesSuitLeReglageSansLeReecrire)
{
    EXPECT_EQ (dossierBanques(), dossierDonnees());

    const auto choisi = t / "Banks";
    choisi.createDirectory();
    ASSERT_TRUE (poserDossierBanques (choisi));
    EXPECT_EQ (lireReglage ("bankFolder", {}), choisi.getFullPathName());
    EXPECT_EQ (dossierBanques(), choisi);

    choisi.deleteRecursively();
    // The fallback is worked out when the root is read. The stored path stays, though its folder
    // is gone.
    EXPECT_EQ (dossierBanques(), dossierDonnees());
    EXPECT_EQ (lireReglage ("bankFolder", {}), choisi.getFullPathName());
}

TEST_F (RacineReglee, LeDossierDeDonneesSeStockeVide)
{
    // A path is stored first so that the empty text read below must come from the second call.
    // That folder does not exist: storing a path does not require it to.
    ASSERT_TRUE (poserDossierBanques (t / "Elsewhere"));
    ASSERT_TRUE (poserDossierBanques (dossierDonnees()));
    // The default "x" tells a setting stored as empty from one that is missing.
    EXPECT_EQ (lireReglage ("bankFolder", "x"), "");

    // Names differ by case on this system: that is another folder.
    const juce::File autreCasse (dossierDonnees().getFullPathName().toUpperCase());
    ASSERT_TRUE (poserDossierBanques (autreCasse));
    EXPECT_EQ (lireReglage ("bankFolder", "x"), autreCasse.getFullPathName());
}

TEST_F (RacineReglee, UnEchecDEcritureDuReglageEstSignale)
{
    // Written before the folder is locked, so that there is an old value to find intact after the
    // failed write.
    ecrire (fichierReglages(), "<OvrantSettings bankFolder=\"\"/>");
    const LectureSeule lectureSeule (dossierDonnees());

    // Permission bits do not hold back every user, root for one; without a working lock the write
    // would succeed and the test would prove nothing.
    if (! lectureSeule.actif())
        GTEST_SKIP() << "this file system cannot make a folder read-only";

    EXPECT_FALSE (poserDossierBanques (t.dossier()));
    EXPECT_EQ (lireReglage ("bankFolder", "x"), "");
}

//==============================================================================
class DeplacementBanques : public ::testing::Test
{
protected:
    void SetUp() override
    {
        remplirBanque (depuis.getChildFile ("Presets"));
        ecrire (depuis.getChildFile ("EqPresets/Basic/Flat.xml"), "<EqPreset eqPresetName=\"Flat\"/>");
        ecrire (depuis.getChildFile ("EqPresets/Mine/Scoop.xml"), "<EqPreset eqPresetName=\"Scoop\"/>");
        // Taken last, once the source is complete. A test that adds entries to the source has to
        // take it again.
        avant = contenu (depuis);
    }

    // Keeps the bank folder's own entry and what lies under it. The added "/" matters: for
    // "Presets", "Presets/Live" is kept but "PresetsOld/x" is not.
    static std::map<juce::String, juce::String> filtre (const std::map<juce::String, juce::String>& entrees,
                                                        const juce::String& banque)
    {
        std::map<juce::String, juce::String> m;

        for (const auto& [chemin, texte] : entrees)
            if (chemin == banque || chemin.startsWith (banque + "/"))
                m[chemin] = texte;

        return m;
    }

    // The bank folders under a root, leaving out anything else there.
    static std::map<juce::String, juce::String> banquesSous (const juce::File& racine)
    {
        auto m = filtre (contenu (racine), "Presets");
        // merge skips keys already present, but none can clash here, since the two sets start with
        // different folder names.
        m.merge (filtre (contenu (racine), "EqPresets"));
        return m;
    }

    const DossierTemporaire t;
    // Built from t, so they must be declared after it. Naming the folders does not create them:
    // the source appears when SetUp writes into it, and the target is still absent when a test
    // starts.
    const juce::File depuis = t / "old", vers = t / "new";
    std::map<juce::String, juce::String> avant;
};

namespace
{
    // Takes the place of the rename and always reports failure, which forces deplacerBanques onto
    // its copy path.
    bool echoue (const juce::File&, const juce::File&) { return false; }

    // Fails the copy of one bank folder after leaving part of it in the target.
    OperationsDossier copieQuiEchouePour (const juce::String& nom)
    {
        // The name is captured by value because the returned operations outlive this call.
        return { echoue, [nom] (const juce::File& s, const juce::File& d, plateforme::EchecFichier& echec,
                                const std::function<void()>& apres)
                 {
                     // Other banks are really copied, so one can already have moved when the named
                     // one fails.
                     if (s.getFileName() != nom)
                         return copierArbre (s, d, echec, apres);

                     ecrire (d.getChildFile ("partial.xml"), "<half");
                     echec = { ENOSPC, d };
                     return false;
                 } };
    }
}

TEST_F (DeplacementBanques, DeplaceLesDeuxBanquesVersUneRacineVide)
{
    const auto bilan = deplacerBanques (depuis, vers);

    EXPECT_TRUE (bilan);
    EXPECT_EQ (bilan.deplaces, juce::StringArray ({ "Presets", "EqPresets" }));
    EXPECT_TRUE (bilan.dejaLa.isEmpty());
    EXPECT_EQ (contenu (vers), avant);
    EXPECT_TRUE (contenu (depuis).empty());
}

TEST_F (DeplacementBanques, UneBanqueDejaLaNEstNiFusionneeNiDiteDeplacee)
{
    ecrire (vers.getChildFile ("Presets/Theirs.xml"), "theirs");

    const auto bilan = deplacerBanques (depuis, vers);

    EXPECT_TRUE (bilan);
    EXPECT_EQ (bilan.deplaces, juce::StringArray ({ "EqPresets" }));
    EXPECT_EQ (bilan.dejaLa, juce::StringArray ({ "Presets" }));
    // One entry means that Theirs.xml is still alone: nothing was merged into the folder.
    EXPECT_EQ (contenu (vers.getChildFile ("Presets")).size(), 1u);
    EXPECT_EQ (banquesSous (depuis), filtre (avant, "Presets"));
    EXPECT_EQ (filtre (contenu (vers), "EqPresets"), filtre (avant, "EqPresets"));
}

TEST_F (DeplacementBanques, VersLaMemeRacineRienNeBouge)
{
    const auto bilan = deplacerBanques (depuis, depuis);

    EXPECT_TRUE (bilan);
    EXPECT_TRUE (bilan.deplaces.isEmpty());
    // With the same root on both sides each bank is found already there, so it is neither moved
    // onto itself nor removed.
    EXPECT_EQ (bilan.dejaLa, juce::StringArray ({ "Presets", "EqPresets" }));
    EXPECT_EQ (contenu (depuis), avant);
}

TEST_F (DeplacementBanques, SansBanqueALaSourceRienNEstFait)
{
    const DossierTemporaire vide;
    const auto bilan = deplacerBanques (vide.dossier(), vers);

    EXPECT_TRUE (bilan);
    EXPECT_TRUE (bilan.deplaces.isEmpty());
    // The target root is not even created when there is nothing to put in it.
    EXPECT_FALSE (vers.exists());
}

TEST_F (DeplacementBanques, QuandLeRenommageEchoueLArbreEstCopieSansSuivreLesLiens)
{
    // A link back up the tree: a copy that followed it would never end.
    juce::File::createSymbolicLink (depuis.getChildFile ("Presets/Live/Loop"), "..", false);
    // A link to nothing must be copied as a link; reading through it would fail the whole copy.
    juce::File::createSymbolicLink (depuis.getChildFile ("EqPresets/Dangling"), "/nowhere/at/all", false);
    avant = contenu (depuis);

    const auto bilan = deplacerBanques (depuis, vers, { echoue, copierArbre });

    EXPECT_TRUE (bilan);
    EXPECT_EQ (bilan.deplaces, juce::StringArray ({ "Presets", "EqPresets" }));
    EXPECT_EQ (contenu (vers), avant);
    EXPECT_TRUE (vers.getChildFile ("Presets/Alias.xml").isSymbolicLink());
    EXPECT_TRUE (contenu (depuis).empty());
}

TEST_F (DeplacementBanques, UneCopieQuiEchoueEstEffaceeEtLaBanqueDejaDeplaceeRevient)
{
    // Presets goes first and is copied whole, then EqPresets fails, so the move has to be undone
    // for a bank that had succeeded.
    const auto bilan = deplacerBanques (depuis, vers, copieQuiEchouePour ("EqPresets"));

    EXPECT_FALSE (bilan);
    EXPECT_TRUE (bilan.deplaces.isEmpty());
    EXPECT_EQ (contenu (depuis), avant);
    EXPECT_TRUE (banquesSous (vers).empty()) << "the partial copy is gone";
}

TEST_F (DeplacementBanques, UnTubeDansLaBanqueFaitEchouerLaCopieSansBloquer)
{
    // Opening a pipe to read it waits for a writer, and none ever comes here, so the copy must
    // fail without opening it.
    ASSERT_EQ (::mkfifo (depuis.getChildFile ("EqPresets/pipe").getFullPathName().toRawUTF8(), 0644), 0);
    avant = contenu (depuis);

    const auto bilan = deplacerBanques (depuis, vers, { echoue, copierArbre });

    EXPECT_FALSE (bilan);
    EXPECT_TRUE (bilan.deplaces.isEmpty());
    EXPECT_EQ (contenu (depuis), avant);
    EXPECT_TRUE (banquesSous (vers).empty());
}

TEST_F (DeplacementBanques, UneCibleQuiNePeutEtreEcriteLaisseToutALaSource)
{
    vers.createDirectory();
    const LectureSeule lectureSeule (vers);

    if (! lectureSeule.actif())
        GTEST_SKIP() << "this file system cannot make a folder read-only";

    const auto bilan = deplacerBanques (depuis, vers);

    EXPECT_FALSE (bilan);
    EXPECT_TRUE (bilan.deplaces.isEmpty());
    EXPECT_EQ (contenu (depuis), avant);
    EXPECT_TRUE (contenu (vers).empty());
}

TEST_F (DeplacementBanques, UneCibleQuiEstUnFichierEchoueSansRienPerdre)
{
    ecrire (vers, "a file");

    EXPECT_FALSE (deplacerBanques (depuis, vers));
    EXPECT_EQ (contenu (depuis), avant);
    EXPECT_EQ (lire (vers), "a file");
}

TEST_F (DeplacementBanques, UneRacineDansUneBanqueQuiBougeEstRefusee)
{
    const auto dansLaBanque = depuis.getChildFile ("Presets/Live");
    const auto lien = t / "link";
    // The link's own path lies outside the source, so comparing path texts would not show that it
    // leads into a bank.
    juce::File::createSymbolicLink (lien, depuis.getChildFile ("Presets").getFullPathName(), false);

    // Covers a bank itself, folders inside either bank, one that does not exist yet, and the same
    // places reached through the link.
    for (const auto& cible : { depuis.getChildFile ("Presets"), dansLaBanque, dansLaBanque.getChildFile ("New"),
                               depuis.getChildFile ("EqPresets/Mine"), lien, lien.getChildFile ("Sub") })
    {
        SCOPED_TRACE (cible.getFullPathName());
        const auto bilan = deplacerBanques (depuis, cible);
        EXPECT_FALSE (bilan);
        EXPECT_TRUE (bilan.deplaces.isEmpty());
        EXPECT_EQ (contenu (depuis), avant);
    }
}

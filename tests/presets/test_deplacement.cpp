// A bank move as a copy checked, a switch, a removal: stopped at each of its
// steps, on a file system that refuses a write, and beside another process.
#include <gtest/gtest.h>

#include "commun/Enfant.h"

#include "outils.h"
#include "platform/Erreurs.h"
#include "presets/Dossiers.h"
#include "presets/Reglages.h"

#include <csignal>
#include <optional>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
    // Stands in for the rename. As it refuses every pair of folders, the move has to go through
    // its copy.
    bool echoue (const juce::File&, const juce::File&) { return false; }

    // Another file system, seen by the move: every rename fails.
    const OperationsDossier parCopie { echoue, copierArbre };

    // Keeps the bank folders and what lies under them. The slash matters: "Presets/Mine.xml"
    // passes, "Presets2/Mine.xml" does not. Settings, the move's record and filler files drop out,
    // so a root that holds them can still be compared with "avant".
    std::map<juce::String, juce::String> filtre (const std::map<juce::String, juce::String>& entrees)
    {
        std::map<juce::String, juce::String> m;

        for (const auto& [chemin, texte] : entrees)
            for (const auto& banque : nomsBanques())
                if (chemin == banque || chemin.startsWith (banque + "/"))
                    m[chemin] = texte;

        return m;
    }

    // Three roots side by side in one temporary folder: the old bank, the target, and the data
    // folder with the settings and the move's record. "avant" is the bank as it was before the
    // move, against which the tests compare what they find afterwards.
    class Deplacement : public ::testing::Test
    {
    protected:
        void SetUp() override { preparer(); }

        // Apart from SetUp() because the test that stops at each step needs a fresh start for
        // every step. The data folder is wiped too, so no record or setting of the previous round
        // survives.
        void preparer()
        {
            for (const auto& f : { depuis, vers, donnees })
                f.deleteRecursively();

            remplirBanque (depuis.getChildFile ("Presets"));
            ecrire (depuis.getChildFile ("EqPresets/Basic/Flat.xml"), "<EqPreset eqPresetName=\"Flat\"/>");
            ecrire (depuis.getChildFile ("EqPresets/Mine/Scoop.xml"), "<EqPreset eqPresetName=\"Scoop\"/>");
            // Taken once the bank is complete. A test that adds a preset later has to take it
            // again.
            avant = filtre (contenu (depuis));
            ecrire (reglages(), "<OvrantSettings bankFolder=\"" + depuis.getFullPathName() + "\"/>");
        }

        juce::File reglages() const { return donnees.getChildFile ("settings.xml"); }

        // Read from the disk at each call, so it sees what a child process wrote, as a new start
        // would.
        juce::File racineActuelle() const
        {
            return racineBanquesSelon (lireReglageDans (reglages(), "bankFolder", {}), donnees);
        }

        // Every preset and EQ preset is in the bank with its bytes, and not in
        // the other root; no record is left.
        void chaquePresetUneFois (const juce::File& racine, const juce::File& autre) const
        {
            // Comparing the maps catches a missing preset, an extra one and a changed byte alike.
            EXPECT_EQ (filtre (contenu (racine)), avant) << racine.getFullPathName();
            EXPECT_TRUE (filtre (contenu (autre)).empty()) << autre.getFullPathName();
            EXPECT_FALSE (fichierDeplacement (donnees).exists());
        }

        const DossierTemporaire t;
        // "t" is declared first, since these paths are built from it.
        const juce::File depuis = t / "old", vers = t / "new", donnees = t / "data";
        std::map<juce::String, juce::String> avant;
    };
}

TEST_F (Deplacement, ArreteApresChaqueEtapePuisRepris)
{
    const struct
    {
        const char* nom;
        bool parDefaut;        // to the data folder, as "Use Default"
        bool copie;            // across file systems
        bool reglage;          // a switch of "bankFolder" (not the one-time move)
    } cas[] = {
        { "copie vers un dossier", false, true, true },
        { "renommages vers un dossier", false, false, true },
        { "copie vers le dossier par defaut", true, true, true },
        { "renommages vers le dossier par defaut", true, false, true },
        { "copie sans reglage", false, true, false },
    };

    for (const auto& c : cas)
    {
        const auto cible = c.parDefaut ? donnees : vers;
        // An empty optional asks for a move that leaves the setting alone. Otherwise it holds the
        // text that "bankFolder" is to take for this target.
        const std::optional<juce::String> reglage = c.reglage ? std::optional (texteDossierBanques (cible, donnees))
                                                              : std::nullopt;
        int etapes = 0;

        // No upper bound is needed: "n" grows until the child outruns the last step. With 6 steps,
        // rounds 1 to 6 stop early, round 7 runs to its end, and "etapes" is 6.
        for (int n = 1;; ++n)
        {
            SCOPED_TRACE (juce::String (c.nom) + ", stopped after step " + juce::String (n));
            preparer();

            const int code = dansUnEnfant ([&] {
                // _exit() ends the child without destructors, as a kill would, so nothing gets
                // tidied up on the way out. The hook is set in the child only; the resumed move in
                // the parent is not stopped.
                crochetEtapeDeplacement() = [n] (int etape) { if (etape == n) ::_exit (0); };
                const auto bilan = deplacerBanques (depuis, cible, donnees, reglage, c.copie ? parCopie : OperationsDossier::systeme());
                // The child's code tells three ends apart: 0 for stopped at step "n", 1 for a
                // finished move, 2 for a move that reported failure, which the assertion below
                // refuses.
                return bilan ? 1 : 2;
            });

            ASSERT_TRUE (code == 0 || code == 1) << code;

            if (n == 1)
            {
                // Written and synced before the first copy: both roots and the step.
                const auto releve = analyserReglages (fichierDeplacement (donnees));
                ASSERT_NE (releve, nullptr);
                EXPECT_EQ (releve->getStringAttribute ("from"), depuis.getFullPathName());
                EXPECT_EQ (releve->getStringAttribute ("to"), cible.getFullPathName());
                EXPECT_EQ (releve->getStringAttribute ("step"), "copy");
            }

            // The next start.
            reprendreDeplacement (donnees);

            // Without a setting to read, the contents decide: a target with no bank in it means
            // the old root still holds everything.
            const auto racine = c.reglage ? racineActuelle() : (filtre (contenu (cible)).empty() ? depuis : cible);
            EXPECT_TRUE (racine == depuis || racine == cible) << racine.getFullPathName();

            chaquePresetUneFois (racine, racine == depuis ? cible : depuis);

            if (code == 1)
            {
                // A stopped move may end in either root, as long as the bank is whole there. A
                // finished one has no such choice.
                EXPECT_EQ (racine, cible) << "a move that ran to its end";
                etapes = n - 1;
                break;
            }
        }

        // A lower bound, so that a hook called too seldom cannot let the loop pass after testing
        // next to nothing.
        EXPECT_GE (etapes, c.copie ? 25 : 6) << c.nom << ": steps of the move";
    }
}

TEST_F (Deplacement, UneCopieQuiNePeutEcrireEchoueSansRienChanger)
{
    // A preset larger than the files may grow: its copy fails half-way, as on
    // a full disk.
    juce::MemoryBlock gros (100000);
    // The fixed seed gives the same bytes in every run.
    juce::Random (7).fillBitsRandomly (gros.getData(), gros.getSize());
    ASSERT_TRUE (depuis.getChildFile ("EqPresets/Mine/Huge.xml").replaceWithData (gros.getData(), gros.getSize()));
    // The large preset came after the fixture's snapshot, so the snapshot is renewed.
    avant = filtre (contenu (depuis));
    const auto reglagesAvant = lire (reglages());

    // The limit of 65536 bytes, below the preset's 100000, applies in the child, and the parent
    // can still write freely. The exit code carries the error number, with 0 for a move that
    // succeeded.
    const int erreur = dansUnEnfant ([&] {
        const auto bilan = deplacerBanques (depuis, vers, donnees, vers.getFullPathName(), parCopie);
        return bilan ? 0 : bilan.echec.erreur;
    }, 65536);

    EXPECT_EQ (erreur, EFBIG);
    EXPECT_EQ (filtre (contenu (depuis)), avant);
    EXPECT_FALSE (vers.exists()) << "what the move made is removed";
    EXPECT_EQ (lire (reglages()), reglagesAvant);
    EXPECT_FALSE (fichierDeplacement (donnees).exists());
}

TEST_F (Deplacement, UnSystemeDeFichiersPleinEchoueSansRienChanger)
{
    // A real file system of 64 KB, filled to the last block.
    vers.createDirectory();

    if (::mount ("tmpfs", vers.getFullPathName().toRawUTF8(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "mounting a tmpfs is not permitted here";

    juce::MemoryBlock bloc (4096);
    // Writes blocks of 4 KB until one is refused, 16 at the most in 64 KB. The "fill" names belong
    // to no bank, so filtre() leaves them out below.
    for (int i = 0; plateforme::remplacerFichier (vers.getChildFile ("fill" + juce::String (i)), bloc.getData(), bloc.getSize()); ++i) {}

    const auto reglagesAvant = lire (reglages());
    const auto bilan = deplacerBanques (depuis, vers, donnees, vers.getFullPathName(), parCopie);

    // EXPECT and not ASSERT from here on: an early return would skip the unmount at the end.
    EXPECT_FALSE (bilan);
    EXPECT_EQ (bilan.echec.erreur, ENOSPC) << plateforme::texteErreur (bilan.echec.erreur);
    EXPECT_EQ (filtre (contenu (depuis)), avant);
    EXPECT_TRUE (filtre (contenu (vers)).empty());
    EXPECT_EQ (lire (reglages()), reglagesAvant);
    EXPECT_FALSE (fichierDeplacement (donnees).exists());

    ::umount (vers.getFullPathName().toRawUTF8());
}

TEST_F (Deplacement, LesFichiersQuiNePeuventPartirSontComptesEtLaBanqueEstAilleurs)
{
    const auto club = depuis.getChildFile ("Presets/Live/Club");
    // Removing a file takes write permission on its folder, reading it does not. So the copy
    // succeeds and only the removal in Club fails.
    const LectureSeule lectureSeule (club);

    if (! lectureSeule.actif())
        GTEST_SKIP() << "this file system cannot make a folder read-only";

    const auto bilan = deplacerBanques (depuis, vers, donnees, vers.getFullPathName(), parCopie);

    // The move counts as done once the bank is complete in the new root and the setting points
    // there. Leftovers are reported, not treated as a failure.
    EXPECT_TRUE (bilan);
    EXPECT_EQ (racineActuelle(), vers);
    EXPECT_EQ (filtre (contenu (vers)), avant);
    // Leftovers are grouped by folder with a count, here one file in Club.
    ASSERT_EQ (bilan.restes.size(), 1u);
    EXPECT_EQ (bilan.restes[0].first, club);
    EXPECT_EQ (bilan.restes[0].second, 1);
    EXPECT_TRUE (bilan.echec.erreur == EACCES || bilan.echec.erreur == EPERM) << bilan.echec.erreur;
    EXPECT_EQ (bilan.echec.chemin, club.getChildFile ("Long tail.xml"));
    EXPECT_EQ (filtre (contenu (depuis)).size(), 4u) << "Presets, Live, Club and the preset in it";
    EXPECT_FALSE (fichierDeplacement (donnees).exists());
}

TEST_F (Deplacement, UnFichierChangeApresSaCopieResteALAnciennePlace)
{
    const auto mien = depuis.getChildFile ("Presets/Mine.xml");
    bool change = false;
    crochetEtapeDeplacement() = [&] (int) {
        // Waits for the first step at which the copy exists, then changes the original. The flag
        // keeps this to one time, as the hook runs again at later steps.
        if (! change && vers.getChildFile ("Presets/Mine.xml").existsAsFile())
        {
            ecrire (mien, "<Ovrant presetName=\"Mine, later\"/>");
            change = true;
        }
    };

    const auto bilan = deplacerBanques (depuis, vers, donnees, vers.getFullPathName(), parCopie);
    // The hook holds references to locals of this test, so it must not outlive them.
    crochetEtapeDeplacement() = nullptr;

    ASSERT_TRUE (change);
    EXPECT_TRUE (bilan);
    EXPECT_EQ (lire (mien), "<Ovrant presetName=\"Mine, later\"/>") << "never removed without its copy";
    ASSERT_EQ (bilan.restes.size(), 1u);
    EXPECT_EQ (bilan.restes[0], std::make_pair (depuis.getChildFile ("Presets"), 1));
    // No system call failed here: the file was kept because it no longer matched its copy.
    EXPECT_EQ (bilan.echec.erreur, 0);
}

TEST_F (Deplacement, UneAnnulationInacheveeSeFinitAuDemarrageSuivant)
{
    // Presets is copied; then the target root turns read-only, so the copy of
    // EqPresets fails, and so does the removal of the first copy.
    std::unique_ptr<LectureSeule> lectureSeule;
    const OperationsDossier operations { echoue, [&] (const juce::File& s, const juce::File& d, plateforme::EchecFichier& e,
                                                      const std::function<void()>& apres) {
                                             // The folder turns read-only at the moment the second
                                             // bank is due, when the first is already in place.
                                             if (s.getFileName() == "EqPresets")
                                                 lectureSeule = std::make_unique<LectureSeule> (vers);

                                             return copierArbre (s, d, e, apres);
                                         } };

    const auto bilan = deplacerBanques (depuis, vers, donnees, vers.getFullPathName(), operations);

    if (lectureSeule == nullptr || ! lectureSeule->actif())
        GTEST_SKIP() << "this file system cannot make a folder read-only";

    EXPECT_FALSE (bilan);
    EXPECT_TRUE (bilan.echec.erreur == EACCES || bilan.echec.erreur == EPERM) << bilan.echec.erreur;
    EXPECT_EQ (bilan.deplaces, juce::StringArray ({ "Presets" })) << "its copy is still there";
    EXPECT_EQ (filtre (contenu (depuis)), avant);
    EXPECT_EQ (racineActuelle(), depuis);
    EXPECT_TRUE (fichierDeplacement (donnees).existsAsFile()) << "kept for the next start";

    // Makes the target writable again. Without this the resumed move could not remove the copy
    // either.
    lectureSeule.reset();
    reprendreDeplacement (donnees);
    chaquePresetUneFois (depuis, vers);
}

TEST_F (Deplacement, UnDossierRenommeQuiNePeutRevenirResteOuIlEst)
{
    // Presets is renamed; something writes a new Presets in the old root; then
    // the copy of EqPresets fails. Presets cannot go back over the new one.
    const auto sons = contenu (depuis.getChildFile ("Presets"));
    const OperationsDossier operations {
        [] (const juce::File& s, const juce::File& d) { return s.getFileName() == "Presets" && plateforme::renommerSansEcraser (s, d); },
        [&] (const juce::File&, const juce::File&, plateforme::EchecFichier& e, const std::function<void()>&) {
            ecrire (depuis.getChildFile ("Presets/Factory/Deep.xml"), "<Ovrant/>");
            // The error is set by hand, so no disk has to be full.
            e = { ENOSPC, vers };
            return false;
        } };

    const auto bilan = deplacerBanques (depuis, vers, donnees, vers.getFullPathName(), operations);

    EXPECT_FALSE (bilan);
    EXPECT_EQ (bilan.echec.erreur, ENOSPC);
    EXPECT_EQ (bilan.deplaces, juce::StringArray ({ "Presets" }));
    EXPECT_EQ (contenu (vers.getChildFile ("Presets")), sons) << "the whole sound bank, nothing lost";
    EXPECT_TRUE (fichierDeplacement (donnees).existsAsFile());

    // Nothing is removed at the next start either.
    reprendreDeplacement (donnees);
    // Both versions survive: the bank in the target and the file written meanwhile in the old
    // root.
    EXPECT_EQ (contenu (vers.getChildFile ("Presets")), sons);
    EXPECT_TRUE (depuis.getChildFile ("Presets/Factory/Deep.xml").existsAsFile());
}

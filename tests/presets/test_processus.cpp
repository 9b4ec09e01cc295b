// The data folder's first use, each time in a new process.
#include <gtest/gtest.h>

#include "outils.h"
#include "presets/Dossiers.h"
#include "presets/VerrouDonnees.h"

#include <sys/stat.h>
#include <unistd.h>

namespace
{
    // Inserting twice at the front puts the helper's path first and the home folder second: {
    // "donnees" } becomes helper, home, "donnees". The list is taken by value, so the caller's
    // copy is untouched.
    juce::StringArray arguments (const juce::File& maison, juce::StringArray reste)
    {
        reste.insert (0, maison.getFullPathName());
        reste.insert (0, OVRANT_AIDE_DOSSIERS);
        return reste;
    }

    // Lines printed by a helper process; fails the test when it does not end in time.
    juce::StringArray attendre (juce::ChildProcess& p)
    {
        // Waiting before reading works because the helper prints a line or two; output larger than
        // the pipe would block it until the timeout. ADD_FAILURE is used since a fatal assertion
        // cannot return from a function that has a result.
        if (! p.waitForProcessToFinish (60000))
        {
            p.kill();
            ADD_FAILURE() << "the helper process did not finish";
            return {};
        }

        EXPECT_EQ (p.getExitCode(), 0u);
        // The trailing line break is trimmed first, so that it does not count as an extra empty
        // line in the size checks.
        return juce::StringArray::fromLines (p.readAllProcessOutput().trimEnd());
    }

    // Only stdout holds the helper's answer: a Debug build of the framework
    // prints its banner on stderr.
    bool demarrer (juce::ChildProcess& p, const juce::StringArray& args)
    {
        return p.start (args, juce::ChildProcess::wantStdOut);
    }

    // Runs the helper once with its own home folder. The first line of its answer is the data
    // folder and the second is the bank root.
    juce::StringArray lancer (const juce::File& maison)
    {
        juce::ChildProcess p;
        EXPECT_TRUE (demarrer (p, arguments (maison, { "donnees" })));
        return attendre (p);
    }

    // Fills an old data folder with settings, a layout, presets and 40 curves spread over four
    // folders by i % 4, so Curve 5 goes to "Set 1" and each folder holds ten.
    void remplirAncien (const juce::File& ancien)
    {
        ecrire (ancien.getChildFile ("settings.xml"), "<OvrantSettings theme=\"4\"/>");
        ecrire (ancien.getChildFile ("layout.json"), "{}");
        remplirBanque (ancien.getChildFile ("Presets"));

        for (int i = 0; i < 40; ++i)
            ecrire (ancien.getChildFile ("EqPresets/Set " + juce::String (i % 4) + "/Curve " + juce::String (i) + ".xml"),
                    "<EqPreset eqPresetName=\"Curve " + juce::String (i) + "\"/>");
    }
}

TEST (PremierUsage, SansAncienDossierLeDossierEstCeluiDesDocumentsEtRienNEstCree)
{
    const DossierTemporaire maison;
    const auto lignes = lancer (maison.dossier());

    ASSERT_EQ (lignes.size(), 2);
    EXPECT_EQ (lignes[0], (maison / "Documents/Ovrant").getFullPathName());
    // With no settings to say otherwise, the banks live in the data folder itself. Asking for
    // either path must not create it.
    EXPECT_EQ (lignes[1], lignes[0]);
    EXPECT_FALSE ((maison / "Documents/Ovrant").exists());
}

TEST (PremierUsage, LesDossiersDeLUtilisateurSontSuivis)
{
    const DossierTemporaire maison;
    (maison / "Mes documents").createDirectory();
    // The folder name holds a space and the value begins with $HOME, so both the quotes and the
    // variable have to be handled.
    ecrire (maison / ".config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Mes documents\"\n");

    const auto lignes = lancer (maison.dossier());

    ASSERT_EQ (lignes.size(), 2);
    EXPECT_EQ (lignes[0], (maison / "Mes documents/Ovrant").getFullPathName());
}

TEST (PremierUsage, LAncienDossierEstDeplaceSansReentrerDansLInitialisation)
{
    // The moved settings name a bank root: working it out inside the first
    // computation of the data folder must neither deadlock nor throw.
    const DossierTemporaire maison;
    const auto ancien = maison / ".config/Ovrant";
    const auto racine = maison / "Banks";
    racine.createDirectory();
    remplirAncien (ancien);
    // Replaces the settings written by remplirAncien with ones that name another bank root, so the
    // move has to send the banks to Banks and the other files to Documents.
    ecrire (ancien.getChildFile ("settings.xml"), "<OvrantSettings bankFolder=\"" + racine.getFullPathName() + "\"/>");
    const auto bankAvant = contenu (ancien.getChildFile ("EqPresets"));

    const auto lignes = lancer (maison.dossier());

    ASSERT_EQ (lignes.size(), 2);
    EXPECT_EQ (lignes[1], racine.getFullPathName());
    EXPECT_FALSE (ancien.exists());
    EXPECT_TRUE ((maison / "Documents/Ovrant/settings.xml").existsAsFile());
    EXPECT_TRUE ((maison / "Documents/Ovrant/layout.json").existsAsFile());
    EXPECT_EQ (contenu (racine.getChildFile ("EqPresets")), bankAvant);
}

// Both helpers are given the same start file and are released together by its creation, so that
// they compete for one move. They must agree on the answer, and every file must arrive once with
// its content intact.
TEST (PremierUsage, DeuxProcessusQuiDemarrentEnsembleNePerdentRien)
{
    const DossierTemporaire maison;
    const auto ancien = maison / ".config/Ovrant";
    remplirAncien (ancien);
    const auto avant = contenu (ancien);
    const auto depart = maison / "start";

    juce::ChildProcess a, b;
    ASSERT_TRUE (demarrer (a, arguments (maison.dossier(), { "donnees", depart.getFullPathName() })));
    ASSERT_TRUE (demarrer (b, arguments (maison.dossier(), { "donnees", depart.getFullPathName() })));
    depart.create();

    const auto lignesA = attendre (a), lignesB = attendre (b);

    EXPECT_EQ (lignesA, lignesB);
    EXPECT_FALSE (ancien.exists());
    // The whole old folder is compared, settings and layout included, so a file lost by either
    // process shows up.
    EXPECT_EQ (contenu (maison / "Documents/Ovrant"), avant);
}

TEST (PremierUsage, UnDeplacementAttendLeVerrouDUnAutreProcessus)
{
    const DossierTemporaire maison, racines;
    const auto tenu = maison / "held", libere = maison / "released";
    remplirBanque (racines / "from/Presets");

    juce::ChildProcess p;
    ASSERT_TRUE (demarrer (p, arguments (maison.dossier(), { "tenir", tenu.getFullPathName(), libere.getFullPathName(), "300" })));

    // Ends when the helper reports the lock, when it dies or after 60 seconds, so a broken helper
    // fails the assertion below instead of hanging the test.
    for (const auto fin = juce::Time::getMillisecondCounter() + 60000;
         p.isRunning() && ! tenu.exists() && juce::Time::getMillisecondCounter() < fin;)
        juce::Thread::sleep (5);

    ASSERT_TRUE (tenu.exists()) << "the helper never took the lock";

    // Called while the helper still holds the lock. The call has to block, so the "released" file
    // must already exist once it returns.
    const auto bilan = deplacerBanques (racines / "from", racines / "to");

    EXPECT_TRUE (libere.exists()) << "the move ran while another process held the lock";
    EXPECT_TRUE (bilan);
    EXPECT_EQ (bilan.deplaces, juce::StringArray ({ "Presets" }));
    attendre (p);
}

TEST (PremierUsage, UnVerrouTenuDansUnDossierCommunNeRetientRien)
{
    // The name any user could take in a folder every user can write.
    const DossierTemporaire maison;
    const juce::File commun ("/var/tmp/Ovrant-donnees-" + juce::String ((int) ::getuid()));
    // Remembered so that the test deletes only what it brought into being. The link check is
    // separate because exists() follows a link and is false for a dangling one.
    const bool existait = commun.exists() || commun.isSymbolicLink();
    const auto tenu = maison / "held", arret = maison / "stop";

    juce::ChildProcess p;
    ASSERT_TRUE (demarrer (p, arguments (maison.dossier(), { "verrouiller", commun.getFullPathName(), tenu.getFullPathName(),
                                                             arret.getFullPathName() })));

    for (const auto fin = juce::Time::getMillisecondCounter() + 60000;
         p.isRunning() && ! tenu.exists() && juce::Time::getMillisecondCounter() < fin;)
        juce::Thread::sleep (5);

    // The helper holds it now, or could not because another process already does.
    ASSERT_TRUE (tenu.exists() || ! p.isRunning()) << "the helper never took its lock";

    {
        // Must be obtained although the helper may hold the file in the shared folder. The
        // enclosing block ends its life before the bank move below, which needs the same lock.
        const VerrouDonnees verrou (2000);
        EXPECT_TRUE (verrou.tenu());

        // The file this process locks lies in a folder that only its user can write.
        juce::File fichier;
        // The open descriptors of this process are links to the real files, which shows the path
        // actually locked without asking the lock for it.
        for (const auto& fd : juce::File ("/proc/self/fd").findChildFiles (juce::File::findFiles, false))
            if (fd.getLinkedTarget().getFileName().startsWith ("Ovrant-donnees"))
                fichier = fd.getLinkedTarget();

        ASSERT_NE (fichier, juce::File());
        struct stat s {};
        ASSERT_EQ (::stat (fichier.getParentDirectory().getFullPathName().toRawUTF8(), &s), 0);
        EXPECT_EQ (s.st_uid, ::geteuid()) << fichier.getFullPathName();
        // The mask 022 keeps the write bits of group and others: a folder of mode 0700 gives 0,
        // one of mode 0777 gives 022.
        EXPECT_EQ (s.st_mode & 022, 0u) << fichier.getFullPathName();

        // So does the one that the product takes outside the tests.
        const auto parDefaut = fichierVerrouDonneesParDefaut();
        ASSERT_EQ (parDefaut.getFileName(), "Ovrant-donnees.lock");
        ASSERT_EQ (::stat (parDefaut.getParentDirectory().getFullPathName().toRawUTF8(), &s), 0);
        EXPECT_EQ (s.st_uid, ::geteuid()) << parDefaut.getFullPathName();
        EXPECT_EQ (s.st_mode & 022, 0u) << parDefaut.getFullPathName();
    }

    // A bank move is not refused either.
    const DossierTemporaire racines;
    remplirBanque (racines / "from/Presets");
    EXPECT_TRUE (deplacerBanques (racines / "from", racines / "to"));

    // Lets the helper end by itself; it is killed only if it has not done so within a minute.
    arret.create();
    if (! p.waitForProcessToFinish (60000))
        p.kill();

    if (! existait)
        commun.deleteFile();
}

//==============================================================================
TEST (PremierUsage, UnDeplacementInterrompuEstFiniOuDefaitAuDemarrageSuivant)
{
    for (const int arret : { 2, 5, 9, 13, 16, 19, 22 })
    {
        SCOPED_TRACE ("stopped after step " + juce::String (arret));
        const DossierTemporaire maison;
        const auto donnees = maison / "Documents/Ovrant", cible = maison / "Banks";
        remplirBanque (donnees.getChildFile ("Presets"));
        const auto avant = contenu (donnees.getChildFile ("Presets"));

        juce::ChildProcess p;
        ASSERT_TRUE (demarrer (p, arguments (maison.dossier(), { "deplacer", donnees.getFullPathName(), cible.getFullPathName(),
                                                                 "copie", juce::String (arret), (maison / "signal").getFullPathName(), "0" })));
        // The helper must have ended before the next start, which then finds the state that a
        // stopped move leaves on disk.
        attendre (p);

        // The next start settles it before anything reads the banks.
        const auto lignes = lancer (maison.dossier());
        ASSERT_EQ (lignes.size(), 2);
        const juce::File racine (lignes[1]);
        // The bank root reported by the new process decides which side is the other one, so the
        // same checks serve both outcomes.
        const auto autre = racine == cible ? donnees : cible;
        EXPECT_TRUE (racine == cible || racine == donnees) << lignes[1];
        EXPECT_EQ (contenu (racine.getChildFile ("Presets")), avant);
        EXPECT_FALSE (autre.getChildFile ("Presets").exists());
        EXPECT_FALSE (fichierDeplacement (donnees).exists());
    }
}

TEST (PremierUsage, UneSauvegardePendantUnDeplacementLAttendPuisVaDansLaNouvelleBanque)
{
    const DossierTemporaire maison;
    const auto donnees = maison / "Documents/Ovrant", cible = maison / "Banks", signal = maison / "moving";
    remplirBanque (donnees.getChildFile ("Presets"));
    const auto avant = contenu (donnees.getChildFile ("Presets"));

    // The move pauses with the lock held, the save starts then.
    juce::ChildProcess deplacement, sauvegarde;
    ASSERT_TRUE (demarrer (deplacement, arguments (maison.dossier(), { "deplacer", donnees.getFullPathName(), cible.getFullPathName(),
                                                                      "copie", "0", signal.getFullPathName(), "500" })));

    // The save is launched only once the signal file exists, which means the move has begun and
    // holds the lock.
    for (const auto fin = juce::Time::getMillisecondCounter() + 60000;
         deplacement.isRunning() && ! signal.exists() && juce::Time::getMillisecondCounter() < fin;)
        juce::Thread::sleep (5);

    ASSERT_TRUE (signal.exists()) << "the move never began";
    ASSERT_TRUE (demarrer (sauvegarde, arguments (maison.dossier(), { "sauver", "Racing" })));

    EXPECT_EQ (attendre (deplacement), juce::StringArray ({ "0" }));
    EXPECT_EQ (attendre (sauvegarde), juce::StringArray ({ cible.getChildFile ("Presets/Racing.xml").getFullPathName() }));

    // A copy of the old content plus the one saved preset: the save may neither overwrite a moved
    // file nor be lost.
    auto attendu = avant;
    attendu["Racing.xml"] = "<Ovrant presetName=\"saved\"/>";
    EXPECT_EQ (contenu (cible.getChildFile ("Presets")), attendu);
    // A save that had settled on its folder before waiting for the lock would have brought the old
    // Presets folder back.
    EXPECT_FALSE (donnees.getChildFile ("Presets").exists());
}

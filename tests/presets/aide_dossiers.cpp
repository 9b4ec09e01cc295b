// Runs in a fresh process, with HOME at the given folder:
//   aide_dossiers <home> donnees [<start file>]
//       waits for the start file when one is given, then prints the data folder
//       and the bank root, one a line;
//   aide_dossiers <home> tenir <held file> <release file> <ms>
//       takes the data lock (waiting up to 60 s), creates the held file, keeps the lock for ms
//       milliseconds, creates the release file and lets the lock go;
//   aide_dossiers <home> verrouiller <file> <held file> <stop file>
//       takes a record lock on the file as any other program could, creates the
//       held file and keeps the lock until the stop file exists (60 s at most);
//   aide_dossiers <home> deplacer <from> <to> <copie|renommer> <stop step> <signal file> <pause ms>
//       moves the banks as "Choose..." does (the setting switched to <to>,
//       always by copy with copie), leaving at once after step <stop step>
//       when it is above 0, and creating the signal file then sleeping <pause
//       ms> after step 5 (by copy, the first bank's copy has begun); prints the
//       move's errno (0 when it went through);
//   aide_dossiers <home> sauver <name>
//       as a save does: takes the data lock (waiting up to 60 s), reads the bank
//       root from the settings, writes <root>/Presets/<name>.xml and prints its path.
#include "platform/Fichiers.h"
#include "presets/Dossiers.h"
#include "presets/VerrouDonnees.h"
#include "commun/VerrouIsole.h"

#include <cstdlib>
#include <fcntl.h>
#include <iostream>
#include <unistd.h>

int main (int argc, char** argv)
{
    const VerrouIsole verrouIsole;
    if (argc < 3)
        return 2;

    ::setenv ("HOME", argv[1], 1);
    const juce::String mode (argv[2]);

    if (mode == "donnees")
    {
        if (argc > 3)
        {
            const juce::File depart { juce::String (juce::CharPointer_UTF8 (argv[3])) };

            for (const auto fin = juce::Time::getMillisecondCounter() + 60000;
                 ! depart.exists() && juce::Time::getMillisecondCounter() < fin;)
                juce::Thread::sleep (5);
        }

        const auto donnees = dossierDonnees();
        std::cout << donnees.getFullPathName() << "\n" << dossierBanques().getFullPathName() << std::endl;
        return 0;
    }

    if (mode == "tenir" && argc > 5)
    {
        const VerrouDonnees verrou (60000);

        if (! verrou.tenu())
            return 3;

        juce::File (juce::String (juce::CharPointer_UTF8 (argv[3]))).create();
        juce::Thread::sleep (juce::String (argv[5]).getIntValue());
        juce::File (juce::String (juce::CharPointer_UTF8 (argv[4]))).create();
        return 0;
    }

    const auto argument = [argv] (int i) { return juce::File (juce::String (juce::CharPointer_UTF8 (argv[i]))); };

    if (mode == "deplacer" && argc > 8)
    {
        const auto depuis = argument (3), vers = argument (4);
        const int arret = juce::String (argv[6]).getIntValue(), pause = juce::String (argv[8]).getIntValue();
        const auto signal = argument (7);

        crochetEtapeDeplacement() = [arret, pause, signal] (int etape) {
            if (etape == arret)
                ::_exit (0);

            if (etape == 5)
            {
                signal.create();
                juce::Thread::sleep (pause);
            }
        };

        auto operations = OperationsDossier::systeme();

        if (juce::String (argv[5]) == "copie")
            operations.renommer = [] (const juce::File&, const juce::File&) { return false; };

        const auto donnees = dossierDonnees();
        const auto bilan = deplacerBanques (depuis, vers, donnees, texteDossierBanques (vers, donnees), operations);
        std::cout << (bilan ? 0 : bilan.echec.erreur) << std::endl;
        return 0;
    }

    if (mode == "sauver" && argc > 3)
    {
        const VerrouDonnees verrou (60000);

        if (! verrou.tenu())
            return 3;

        const auto preset = dossierBanques().getChildFile ("Presets").getChildFile (juce::String (juce::CharPointer_UTF8 (argv[3])) + ".xml");
        const juce::String texte ("<Ovrant presetName=\"saved\"/>");

        if (! plateforme::remplacerFichier (preset, texte.toRawUTF8(), texte.getNumBytesAsUTF8()))
            return 4;

        std::cout << preset.getFullPathName() << std::endl;
        return 0;
    }

    if (mode == "verrouiller" && argc > 5)
    {
        const auto chemin = [argv] (int i) { return juce::File (juce::String (juce::CharPointer_UTF8 (argv[i]))); };
        const int fd = ::open (argv[3], O_RDWR | O_CREAT, 0644);
        struct flock region {};
        region.l_type = F_WRLCK;
        region.l_whence = SEEK_SET;

        if (fd < 0 || ::fcntl (fd, F_SETLK, &region) != 0)
            return 3;

        chemin (4).create();

        for (const auto fin = juce::Time::getMillisecondCounter() + 60000;
             ! chemin (5).exists() && juce::Time::getMillisecondCounter() < fin;)
            juce::Thread::sleep (5);

        ::close (fd);
        return 0;
    }

    return 2;
}

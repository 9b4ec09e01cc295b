// Runs in a fresh process, with HOME at the given folder, as another copy of
// the program that keeps the data lock:
//   aide_verrou <home> <held file> <ms> [<from root> <to root>]
// takes the data lock (waiting up to 60 s), creates the held file, waits ms
// milliseconds, then, when two roots are given, moves the banks from one to
// the other and points the settings at the new one, and lets the lock go.
#include "presets/Dossiers.h"
#include "presets/VerrouDonnees.h"
#include "commun/VerrouIsole.h"

#include <cstdlib>

int main (int argc, char** argv)
{
    const VerrouIsole verrouIsole;
    if (argc < 4)
        return 2;

    ::setenv ("HOME", argv[1], 1);
    const auto chemin = [argv] (int i) { return juce::File (juce::String (juce::CharPointer_UTF8 (argv[i]))); };

    const VerrouDonnees verrou (60000);

    if (! verrou.tenu())
        return 3;

    chemin (2).create();
    juce::Thread::sleep (juce::String (argv[3]).getIntValue());

    if (argc > 5)
    {
        if (! deplacerBanques (chemin (4), chemin (5)) || ! poserDossierBanques (chemin (5)))
            return 4;
    }

    return 0;
}

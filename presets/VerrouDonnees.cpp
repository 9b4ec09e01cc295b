#include "presets/VerrouDonnees.h"

#include "platform/Fichiers.h"

namespace
{
    // One object per process: the framework's lock counts re-entries on the same
    // object, while a second object on the same file would release the first one's
    // lock when it closes.
    juce::InterProcessLock& verrouProcessus()
    {
        static juce::InterProcessLock verrou ("Ovrant-donnees-" + plateforme::identifiantUtilisateur());
        return verrou;
    }
}

VerrouDonnees::VerrouDonnees (int attenteMs)
    : pris (verrouProcessus().enter (attenteMs))
{
}

VerrouDonnees::~VerrouDonnees()
{
    if (pris)
        verrouProcessus().exit();
}

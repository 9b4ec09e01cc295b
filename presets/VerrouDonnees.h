#pragma once

#include <juce_core/juce_core.h>

// Holds, for its lifetime, the lock that every process of the same user takes
// before it moves or rewrites the files of the data folder or of the banks.
// Another thread of the same process waits for it as another process does; the
// thread that holds it may take it again. When the lock is not free within
// attenteMs, tenu() is false. Made and destroyed on the same thread.
class VerrouDonnees
{
public:
    explicit VerrouDonnees (int attenteMs);
    ~VerrouDonnees();

    VerrouDonnees (const VerrouDonnees&) = delete;
    VerrouDonnees& operator= (const VerrouDonnees&) = delete;

    bool tenu() const noexcept { return pris; }

private:
    bool pris = false;
};

// The file the lock takes: "Ovrant-donnees.lock" in plateforme::dossierPrive(),
// or none when there is no such folder.
juce::File fichierVerrouDonneesParDefaut();

// The file that the lock will take; empty for the default. A test program names
// one of its own here before its first lock, so that programs run side by side
// do not wait for one another.
juce::File& fichierVerrouDonneesImpose();

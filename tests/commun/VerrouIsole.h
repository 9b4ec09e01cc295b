#pragma once

#include "presets/VerrouDonnees.h"

#include <cstdlib>
#include <unistd.h>

// The user's data lock is one for all of the user's processes: test programs
// running side by side would wait for one another's. Each program takes a lock
// file of its own instead, which the programs it starts share through the
// environment. Called at the start of main.
struct VerrouIsole
{
    juce::File dossier;

    VerrouIsole()
    {
        if (const char* herite = std::getenv ("OVRANT_VERROU_TESTS"); herite != nullptr && *herite != 0)
        {
            fichierVerrouDonneesImpose() = juce::File (juce::String (juce::CharPointer_UTF8 (herite)));
            return;
        }

        char modele[] = "/tmp/ovrant-verrou-XXXXXX";

        if (::mkdtemp (modele) == nullptr)
            return;

        dossier = juce::File (modele);
        const auto fichier = dossier.getChildFile ("Ovrant-donnees.lock");
        fichierVerrouDonneesImpose() = fichier;
        ::setenv ("OVRANT_VERROU_TESTS", fichier.getFullPathName().toRawUTF8(), 1);
    }

    ~VerrouIsole()
    {
        if (dossier != juce::File())
            dossier.deleteRecursively();
    }
};

#pragma once

#include <juce_core/juce_core.h>

namespace plateforme
{
    // Reads the whole of a regular file (a link to one counts) of at most
    // tailleMax bytes. Fails without waiting on a pipe, device or folder, and
    // on a file that is larger, also one that grows while it is read.
    bool lireFichierBorne (const juce::File& fichier, size_t tailleMax, juce::MemoryBlock& contenu);
}

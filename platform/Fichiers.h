#pragma once

#include <juce_core/juce_core.h>

// File-system calls that the framework does not offer in the form we need.
namespace plateforme
{
    // Renames source to cible in one step; fails, touching nothing, when cible
    // already exists (also as a dangling link) or when the rename is not possible
    // (another file system, no permission).
    bool renommerSansEcraser (const juce::File& source, const juce::File& cible);

    // True for a regular file itself, not a link, folder, pipe, socket or device.
    bool estFichierOrdinaire (const juce::File& f);

    // True when the path leads, through any links, to a regular file: never a
    // folder, pipe, socket or device, which opening or reading could block.
    bool designeFichierOrdinaire (const juce::File& f);

    // The path with its links resolved as far as it exists; the part that does
    // not exist yet is appended as written.
    juce::File cheminReel (const juce::File& f);

    // True when the text is an absolute path on this system.
    bool estCheminAbsolu (const juce::String& chemin);

    // The numeric id of the user running the process.
    juce::String identifiantUtilisateur();
}

#pragma once

#include <juce_core/juce_core.h>

#include <functional>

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

    // Puts the bytes in f's place in one step: written whole to a short hidden
    // temporary file beside it, synced, renamed over it, then the folder synced,
    // so that a crash leaves either the old file or the new one. Through a link
    // the file it leads to is replaced and the link stays; a replaced file keeps
    // its permissions. Fails, touching nothing, when f is anything but a regular
    // file or nothing (a folder, pipe, device, a link to one or to nothing),
    // when it is read-only, or when a step fails. synchroniser stands for fsync
    // (tests watch it).
    bool remplacerFichier (const juce::File& f, const void* donnees, size_t taille,
                           const std::function<int (int fd)>& synchroniser = {});

    // The numeric id of the user running the process.
    juce::String identifiantUtilisateur();
}

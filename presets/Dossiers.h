#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// The per-user data folder, the bank root and the moves between roots.

// The data folder: the documents folder's "Ovrant". Worked out once per process;
// its first use moves the older folder's files into it.
juce::File dossierDonnees();

// The layout file: the data folder's "layout.json".
juce::File fichierLayout();

// The bank root: the "bankFolder" setting when it is the absolute path of an
// existing folder, else the data folder.
juce::File dossierBanques();

// Stores the bank root in "bankFolder" (the empty text for the data folder).
// False when the setting could not be written.
bool poserDossierBanques (const juce::File& racine);

// What deplacerBanques did.
struct BilanDeplacement
{
    // False when a move failed and was undone, or when the move was refused
    // (the target root lies inside a bank folder, or another process kept the
    // lock) and nothing was done.
    bool reussi = true;

    // The bank folders that now sit in the target root, having come from the
    // source root (after a roll-back: those that could not be moved back).
    juce::StringArray deplaces;

    // The bank folders left where they were because the target root already
    // had one of the same name.
    juce::StringArray dejaLa;

    explicit operator bool() const noexcept { return reussi; }
};

// Moves "Presets" then "EqPresets" from one root to another, each only when the
// source has it and the target does not; undoes the moves made when one fails.
BilanDeplacement deplacerBanques (const juce::File& depuis, const juce::File& vers);

//==============================================================================
// The parts the functions above are made of, callable with any folders.

// The two bank folder names, in the order in which they move.
const juce::StringArray& nomsBanques();

// The data folder as the system's special locations give it, after the
// one-time move of the older folder.
juce::File calculerDossierDonnees();

// The one-time move of the older folder ancien into the data folder donnees.
void migrerAncienDossier (const juce::File& ancien, const juce::File& donnees);

// The bank root that a "bankFolder" text names, or donnees.
juce::File racineBanquesSelon (const juce::String& reglage, const juce::File& donnees);

// Copies a tree; links are copied as links and never followed. Fails on pipes,
// sockets and devices.
bool copierArbre (const juce::File& source, const juce::File& cible);

// How one folder moves: a rename, else a copy followed by the source's deletion.
struct OperationsDossier
{
    std::function<bool (const juce::File& source, const juce::File& cible)> renommer;
    std::function<bool (const juce::File& source, const juce::File& cible)> copier;

    static OperationsDossier systeme();
};

// Moves one folder: renommer, else copier then delete the source. When the copy
// fails its partial result is deleted (unless cible was there before).
bool deplacerDossier (const juce::File& source, const juce::File& cible, const OperationsDossier& operations);

BilanDeplacement deplacerBanques (const juce::File& depuis, const juce::File& vers, const OperationsDossier& operations);

#pragma once

#include <juce_core/juce_core.h>

#include "platform/Fichiers.h"

#include <functional>
#include <optional>
#include <utility>
#include <vector>

// The per-user data folder, the bank root and the moves between roots.

// The data folder: the documents folder's "Ovrant". Worked out once per process;
// its first use settles a bank move cut short, then moves the older folder's
// files into it.
juce::File dossierDonnees();

// The layout file: the data folder's "layout.json".
juce::File fichierLayout();

// The bank root: the "bankFolder" setting when it is the absolute path of an
// existing folder, else the data folder.
juce::File dossierBanques();

// Stores the bank root in "bankFolder" (the empty text for the data folder).
// False when the setting could not be written.
bool poserDossierBanques (const juce::File& racine);

// The "bankFolder" text that names racine: empty for the data folder donnees.
juce::String texteDossierBanques (const juce::File& racine, const juce::File& donnees);

// What deplacerBanques did.
struct BilanDeplacement
{
    // True when the banks are now at the target root. False when the move was
    // refused (the target lies inside a bank folder, another process kept the
    // lock) or failed before the switch: then what it made is removed and
    // nothing else changed.
    bool reussi = true;

    // The bank folders that now sit in the target root, having come from the
    // source root (after a failure: those that could not go back).
    juce::StringArray deplaces;

    // The bank folders left where they were because the target root already
    // had one of the same name.
    juce::StringArray dejaLa;

    // Why it failed; after the switch, why the first old file could not go.
    plateforme::EchecFichier echec;

    // After the switch: the files left in the source root, by folder, with
    // their number. A file that changed since its copy is left too.
    std::vector<std::pair<juce::File, int>> restes;

    explicit operator bool() const noexcept { return reussi; }
};

// Moves "Presets" then "EqPresets" from one root to another, each only when the
// source has it and the target does not, the settings left alone. See the full
// form below.
BilanDeplacement deplacerBanques (const juce::File& depuis, const juce::File& vers);

//==============================================================================
// The parts the functions above are made of, callable with any folders.

// The two bank folder names, in the order in which they move.
const juce::StringArray& nomsBanques();

// The data folder as the system's special locations give it, after settling
// a move cut short and the one-time move of the older folder.
juce::File calculerDossierDonnees();

// The one-time move of the older folder ancien into the data folder donnees.
void migrerAncienDossier (const juce::File& ancien, const juce::File& donnees);

// The bank root that a "bankFolder" text names, or donnees.
juce::File racineBanquesSelon (const juce::String& reglage, const juce::File& donnees);

// Copies a tree: each file through plateforme::copierFichier (checked, synced,
// compared), each folder synced once its entries are made; links are copied
// as links and never followed. Fails on pipes, sockets and devices, and on a
// folder that cannot be read whole. apresChaque runs after each entry made.
bool copierArbre (const juce::File& source, const juce::File& cible, plateforme::EchecFichier& echec,
                  const std::function<void()>& apresChaque = {});

// How one bank folder reaches the target: a rename, else a copy.
struct OperationsDossier
{
    std::function<bool (const juce::File& source, const juce::File& cible)> renommer;
    std::function<bool (const juce::File& source, const juce::File& cible, plateforme::EchecFichier& echec,
                        const std::function<void()>& apresChaque)> copier;

    static OperationsDossier systeme();
};

// The record of a move in progress: the data folder's "bank-move.xml".
juce::File fichierDeplacement (const juce::File& donnees);

// The move in full, under the data lock. A copy you can check, then a switch,
// then a removal:
// 1. the record, naming both roots and the step, is written and synced in
//    donnees;
// 2. each bank folder is renamed into vers, else copied (copierArbre); a
//    failure removes what the move made, and nothing else changed;
// 3. the switch: "bankFolder" in donnees' settings becomes reglage (a move
//    without one, the one-time move, leaves the settings alone) and the
//    record says so;
// 4. the old trees go: each file that has its identical copy, then the
//    folders left empty; what stays is in restes;
// 5. the record goes.
// A move cut short anywhere is settled by reprendreDeplacement. Tests pass
// operations of their own that fail where they choose.
BilanDeplacement deplacerBanques (const juce::File& depuis, const juce::File& vers, const juce::File& donnees,
                                  const std::optional<juce::String>& reglage,
                                  const OperationsDossier& operations = OperationsDossier::systeme());

// The same in the data folder of this process, without a switch.
BilanDeplacement deplacerBanques (const juce::File& depuis, const juce::File& vers, const OperationsDossier& operations);

// Settles the move that donnees' record names, unless another process holds
// the data lock (it is moving now): before its switch the copies are removed
// and the renamed folders go back; after it the old trees are removed as in
// step 4. The record goes once nothing is left to do.
void reprendreDeplacement (const juce::File& donnees);

// Called after each step of a move with the step's number, from 1; empty by
// default. Tests stop a move there.
std::function<void (int etape)>& crochetEtapeDeplacement();

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Moving the bank root: the two bank folders go from the current root to a
// folder the user picked, after a question that sums up what moves. Every box
// is asynchronous and titled "Bank Folder".

// What a move from ancien to cible would do.
struct ProjetBanques
{
    enum class Suite
    {
        rien,       // the same folder: nothing is shown
        refus,      // texte is the warning; nothing changes
        question    // texte is the summary the question shows
    };

    Suite suite = Suite::rien;
    juce::String texte;
    juce::StringArray aDeplacer, dejaLa;
};

ProjetBanques preparerDeplacementBanques (const juce::File& ancien, const juce::File& cible);

struct BilanDeplacement;

// The warning after a failure: both folders, the cause, and the path that
// failed.
juce::String texteEchecBanques (const juce::File& ancien, const juce::File& cible, const BilanDeplacement& bilan);

// The warning after a move whose removal left files in ancien: where, how
// many, and why.
juce::String texteRestesBanques (const juce::File& ancien, const juce::File& cible, const BilanDeplacement& bilan);

// What a move did: bascule once the banks are at cible; message is the warning
// to show, when there is one.
struct FinDeplacement
{
    bool bascule = false;
    juce::String message;
};

// After "Move": moves the banks from ancien to cible (made when missing) and
// stores the new root in the same move. On failure the root stays ancien.
FinDeplacement deplacerVersRacine (const juce::File& ancien, const juce::File& cible);

// The warning box: warning icon, one "OK" button, no callback.
void avertirDossierBanques (const juce::String& message);

// The whole relocation to cible from the current root. repointer gets the new
// root once the banks are there, and only while proprietaire still exists; a
// warning follows when the move failed or left files behind.
void changerDossierBanques (const juce::File& cible, juce::Component& proprietaire,
                         std::function<void (const juce::File&)> repointer);

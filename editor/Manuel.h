#pragma once

#include <juce_core/juce_core.h>

// The user manual: "ovrant-manual-" + language + ".html" in the "Manual" folder
// beside the running module (the program, or the plug-in's library inside its
// bundle), else the English one there; else the online page when the build
// names a host for it.

// The folders searched, in order.
juce::Array<juce::File> placesManuel();

// The first existing file among, in each place in turn, the language's manual
// and the English one; an empty File when there is none.
juce::File trouverManuel (const juce::Array<juce::File>& places, const juce::String& code);

// The online English page, or the empty text when the build names no host.
juce::String adresseManuelEnLigne();


// Opens the manual found on disk, else the online page; without either it does nothing.
void ouvrirManuel();

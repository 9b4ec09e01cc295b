#pragma once

#include <juce_core/juce_core.h>

// JSON that anyone may have edited. Refused (a void var) unless it parses and
// its arrays and objects nest at most profondeurJsonMaximale deep, which is
// checked before the framework's recursive parser sees the text. Digit runs
// longer than any 64-bit integer are refused as well: the parser would
// overflow on them.
juce::var lireJsonSur (const juce::String& texte);

// The same for a regular file of at most tailleJsonMaximale bytes.
juce::var lireFichierJsonSur (const juce::File& fichier);

constexpr int profondeurJsonMaximale = 32;
constexpr size_t tailleJsonMaximale = 1 << 20;

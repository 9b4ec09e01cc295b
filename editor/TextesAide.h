#pragma once

#include <juce_core/juce_core.h>

// The one-sentence help text of a parameter id, or the empty text. Digit runs
// in the id read as "N", so every EQ band shares its texts.
juce::String texteAide (const juce::String& id);

/*
 * Converts a parameter's normalised default to its own units, and floats to preset text.
 */
#include "presets/Banque.h"

float valeurParDefaut (const juce::RangedAudioParameter& p)
{
    const auto& plage = p.getNormalisableRange();
    return plage.snapToLegalValue (plage.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, p.getDefaultValue())));
}

juce::String texteDouble (float v)
{
    return juce::var ((double) v).toString();
}

#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The host-visible parameters of the processor, in the order the host sees them.
juce::AudioProcessorValueTreeState::ParameterLayout creerParametres();

// True when the text, past its leading spaces, begins with a number: a sign,
// then a digit or a point and a digit.
bool commenceParUnNombre (const juce::String& texte);

// The display text of a continuous parameter's value with its unit.
juce::String texteParametre (float valeur, const juce::String& unite);

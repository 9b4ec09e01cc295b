#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The host-visible parameters of the processor, in the order the host sees them.
juce::AudioProcessorValueTreeState::ParameterLayout creerParametres();

// The display text of a continuous parameter's value with its unit.
juce::String texteParametre (float valeur, const juce::String& unite);

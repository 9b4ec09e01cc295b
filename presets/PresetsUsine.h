#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// The built-in presets of both banks, written into their factory folders
// whenever a file is missing.

struct ReglageUsine
{
    juce::String id;
    float valeur; // in the parameter's own units
};

struct PresetSonUsine
{
    juce::String nom;
    std::vector<ReglageUsine> reglages; // every other parameter keeps its default
};

struct BandeUsine
{
    int bande; // 0..7
    int type;  // index into the band type choices
    float frequence, gain, q;
};

struct PresetEqUsine
{
    juce::String nom;
    std::vector<BandeUsine> bandes; // every other band is off
};

const std::vector<PresetSonUsine>& presetsSonUsine();
const std::vector<PresetEqUsine>& presetsEqUsine();

#pragma once

#include <juce_graphics/juce_graphics.h>

// Theme model of the metal look: the process-wide accent and background
// indices, their tables and the constant colours.
namespace metal
{
    struct Teinte
    {
        const char* nom;
        juce::uint32 argb;
    };

    struct Palette
    {
        juce::uint32 base, c1, c2, c3;
    };

    constexpr int nombreTeintes = 15;
    constexpr int nombreFonds = 23;
    constexpr int nombrePalettes = 5;

    // Shared by every editor of the process (message thread only).
    extern int teinteCourante;
    extern int fondCourant;

    extern const Teinte teintes[nombreTeintes];
    extern const char* const nomsFonds[nombreFonds];
    extern const Palette palettes[nombrePalettes];

    inline const juce::Colour jaune { 0xFFFFD84Au };
    inline const juce::Colour argent { 0xFFD3D7DCu };
    inline const juce::Colour argentSombre { 0xFF8E959Du };
    inline const juce::Colour blanc { 0xFFFFFFFFu };
    inline const juce::Colour noir { 0xFF000000u };

    // The current accent; out-of-range indices give the nearest end of the table.
    juce::Colour accent();
}

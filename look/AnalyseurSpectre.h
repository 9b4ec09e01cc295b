#pragma once

#include "engine/TamponCirculaire.h"

#include <juce_dsp/juce_dsp.h>
#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <vector>

// Spectrum of the last 2048 samples of an analysis ring, one smoothed level in
// dB per display column. The graph gives the column-to-frequency and dB-to-y
// mappings; both calls run on the message thread.
class AnalyseurSpectre
{
public:
    static constexpr int ordre = 11;
    static constexpr int taille = 1 << ordre;

    AnalyseurSpectre();

    // One frame: levels rise at once and fall by at most 1.5 dB per frame.
    void analyser (const TamponCirculaire& anneau, double tauxEchantillonnage, int colonnes,
                   const std::function<float (float)>& hzDeColonne);

    // The levels as a filled curve; column i at x = zone x + i.
    void peindre (juce::Graphics& g, juce::Rectangle<float> zone, const std::function<float (float)>& yDeDb,
                  juce::Colour couleur) const;

    // The outline that peindre fills and strokes: from the zone's bottom left
    // corner through every column's level to its bottom right corner, closed.
    juce::Path contour (juce::Rectangle<float> zone, const std::function<float (float)>& yDeDb) const;

    // The outline's stroke: 1 px at the colour's alpha 0x8c.
    static constexpr juce::uint8 alphaTrait = 0x8c;

    // Adds to zones the parts of the painted curve that the last frame changed
    // (all of it after a change of the column count): each moved segment with
    // its stroke, neighbours sharing a rectangle while that paints less.
    void zonesModifiees (juce::Rectangle<float> zone, const std::function<float (float)>& yDeDb,
                         juce::RectangleList<int>& zones) const;

    // The fill under the curve: the colour from alpha 0x47 at the top of the
    // zone to 0x05 at its bottom.
    static juce::ColourGradient degrade (juce::Rectangle<float> zone, juce::Colour couleur);

    juce::dsp::FFT fft { ordre };
    float fenetre[taille];
    float tampon[2 * taille] {};
    std::vector<float> niveaux;
    // The levels of the frame before.
    std::vector<float> precedents;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AnalyseurSpectre)
};

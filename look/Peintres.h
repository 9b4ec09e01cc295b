#pragma once

#include <juce_graphics/juce_graphics.h>

// Free painters of the metal look. Every texture is generated from fixed seeds
// at each paint, so the same rectangle and clip always give the same pixels.
namespace metal
{
    // Fills r with the current background (fondCourant).
    void peindreFond (juce::Graphics& g, juce::Rectangle<float> r);

    // Translucent rounded frame (corner 8) with an accent glow.
    void peindreCadre (juce::Graphics& g, juce::Rectangle<float> r);

    // Background of every popup and alert window.
    void peindreFondMenu (juce::Graphics& g, juce::Rectangle<float> r);

    // Accent glow along a path.
    void lueur (juce::Graphics& g, const juce::Path& p, float epaisseur, float intensite);

    // Soft accent shadow of a filled path.
    void ombre (juce::Graphics& g, const juce::Path& p, float rayon, float intensite);

    // Closed regular polygon; angle 0 points up and angles grow clockwise.
    juce::Path polygone (juce::Point<float> centre, float rayon, int cotes, float rotation);

    // Face of a button or closed combo box.
    void faceBouton (juce::Graphics& g, juce::Rectangle<float> r, float arrondi, bool enfonce);

    // Dark box of a value bar or a two-axis combo box.
    void cadreSelection (juce::Graphics& g, juce::Rectangle<float> r, bool actif);
}

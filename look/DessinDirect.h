#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// Pictures drawn straight into the framework's software renderer. Its own image
// draw goes through an edge table even for a plain copy, blends every pixel
// and intersects its clip rectangle by rectangle: here the same pixels come
// from row copies, and a transparent picture is blended only along the runs
// of its rows that hold something.
namespace graphes
{
    // The runs of each row of a transparent picture whose pixels are not all
    // fully transparent.
    struct Plages
    {
        explicit Plages (const juce::Image& image);

        // The runs of row y: [debuts[y], debuts[y + 1]) in runs.
        std::vector<int> debuts;
        std::vector<juce::Range<int>> runs;
    };

    // The pixel format that the renderer of g draws into, or UnknownFormat
    // when g is not drawn by the software renderer.
    juce::Image::PixelFormat formatCible (juce::Graphics& g);

    // Draws image through t as drawImageTransformed would at low resampling
    // quality and full opacity, with the same pixels, when t falls on whole
    // device pixels and g is drawn by the software renderer into an image of
    // the picture's format (or, for a transparent picture, into ARGB or RGB).
    // An opaque picture is copied; a transparent one (plages given) blended.
    // False, with nothing drawn, where it can't.
    bool dessinerDirect (juce::Graphics& g, const juce::Image& image, const juce::AffineTransform& t,
                         const Plages* plages);
}

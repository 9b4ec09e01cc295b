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
    // The runs of each row of a transparent picture outside which its pixels
    // are all fully transparent.
    struct Plages
    {
        explicit Plages (const juce::Image& image);

        // Counts every pixel of r as possibly holding something.
        void ajouter (juce::Rectangle<int> r);

        // Per row, its runs from left to right.
        std::vector<std::vector<juce::Range<int>>> lignes;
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

    // Fills the clip of g with the colour as fillAll would, with the same
    // pixels, but where the transparent picture dessus, placed through t as
    // above, holds something it fills with that picture over the colour made
    // opaque, at the colour's opacity: the colour seen through what will lie
    // over it. False, with nothing drawn, where it can't.
    bool teindreSous (juce::Graphics& g, juce::Colour couleur, const juce::Image& dessus, const juce::AffineTransform& t);

    // A filled and stroked outline between pictures placed through t as above
    // (sans and sous opaque in the target's format, dessus transparent): the
    // same pixels as copying sans, then sous through the outline's fill, then
    // teindreSous with dessus through the outline's stroke trait, in one pass
    // per rectangle of a clip made of rectangles. False, with nothing drawn,
    // where it can't.
    bool dessinerContour (juce::Graphics& g, const juce::Image& sans, const juce::Image& sous, const juce::Image& dessus,
                          const juce::AffineTransform& t, const juce::Path& contour, const juce::Path& trait,
                          juce::Colour couleur);
}

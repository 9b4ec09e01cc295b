#pragma once

#include "look/AnalyseurSpectre.h"
#include "look/DessinDirect.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstring>
#include <memory>

// What the two graphs share: the plot inside a 4-px margin, a log frequency
// axis from 20 Hz at its left edge to 20 kHz at its right edge, their
// background and frequency grid, and edits through a parameter.
namespace graphes
{
    struct Geometrie
    {
        explicit Geometrie (const juce::Component& c) noexcept
            : w ((float) std::max (c.getWidth() - 8, 0)), h ((float) std::max (c.getHeight() - 8, 0))
        {
        }

        float xDeFrequence (float f) const noexcept { return std::log (f / 20.0f) * w / std::log (1000.0f) + 4.0f; }

        // Only meaningful while w is positive.
        float frequenceEn (float x) const noexcept { return 20.0f * std::pow (1000.0f, juce::jlimit (0.0f, 1.0f, (x - 4.0f) / w)); }

        juce::Rectangle<float> zone() const noexcept { return { 4.0f, 4.0f, w, h }; }

        float w, h;
    };

    // The frequency of a spectrum column's left edge, over w columns.
    inline float hzDeColonne (float colonne, float w) noexcept
    {
        return 20.0f * std::pow (1000.0f, juce::jlimit (0.0f, 1.0f, colonne / w));
    }

    // What a picture of a plot's background depends on: its size, the layers
    // it shows and the accent.
    juce::int64 cleFond (const Geometrie&, int couches) noexcept;

    // A 64-bit FNV-1a digest of the values a picture depends on.
    struct Empreinte
    {
        Empreinte& operator<< (float v) noexcept
        {
            juce::uint32 bits;
            std::memcpy (&bits, &v, sizeof bits);
            return *this << (juce::int64) bits;
        }

        Empreinte& operator<< (juce::int64 v) noexcept
        {
            for (int octet = 0; octet < 8; ++octet)
                valeur = (valeur ^ (juce::uint64) ((v >> (8 * octet)) & 0xff)) * 1099511628211ull;
            return *this;
        }

        Empreinte& operator<< (int v) noexcept { return *this << (juce::int64) v; }

        juce::uint64 valeur = 14695981039346656037ull;
    };

    // The processor's rate, 48000 while it has none.
    double taux (const juce::AudioProcessor&) noexcept;

    // The dark rounded fill of a graph or meter of W x H, under its frame.
    void peindreFond (juce::Graphics&, float W, float H);

    // Lines and labels at 50, 100, 200, 500 Hz, 1k, 2k, 5k and 10k.
    void peindreGrilleFrequences (juce::Graphics&, const Geometrie&, bool lignes, bool etiquettes);

    // What lies under a graph's live layers: the fill and the frame, then,
    // within the plot and in the labels' font, the frequency grid and the
    // graph's own scale.
    void peindreDessous (juce::Graphics&, const juce::Component& graphe, bool lignes, bool etiquettes,
                         const std::function<void (juce::Graphics&, const Geometrie&)>& echelle);

    // A plain value through the parameter's range, with the host notified.
    void poserValeur (juce::RangedAudioParameter&, float valeur);

    // One complete change: begin, the normalised value, end.
    void changer (juce::RangedAudioParameter&, float normalise);

    juce::RangedAudioParameter& parametre (juce::AudioProcessorValueTreeState&, const juce::String& id);

    // The live part of a graph or meter: an opaque child over a region where
    // its owner paints every pixel, so that a timer frame repaints neither the
    // owner's frame nor what lies behind the owner. It ignores the mouse; its
    // painter draws in the owner's coordinates, clipped to this child.
    class Trace : public juce::Component
    {
    public:
        explicit Trace (std::function<void (juce::Graphics&)> peintre);

        void paint (juce::Graphics&) override;

        // Repaints the zones (in the owner's coordinates) that lie on this
        // child, and keeps only those in the list.
        void repeindre (juce::RectangleList<int>& zones);

        std::function<void (juce::Graphics&)> peintre;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Trace)
    };

    using Peintre = std::function<void (juce::Graphics&)>;

    // Test hook: every picture painted straight into its target at each draw,
    // which is what the pictures must show.
    extern bool peintureDirecte;

    // A picture of a region, painted at the device's scale and kept until the
    // region, the scale or the caller's key changes; drawn at whole device
    // pixels. An opaque picture is copied, a transparent one blended.
    class ImageFond
    {
    public:
        explicit ImageFond (bool avecTransparence = false) : transparente (avecTransparence) {}

        // Draws the picture of zone (in g's coordinates), first painting it with
        // peintre (in the same coordinates) when it is out of date.
        void dessiner (juce::Graphics& g, juce::Rectangle<int> zone, juce::int64 cle, const Peintre& peintre);

        // For a transparent picture: fills the clip of g with the colour seen
        // through the picture, that is the picture over the opaque colour at the
        // colour's opacity (see teindreSous); with another renderer, the plain
        // colour.
        void teindre (juce::Graphics& g, juce::Rectangle<int> zone, juce::int64 cle, const Peintre& peintre,
                      juce::Colour couleur);

        // The picture's pixels over zone (in the caller's coordinates) are
        // painted again at the next draw, whatever it draws.
        void perimer (juce::Rectangle<int> zone) { perimees.add (zone); }

        // Brings the picture up to date for g; null when the zone has no pixel.
        const juce::Image* preparer (juce::Graphics& g, juce::Rectangle<int> zone, juce::int64 cle, const Peintre& peintre);

        // How the picture is drawn: its scale undone, at whole device pixels.
        juce::AffineTransform placement() const;

    private:
        const bool transparente;
        juce::Image image;
        // The runs of a transparent picture's rows that hold something: only
        // those are blended.
        std::unique_ptr<Plages> plages;
        juce::RectangleList<int> perimees;
        juce::Rectangle<int> zonePeinte;
        float echelle = 0.0f;
        juce::int64 clePeinte = 0;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImageFond)
    };

    // A graph's plot from the bottom up: what lies under its spectrum, the
    // spectrum (its gradient through its outline, then the outline stroked)
    // and what lies over it. Into the software renderer the pictures of both
    // sides are composed once, with and without the gradient, so that a frame
    // copies the two composites on either side of the outline and strokes the
    // outline in its colour seen through what lies over it.
    struct FondsGraphe
    {
        // spectre is null while the spectrum is hidden.
        void dessiner (juce::Graphics& g, const Geometrie&, juce::int64 cleDessous, const Peintre& peintreDessous,
                       juce::int64 cleDessus, const Peintre& peintreDessus, const AnalyseurSpectre* spectre,
                       const std::function<float (float)>& yDeDb, juce::Colour couleur);

        // What lies over the spectrum changed over zone, in the graph's coordinates.
        void perimerDessus (juce::Rectangle<int> zone);

        ImageFond fond, fondSpectre, dessus { true }, sans, sous;
    };
}

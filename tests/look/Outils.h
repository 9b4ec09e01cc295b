/*
 * Paints into software images whose pixels two counters then read, builds mouse events without a
 * real pointer and holds a theme for the length of a scope. A test usually paints through peindre,
 * then compares two images or counts the colours of an area. Theme changes global indices, so it
 * has to be built before the painting that depends on them. Its two bodies stand at the end, after
 * the header that declares those indices.
 */
#pragma once

// Helpers of the look tests: painting into images, synthetic mouse events and
// a small processor whose parameters the controls can drive.
#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "look/ContenuMenu.h"

#include <functional>
#include <set>

namespace outils
{
    using Peinture = std::function<void (juce::Graphics&)>;

    // An empty decoupe, the default, means no clipping at all, not a clip that hides everything. w
    // and h must be at least 1, as JUCE images have no empty size.
    inline juce::Image peindre (int w, int h, const Peinture& peinture,
                                juce::Rectangle<int> decoupe = {})
    {
        // The image starts cleared to transparent, so a pixel that nothing paints keeps alpha 0
        // and tests can look for that. The software type keeps the pixels in memory, where
        // getPixelAt reads them.
        juce::Image image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
        juce::Graphics g (image);

        if (! decoupe.isEmpty())
            g.reduceClipRegion (decoupe);

        peinture (g);
        return image;
    }

    // Number of pixels of `a` inside `zone` that differ from `b` at the same
    // place shifted by `decalage`, by more than the framework's rounding of one
    // level per channel (clip edges, sub-pixel positions).
    inline int differences (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> zone,
                            juce::Point<int> decalage = {}, int tolerance = 1)
    {
        // With the default tolerance, channel values 200 and 201 match while 200 and 202 differ.
        int n = 0;

        for (int y = zone.getY(); y < zone.getBottom(); ++y)
        {
            for (int x = zone.getX(); x < zone.getRight(); ++x)
            {
                // With decalage (3, 0), pixel (10, 5) of a is compared with (13, 5) of b. A
                // position outside an image reads as transparent black, so a shift past the edge
                // counts painted pixels as different.
                const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x + decalage.x, y + decalage.y);

                // The channels are promoted to int before the subtraction, so a negative gap does
                // not wrap. A pixel counts once, however many of its channels differ.
                if (std::abs (p.getAlpha() - q.getAlpha()) > tolerance || std::abs (p.getRed() - q.getRed()) > tolerance
                    || std::abs (p.getGreen() - q.getGreen()) > tolerance
                    || std::abs (p.getBlue() - q.getBlue()) > tolerance)
                    ++n;
            }
        }

        return n;
    }

    // Compares exact ARGB values, without the tolerance of differences: 1 means a uniform zone and
    // 0 an empty one.
    inline int couleursDistinctes (const juce::Image& image, juce::Rectangle<int> zone)
    {
        std::set<juce::uint32> vues;

        for (int y = zone.getY(); y < zone.getBottom(); ++y)
            for (int x = zone.getX(); x < zone.getRight(); ++x)
                vues.insert (image.getPixelAt (x, y).getARGB());

        return (int) vues.size();
    }

    // The rows of a menu list as its paint sets them in their row: a text too
    // wide for it ends in an ellipsis.
    inline juce::StringArray rangsDessines (const PanneauMenu::ListeNoms& liste)
    {
        juce::StringArray rangs;

        for (const auto& nom : liste.noms)
        {
            // The height of 17 and the margin of 14 must stay equal to those of the list's paint,
            // or the result no longer tells what is displayed. A list 100 pixels wide leaves 86
            // for the text; one narrower than 14 leaves 0, not a negative width.
            juce::GlyphArrangement glyphes;
            glyphes.addCurtailedLineOfText (juce::Font (17.0f), nom, 0.0f, 0.0f,
                                            (float) juce::jmax (liste.getWidth() - 14, 0), true);
            juce::String dessine;

            // Reading the characters back from the glyphs gives the text after the cut, not the
            // name that was asked for.
            for (int i = 0; i < glyphes.getNumGlyphs(); ++i)
                dessine << juce::String::charToString (glyphes.getGlyph (i).getCharacter());

            rangs.add (dessine);
        }

        return rangs;
    }

    // position and depart are both in c's own coordinates, since c is the event's component and
    // its originator. The click count stays 1 and both times are equal, so the event never looks
    // like a long press; deplace alone says whether the mouse has moved since the press.
    inline juce::MouseEvent souris (juce::Component& c, juce::Point<float> position, juce::Point<float> depart,
                                    bool deplace, juce::ModifierKeys touches = {})
    {
        const auto maintenant = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, touches,
                                 juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c,
                                 maintenant, depart, maintenant, 1, deplace);
    }

    // Temporarily sets the process-wide theme indices.
    struct Theme
    {
        Theme (int teinte, int fond);
        ~Theme();
        // The indices found at construction, which the destructor puts back.
        int teinte0, fond0;
    };

    class ProcesseurFactice : public juce::AudioProcessor
    {
    public:
        // The state's constructor adds these parameters to the processor, so there is no
        // addParameter call. They give a control a range from zero, a range centred on zero and a
        // list of choices. Normalised, the defaults are 0 for gain, 0.5 for pan and 1/3 for mode,
        // whose index 1 is "B" among four.
        ProcesseurFactice()
            : parametres (*this, nullptr, "Factice",
                          { std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "gain", 1 }, "Gain",
                                                                         juce::NormalisableRange<float> (0.0f, 1.0f), 0.0f),
                            std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "pan", 1 }, "Pan",
                                                                         juce::NormalisableRange<float> (-1.0f, 1.0f), 0.0f),
                            std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { "mode", 1 }, "Mode",
                                                                          juce::StringArray { "A", "B", "C", "D" }, 1) })
        {
        }

        const juce::String getName() const override { return "Factice"; }
        void prepareToPlay (double, int) override {}
        void releaseResources() override {}
        void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
        double getTailLengthSeconds() const override { return 0.0; }
        bool acceptsMidi() const override { return false; }
        bool producesMidi() const override { return false; }
        juce::AudioProcessorEditor* createEditor() override { return nullptr; }
        bool hasEditor() const override { return false; }
        int getNumPrograms() override { return 1; }
        int getCurrentProgram() override { return 0; }
        void setCurrentProgram (int) override {}
        const juce::String getProgramName (int) override { return {}; }
        void changeProgramName (int, const juce::String&) override {}
        void getStateInformation (juce::MemoryBlock&) override {}
        void setStateInformation (const void*, int) override {}

        juce::AudioProcessorValueTreeState parametres;
    };
}

#include "look/Theme.h"

// The initialisers read the old indices before the body overwrites them.
inline outils::Theme::Theme (int teinte, int fond)
    : teinte0 (metal::teinteCourante), fond0 (metal::fondCourant)
{
    metal::teinteCourante = teinte;
    metal::fondCourant = fond;
}

// Runs on an early return from a failed ASSERT too, and restores the saved values even if the test
// has changed the indices again meanwhile.
inline outils::Theme::~Theme()
{
    metal::teinteCourante = teinte0;
    metal::fondCourant = fond0;
}

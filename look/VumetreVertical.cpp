/*
 * Runs the meter from a timer: each tick takes the processor's peak and reduction, updates the bar
 * and its hold mark, then asks the child trace to repaint only the areas that changed. The trace
 * calls back peindreTrace, which lays the live bars and the readout over a kept picture made by
 * peindreDessous. Tick and painting both work out their geometry from Disposition and zoneLecture,
 * and use the same thresholds. A change to what is drawn must therefore be matched in the zones of
 * timerCallback, or stale pixels remain.
 */
#include "look/VumetreVertical.h"
#include "engine/OvrantAudioProcessor.h"
#include "look/Peintres.h"
#include "look/Theme.h"
#include "look/TraceGraphe.h"

#include <algorithm>
#include <cmath>

namespace
{
    // The floor makes silence -180 dB instead of minus infinity, so later arithmetic stays finite.
    float decibels (float lineaire) { return 20.0f * std::log10 (std::max (lineaire, 1.0e-9f)); }

    // 2.7 dB a tick, about 83 dB a second.
    constexpr float chuteParTic = 0.729f;

    // Each channel keeps the share `reste` of its distance to white, truncated.
    juce::Colour eclaircie (juce::Colour c, double reste)
    {
        // With reste 0.625, a channel at 55 is 200 away from white, keeps 125 of that and becomes
        // 130.
        const auto canal = [reste] (juce::uint8 v) { return (juce::uint8) (255.0 - (255.0 - v) * reste); };
        return juce::Colour (canal (c.getRed()), canal (c.getGreen()), canal (c.getBlue()), c.getAlpha());
    }

    juce::Colour assombrie (juce::Colour c, double facteur)
    {
        // The factor must lie between 0 and 1 for the result to fit a byte: 200 at 0.625 gives
        // 125.
        const auto canal = [facteur] (juce::uint8 v) { return (juce::uint8) (v * facteur); };
        return juce::Colour (canal (c.getRed()), canal (c.getGreen()), canal (c.getBlue()), c.getAlpha());
    }
}

namespace
{
    struct Disposition
    {
        explicit Disposition (const juce::Component& c)
        {
            const float W = (float) c.getWidth(), H = (float) c.getHeight();
            // 10 pixels are kept above and below. The labels take their height first, up to 14,
            // and the bars get the rest: a height of 200 leaves 180, so lh is 14 and bh 166.
            const float ih = std::max (H - 20.0f, 0.0f);
            lh = std::min (ih, 14.0f);
            bh = ih - lh;
            const float iw = std::max (W - 16.0f, 0.0f);
            // The 34 pixels are the scale (26) and its two gaps (4 each); the bars halve what
            // remains. A width of 100 gives iw 84, bw 25, sx 37, gx 67 and gw 25. At a width of 50
            // or less bw is zero or negative and gw is 0, which hides both bars.
            bw = std::min (iw, (iw - 34.0f) / 2.0f);
            const float gap1 = std::min (iw - bw, 4.0f);
            sx = 8.0f + bw + gap1;
            sw = std::min (iw - bw - gap1, 26.0f);
            const float gap2 = std::min (iw - bw - gap1 - sw, 4.0f);
            gx = sx + sw + gap2;
            gw = iw - bw - gap1 - sw - gap2;
        }

        // 0 dB at the top of the bars, -48 dB at their bottom.
        float y (float d) const noexcept { return 10.0f + bh * juce::jlimit (0.0f, 1.0f, -d / 48.0f); }

        bool sortieVisible() const noexcept { return bw > 0.0f; }
        bool reductionVisible() const noexcept { return gw > 0.0f; }

        float lh, bh, bw, sx, sw, gx, gw;
    };
}

VumetreVertical::VumetreVertical (OvrantAudioProcessor& p) : processeur (p)
{
    // What played while no meter took it (the window closed) is old news.
    processeur.creteDepuisLecture.exchange (0.0f);
    processeur.reductionDepuisLecture.exchange (0.0f);

    addAndMakeVisible (trace);
    startTimer (33);
}

void VumetreVertical::timerCallback()
{
    const float creteAvant = crete, reductionAvant = reduction, maintienAvant = maintien;
    // Taken before the state changes, since the text is made from crete and maintien.
    const auto lectureAvant = lecture();

    // Every peak since the last tick reaches the bar, which then falls by a
    // fixed step a tick whatever the rate and block size.
    crete = std::max (processeur.creteDepuisLecture.exchange (0.0f), crete * chuteParTic);
    // Not smoothed: the reduction bar shows this tick's value alone and goes back to nothing when
    // no reduction was reported.
    reduction = processeur.reductionDepuisLecture.exchange (0.0f);
    const float niveau = decibels (crete);

    if (maintien <= niveau)
    {
        maintien = niveau;
        // The mark stays put for 30 ticks, about a second, then drops 1 dB on each tick from the
        // 31st until the level reaches it. An equal level also restarts the count.
        compteur = 30;
    }
    else if (--compteur < 0)
    {
        maintien -= 1.0f;
    }

    // Only the parts that moved: the bars between their old and new ends, the
    // hold mark at both places and the readout.
    const Disposition d (*this);
    const float bas = 10.0f + d.bh;
    // At -48 dB or below no bar is painted, so its end counts as the bottom, as in peindreTrace.
    const auto haut = [&d, bas] (float c) { const float n = decibels (c); return n > -48.0f ? d.y (n) : bas; };
    const auto finReduction = [&d] (float r) { return r < -0.05f ? d.y (r) : 10.0f; };
    const auto entre = [] (float x, float w, float a, float b)
    {
        // The ends may come in either order, as a bar rises or falls. The extra pixel takes in
        // edges that fall between whole pixels.
        return juce::Rectangle<float>::leftTopRightBottom (x, std::min (a, b), x + w, std::max (a, b))
            .getSmallestIntegerContainer().expanded (1);
    };

    zonesDuTic.clear();

    // The accent colours the bars and is part of the background's key, so a change concerns the
    // whole trace.
    if (teinteDemandee != metal::teinteCourante)
        zonesDuTic.add (trace.getBounds());

    teinteDemandee = metal::teinteCourante;

    if (creteAvant != crete)
        zonesDuTic.add (entre (8.0f, d.bw, haut (creteAvant), haut (crete)));

    if (maintienAvant != maintien)
        for (const float m : { maintienAvant, maintien })
            zonesDuTic.add (entre (8.0f, d.bw, d.y (m) - 1.0f, d.y (m) + 1.0f));

    if (reductionAvant != reduction)
        zonesDuTic.add (entre (d.gx, d.gw, finReduction (reductionAvant), finReduction (reduction)));

    // The texts are compared, not the values, so a move that leaves the shown decimal alone
    // repaints nothing here.
    if (lectureAvant != lecture())
        zonesDuTic.add (zoneLecture().getSmallestIntegerContainer().expanded (1));

    trace.repeindre (zonesDuTic);
}

juce::Rectangle<float> VumetreVertical::zoneLecture() const
{
    const float W = (float) getWidth(), H = (float) getHeight();
    // This strip reaches down to y = 14 while the bars start at 10, which is why the readout is
    // drawn after them.
    return { 4.0f, 2.0f, std::max (W - 8.0f, 0.0f), std::min (std::max (H - 4.0f, 0.0f), 12.0f) };
}

juce::String VumetreVertical::lecture() const
{
    // The level decides on "-inf", but the number shown is the hold. After a 0 dB peak followed by
    // silence, the text is -4.0 at the 34th tick and "-inf" at the 35th.
    return decibels (crete) > -96.0f ? juce::String (maintien, 1) : juce::String ("-inf");
}

void VumetreVertical::paint (juce::Graphics& g)
{
    // The bars and the scale are the trace's: here only the fill and the frame.
    graphes::peindreFond (g, (float) getWidth(), (float) getHeight());
}

void VumetreVertical::resized()
{
    trace.setBounds (zoneTrace());
}

juce::Rectangle<int> VumetreVertical::zoneTrace() const
{
    // Inside the rounded fill, so every pixel of it is painted.
    return { 4, 2, std::max (getWidth() - 8, 0), std::max (getHeight() - 4, 0) };
}

void VumetreVertical::peindreDessous (juce::Graphics& g) const
{
    const Disposition d (*this);

    // The trace is opaque and hides what paint drew beneath it, so the fill is repeated here at
    // the full size to line up with the part around it.
    graphes::peindreFond (g, (float) getWidth(), (float) getHeight());

    g.setColour (juce::Colour (0xff2e343a));
    if (d.sortieVisible())
        g.fillRect (juce::Rectangle<float> (8.0f, 10.0f, d.bw, d.bh));
    if (d.reductionVisible())
        g.fillRect (juce::Rectangle<float> (d.gx, 10.0f, d.gw, d.bh));

    g.setFont (juce::Font (10.5f));

    for (const float db : { 0.0f, -3.0f, -6.0f, -12.0f, -18.0f, -24.0f, -36.0f, -48.0f })
    {
        const float y = d.y (db);
        g.setColour (juce::Colour (0x66aab4bd));
        g.drawText (juce::String (juce::roundToInt (db)), juce::Rectangle<float> (d.sx, y - 5.0f, d.sw, 10.0f),
                    juce::Justification::centred, true);

        g.setColour (juce::Colour (0x22ffffff));
        // Rounded to a whole pixel so the tick line fills one row instead of blurring over two.
        const float ty = (float) juce::roundToInt (y);
        if (d.sortieVisible())
            g.fillRect (8.0f, ty, d.bw, 1.0f);
        if (d.reductionVisible())
            g.fillRect (d.gx, ty, d.gw, 1.0f);
    }

    // The labels lie below the bars: nothing live covers them.
    g.setColour (juce::Colour (0xffaab4bd));
    g.setFont (juce::Font (11.0f, juce::Font::bold));
    const float yl = 10.0f + d.bh;
    g.drawText ("OUT", juce::Rectangle<float> (8.0f + d.bw / 2.0f - 20.0f, yl, 40.0f, d.lh), juce::Justification::centred, false);
    g.drawText ("GR", juce::Rectangle<float> (d.gx + d.gw / 2.0f - 20.0f, yl, 40.0f, d.lh), juce::Justification::centred, false);
}

void VumetreVertical::peindreTrace (juce::Graphics& g)
{
    const Disposition d (*this);
    // Width, height and accent index occupy separate bits, so a change in any of them makes the
    // picture be painted again.
    const auto cle = (juce::int64) getWidth() << 32 | (juce::int64) getHeight() << 8 | (metal::teinteCourante & 0xff);

    fond.dessiner (g, zoneTrace(), cle, [this] (juce::Graphics& gi) { peindreDessous (gi); });

    const auto accent = metal::accent();
    const float niveau = decibels (crete);

    if (d.sortieVisible() && niveau > -48.0f)
    {
        const float haut = d.y (niveau);
        // The gradient spans the full bar, not the current level: a given height keeps its colour
        // as the level moves.
        g.setGradientFill (juce::ColourGradient (eclaircie (accent, 2.0 / 3.0), 0.0f, 10.0f,
                                                 assombrie (accent, 0.625), 0.0f, 10.0f + d.bh, false));
        g.fillRect (juce::Rectangle<float> (8.0f, haut, d.bw, std::max (10.0f + d.bh - haut, 0.0f)));
    }

    if (d.sortieVisible() && maintien > -48.0f)
    {
        g.setColour (eclaircie (accent, 0.625));
        g.fillRect (juce::Rectangle<float> (8.0f, d.y (maintien) - 1.0f, d.bw, 2.0f));
    }

    if (d.reductionVisible() && reduction < -0.05f)
    {
        g.setColour (juce::Colour (0xffff9f43));
        // This bar hangs from the top: with bh at 166, a reduction of -6 dB is an eighth of the
        // scale, 20.75 pixels.
        g.fillRect (juce::Rectangle<float> (d.gx, 10.0f, d.gw, std::max (d.y (reduction) - 10.0f, 0.0f)));
    }

    g.setColour (juce::Colour (0xffaab4bd));
    g.setFont (juce::Font (11.0f, juce::Font::bold));
    g.drawText (lecture(), zoneLecture(), juce::Justification::centred, true);
}

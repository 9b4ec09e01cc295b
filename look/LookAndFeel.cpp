/*
 * Fills in the colours that JUCE's stock widgets look up and paints buttons, toggles, combo boxes,
 * rotary knobs and bar sliders itself. Painting code asks accent() for the tint at each repaint,
 * while the colour tables hold copies that stay as they are until the two colour functions run
 * again. The shapes come mostly from shared helpers such as faceBouton, cadreSelection and ombre.
 * Combo boxes and bar sliders also read a "nom" property from the component and write it inside
 * the control, so for a named combo box the layout of its label and the painting have to agree on
 * the same font and offsets.
 */
#include "look/LookAndFeel.h"
#include "look/Peintres.h"
#include "look/Polices.h"
#include "look/Theme.h"

#include <cmath>

namespace metal
{
    // Writes into whichever look it is given, not just this class. The accent is read once and
    // stored as plain colours, so after an accent change this has to be called again on that look.
    void appliquerCouleurs (juce::LookAndFeel& lf)
    {
        const auto a = accent();
        lf.setColour (juce::AlertWindow::textColourId, argent);
        lf.setColour (juce::AlertWindow::backgroundColourId, juce::Colour (0xFF0B0D0F));
        // The uint8 cast picks the withAlpha overload that counts from 0 to 255; the float
        // overload counts from 0 to 1. Here 0x8C is 140 of 255, about 55 % opaque.
        lf.setColour (juce::AlertWindow::outlineColourId, a.withAlpha ((juce::uint8) 0x8C));
        lf.setColour (juce::TextButton::textColourOffId, argent);
        lf.setColour (juce::TextButton::textColourOnId, argent);
        lf.setColour (juce::TextEditor::textColourId, argent.brighter (0.3f));
        lf.setColour (juce::TextEditor::highlightColourId, a.withAlpha ((juce::uint8) 0x66));
        lf.setColour (juce::CaretComponent::caretColourId, a);
        lf.setColour (juce::ComboBox::backgroundColourId, juce::Colour (0xFF060B10));
        lf.setColour (juce::ComboBox::textColourId, argent);
        lf.setColour (juce::ComboBox::outlineColourId, a.withAlpha ((juce::uint8) 0x73));
        lf.setColour (juce::ComboBox::arrowColourId, argent);
        lf.setColour (juce::Label::textColourId, argent);
        lf.setColour (juce::ScrollBar::thumbColourId, a.withAlpha ((juce::uint8) 0x80));
        lf.setColour (juce::TooltipWindow::backgroundColourId, juce::Colour (0xF20B0D0F));
        lf.setColour (juce::TooltipWindow::textColourId, argent);
        lf.setColour (juce::TooltipWindow::outlineColourId, a.withAlpha ((juce::uint8) 0x99));
    }

    // Holds just the entries derived from the accent, so a change of accent can be applied without
    // rewriting the neutral colours. The tooltip outline and the scrollbar thumb are set in
    // appliquerCouleurs too, with the same alphas; keep the two in step, or a look given both
    // calls would depend on their order.
    void appliquerAccent (juce::LookAndFeel& lf)
    {
        const auto a = accent();
        lf.setColour (juce::Slider::textBoxTextColourId, a);
        lf.setColour (juce::Slider::textBoxOutlineColourId, a.withAlpha ((juce::uint8) 0x59));
        lf.setColour (juce::Slider::textBoxHighlightColourId, a.withAlpha ((juce::uint8) 0x66));
        lf.setColour (juce::PopupMenu::highlightedBackgroundColourId, a.withAlpha ((juce::uint8) 0x73));
        lf.setColour (juce::TooltipWindow::outlineColourId, a.withAlpha ((juce::uint8) 0x99));
        // The popups opened from the panel scroll with the panel's look.
        lf.setColour (juce::ScrollBar::thumbColourId, a.withAlpha ((juce::uint8) 0x80));
    }

    // Sets the neutral colours itself and leaves the tinted ones to appliquerAccent, which can
    // then be repeated later on the same object.
    LookAndFeel::LookAndFeel()
    {
        setColour (juce::Label::textColourId, argent);
        setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (0xFF121518));
        setColour (juce::ComboBox::textColourId, argent);
        setColour (juce::TextButton::textColourOffId, argent);
        setColour (juce::TextButton::textColourOnId, argent);
        setColour (juce::PopupMenu::textColourId, argent);
        setColour (juce::PopupMenu::highlightedTextColourId, argent);
        setColour (juce::PopupMenu::headerTextColourId, argent.brighter (0.3f));
        setColour (juce::TooltipWindow::backgroundColourId, juce::Colour (0xF20B0D0F));
        setColour (juce::TooltipWindow::textColourId, argent);
        appliquerAccent (*this);
    }

    // The button's own background colour is ignored. The face sits 2 px inside the bounds, which
    // leaves room for the glow around it: a 100 x 30 button gets a 96 x 26 face. The jmax calls
    // keep a tiny button from giving a negative size.
    void LookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& bouton, const juce::Colour&,
                                            bool survole, bool enfonce)
    {
        const juce::Rectangle<float> r (2.0f, 2.0f, (float) juce::jmax (bouton.getWidth() - 4, 0),
                                        (float) juce::jmax (bouton.getHeight() - 4, 0));
        faceBouton (g, r, 6.0f, enfonce);

        juce::Path contour;
        contour.addRoundedRectangle (r, 6.0f);
        // Pressed is tested before hovered, since a pressed button is normally hovered as well.
        lueur (g, contour, 1.0f, enfonce ? 1.0f : survole ? 0.6f : 0.3f);
    }

    // The pressed state is ignored. Hovering changes the outline and the text of a button that is
    // off, and nothing on one that is on.
    void LookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& bouton, bool survole, bool)
    {
        const int w = bouton.getWidth(), h = bouton.getHeight();
        const juce::Rectangle<float> r (1.0f, 1.0f, (float) juce::jmax (w - 2, 0), (float) juce::jmax (h - 2, 0));
        const auto a = accent();
        const bool allume = bouton.getToggleState();

        juce::Colour contour;

        if (allume)
        {
            // The gradient runs from y = 1 to h - 1, the top and bottom edges of r. When off there
            // is no fill at all, so whatever lies behind the button shows through.
            g.setGradientFill (juce::ColourGradient (a.withAlpha ((juce::uint8) 0xE6), 0.0f, 1.0f,
                                                     a.withAlpha ((juce::uint8) 0xB2), 0.0f, (float) h - 1.0f, false));
            g.fillRoundedRectangle (r, 5.0f);
            contour = a.darker (0.5f).withAlpha ((juce::uint8) 0xCC);
        }
        else
        {
            contour = juce::Colour (survole ? 0x50FFFFFFu : 0x28FFFFFFu);
        }

        g.setColour (contour);
        g.drawRoundedRectangle (r, 5.0f, 1.0f);

        g.setColour (allume ? juce::Colour (0xFF2A2D32)
                            : argentSombre.withAlpha (survole ? (juce::uint8) 0xFF : (juce::uint8) 0xBF));
        // The text follows the height up to a cap: 20 px high gives 13, while 22 would give 14.3
        // and is held at 14.
        g.setFont (juce::Font (juce::jmin (0.65f * (float) h, 14.0f), juce::Font::bold));
        g.drawFittedText (bouton.getButtonText(), { 4, 0, juce::jmax (w - 8, 0), juce::jmax (h, 0) },
                          juce::Justification::centred, 1, 0.5f);
    }

    void LookAndFeel::drawPopupMenuBackgroundWithOptions (juce::Graphics& g, int width, int height,
                                                          const juce::PopupMenu::Options&)
    {
        peindreFondMenu (g, { 0.0f, 0.0f, (float) width, (float) height });
    }

    namespace
    {
        // A property that was never set reads as an empty string, which the callers below take to
        // mean an unnamed control.
        juce::String nomDe (const juce::Component& c)
        {
            return c.getProperties()["nom"].toString();
        }
    }

    // Draws the frame, the name and the arrow; the chosen entry is the box's own label, placed by
    // positionComboBoxText. The pressed state and the button rectangle are ignored, the arrow
    // being placed from the width alone.
    void LookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                    juce::ComboBox& boite)
    {
        const float w1 = (float) juce::jmax (width - 1, 0), h1 = (float) juce::jmax (height - 1, 0);
        const juce::Rectangle<float> zone (0.5f, 0.5f, w1, h1);
        const auto nom = nomDe (boite);

        if (nom.isEmpty())
        {
            faceBouton (g, zone, 4.0f, false);
        }
        else
        {
            // The true counts the children as well. The label covers much of the box, and without
            // it the highlight would drop as the mouse moved onto the text.
            cadreSelection (g, zone, boite.isMouseOver (true));
            g.setFont (policeGras());
            g.setColour (argent);
            g.drawText (nom, juce::Rectangle<float> (7.5f, 0.5f, juce::jmax (w1 - 7.0f, 0.0f), h1),
                        juce::Justification::centredLeft, false);
        }

        // The arrow is centred 12.5 px from the right edge and reaches 4 px to either side, so a
        // box 120 px wide has it from 103.5 to 111.5.
        const float ax = w1 + 0.5f - 12.0f, ay = h1 / 2.0f + 0.5f;
        juce::Path fleche;
        fleche.addTriangle (ax - 4.0f, ay - 2.0f, ax + 4.0f, ay - 2.0f, ax, ay + 3.0f);
        g.setColour (accent());
        g.fillPath (fleche);
    }

    juce::Font LookAndFeel::getComboBoxFont (juce::ComboBox&)
    {
        return juce::Font (12.5f);
    }

    // The name is read here at layout but in drawComboBox at each paint, so it must be set before
    // the box is laid out; otherwise the label still starts at x = 4, over the painted name.
    void LookAndFeel::positionComboBoxText (juce::ComboBox& boite, juce::Label& etiquette)
    {
        const auto nom = nomDe (boite);

        if (nom.isEmpty())
        {
            etiquette.setBounds (4, 1, boite.getWidth() - 20, boite.getHeight() - 2);
            etiquette.setFont (getComboBoxFont (boite));
            return;
        }

        // Measured in the font drawComboBox writes the name with; change both together. The name
        // starts at 7.5 and the label at wt + 9, which leaves 1.5 px between them. With a 120 px
        // box and a 40 px name the label runs from 49 to 100, short of the arrow.
        const int wt = juce::roundToInt (policeGras().getStringWidthFloat (nom));
        etiquette.setBounds (wt + 9, 1, juce::jmax (boite.getWidth() - wt - 29, 10), boite.getHeight() - 2);
        etiquette.setFont (policeGras());
        etiquette.setJustificationType (juce::Justification::centredRight);
        etiquette.setMinimumHorizontalScale (0.7f);
        // A JUCE label insets its text by default, which would take width from the value and push
        // it away from the right edge.
        etiquette.setBorderSize ({ 0, 0, 0, 0 });
        // Stored on the label itself, so a new accent reaches this text when the box is next laid
        // out, not at a simple repaint.
        etiquette.setColour (juce::Label::textColourId, accent().brighter (0.35f));
    }

    // Draws from position, 0 to 1, and the two end angles; the slider itself is not consulted.
    // Angles are in radians, clockwise from twelve o'clock. Sizes are fractions of R, with pixel
    // minimums on the line widths so that small knobs keep visible strokes.
    void LookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float position,
                                        float debut, float fin, juce::Slider&)
    {
        const float wr = (float) juce::jmax (width - 6, 0), hr = (float) juce::jmax (height - 6, 0);
        const float R = juce::jmin (wr, hr) / 2.0f;
        const float cx = (float) x + 3.0f + wr / 2.0f, cy = (float) y + 3.0f + hr / 2.0f;
        const juce::Point<float> centre (cx, cy);
        const float etendue = fin - debut;
        const float angle = debut + position * etendue;
        const float pi = juce::MathConstants<float>::pi;
        // Converts an angle and a distance from the centre into a point: angle 0 is straight up,
        // pi / 2 is to the right.
        const auto point = [&] (float a, float d) { return juce::Point<float> (cx + d * std::sin (a), cy - d * std::cos (a)); };
        const auto a = accent();

        // Scale ring and end marks.
        const juce::Colour echelle (0x30FFFFFFu);
        g.setColour (echelle);

        // Three equal arcs, trimmed by 0.06 rad at both ends. A sweep of 3 rad from 0 gives 0.06
        // to 0.94, 1.06 to 1.94 and 2.06 to 2.94.
        for (int i = 0; i < 3; ++i)
        {
            juce::Path arc;
            arc.addCentredArc (cx, cy, 0.95f * R, 0.95f * R, 0.0f,
                               debut + (float) i * etendue / 3.0f + 0.06f, debut + (float) (i + 1) * etendue / 3.0f - 0.06f,
                               true);
            g.strokePath (arc, juce::PathStrokeType (juce::jmax (0.012f * R, 0.6f), juce::PathStrokeType::mitered,
                                                     juce::PathStrokeType::butt));
        }

        for (const float bout : { debut, fin })
        {
            juce::Path marque;
            marque.addTriangle (point (bout, 0.9f * R), point (bout - 0.07f, 0.99f * R), point (bout + 0.07f, 0.99f * R));
            g.fillPath (marque);
        }

        // Level segments.
        juce::Path eteints, allumes;
        const float pas = etendue / 21.0f;
        const juce::Rectangle<float> carre (cx - 0.86f * R, cy - 0.86f * R, 1.72f * R, 1.72f * R);

        // Segments fill 62 % of their slot, centred in it, and light once the angle reaches their
        // start, that is when position * 21 >= j + 0.19. At 0.5 that is 10.5, so j = 0 to 10
        // light, 11 in total; the last one lights from about 0.96. The ring spans 0.705 R to 0.86
        // R, just outside the body's 0.68 R.
        for (int j = 0; j < 21; ++j)
        {
            const float a0 = debut + ((float) j + 0.5f) * pas - 0.31f * pas;
            const bool allume = position > 0.001f && angle >= a0;
            (allume ? allumes : eteints).addPieSegment (carre, a0, a0 + 0.62f * pas, 0.82f);
        }

        g.setColour (juce::Colour (0x1CFFFFFFu));
        g.fillPath (eteints);

        if (! allumes.isEmpty())
        {
            ombre (g, allumes, 0.09f * R, 1.0f);
            g.setColour (a);
            g.fillPath (allumes);
        }

        // Body.
        const auto octogone = polygone (centre, 0.68f * R, 8, 0.39269909f);
        // The shadow is the same octagon moved down and drawn first, so the body covers all but a
        // sliver at the bottom.
        g.setColour (juce::Colour (0x70000000u));
        g.fillPath (octogone, juce::AffineTransform::translation (0.0f, 0.06f * R));
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xFF2E343Bu), cx, cy - 0.68f * R,
                                                 juce::Colour (0xFF0A0C0Eu), cx, cy + 0.68f * R, false));
        g.fillPath (octogone);

        // Fades from the top to the centre and keeps its faintest white below that. The fill stays
        // active for the strokePath that follows, which gives the rim the same light from above.
        const juce::ColourGradient reflet (juce::Colour (0x80FFFFFFu), cx, cy - 0.68f * R,
                                           juce::Colour (0x08FFFFFFu), cx, cy, false);
        g.setGradientFill (reflet);
        g.fillPath (octogone);
        g.strokePath (octogone, juce::PathStrokeType (juce::jmax (0.022f * R, 0.8f)));

        // The inner ring brightens with the value, from an alpha of 0.25 at the minimum to 0.6 at
        // the maximum.
        g.setColour (a.withAlpha (position * 0.35f + 0.25f));
        g.strokePath (polygone (centre, 0.6f * R, 8, 0.39269909f), juce::PathStrokeType (juce::jmax (0.012f * R, 0.5f)));

        // Cap.
        const auto hexagone = polygone (centre, 0.46f * R, 6, angle);
        // The hexagon turns with the value, but its gradient is tied to the knob's centre, so the
        // light stays at the top while the cap rotates.
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xFF23282Eu), cx, cy - 0.46f * R,
                                                 juce::Colour (0xFF101215u), cx, cy + 0.46f * R, false));
        g.fillPath (hexagone);
        g.setColour (juce::Colour (0x50FFFFFFu));
        g.strokePath (hexagone, juce::PathStrokeType (juce::jmax (0.015f * R, 0.6f)));

        // Grip lines, none at the pointer's own angle.
        g.setColour (juce::Colour (0x60000000u));

        for (int k = 1; k <= 5; ++k)
        {
            const float ak = angle + (float) k * pi / 3.0f;
            g.drawLine ({ point (ak, 0.22f * R), point (ak, 0.36f * R) }, juce::jmax (0.02f * R, 0.8f));
        }

        // Pointer.
        juce::Path aiguille;
        // A narrow arrowhead: the tip at 0.62 R, two rear corners at 0.16 R and a notch between
        // them at 0.24 R. It is drawn last because it crosses the cap and reaches out onto the
        // body.
        aiguille.startNewSubPath (point (angle, 0.62f * R));
        aiguille.lineTo (point (angle - 0.32f, 0.16f * R));
        aiguille.lineTo (point (angle, 0.24f * R));
        aiguille.lineTo (point (angle + 0.32f, 0.16f * R));
        aiguille.closeSubPath();
        ombre (g, aiguille, 0.08f * R, 1.0f);
        g.setColour (a.brighter (0.6f));
        g.fillPath (aiguille);
    }

    // Only the two bar styles are drawn here, both filling from left to right; the rest go to the
    // JUCE base class. For bars the position arguments are unused and the fill comes from the
    // slider's value.
    void LookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float position,
                                        float positionMin, float positionMax, juce::Slider::SliderStyle style,
                                        juce::Slider& curseur)
    {
        if (style != juce::Slider::LinearBar && style != juce::Slider::LinearBarVertical)
        {
            juce::LookAndFeel_V4::drawLinearSlider (g, x, y, width, height, position, positionMin, positionMax,
                                                    style, curseur);
            return;
        }

        const auto a = accent();
        const float w1 = (float) juce::jmax (width - 1, 0), h1 = (float) juce::jmax (height - 1, 0);
        const float fx = (float) x + 0.5f, fy = (float) y + 0.5f;
        const float ix = fx + 1.5f, iy = fy + 1.5f;
        const float wi = juce::jmax (w1 - 3.0f, 0.0f), hi = juce::jmax (h1 - 3.0f, 0.0f);
        const float bas = iy + hi;
        // This conversion applies the slider's skew, so the fill follows the slider's own scale
        // rather than the raw value. The jlimit below keeps the fill end inside the frame.
        const double p = curseur.valueToProportionOfLength (curseur.getValue());
        const float finX = ix + (float) juce::jlimit (0.0, 1.0, p) * wi;
        // True for a range symmetric around zero, such as -12 to 12, but not for -60 to 12. The
        // tolerance absorbs rounding in the limits. Such a slider fills from its middle instead of
        // its left end.
        const bool bipolaire = curseur.getMinimum() < 0.0
                               && std::abs (curseur.getMinimum() + curseur.getMaximum()) < 1.0e-6;

        cadreSelection (g, { fx, fy, w1, h1 }, curseur.isMouseOverOrDragging());

        // Elliptic glow around the fill end, near the bottom.
        {
            // Restores the clip and the transform at the end of this block; without it the
            // segments, the thumb and the text would be clipped and stretched too.
            juce::Graphics::ScopedSaveState etat (g);
            juce::Path interieur;
            interieur.addRoundedRectangle (ix, iy, wi, hi, 3.0f);
            g.reduceClipRegion (interieur);
            // G is the glow's horizontal radius and sy stretches it vertically to 1.4 times h1.
            // With wi = 200 and h1 = 20, G is 32 and sy 0.875, for a height radius of 28 px. A bar
            // without height gives sy = 0, which the test below skips.
            const float G = juce::jmax (0.16f * wi, 14.0f);
            const float sy = 1.4f * h1 / G;

            if (! g.isClipEmpty() && sy > 0.0f)
            {
                // The scale pivots on the glow's centre, so the centre stays at the fill end and
                // the circle becomes an ellipse around it.
                g.addTransform (juce::AffineTransform::scale (1.0f, sy, finX, bas - 4.0f));
                g.setGradientFill (juce::ColourGradient (a.withAlpha ((juce::uint8) 0x47), finX, bas - 4.0f,
                                                         a.withAlpha ((juce::uint8) 0), finX + G, bas - 4.0f, true));
                g.fillRect (juce::Rectangle<float> (finX - G, bas - 4.0f - G, 2.0f * G, 2.0f * G));
            }
        }

        // Segments along the bottom.
        const float ws = juce::jmax (wi - 6.0f, 0.0f);
        // Segments repeat every 6 px, with at least one on a very narrow bar. The next line splits
        // the leftover width between both ends; its last 1 px centres a 4 px segment in its 6 px
        // step.
        const int n = juce::jmax (1, (int) (ws / 6.0f));
        const float premierX = (ws - 6.0f * (float) n) / 2.0f + ix + 3.0f + 1.0f;
        const float origine = bipolaire ? ix + 3.0f + ws / 2.0f : ix + 3.0f;
        juce::Path eteints, allumes;

        // A segment lights when its middle lies between the origin and the fill end. With ix = 2
        // and ws = 60 the middles are 8, 14 and so on up to 62; at half travel finX is 35, so five
        // light from the left origin of 5. A bipolar bar has its origin at 35 too, and the 0.5 px
        // test keeps it dark there.
        for (int b = 0; b < n; ++b)
        {
            const float sx = premierX + 6.0f * (float) b;
            const float milieu = sx + 2.0f;
            const bool allume = std::abs (finX - origine) > 0.5f
                                && milieu >= juce::jmin (finX, origine) && milieu <= juce::jmax (finX, origine);
            (allume ? allumes : eteints).addRectangle (sx, bas - 5.0f, 4.0f, 2.5f);
        }

        g.setColour (juce::Colour (0x1CFFFFFFu));
        g.fillPath (eteints);

        if (! allumes.isEmpty())
        {
            ombre (g, allumes, 3.0f, 0.8f);
            g.setColour (a);
            g.fillPath (allumes);
        }

        if (bipolaire)
        {
            g.setColour (blanc.withAlpha ((juce::uint8) 0x4C));
            // Rounded to a whole pixel so the 1 px centre mark stays sharp.
            g.fillRect (juce::Rectangle<float> ((float) juce::roundToInt (ix + wi / 2.0f), iy + 1.0f, 1.0f, 3.0f));
        }

        // Thumb.
        const float tx = ix + 1.0f > finX ? ix + 1.0f : juce::jmin (ix + wi - 1.0f, finX);
        // tx is held 1 px inside both ends, so the 2 px wide thumb stays within the frame at the
        // extremes. If the interior is too narrow for both limits, the left one wins.
        juce::Path pouce;
        pouce.addRoundedRectangle (tx - 1.0f, bas - 7.25f, 2.0f, 7.0f, 1.0f);
        ombre (g, pouce, 4.0f, 0.9f);
        g.setColour (a.brighter (0.5f));
        g.fillPath (pouce);

        // Value at the right, name at the left, each over a 1-px shadow.
        const auto police = policeGras();
        const auto valeur = curseur.getTextFromValue (curseur.getValue());
        const auto nom = nomDe (curseur);
        const float lx = fx + 7.0f;
        const float dispo = juce::jmax (w1 - 14.0f, 0.0f);
        const float th = juce::jmax (h1 - 5.0f, 0.0f);
        // The value takes its text width plus 1 px, up to 62 % of the room, and the name gets the
        // rest less a 5 px gap. With 100 px available, a 30 px value leaves the name 64; an 80 px
        // value is cut to 62 and squeezed, leaving 33.
        const float vw = juce::jmin (dispo, 0.62f * dispo, police.getStringWidthFloat (valeur) + 1.0f);
        // Sets the colours but not the font, so the setFont below has to come before the calls.
        // That font is also the one the value was measured with.
        const auto ecrire = [&] (const juce::String& texte, juce::Rectangle<float> zone, juce::Justification j,
                                 juce::Colour couleur)
        {
            g.setColour (noir.withAlpha ((juce::uint8) 0xB2));
            g.drawFittedText (texte, zone.translated (0.0f, 1.0f).toNearestInt(), j, 1, 0.7f);
            g.setColour (couleur);
            g.drawFittedText (texte, zone.toNearestInt(), j, 1, 0.7f);
        };

        g.setFont (police);
        ecrire (valeur, { lx + dispo - vw, fy, vw, th }, juce::Justification::centredRight, a.brighter (0.35f));
        ecrire (nom, { lx, fy, (dispo - vw) - juce::jmin (dispo - vw, 5.0f), th }, juce::Justification::centredLeft,
                argent);
    }
}

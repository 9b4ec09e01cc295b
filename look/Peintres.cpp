/*
 * Paints the panel and menu backgrounds, frames, glows, shadows and button faces in the current
 * theme. peindreFond() turns the current background index into a striped gradient, a camouflage or
 * one of three tiled motifs. Their irregular shapes come from generators reseeded with fixed
 * numbers or cell positions, so a partial repaint redraws the same picture. The heavier patterns
 * also limit their work to the visible part of the clip. Colours and index are read at paint time,
 * so a theme change needs a repaint to show.
 */
#include "look/Peintres.h"
#include "look/Theme.h"

#include <algorithm>
#include <cmath>

namespace metal
{
    namespace
    {
        constexpr float deuxPi = 6.2831855f;

        // Seeds are computed in wrapping 32-bit arithmetic, then sign-extended.
        juce::Random generateur (juce::uint32 graine)
        {
            // A given seed yields the same sequence each time, so the callers depend on the order
            // and number of their draws: adding one changes the shapes that follow from the same
            // generator.
            return juce::Random ((juce::int64) (juce::int32) graine);
        }

        void degradeVertical (juce::Graphics& g, juce::Colour haut, float yHaut, juce::Colour bas, float yBas)
        {
            // Sets the fill without painting, so the caller draws the shape next. Both ends share
            // x = 0, which makes the gradient purely vertical.
            g.setGradientFill (juce::ColourGradient (haut, 0.0f, yHaut, bas, 0.0f, yBas, false));
        }

        juce::Rectangle<float> partieVisible (juce::Graphics& g, juce::Rectangle<float> r)
        {
            auto vis = r.getIntersection (g.getClipBounds().toFloat());
            return vis.isEmpty() ? juce::Rectangle<float>() : vis;
        }

        void rayures (juce::Graphics& g, juce::Rectangle<float> r, float intensite)
        {
            // One generator serves all the lines in turn, so the loop starts at the top even when
            // just a lower part is being repainted.
            auto rng = generateur (9);

            for (int k = 0;; ++k)
            {
                // Multiplied from k instead of accumulated, to avoid rounding drift. A 42-pixel
                // height gives 28 lines, k = 0 to 27.
                const float y = r.getY() + 1.5f * (float) k;

                if (y >= r.getBottom())
                    break;

                // Drawn in separate statements because C++ doesn't fix the evaluation order of
                // operands within one expression.
                const bool clair = rng.nextBool();
                const float a = rng.nextFloat();
                const float b = rng.nextFloat();
                const float c = rng.nextFloat();
                const float x1 = r.getX() + 0.3f * r.getWidth() * b;
                // For a width of 100 a line starts between 0 and 30 and is 40 to 100 long, so it
                // can end past the right edge, where the clip cuts it.
                const float x2 = x1 + (0.4f + 0.6f * c) * r.getWidth();

                g.setColour ((clair ? blanc : noir).withAlpha ((0.02f + 0.05f * a) * intensite));
                g.drawLine (x1, y, x2, y, 0.7f);
            }
        }

        void peindreCamo (juce::Graphics& g, juce::Rectangle<float> r, const Palette& P)
        {
            g.setColour (juce::Colour (P.base));
            g.fillRect (r);

            const auto vis = partieVisible (g, r);

            if (vis.isEmpty())
                return;

            constexpr float cellule = 90.0f;
            // Only the cells whose blobs can reach the visible part, one cell wider.
            const int i0 = (int) std::floor ((vis.getX() - r.getX()) / cellule) - 1;
            // At the left edge of the panel i0 is -1, so blobs centred outside it still spill in.
            // A visible part from x = 100 to 200 covers cells 0 to 4.
            const int i1 = (int) std::ceil ((vis.getRight() - r.getX()) / cellule) + 1;
            const int j0 = (int) std::floor ((vis.getY() - r.getY()) / cellule) - 1;
            const int j1 = (int) std::ceil ((vis.getBottom() - r.getY()) / cellule) + 1;
            const juce::uint32 couleurs[3] = { P.c1, P.c2, P.c3 };

            // Colour is the outer loop, so the blobs of one colour all lie over those of the
            // colour before, whichever cell they come from.
            for (int k = 0; k < 3; ++k)
            {
                g.setColour (juce::Colour (couleurs[k]));

                for (int j = j0; j <= j1; ++j)
                {
                    for (int i = i0; i <= i1; ++i)
                    {
                        // The seed depends on the cell and colour, never on the clip, so a cell
                        // looks the same in any repaint. Unsigned arithmetic lets negative cell
                        // indices wrap without signed overflow.
                        auto rng = generateur ((juce::uint32) j * 104729u + (juce::uint32) k * 31u
                                               + 112648000u + (juce::uint32) i * 7919u);

                        // About 55% of the cells get a blob of this colour.
                        if (rng.nextFloat() > 0.55f)
                            continue;

                        // The vertical offset is drawn before the horizontal one; swapping the two
                        // lines would move the blobs.
                        const float cy = r.getY() + ((float) j + rng.nextFloat()) * cellule;
                        const float cx = r.getX() + ((float) i + rng.nextFloat()) * cellule;
                        const float R = 28.0f + 30.0f * rng.nextFloat();
                        const float S = 1.0f + 0.8f * rng.nextFloat();
                        const float theta = deuxPi * rng.nextFloat();
                        const float ct = std::cos (theta), st = std::sin (theta);

                        juce::Point<float> pts[9];

                        // Nine points 40 degrees apart, each at 0.6 to 1.2 times R from the
                        // centre. They are stretched along x by S, then the whole shape is turned
                        // by theta.
                        for (int p = 0; p < 9; ++p)
                        {
                            const float a = (float) p * deuxPi / 9.0f;
                            const float rho = (0.6f + 0.6f * rng.nextFloat()) * R;
                            const float xs = std::cos (a) * rho * S;
                            const float ys = std::sin (a) * rho;
                            pts[p] = { cx + xs * ct - ys * st, cy + xs * st + ys * ct };
                        }

                        const auto milieu = [&] (int a, int b) { return (pts[a] + pts[b]) * 0.5f; };
                        juce::Path tache;
                        // The outline passes through the midpoints between neighbours and uses the
                        // points themselves as control points, so the curves join without corners.
                        // The last curve ends at the midpoint of points 8 and 0, where the first
                        // began.
                        tache.startNewSubPath (milieu (8, 0));

                        for (int p = 0; p < 9; ++p)
                            tache.quadraticTo (pts[p], milieu (p, (p + 1) % 9));

                        tache.closeSubPath();
                        g.fillPath (tache);
                    }
                }
            }
        }

        // Perceived brightness, used to rank the palette colours. The weights add up to 1, so
        // black gives 0 and white 1, and green counts most.
        float luminosite (juce::Colour c)
        {
            const float R = c.getFloatRed(), G = c.getFloatGreen(), B = c.getFloatBlue();
            return std::sqrt (0.241f * R * R + 0.691f * G * G + 0.068f * B * B);
        }

        // What stays constant while one motif is painted: its origin rectangle, its style from 0
        // to 2, the row spacing, the rotation in radians, and the colours of the thinner pieces
        // (lignes) and thicker ones (reflets).
        struct Motif
        {
            juce::Rectangle<float> r;
            int style;
            float pas, theta;
            juce::Colour lignes, reflets;
        };

        // Works in a rotated frame, u along the rows and v across them. The zone is brought into
        // that frame to find the tiles it needs, pieces are built there, and the transform is
        // applied when filling.
        void peindreTuiles (juce::Graphics& g, const Motif& m, juce::Rectangle<float> zone, float decalage)
        {
            constexpr float longueur = 240.0f;
            const float ct = std::cos (m.theta), st = std::sin (m.theta);
            // A rotation by theta about the rectangle's top-left corner, followed by a horizontal
            // shift of decalage.
            const juce::AffineTransform M (ct, -st, m.r.getX() + decalage, st, ct, m.r.getY());
            const auto inverse = M.inverted();

            float uMin = 0, uMax = 0, vMin = 0, vMax = 0;
            const juce::Point<float> coins[4] = { zone.getTopLeft(), zone.getTopRight(),
                                                  zone.getBottomLeft(), zone.getBottomRight() };

            // Under a rotation the extremes of a rectangle fall on its corners, so four points are
            // enough to bound the zone.
            for (int c = 0; c < 4; ++c)
            {
                const auto q = coins[c].transformedBy (inverse);
                uMin = c == 0 ? q.x : std::min (uMin, q.x);
                uMax = c == 0 ? q.x : std::max (uMax, q.x);
                vMin = c == 0 ? q.y : std::min (vMin, q.y);
                vMax = c == 0 ? q.y : std::max (vMax, q.y);
            }

            const int i0 = (int) std::floor (vMin / m.pas) - 2, i1 = (int) std::ceil (vMax / m.pas) + 2;
            // A piece starts up to 40 after its tile's edge and is at most 300 long, so it can run
            // into the next tile but not back into the previous one. Hence the wider margin on the
            // low side.
            const int j0 = (int) std::floor (uMin / longueur) - 2, j1 = (int) std::ceil (uMax / longueur) + 1;

            // Pieces are gathered into two paths and each is filled once, so the translucent
            // colour isn't laid twice where pieces of the same path overlap.
            juce::Path A, B;

            for (int i = i0; i <= i1; ++i)
            {
                for (int j = j0; j <= j1; ++j)
                {
                    auto rng = generateur ((juce::uint32) i * 104729u + (juce::uint32) j * 7919u
                                           + (juce::uint32) m.style * 17u + 563240000u);

                    // Roughly a third of the tiles stay empty.
                    if (rng.nextFloat() < 0.35f)
                        continue;

                    // Offset 0 to 40, length 180 to 300 and thickness 5 to 16, in the pattern's
                    // units.
                    const float u0 = (float) j * longueur + 40.0f * rng.nextFloat();
                    const float u1 = u0 + (0.75f + 0.5f * rng.nextFloat()) * longueur;
                    const float w = 5.0f + 11.0f * rng.nextFloat();
                    const float v = (float) i * m.pas;

                    if (m.style == 1)
                    {
                        // The trace jogs half a row up or down, 19 for a spacing of 38. On the
                        // shortest piece, 180, the jog starts at 126 at the latest and ends at
                        // 145, before the end of the trace.
                        const float dv = (rng.nextBool() ? 1.0f : -1.0f) * m.pas / 2.0f;
                        const float ub = u0 + (u1 - u0) * (0.3f + 0.4f * rng.nextFloat());
                        juce::Path trace;
                        trace.startNewSubPath (u0, v);
                        trace.lineTo (ub, v);
                        // Moving along by the absolute value of dv keeps the jog at 45 degrees and
                        // going forward in either direction.
                        trace.lineTo (ub + std::abs (dv), v + dv);
                        trace.lineTo (u1, v + dv);

                        const float e = 0.6f * w;
                        juce::Path contour;
                        // The stroke is turned into an outline because the gathered paths are
                        // filled, not stroked.
                        juce::PathStrokeType (e, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
                            .createStrokedPath (contour, trace);
                        // The end discs are twice as wide as the trace.
                        contour.addEllipse (u0 - e, v - e, 2 * e, 2 * e);
                        contour.addEllipse (u1 - e, v + dv - e, 2 * e, 2 * e);
                        (e > 5.0f ? A : B).addPath (contour);
                    }
                    else
                    {
                        const float phase1 = 6.28f * rng.nextFloat();
                        const float phase2 = 6.28f * rng.nextFloat();
                        // Style 0 keeps one point in three, which gives it straight facets, while
                        // the other style uses all 25. The step must divide 24, or the loops below
                        // would miss the tips.
                        const int pasK = m.style == 0 ? 3 : 1;
                        juce::Point<float> hauts[25], bas[25];

                        for (int k = 0; k <= 24; ++k)
                        {
                            const float t = (float) k / 24.0f;
                            const float uk = u0 + (u1 - u0) * t;
                            float vc, a;

                            if (m.style == 0)
                            {
                                vc = v + 7.0f * std::sin (0.013f * uk + phase1);
                                // Full thickness over the middle third, tapering to a point at
                                // both ends: t = 0.25 gives 0.75.
                                a = std::min (3.0f * std::min (t, 1.0f - t), 1.0f);
                            }
                            else
                            {
                                vc = v + 10.0f * std::sin (0.011f * uk + phase1 + 0.7f * (float) i)
                                       + 5.0f * std::sin (0.029f * uk + phase2);
                                // In float, the sine of pi comes out slightly negative, and
                                // raising that to 0.6 would give NaN; the max prevents it.
                                a = std::pow (std::max (std::sin (juce::MathConstants<float>::pi * t), 0.0f), 0.6f);
                            }

                            hauts[k] = { uk, vc - w * a / 2.0f };
                            bas[k] = { uk, vc + w * a / 2.0f };
                        }

                        juce::Path eclat;
                        eclat.startNewSubPath (hauts[0]);

                        // Along the upper edge to the right tip, then back along the lower one, so
                        // the closed path is a single ribbon.
                        for (int k = pasK; k <= 24; k += pasK)
                            eclat.lineTo (hauts[k]);

                        for (int k = 24; k >= 0; k -= pasK)
                            eclat.lineTo (bas[k]);

                        eclat.closeSubPath();
                        (w >= 7.0f ? A : B).addPath (eclat);
                    }
                }
            }

            // Thinner pieces go first, so the thicker, brighter ones lie on top.
            g.setColour (m.lignes);
            g.fillPath (B, M);
            g.setColour (m.reflets);
            g.fillPath (A, M);
        }

        void peindreMotif (juce::Graphics& g, juce::Rectangle<float> r, const Palette& P, int style)
        {
            juce::Colour s[4] = { juce::Colour (P.base), juce::Colour (P.c1), juce::Colour (P.c2), juce::Colour (P.c3) };
            // Roles are given by brightness, not by place in the palette: the darkest colour makes
            // the ground, the third the thin pieces, the brightest the thick ones.
            std::sort (std::begin (s), std::end (s),
                       [] (juce::Colour a, juce::Colour b) { return luminosite (a) < luminosite (b); });

            g.setColour (s[0].darker (0.25f));
            g.fillRect (r);

            const bool circuit = style == 1;
            // Style 1 is laid level with rows 38 apart; the others slope by about 22 degrees with
            // rows 44 apart.
            const Motif m { r, style, circuit ? 38.0f : 44.0f, circuit ? 0.0f : -0.38f,
                            s[2].withAlpha ((juce::uint8) 0x80), s[3].brighter (0.15f).withAlpha ((juce::uint8) 0x80) };
            const auto vis = partieVisible (g, r);

            if (vis.isEmpty())
                return;

            if (style != 2)
            {
                peindreTuiles (g, m, vis, 0.0f);
                return;
            }

            constexpr float hauteur = 24.0f;

            // Bands are counted from the top of the rectangle, not of the clip, so they stay put
            // in a partial repaint: a clip starting 50 below the top begins with band 2, at 48.
            for (int b = (int) std::floor ((vis.getY() - r.getY()) / hauteur);
                 r.getY() + hauteur * (float) b < vis.getBottom(); ++b)
            {
                auto rng = generateur ((juce::uint32) b * 48271u + 434439000u);
                const int genre = rng.nextInt (6);
                // Half of the six draws shift the band sideways, by up to 35 pixels either way;
                // the rest leave it aligned.
                const float decalage = genre >= 3 ? (rng.nextFloat() - 0.5f) * 70.0f : 0.0f;
                const float haut = r.getY() + hauteur * (float) b;
                const auto bande = vis.getIntersection ({ vis.getX(), haut, vis.getWidth(), hauteur });

                if (bande.getWidth() <= 0 || bande.getHeight() <= 0)
                    continue;

                // Restores the clip at the end of each turn. Without it the bands' clips would
                // intersect and later bands would vanish.
                juce::Graphics::ScopedSaveState etat (g);
                g.reduceClipRegion (bande.getSmallestIntegerContainer());
                peindreTuiles (g, m, bande, decalage);

                // The highlight sits on the band's own top, wherever the clip starts.
                if (genre == 5)
                {
                    g.setColour (m.reflets.withAlpha ((juce::uint8) 0x40));
                    g.fillRect (juce::Rectangle<float> (bande.getX(), haut, bande.getWidth(), 1.0f));
                }
            }
        }

        // True once the path holds a line or a curve. A path made just of starting points has
        // nothing to stroke.
        bool aDesTraits (const juce::Path& p)
        {
            for (juce::Path::Iterator it (p); it.next();)
                if (it.elementType == juce::Path::Iterator::lineTo
                    || it.elementType == juce::Path::Iterator::quadraticTo
                    || it.elementType == juce::Path::Iterator::cubicTo)
                    return true;

            return false;
        }
    }

    // Indices 0, 1 and the last are striped gradients, 2 to 6 camouflages, and those between are
    // motifs in groups of five palettes. A negative index falls back to 2, the first camouflage.
    void peindreFond (juce::Graphics& g, juce::Rectangle<float> r)
    {
        // Indices past the table paint as its last background, "TR Silver".
        const int i = juce::jlimit (0, nombreFonds - 1, fondCourant < 0 ? 2 : fondCourant);

        if (i == 0)
        {
            degradeVertical (g, juce::Colour (0xFF4C5056), r.getY(), juce::Colour (0xFF3C3F44), r.getBottom());
            g.fillRect (r);
            rayures (g, r, 0.8f);
        }
        else if (i == 1)
        {
            degradeVertical (g, juce::Colour (0xFF17181A), r.getY(), juce::Colour (0xFF0D0E0F), r.getBottom());
            g.fillRect (r);
            rayures (g, r, 0.4f);
        }
        else if (i == nombreFonds - 1)
        {
            degradeVertical (g, juce::Colour (0xFF9DA1A6), r.getY(), juce::Colour (0xFF85898E), r.getBottom());
            g.fillRect (r);
            rayures (g, r, 1.2f);

            const juce::Rectangle<float> bandeau (r.getX(), r.getY(), r.getWidth(), 42.0f);
            g.setColour (juce::Colour (0xFF3B3E42));
            g.fillRect (bandeau);
            rayures (g, bandeau, 0.6f);
            g.setColour (noir.withAlpha ((juce::uint8) 0x66));
            // The dark line takes the last pixel row of the 42-pixel strip, and is drawn after the
            // stripes so they don't cross it.
            g.fillRect (juce::Rectangle<float> (r.getX(), r.getY() + 41.0f, r.getWidth(), 1.0f));
        }
        else if (i <= 6)
        {
            peindreCamo (g, r, palettes[i - 2]);
        }
        else
        {
            // Index 13 gives 6 after the subtraction: palette 6 % 5 = 1 and style 6 / 5 = 1.
            peindreMotif (g, r, palettes[(i - 7) % 5], (i - 7) / 5);
        }
    }

    void peindreCadre (juce::Graphics& g, juce::Rectangle<float> r)
    {
        degradeVertical (g, noir.withAlpha ((juce::uint8) 0x3A), r.getY(), noir.withAlpha ((juce::uint8) 0x20), r.getBottom());
        g.fillRoundedRectangle (r, 8.0f);

        juce::Path p;
        p.addRoundedRectangle (r, 8.0f);
        lueur (g, p, 1.0f, 0.35f);
    }

    void peindreFondMenu (juce::Graphics& g, juce::Rectangle<float> r)
    {
        g.setColour (juce::Colour (0xFF0B0D0F));
        g.fillRect (r);

        {
            // Laid out as on a full panel and cropped, so a small popup shows the
            // texture at the editor's scale.
            juce::Graphics::ScopedSaveState etat (g);
            g.reduceClipRegion (juce::roundToInt (r.getX()), juce::roundToInt (r.getY()),
                                juce::roundToInt (r.getWidth()), juce::roundToInt (r.getHeight()));
            peindreFond (g, { r.getX(), r.getY(), std::max (r.getWidth(), 1226.0f), std::max (r.getHeight(), 670.0f) });
        }

        // A veil at about 62% opacity darkens the texture before the accent border is drawn over
        // it.
        g.setColour (juce::Colour (0x9E0B0D0F));
        g.fillRect (r);
        g.setColour (accent().withAlpha ((juce::uint8) 0x8C));
        g.drawRect (r, 1.0f);
    }

    void lueur (juce::Graphics& g, const juce::Path& p, float epaisseur, float intensite)
    {
        if (g.getClipBounds().isEmpty() || ! aDesTraits (p))
            return;

        // Width factor and opacity of each pass, from wide and faint to narrow and nearly solid. A
        // thickness of 2 gives strokes of 10, 6.4, 4 and 2, which add up to a glow around a sharp
        // line.
        static constexpr float passes[4][2] = { { 5.0f, 0.06f }, { 3.2f, 0.12f }, { 2.0f, 0.25f }, { 1.0f, 0.95f } };

        for (const auto& passe : passes)
        {
            g.setColour (accent().withMultipliedAlpha (intensite * passe[1]));
            g.strokePath (p, juce::PathStrokeType (epaisseur * passe[0], juce::PathStrokeType::curved,
                                                   juce::PathStrokeType::rounded));
        }
    }

    void ombre (juce::Graphics& g, const juce::Path& p, float rayon, float intensite)
    {
        const int r = juce::roundToInt (rayon);

        // The framework's shadow needs a radius of at least one pixel.
        if (r < 1)
            return;

        juce::DropShadow (accent().withAlpha (intensite * 0.5f), r, {}).drawForPath (g, p);
    }

    // Angles start at the top and run clockwise, since y grows downward: four sides, radius 10 and
    // no rotation give top, right, bottom, left. A count of zero or less returns an empty path.
    juce::Path polygone (juce::Point<float> centre, float rayon, int cotes, float rotation)
    {
        juce::Path p;

        for (int k = 0; k < cotes; ++k)
        {
            const float angle = (float) k * deuxPi / (float) cotes + rotation;
            const juce::Point<float> sommet (centre.x + rayon * std::sin (angle), centre.y - rayon * std::cos (angle));

            if (k == 0)
                p.startNewSubPath (sommet);
            else
                p.lineTo (sommet);
        }

        if (cotes > 0)
            p.closeSubPath();

        return p;
    }

    void faceBouton (juce::Graphics& g, juce::Rectangle<float> r, float arrondi, bool enfonce)
    {
        // The pressed face is dark at the top and lighter below, the reverse of the raised one, so
        // it looks sunken.
        if (enfonce)
            degradeVertical (g, juce::Colour (0xFF15181C), r.getY(), juce::Colour (0xFF262A30), r.getBottom());
        else
            degradeVertical (g, juce::Colour (0xFF32373E), r.getY(), juce::Colour (0xFF16191D), r.getBottom());

        g.fillRoundedRectangle (r, arrondi);

        // A sheen over the upper half that fades to nothing at mid-height, so its lower edge
        // doesn't show.
        degradeVertical (g, blanc.withAlpha ((juce::uint8) 0x1C), r.getY(),
                         blanc.withAlpha ((juce::uint8) 0), r.getY() + r.getHeight() / 2.0f);
        g.fillRoundedRectangle ({ r.getX(), r.getY(), r.getWidth(), std::max (r.getHeight() / 2.0f, 0.0f) }, arrondi);

        g.setColour (blanc.withAlpha ((juce::uint8) 0x40));
        g.drawRoundedRectangle (r, arrondi, 0.8f);
    }

    void cadreSelection (juce::Graphics& g, juce::Rectangle<float> r, bool actif)
    {
        g.setColour (juce::Colour (0xE8070B0F));
        g.fillRoundedRectangle (r, 4.0f);
        // Being active changes just the border, from about 38% to 75% opacity.
        g.setColour (accent().withAlpha ((juce::uint8) (actif ? 0xBF : 0x61)));
        g.drawRoundedRectangle (r, 4.0f, 1.0f);
    }
}

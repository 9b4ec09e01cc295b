/*
 * Draws graphs from cached pictures and holds small helpers for parameters and grids. Painter
 * callbacks fill images at device resolution, which are painted again when their zone, scale, key
 * or format changes, or in part where they were marked stale. ImageFond manages one such picture;
 * FondsGraphe combines several, showing one inside the spectrum's outline and another outside it,
 * so that a moving outline needs no repainting of the layers.
 */
#include "look/TraceGraphe.h"
#include "look/DessinDirect.h"
#include "look/Peintres.h"
#include "look/Theme.h"

namespace graphes
{
    namespace
    {
        // What an opaque paint leaves in ARGB, with every pixel made opaque: the
        // same colours as the same paint into RGB.
        void rendreOpaque (juce::Image& image, juce::Rectangle<int> r)
        {
            // The image must be ARGB, since each pixel is read as four bytes, and r must lie
            // inside it: nothing is clipped here.
            const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);

            for (int y = r.getY(); y < r.getBottom(); ++y)
            {
                auto* ligne = reinterpret_cast<juce::PixelARGB*> (pixels.getLinePointer (y));

                for (int x = r.getX(); x < r.getRight(); ++x)
                    ligne[x].setAlpha (0xff);
            }
        }
    }

    juce::int64 cleFond (const Geometrie& t, int couches) noexcept
    {
        // Width starts at bit 40, height at 24, layers at 8 and the accent at 0, so height must
        // stay below 65536. Layers 3 with accent 2 give 3 * 256 + 2 = 770 in the low bits. The
        // accent takes part so that a new one forces a repaint.
        return (juce::int64) t.w << 40 | (juce::int64) t.h << 24 | (juce::int64) (couches & 0xffff) << 8
             | (juce::int64) (metal::teinteCourante & 0xff);
    }

    double taux (const juce::AudioProcessor& p) noexcept
    {
        const double t = p.getSampleRate();
        // The rate is 0 until the processor has been given one.
        return t > 0.0 ? t : 48000.0;
    }

    void peindreFond (juce::Graphics& g, float W, float H)
    {
        g.setColour (juce::Colour (0xff1e2226));
        g.fillRoundedRectangle (0.0f, 0.0f, W, H, 6.0f);
        metal::peindreCadre (g, { 0.0f, 0.0f, W, H });
    }

    void peindreGrilleFrequences (juce::Graphics& g, const Geometrie& t, bool lignes, bool etiquettes)
    {
        for (const float f : { 50.0f, 100.0f, 200.0f, 500.0f, 1000.0f, 2000.0f, 5000.0f, 10000.0f })
        {
            const float x = t.xDeFrequence (f);

            if (lignes && t.h > 0.0f)
            {
                g.setColour (juce::Colour (0x18ffffff));
                // Rounding keeps the line on one column: x = 120.4 fills 120 to 121.
                g.fillRect ((float) juce::roundToInt (x), 4.0f, 1.0f, t.h);
            }

            if (etiquettes)
            {
                g.setColour (juce::Colour (0x66aab4bd));
                const auto texte = f >= 1000.0f ? juce::String (juce::roundToInt (f / 1000.0f)) + "k"
                                                : juce::String (juce::roundToInt (f));
                // The label ends at t.h + 3, one unit above the foot of the grid lines.
                g.drawText (texte, juce::Rectangle<float> (x + 2.0f, t.h + 4.0f - 12.0f, 30.0f, 11.0f),
                            juce::Justification::centredLeft, true);
            }
        }
    }

    void peindreDessous (juce::Graphics& g, const juce::Component& graphe, bool lignes, bool etiquettes,
                         const std::function<void (juce::Graphics&, const Geometrie&)>& echelle)
    {
        const Geometrie t (graphe);
        peindreFond (g, (float) graphe.getWidth(), (float) graphe.getHeight());

        // The clip starts after the frame, which covers the whole component; grid and scale are
        // cut to the zone.
        juce::Graphics::ScopedSaveState etat (g);
        g.reduceClipRegion (t.zone().toNearestInt());
        g.setFont (juce::Font (10.5f));
        peindreGrilleFrequences (g, t, lignes, etiquettes);
        echelle (g, t);
    }

    void poserValeur (juce::RangedAudioParameter& p, float valeur)
    {
        // Takes a value in the parameter's own units and snaps it to a legal step before
        // normalising. No gesture is opened here, unlike in changer.
        p.setValueNotifyingHost (p.convertTo0to1 (p.getNormalisableRange().snapToLegalValue (valeur)));
    }

    // One complete gesture around a value already in 0 to 1, so the host sees a single edit.
    void changer (juce::RangedAudioParameter& p, float normalise)
    {
        p.beginChangeGesture();
        p.setValueNotifyingHost (normalise);
        p.endChangeGesture();
    }

    juce::RangedAudioParameter& parametre (juce::AudioProcessorValueTreeState& etat, const juce::String& id)
    {
        auto* p = etat.getParameter (id);
        // The id must exist, as a reference cannot express a missing parameter; the assertion acts
        // in debug builds only.
        jassert (p != nullptr);
        return *p;
    }
}

namespace graphes
{
    Trace::Trace (std::function<void (juce::Graphics&)> p) : peintre (std::move (p))
    {
        // Being opaque, the component gets nothing painted behind it, so peintre must cover all
        // its bounds. Clicks pass through to what lies beneath.
        setOpaque (true);
        setInterceptsMouseClicks (false, false);
    }

    void Trace::paint (juce::Graphics& g)
    {
        // Lets peintre draw in the parent's coordinates: with the trace at (10, 20), that parent
        // point lands on local (0, 0).
        g.setOrigin (-getPosition());
        peintre (g);
    }

    // Takes zones in the parent's coordinates and clips the caller's list in place. Separate
    // repaints leave the gaps between rectangles alone.
    void Trace::repeindre (juce::RectangleList<int>& zones)
    {
        zones.clipTo (getBounds());

        for (const auto& r : zones)
            repaint (r - getPosition());
    }

    bool peintureDirecte = false;

    // Brings the picture up to date and returns it, or null for an empty zone. The pointer refers
    // to the member image, which a later call may repaint.
    const juce::Image* ImageFond::preparer (juce::Graphics& g, juce::Rectangle<int> zone, juce::int64 cle,
                                            const Peintre& peintre)
    {
        const float s = g.getInternalContext().getPhysicalPixelScaleFactor();
        // Rounded up to keep a partial last pixel: 101 at scale 1.25 is 126.25, so 127.
        const int largeur = (int) std::ceil ((float) zone.getWidth() * s);
        const int hauteur = (int) std::ceil ((float) zone.getHeight() * s);

        if (largeur <= 0 || hauteur <= 0)
            return nullptr;

        // An opaque picture in the target's own format is copied row by row.
        const auto format = transparente || formatCible (g) == juce::Image::ARGB ? juce::Image::ARGB : juce::Image::RGB;

        const auto peindreImage = [&] (juce::Graphics& gi)
        {
            // Scaling first keeps the origin and clip below in logical units, so the zone's corner
            // falls on pixel (0, 0).
            gi.addTransform (juce::AffineTransform::scale (s));
            gi.setOrigin (-zone.getPosition());
            gi.reduceClipRegion (zone);
            peintre (gi);
        };

        if (image.isNull() || s != echelle || zone != zonePeinte || cle != clePeinte || format != image.getFormat())
        {
            image = juce::Image (format, largeur, hauteur, true, juce::SoftwareImageType());
            {
                juce::Graphics gi (image);
                peindreImage (gi);
            }
            echelle = s;

            // Read after the inner scope has ended the Graphics. A transparent picture keeps its
            // alpha and gets its Plages; an opaque one held in ARGB has its alpha forced.
            if (transparente)
                plages = std::make_unique<Plages> (image);
            else if (format == juce::Image::ARGB)
                rendreOpaque (image, image.getBounds());

            zonePeinte = zone;
            clePeinte = cle;
        }
        else if (! perimees.isEmpty())
        {
            // The stale pixels, whole device pixels, cleared and painted again.
            juce::RectangleList<int> pixels;

            // Widened to whole pixels: at scale 1.25, a span of 3 to 5 from the zone's edge
            // becomes 3.75 to 6.25, then 3 to 7.
            for (const auto& r : perimees)
                pixels.add (((r - zone.getPosition()).toFloat() * s).getSmallestIntegerContainer()
                                .getIntersection (image.getBounds()));

            // Without clearing, translucent paint would build up over the old pixels.
            for (const auto& r : pixels)
                image.clear (r);

            {
                juce::Graphics gi (image);
                // Set before peindreImage scales the context, because these rectangles are in
                // device pixels.
                gi.reduceClipRegion (pixels);
                peindreImage (gi);
            }

            for (const auto& r : pixels)
            {
                if (plages != nullptr)
                    plages->ajouter (r);
                else if (format == juce::Image::ARGB)
                    rendreOpaque (image, r);
            }
        }

        // A full rebuild has covered the stale areas too.
        perimees.clear();
        return &image;
    }

    juce::AffineTransform ImageFond::placement() const
    {
        // Maps image pixels back to logical coordinates: at scale 2 with the zone at (10, 20),
        // pixel (40, 60) lands on (30, 50).
        return juce::AffineTransform::scale (1.0f / echelle).translated ((float) zonePeinte.getX(), (float) zonePeinte.getY());
    }

    void ImageFond::dessiner (juce::Graphics& g, juce::Rectangle<int> zone, juce::int64 cle, const Peintre& peintre)
    {
        if (peintureDirecte)
        {
            juce::Graphics::ScopedSaveState etat (g);
            g.reduceClipRegion (zone);
            peintre (g);
            return;
        }

        if (preparer (g, zone, cle, peintre) == nullptr)
            return;

        juce::Graphics::ScopedSaveState etat (g);
        g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
        g.setOpacity (1.0f);

        // A false result means that nothing usable was drawn directly, so JUCE draws the picture.
        if (! dessinerDirect (g, image, placement(), plages.get()))
            g.drawImageTransformed (image, placement());
    }

    void ImageFond::teindre (juce::Graphics& g, juce::Rectangle<int> zone, juce::int64 cle, const Peintre& peintre,
                             juce::Colour couleur)
    {
        jassert (transparente);

        if (preparer (g, zone, cle, peintre) == nullptr)
            return;

        juce::Graphics::ScopedSaveState etat (g);
        g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
        g.setOpacity (1.0f);

        // The fallback fills the whole clip with the plain colour, so the caller must first clip
        // to the shape it wants.
        if (! teindreSous (g, couleur, image, placement()))
        {
            g.setColour (couleur);
            g.fillAll();
        }
    }
}

namespace graphes
{
    void FondsGraphe::dessiner (juce::Graphics& g, const Geometrie& t, juce::int64 cleDessous, const Peintre& peintreDessous,
                                juce::int64 cleDessus, const Peintre& peintreDessus, const AnalyseurSpectre* spectre,
                                const std::function<float (float)>& yDeDb, juce::Colour couleur)
    {
        const auto zone = t.zone().toNearestInt();
        const bool avecSpectre = spectre != nullptr && ! spectre->niveaux.empty();
        const Peintre peintreSpectre = [&] (juce::Graphics& gi)
        {
            // The gradient fills the whole zone and is cut to the outline later, so this picture
            // does not depend on the moving levels. Its key is cleDessous, which must therefore
            // change with couleur.
            peintreDessous (gi);
            gi.setGradientFill (AnalyseurSpectre::degrade (t.zone(), couleur));
            gi.fillRect (t.zone());
        };

        juce::Graphics::ScopedSaveState etat (g);
        g.reduceClipRegion (zone);

        if (peintureDirecte || formatCible (g) == juce::Image::UnknownFormat)
        {
            // Layer by layer: the pictures drawn one over the other.
            fond.dessiner (g, zone, cleDessous, peintreDessous);

            if (avecSpectre && peintureDirecte)
            {
                spectre->peindre (g, t.zone(), yDeDb, couleur);
            }
            else if (avecSpectre)
            {
                const auto p = spectre->contour (t.zone(), yDeDb);
                {
                    // The scope drops the clip before the stroke, half of which lies outside the
                    // outline.
                    juce::Graphics::ScopedSaveState decoupe (g);
                    g.reduceClipRegion (p);
                    fondSpectre.dessiner (g, zone, cleDessous, peintreSpectre);
                }
                g.setColour (couleur.withAlpha (AnalyseurSpectre::alphaTrait));
                g.strokePath (p, juce::PathStrokeType (1.0f));
            }

            dessus.dessiner (g, zone, cleDessus, peintreDessus);
            return;
        }

        // The composed pictures contain both layers, so their key mixes both keys.
        const auto cle = (juce::int64) (Empreinte() << cleDessous << cleDessus).valeur;
        const auto composer = [&] (ImageFond& base, const Peintre& peintreBase) -> Peintre
        {
            // The painter refers to locals and arguments of this call and must not outlive it.
            return [&] (juce::Graphics& gi)
            {
                base.dessiner (gi, zone, cleDessous, peintreBase);
                dessus.dessiner (gi, zone, cleDessus, peintreDessus);
            };
        };

        if (! avecSpectre)
        {
            sans.dessiner (g, zone, cle, composer (fond, peintreDessous));
            return;
        }

        const auto p = spectre->contour (t.zone(), yDeDb);
        // The outline as the renderer strokes it.
        juce::Path trait;
        juce::PathStrokeType (1.0f).createStrokedPath (trait, p, {}, g.getInternalContext().getPhysicalPixelScaleFactor());
        const auto couleurTrait = couleur.withAlpha (AnalyseurSpectre::alphaTrait);

        // Both sides and the stroke in one pass, where the clip allows it.
        const auto* imageSans = sans.preparer (g, zone, cle, composer (fond, peintreDessous));
        const auto* imageSous = sous.preparer (g, zone, cle, composer (fondSpectre, peintreSpectre));
        const auto* imageDessus = dessus.preparer (g, zone, cleDessus, peintreDessus);

        // All three pictures share zone and scale, so they are null together and one placement
        // serves them all.
        if (imageSans == nullptr
            || dessinerContour (g, *imageSans, *imageSous, *imageDessus, sans.placement(), p, trait, couleurTrait))
            return;

        // Fallback in passes: the picture without spectrum everywhere, then the one with it inside
        // the outline. Both were prepared above and are reused.
        sans.dessiner (g, zone, cle, composer (fond, peintreDessous));

        {
            juce::Graphics::ScopedSaveState decoupe (g);
            g.reduceClipRegion (p);
            sous.dessiner (g, zone, cle, composer (fondSpectre, peintreSpectre));
        }

        // The stroke in its colour seen through what lies over it.
        g.reduceClipRegion (trait);
        // The clip to the stroke bounds teindre's fill; etat restores it on return.
        dessus.teindre (g, zone, cleDessus, peintreDessus, couleurTrait);
    }

    void FondsGraphe::perimerDessus (juce::Rectangle<int> zone)
    {
        // sans and sous have dessus painted into them, so they go stale with it; fond and
        // fondSpectre do not contain it.
        for (auto* image : { &dessus, &sans, &sous })
            image->perimer (zone);
    }
}

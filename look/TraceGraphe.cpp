#include "look/TraceGraphe.h"
#include "look/Peintres.h"
#include "look/Theme.h"

namespace graphes
{
    juce::int64 cleFond (const Geometrie& t, int couches) noexcept
    {
        return (juce::int64) t.w << 40 | (juce::int64) t.h << 24 | (juce::int64) (couches & 0xffff) << 8
             | (juce::int64) (metal::teinteCourante & 0xff);
    }

    double taux (const juce::AudioProcessor& p) noexcept
    {
        const double t = p.getSampleRate();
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
                g.fillRect ((float) juce::roundToInt (x), 4.0f, 1.0f, t.h);
            }

            if (etiquettes)
            {
                g.setColour (juce::Colour (0x66aab4bd));
                const auto texte = f >= 1000.0f ? juce::String (juce::roundToInt (f / 1000.0f)) + "k"
                                                : juce::String (juce::roundToInt (f));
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

        juce::Graphics::ScopedSaveState etat (g);
        g.reduceClipRegion (t.zone().toNearestInt());
        g.setFont (juce::Font (10.5f));
        peindreGrilleFrequences (g, t, lignes, etiquettes);
        echelle (g, t);
    }

    void poserValeur (juce::RangedAudioParameter& p, float valeur)
    {
        p.setValueNotifyingHost (p.convertTo0to1 (p.getNormalisableRange().snapToLegalValue (valeur)));
    }

    void changer (juce::RangedAudioParameter& p, float normalise)
    {
        p.beginChangeGesture();
        p.setValueNotifyingHost (normalise);
        p.endChangeGesture();
    }

    juce::RangedAudioParameter& parametre (juce::AudioProcessorValueTreeState& etat, const juce::String& id)
    {
        auto* p = etat.getParameter (id);
        jassert (p != nullptr);
        return *p;
    }
}

namespace graphes
{
    namespace
    {
        juce::RectangleList<int> tuilesOccupees (const juce::Image& image)
        {
            constexpr int cote = 16;
            const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
            juce::RectangleList<int> tuiles;

            for (int y0 = 0; y0 < image.getHeight(); y0 += cote)
            {
                for (int x0 = 0; x0 < image.getWidth(); x0 += cote)
                {
                    const juce::Rectangle<int> tuile (x0, y0, std::min (cote, image.getWidth() - x0),
                                                      std::min (cote, image.getHeight() - y0));
                    bool occupee = false;

                    for (int y = tuile.getY(); y < tuile.getBottom() && ! occupee; ++y)
                        for (int x = tuile.getX(); x < tuile.getRight() && ! occupee; ++x)
                            occupee = reinterpret_cast<const juce::PixelARGB*> (pixels.getPixelPointer (x, y))->getAlpha() != 0;

                    if (occupee)
                        tuiles.add (tuile);
                }
            }

            return tuiles;
        }
    }

    Trace::Trace (std::function<void (juce::Graphics&)> p) : peintre (std::move (p))
    {
        setOpaque (true);
        setInterceptsMouseClicks (false, false);
    }

    void Trace::paint (juce::Graphics& g)
    {
        g.setOrigin (-getPosition());
        peintre (g);
    }

    void Trace::repeindre (juce::RectangleList<int>& zones)
    {
        zones.clipTo (getBounds());

        for (const auto& r : zones)
            repaint (r - getPosition());
    }

    void ImageFond::dessiner (juce::Graphics& g, juce::Rectangle<int> zone, juce::int64 cle,
                              const std::function<void (juce::Graphics&)>& peintre)
    {
        const float s = g.getInternalContext().getPhysicalPixelScaleFactor();
        const int largeur = (int) std::ceil ((float) zone.getWidth() * s);
        const int hauteur = (int) std::ceil ((float) zone.getHeight() * s);

        if (largeur <= 0 || hauteur <= 0)
            return;

        if (image.isNull() || s != echelle || zone != zonePeinte || cle != clePeinte)
        {
            image = juce::Image (transparente ? juce::Image::ARGB : juce::Image::RGB, largeur, hauteur, true,
                                 juce::SoftwareImageType());
            juce::Graphics gi (image);
            gi.addTransform (juce::AffineTransform::scale (s));
            gi.setOrigin (-zone.getPosition());
            gi.reduceClipRegion (zone);
            peintre (gi);
            echelle = s;

            if (transparente)
                tuiles = tuilesOccupees (image);
            zonePeinte = zone;
            clePeinte = cle;
        }

        // With its scale undone the picture falls on whole device pixels: a copy
        // or a blend, never a resampling.
        juce::Graphics::ScopedSaveState etat (g);

        if (transparente)
        {
            juce::RectangleList<int> clip;

            for (const auto& t : tuiles)
                clip.addWithoutMerging ((t.toFloat() / s + zone.getPosition().toFloat()).getSmallestIntegerContainer());

            if (! g.reduceClipRegion (clip))
                return;
        }

        g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
        g.setOpacity (1.0f);
        g.drawImageTransformed (image, juce::AffineTransform::scale (1.0f / s)
                                           .translated ((float) zone.getX(), (float) zone.getY()));
    }
}

namespace graphes
{
    void FondsGraphe::dessiner (juce::Graphics& g, const Geometrie& t, juce::int64 cle,
                                const std::function<void (juce::Graphics&)>& dessous, const AnalyseurSpectre* spectre,
                                const std::function<float (float)>& yDeDb, juce::Colour couleur)
    {
        const auto zone = t.zone().toNearestInt();
        fond.dessiner (g, zone, cle, dessous);

        if (spectre == nullptr)
            return;

        juce::Graphics::ScopedSaveState etat (g);
        g.reduceClipRegion (zone);
        spectre->peindre (g, t.zone(), yDeDb, couleur, [&] (juce::Graphics& gs, const juce::Path& p)
        {
            juce::Graphics::ScopedSaveState sous (gs);
            gs.reduceClipRegion (p);
            fondSpectre.dessiner (gs, zone, cle, [&] (juce::Graphics& gi)
            {
                dessous (gi);
                gi.setGradientFill (AnalyseurSpectre::degrade (t.zone(), couleur));
                gi.fillRect (t.zone());
            });
        });
    }
}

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
        void rendreOpaque (juce::Image& image)
        {
            const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);

            for (int y = 0; y < image.getHeight(); ++y)
            {
                auto* ligne = reinterpret_cast<juce::PixelARGB*> (pixels.getLinePointer (y));

                for (int x = 0; x < image.getWidth(); ++x)
                    ligne[x].setAlpha (0xff);
            }
        }
    }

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

        // An opaque picture in the target's own format is copied row by row.
        const auto format = transparente || formatCible (g) == juce::Image::ARGB ? juce::Image::ARGB : juce::Image::RGB;

        if (image.isNull() || s != echelle || zone != zonePeinte || cle != clePeinte || format != image.getFormat())
        {
            image = juce::Image (format, largeur, hauteur, true, juce::SoftwareImageType());
            {
                juce::Graphics gi (image);
                gi.addTransform (juce::AffineTransform::scale (s));
                gi.setOrigin (-zone.getPosition());
                gi.reduceClipRegion (zone);
                peintre (gi);
            }
            echelle = s;

            if (transparente)
                plages = std::make_unique<Plages> (image);
            else if (format == juce::Image::ARGB)
                rendreOpaque (image);

            zonePeinte = zone;
            clePeinte = cle;
        }

        // With its scale undone the picture falls on whole device pixels: a copy
        // or a blend, never a resampling.
        const auto t = juce::AffineTransform::scale (1.0f / s).translated ((float) zone.getX(), (float) zone.getY());
        juce::Graphics::ScopedSaveState etat (g);
        g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
        g.setOpacity (1.0f);

        if (! dessinerDirect (g, image, t, plages.get()))
            g.drawImageTransformed (image, t);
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

#include "look/DessinDirect.h"

#include <cstring>

namespace graphes
{
    namespace
    {
        using Etat = juce::RenderingHelpers::SoftwareRendererSavedState;
        using Regions = juce::RenderingHelpers::ClipRegions<Etat>;

        // The renderer keeps its state in a protected member, reached here through
        // a pointer to that member formed in a derived class.
        struct Acces : juce::LowLevelGraphicsSoftwareRenderer
        {
            static Etat* etat (juce::Graphics& g)
            {
                auto* rendu = dynamic_cast<juce::LowLevelGraphicsSoftwareRenderer*> (&g.getInternalContext());
                return rendu != nullptr ? &*(rendu->*(&Acces::stack)) : nullptr;
            }
        };

        // The renderer's image fill at full opacity, pixel for pixel, over the
        // picture placed at (x0, y0) and cut to zone; its calls are those of an
        // edge table's iteration.
        template <typename Cible, typename Source>
        struct Remplissage
        {
            Remplissage (const juce::Image::BitmapData& c, const juce::Image::BitmapData& s, juce::Rectangle<int> z,
                         juce::Point<int> coin, const Plages* p)
                : cible (c), source (s), zone (z), x0 (coin.x), y0 (coin.y), plages (p)
            {
            }

            void setEdgeTableYPos (int y) noexcept
            {
                dedans = y >= zone.getY() && y < zone.getBottom();

                if (dedans)
                {
                    ligne = reinterpret_cast<Cible*> (cible.getLinePointer (y));
                    ligneSource = reinterpret_cast<const Source*> (source.getLinePointer (y - y0));
                    rangee = y - y0;
                }
            }

            void handleEdgeTablePixel (int x, int niveau) noexcept
            {
                if (dedans && x >= zone.getX() && x < zone.getRight())
                    pixel (x)->blend (ligneSource[x - x0], (juce::uint32) niveau);
            }

            void handleEdgeTablePixelFull (int x) noexcept { handleEdgeTableLineFull (x, 1); }

            void handleEdgeTableLine (int x, int largeur, int niveau) noexcept
            {
                if (niveau >= 0xfe)
                    return handleEdgeTableLineFull (x, largeur);

                if (! couper (x, largeur))
                    return;

                for (int i = x; i < x + largeur; ++i)
                    pixel (i)->blend (ligneSource[i - x0], (juce::uint32) niveau);
            }

            void handleEdgeTableLineFull (int x, int largeur) noexcept
            {
                if (! couper (x, largeur))
                    return;

                if (plages == nullptr)
                {
                    std::memcpy ((void*) pixel (x), ligneSource + (x - x0), sizeof (Source) * (size_t) largeur);
                    return;
                }

                const juce::Range<int> voulue (x - x0, x - x0 + largeur);
                const auto debut = plages->runs.begin();

                for (auto r = debut + plages->debuts[(size_t) rangee]; r != debut + plages->debuts[(size_t) rangee + 1]; ++r)
                {
                    const auto commune = r->getIntersectionWith (voulue);

                    for (int i = commune.getStart(); i < commune.getEnd(); ++i)
                        pixel (i + x0)->blend (ligneSource[i]);
                }
            }

            bool couper (int& x, int& largeur) const noexcept
            {
                if (! dedans)
                    return false;

                const int fin = std::min (x + largeur, zone.getRight());
                x = std::max (x, zone.getX());
                largeur = fin - x;
                return largeur > 0;
            }

            Cible* pixel (int x) const noexcept { return ligne + x; }

            const juce::Image::BitmapData& cible;
            const juce::Image::BitmapData& source;
            const juce::Rectangle<int> zone;
            const int x0, y0;
            const Plages* const plages;
            Cible* ligne = nullptr;
            const Source* ligneSource = nullptr;
            int rangee = 0;
            bool dedans = false;
        };

        template <typename Cible, typename Source>
        void remplir (const Regions::Base& decoupe, const juce::Image::BitmapData& cible, const juce::Image::BitmapData& source,
                      juce::Rectangle<int> zone, juce::Point<int> coin, const Plages* plages)
        {
            Remplissage<Cible, Source> r (cible, source, zone, coin, plages);

            if (auto* table = dynamic_cast<const Regions::EdgeTableRegion*> (&decoupe))
            {
                table->edgeTable.iterate (r);
            }
            else if (auto* liste = dynamic_cast<const Regions::RectangleListRegion*> (&decoupe))
            {
                for (const auto& rectangle : liste->clip)
                {
                    const auto commun = rectangle.getIntersection (zone);

                    for (int y = commun.getY(); y < commun.getBottom(); ++y)
                    {
                        r.setEdgeTableYPos (y);
                        r.handleEdgeTableLineFull (commun.getX(), commun.getWidth());
                    }
                }
            }
        }
    }

    Plages::Plages (const juce::Image& image)
    {
        // Runs closer than this are joined: a short gap costs less than a run.
        constexpr int ecart = 8;
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
        debuts.reserve ((size_t) image.getHeight() + 1);

        for (int y = 0; y < image.getHeight(); ++y)
        {
            debuts.push_back ((int) runs.size());
            const auto* ligne = reinterpret_cast<const juce::PixelARGB*> (pixels.getLinePointer (y));
            const int premier = (int) runs.size();

            for (int x = 0; x < image.getWidth(); ++x)
            {
                if (ligne[x].getNativeARGB() == 0)
                    continue;

                if ((int) runs.size() > premier && x - runs.back().getEnd() < ecart)
                    runs.back().setEnd (x + 1);
                else
                    runs.push_back ({ x, x + 1 });
            }
        }

        debuts.push_back ((int) runs.size());
    }

    juce::Image::PixelFormat formatCible (juce::Graphics& g)
    {
        auto* etat = Acces::etat (g);
        return etat != nullptr ? etat->image.getFormat() : juce::Image::UnknownFormat;
    }

    bool dessinerDirect (juce::Graphics& g, const juce::Image& image, const juce::AffineTransform& t, const Plages* plages)
    {
        auto* etat = Acces::etat (g);

        if (etat == nullptr || etat->fillType.colour.getAlpha() != 0xff)
            return false;

        if (etat->clip == nullptr)
            return true;

        // The renderer's own test and rounding for a draw without resampling.
        const auto complete = etat->transform.getTransformWith (t);
        constexpr float ecart = 0.002f;

        if (std::abs (complete.mat01) >= ecart || std::abs (complete.mat10) >= ecart
            || std::abs (complete.mat00 - 1.0f) >= ecart || std::abs (complete.mat11 - 1.0f) >= ecart)
            return false;

        const int tx = (int) (complete.getTranslationX() * 256.0f), ty = (int) (complete.getTranslationY() * 256.0f);

        if (etat->interpolationQuality != juce::Graphics::lowResamplingQuality && ((tx | ty) & 224) != 0)
            return false;

        const juce::Point<int> coin ((tx + 128) >> 8, (ty + 128) >> 8);
        const auto cibleFormat = etat->image.getFormat();
        const bool transparente = plages != nullptr;

        if (image.getFormat() != (transparente ? juce::Image::ARGB : cibleFormat)
            || (cibleFormat != juce::Image::ARGB && cibleFormat != juce::Image::RGB))
            return false;

        const auto zone = juce::Rectangle<int> (coin.x, coin.y, image.getWidth(), image.getHeight())
                              .getIntersection (etat->image.getBounds());

        if (zone.isEmpty())
            return true;

        const juce::Image::BitmapData cible (etat->image, juce::Image::BitmapData::readWrite);
        const juce::Image::BitmapData source (image, juce::Image::BitmapData::readOnly);

        if (cible.pixelStride != (cibleFormat == juce::Image::RGB ? 3 : 4) || source.pixelStride != (transparente || cibleFormat == juce::Image::ARGB ? 4 : 3))
            return false;

        if (cibleFormat == juce::Image::RGB)
        {
            if (transparente)
                remplir<juce::PixelRGB, juce::PixelARGB> (*etat->clip, cible, source, zone, coin, plages);
            else
                remplir<juce::PixelRGB, juce::PixelRGB> (*etat->clip, cible, source, zone, coin, plages);
        }
        else
        {
            remplir<juce::PixelARGB, juce::PixelARGB> (*etat->clip, cible, source, zone, coin, plages);
        }

        return true;
    }
}

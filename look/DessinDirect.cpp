/*
 * Writes pictures and filled shapes straight into the pixels of JUCE's software renderer. The
 * drawing functions first ask etatDirect whether the context qualifies and where the picture
 * lands, then check pixel formats and strides. They then walk the clip region or an edge table,
 * whose runs are handed to a filler: Copie for pictures, Teinte for a colour under a picture,
 * DeuxCotes for the two sides of an outline. A result of false means that no pixel was touched and
 * the caller has to draw another way; true also covers the case where nothing is visible. Plages
 * lists the parts of a picture's rows worth blending.
 */
#include "look/DessinDirect.h"

#include <algorithm>
#include <cstring>
#include <limits>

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
                // Null for a context of another kind, such as a native one; the drawing functions
                // then return false.
                auto* rendu = dynamic_cast<juce::LowLevelGraphicsSoftwareRenderer*> (&g.getInternalContext());
                // The state belongs to the renderer, and restoring a saved state can replace it,
                // so the pointer is for the current call and not for keeping.
                return rendu != nullptr ? &*(rendu->*(&Acces::stack)) : nullptr;
            }
        };

        // Where a picture drawn through t lands in the target, as the renderer
        // itself places a draw without resampling; false when it would resample.
        bool placer (const Etat& etat, const juce::AffineTransform& t, juce::Point<int>& coin)
        {
            // The context's own transform combined with t, so that coin comes out in pixels of the
            // target image.
            const auto complete = etat.transform.getTransformWith (t);

            if (! Etat::isOnlyTranslationAllowingError (complete, 0.002f))
                return false;

            // Fixed point with 256 steps to a pixel: a shift of 10.04 becomes 2570.
            const int tx = (int) (complete.getTranslationX() * 256.0f), ty = (int) (complete.getTranslationY() * 256.0f);

            // The mask 224 picks the top three bits of the fraction, so shifts of an eighth of a
            // pixel or more are refused unless quality is low. 2570 has fraction 10 and passes. A
            // shift just below a whole pixel has those bits set and is refused.
            if (etat.interpolationQuality != juce::Graphics::lowResamplingQuality && ((tx | ty) & 224) != 0)
                return false;

            // Adding half a pixel before the shift rounds to the nearest one: 2570 gives 10. At
            // low quality 10.5, or 2688, gives 11.
            coin = { (tx + 128) >> 8, (ty + 128) >> 8 };
            return true;
        }

        // The calls of an edge table's iteration, cut to a zone of the target,
        // with a row of the target and of a picture placed at coin.
        template <typename Cible, typename Source>
        struct Parcours
        {
            Parcours (const juce::Image::BitmapData& c, const juce::Image::BitmapData& s, juce::Rectangle<int> z,
                      juce::Point<int> coinSource)
                : cible (c), source (s), zone (z), coin (coinSource)
            {
            }

            void setEdgeTableYPos (int y) noexcept
            {
                // For a row outside the zone the pointers keep their old values; couper returns
                // false there, so they are not used.
                dedans = y >= zone.getY() && y < zone.getBottom();

                if (dedans)
                {
                    ligne = reinterpret_cast<Cible*> (cible.getLinePointer (y));
                    rangee = y - coin.y;
                    // The zone may be larger than the picture, as in teindreSous. Null marks a row
                    // with no picture pixels, which Teinte::vue tests before calling sous.
                    ligneSource = rangee >= 0 && rangee < source.height
                                    ? reinterpret_cast<const Source*> (source.getLinePointer (rangee))
                                    : nullptr;
                }
            }

            // Narrows a run in place to the zone and says whether anything is left. With a zone
            // from 10 to 20, a run at 5 of width 8 becomes x = 10, width 3.
            bool couper (int& x, int& largeur) const noexcept
            {
                if (! dedans)
                    return false;

                // Taken before x is moved, because the end depends on the original start.
                const int fin = std::min (x + largeur, zone.getRight());
                x = std::max (x, zone.getX());
                largeur = fin - x;
                return largeur > 0;
            }

            // References, not copies: the caller's BitmapData objects must live until the
            // iteration has ended.
            const juce::Image::BitmapData& cible;
            const juce::Image::BitmapData& source;
            const juce::Rectangle<int> zone;
            const juce::Point<int> coin;
            // The picture's pixel under the target's x, for an x over the picture.
            const Source& sous (int x) const noexcept { return ligneSource[x - coin.x]; }

            Cible* ligne = nullptr;
            const Source* ligneSource = nullptr;
            int rangee = 0;
            bool dedans = false;
        };

        // The renderer's image fill at full opacity, pixel for pixel, over the
        // picture's own area.
        template <typename Cible, typename Source>
        struct Copie : Parcours<Cible, Source>
        {
            Copie (const juce::Image::BitmapData& c, const juce::Image::BitmapData& s, juce::Rectangle<int> z,
                   juce::Point<int> coinSource, const Plages* p)
                : Parcours<Cible, Source> (c, s, z, coinSource), plages (p)
            {
            }

            // niveau is the coverage from the edge table. sous reads without a range check, which
            // holds because dessinerDirect passes a zone already cut to the picture.
            void handleEdgeTablePixel (int x, int niveau) noexcept
            {
                int largeur = 1;
                if (this->couper (x, largeur))
                    this->ligne[x].blend (this->sous (x), (juce::uint32) niveau);
            }

            void handleEdgeTablePixelFull (int x) noexcept { handleEdgeTableLineFull (x, 1); }

            void handleEdgeTableLine (int x, int largeur, int niveau) noexcept
            {
                // The top two levels count as full coverage, so such runs take the faster path
                // below.
                if (niveau >= 0xfe)
                    return handleEdgeTableLineFull (x, largeur);

                if (this->couper (x, largeur))
                    for (int i = x; i < x + largeur; ++i)
                        this->ligne[i].blend (this->sous (i), (juce::uint32) niveau);
            }

            void handleEdgeTableLineFull (int x, int largeur) noexcept
            {
                if (! this->couper (x, largeur))
                    return;

                // Without Plages, dessinerDirect has made sure that picture and target share a
                // format, so the bytes can be copied as they are and replace what was there.
                if (plages == nullptr)
                {
                    std::memcpy ((void*) (this->ligne + x), &this->sous (x), sizeof (Source) * (size_t) largeur);
                    return;
                }

                // The run in the picture's own columns, since Plages knows nothing of the target.
                // With coin.x = 100, a run at 105 of width 20 becomes 5 to 25.
                const juce::Range<int> voulue (x - this->coin.x, x - this->coin.x + largeur);

                for (const auto& run : plages->lignes[(size_t) this->rangee])
                {
                    // The shared part, moved back to target columns: for the run 5 to 25 and a
                    // stored run 0 to 8 it is 105 to 108. Without overlap it is empty and the loop
                    // does nothing.
                    const auto commune = run.getIntersectionWith (voulue) + this->coin.x;

                    for (int i = commune.getStart(); i < commune.getEnd(); ++i)
                        this->ligne[i].blend (this->sous (i));
                }
            }

            const Plages* const plages;
        };

        // The renderer's fill with a solid colour, pixel for pixel, but with the
        // colour seen under a transparent picture wherever that holds something.
        template <typename Cible>
        struct Teinte : Parcours<Cible, juce::PixelARGB>
        {
            Teinte (const juce::Image::BitmapData& c, const juce::Image::BitmapData& s, juce::Rectangle<int> z,
                    juce::Point<int> coinSource, juce::Colour teinte)
                : Parcours<Cible, juce::PixelARGB> (c, s, z, coinSource), couleur (teinte.getPixelARGB()),
                  opaque (teinte.withAlpha (1.0f).getPixelARGB()), alpha (teinte.getAlpha())
            {
            }

            // The picture over the opaque colour, at the colour's opacity.
            juce::PixelARGB vue (int x) const noexcept
            {
                // Column in the picture. Outside the picture, or over a fully transparent pixel,
                // the plain colour is returned, so the fill may extend beyond the picture.
                const auto ecart = x - this->coin.x;

                if (this->ligneSource == nullptr || ecart < 0 || ecart >= this->source.width
                    || this->sous (x).getNativeARGB() == 0)
                    return couleur;

                // The picture is blended over the colour at full opacity first, and the opacity is
                // applied to the result. Blending over the translucent colour would let the
                // picture's pixels come out stronger than the fill around them.
                auto p = opaque;
                p.blend (this->sous (x));
                // setAlpha changes alpha alone, so premultiply must follow to scale the colour
                // channels: at alpha 128 a channel of 200 becomes about 100.
                p.setAlpha (alpha);
                p.premultiply();
                return p;
            }

            void handleEdgeTablePixel (int x, int niveau) noexcept
            {
                int largeur = 1;
                if (this->couper (x, largeur))
                    this->ligne[x].blend (vue (x), (juce::uint32) niveau);
            }

            void handleEdgeTablePixelFull (int x) noexcept { handleEdgeTableLineFull (x, 1); }

            void handleEdgeTableLine (int x, int largeur, int niveau) noexcept
            {
                if (! this->couper (x, largeur))
                    return;

                for (int i = x; i < x + largeur; ++i)
                {
                    // Here the coverage goes into the pixel before blending, while single pixels
                    // hand it to blend. The two can round differently, so merging them could break
                    // the match with the renderer.
                    auto p = vue (i);
                    p.multiplyAlpha (niveau);
                    this->ligne[i].blend (p);
                }
            }

            void handleEdgeTableLineFull (int x, int largeur) noexcept
            {
                if (this->couper (x, largeur))
                    for (int i = x; i < x + largeur; ++i)
                        this->ligne[i].blend (vue (i));
            }

            const juce::PixelARGB couleur, opaque;
            const juce::uint8 alpha;
        };

        // The two sides of a filled outline in one pass over a rectangle of the
        // target: where the outline's edge table covers, the renderer's image
        // fill of sous over sans, and sans everywhere else.
        template <typename Pixel>
        struct DeuxCotes
        {
            DeuxCotes (const juce::Image::BitmapData& c, const juce::Image::BitmapData& a, const juce::Image::BitmapData& b,
                       juce::Rectangle<int> r, juce::Point<int> coinSources)
                : cible (c), sans (a), sous (b), rectangle (r), coin (coinSources), suivante (r.getY())
            {
            }

            // Closes the previous row, copies the rows the table skipped, then opens row y. If the
            // rectangle starts at 10 and the outline at 14, rows 10 to 13 come from sans. This
            // relies on rows arriving in ascending order.
            void setEdgeTableYPos (int y) noexcept
            {
                finirLigne();

                while (suivante < y)
                    copierLigne (suivante++);

                commencerLigne (y);
            }

            void handleEdgeTablePixel (int x, int niveau) noexcept
            {
                int largeur = 1;

                if (! entrer (x, largeur))
                    return;

                // Overwrites the target before blending, so the result depends on the two pictures
                // and the coverage, not on what was drawn there earlier.
                ligne[x] = pixelSans (x);
                ligne[x].blend (pixelSous (x), (juce::uint32) niveau);
            }

            void handleEdgeTablePixelFull (int x) noexcept { handleEdgeTableLineFull (x, 1); }

            void handleEdgeTableLine (int x, int largeur, int niveau) noexcept
            {
                if (niveau >= 0xfe)
                    return handleEdgeTableLineFull (x, largeur);

                if (! entrer (x, largeur))
                    return;

                for (int i = x; i < x + largeur; ++i)
                {
                    ligne[i] = pixelSans (i);
                    ligne[i].blend (pixelSous (i), (juce::uint32) niveau);
                }
            }

            void handleEdgeTableLineFull (int x, int largeur) noexcept
            {
                // Fully covered pixels take sous directly. sans is not written there first, which
                // saves a second pass over the inside of the outline.
                if (entrer (x, largeur))
                    std::memcpy ((void*) (ligne + x), &pixelSous (x), sizeof (Pixel) * (size_t) largeur);
            }

            // The rows and the ends of rows that the edge table left out.
            void terminer() noexcept
            {
                // Must be called after the iteration: the last row still lacks its right end, and
                // rows below the outline have not been visited.
                finirLigne();

                while (suivante < rectangle.getBottom())
                    copierLigne (suivante++);
            }

        private:
            // y has no range check here. It holds because the edge table was built with this same
            // rectangle as its limit and the rectangle lies inside both pictures and the target.
            void commencerLigne (int y) noexcept
            {
                ligne = reinterpret_cast<Pixel*> (cible.getLinePointer (y));
                ligneSans = reinterpret_cast<const Pixel*> (sans.getLinePointer (y - coin.y));
                ligneSous = reinterpret_cast<const Pixel*> (sous.getLinePointer (y - coin.y));
                // From here to the right the row is still unwritten; entrer and combler move along
                // this mark.
                libre = rectangle.getX();
                suivante = y + 1;
            }

            void finirLigne() noexcept
            {
                if (ligne != nullptr)
                    combler (rectangle.getRight());

                // Marks the row as closed, so the next call does nothing. copierLigne leaves its
                // row closed in this way before another one opens.
                ligne = nullptr;
            }

            void copierLigne (int y) noexcept
            {
                commencerLigne (y);
                finirLigne();
            }

            // Sans from the first free pixel up to x.
            void combler (int x) noexcept
            {
                if (x > libre)
                    std::memcpy ((void*) (ligne + libre), &pixelSans (libre), sizeof (Pixel) * (size_t) (x - libre));
            }

            // Starts a run of the edge table, cut to what is left of the row.
            bool entrer (int& x, int& largeur) noexcept
            {
                // The left limit is libre, not the rectangle's edge, so a pixel already written in
                // this row is not blended again.
                const int fin = std::min (x + largeur, rectangle.getRight());
                x = std::max (x, libre);
                largeur = fin - x;

                // An empty run returns before libre changes, so the gap it leaves is still filled
                // from sans later.
                if (ligne == nullptr || largeur <= 0)
                    return false;

                // Fills the gap before the run. With libre at 20 and a run at 30 of width 5,
                // columns 20 to 29 come from sans and libre becomes 35.
                combler (x);
                libre = fin;
                return true;
            }

            const Pixel& pixelSans (int x) const noexcept { return ligneSans[x - coin.x]; }
            const Pixel& pixelSous (int x) const noexcept { return ligneSous[x - coin.x]; }

            const juce::Image::BitmapData& cible;
            const juce::Image::BitmapData& sans;
            const juce::Image::BitmapData& sous;
            const juce::Rectangle<int> rectangle;
            const juce::Point<int> coin;
            Pixel* ligne = nullptr;
            const Pixel* ligneSans = nullptr;
            const Pixel* ligneSous = nullptr;
            int libre = 0, suivante = 0;
        };

        template <typename Pixel>
        void dessinerRectangle (const juce::Image::BitmapData& cible, const juce::Image::BitmapData& sans,
                                const juce::Image::BitmapData& sous, const juce::Image::BitmapData& dessus,
                                juce::Rectangle<int> r, juce::Point<int> coin, const juce::Path& contour,
                                const juce::Path& trait, const juce::AffineTransform& t, juce::Colour couleur)
        {
            {
                // Paints the two sides first, in a block of its own so that this table is released
                // before the next is built. Limiting the table to r keeps its rows and runs within
                // the buffers.
                const juce::EdgeTable table (r, contour, t);
                DeuxCotes<Pixel> cotes (cible, sans, sous, r, coin);
                table.iterate (cotes);
                cotes.terminer();
            }

            // The stroke comes second because Teinte blends with what is already in the target;
            // the sides would overwrite it.
            const juce::EdgeTable table (r, trait, t);
            Teinte<Pixel> teinte (cible, dessus, r, coin, couleur);
            table.iterate (teinte);
        }

        template <typename Remplisseur>
        void parcourir (const Regions::Base& decoupe, Remplisseur& r)
        {
            // Both kinds of clip region offer the same iteration calls, so one filler serves both.
            // For a region of neither kind nothing is drawn.
            if (auto* table = dynamic_cast<const Regions::EdgeTableRegion*> (&decoupe))
            {
                table->edgeTable.iterate (r);
            }
            else if (auto* liste = dynamic_cast<const Regions::RectangleListRegion*> (&decoupe))
            {
                liste->iterate (r);
            }
        }

        // Bytes per pixel that the row casts assume. Callers compare it with the bitmap's real
        // stride, because indexing a row as an array of pixel structs would otherwise land on the
        // wrong bytes.
        int pas (juce::Image::PixelFormat f) { return f == juce::Image::RGB ? 3 : 4; }

        // The renderer's state of g when a picture placed through t can go
        // straight into it: the software renderer at full opacity, no
        // resampling, a target in ARGB or RGB. coin is then where it lands.
        Etat* etatDirect (juce::Graphics& g, const juce::AffineTransform& t, juce::Point<int>& coin)
        {
            auto* etat = Acces::etat (g);

            // A fill opacity below full would have to be mixed into each pixel, which the fillers
            // do not do. The null test comes first because the other two read the state.
            if (etat == nullptr || etat->fillType.colour.getAlpha() != 0xff || ! placer (*etat, t, coin))
                return nullptr;

            const auto format = etat->image.getFormat();
            return format == juce::Image::ARGB || format == juce::Image::RGB ? etat : nullptr;
        }
    }

    // Runs closer than this are joined: a short gap costs less than a run.
    constexpr int ecartPlages = 8;

    Plages::Plages (const juce::Image& image) : lignes ((size_t) image.getHeight())
    {
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);

        // Only an ARGB picture can hold transparent pixels.
        if (image.getFormat() != juce::Image::ARGB || pixels.pixelStride != 4)
        {
            // Each row becomes one run over the full width, so all of it gets blended.
            for (auto& runs : lignes)
                runs.push_back ({ 0, image.getWidth() });
            return;
        }

        for (int y = 0; y < image.getHeight(); ++y)
        {
            const auto* ligne = reinterpret_cast<const juce::PixelARGB*> (pixels.getLinePointer (y));
            auto& runs = lignes[(size_t) y];

            for (int x = 0; x < image.getWidth(); ++x)
            {
                if (ligne[x].getNativeARGB() == 0)
                    continue;

                // For visible pixels at columns 3, 9 and 20: 9 - 4 = 5 is below 8, so the first
                // run grows to 3 to 10; 20 - 10 = 10 opens a second one. Joined gaps hold
                // transparent pixels, whose blending changes nothing.
                if (! runs.empty() && x - runs.back().getEnd() < ecartPlages)
                    runs.back().setEnd (x + 1);
                else
                    runs.push_back ({ x, x + 1 });
            }
        }
    }

    // Marks an area as worth blending, for example when something is drawn into the picture after
    // its runs were built. Rows stay sorted, with at least ecartPlages between runs.
    void Plages::ajouter (juce::Rectangle<int> r)
    {
        // Cuts rows to those that exist and columns to 0 and up. The right side is left open
        // because the width is not stored; Copie cuts runs to what it needs when reading.
        r = r.getIntersection ({ 0, 0, std::numeric_limits<int>::max(), (int) lignes.size() });

        for (int y = r.getY(); y < r.getBottom(); ++y)
        {
            auto& runs = lignes[(size_t) y];
            runs.push_back ({ r.getX(), r.getRight() });
            std::sort (runs.begin(), runs.end(), [] (auto a, auto b) { return a.getStart() < b.getStart(); });
            // Index of the last merged run. Merging happens in place, and n cannot overtake i, so
            // no unread run is overwritten.
            size_t n = 0;

            for (size_t i = 1; i < runs.size(); ++i)
            {
                if (runs[i].getStart() - runs[n].getEnd() < ecartPlages)
                    runs[n].setEnd (std::max (runs[n].getEnd(), runs[i].getEnd()));
                else
                    runs[++n] = runs[i];
            }

            runs.resize (n + 1);
        }
    }

    // Lets a caller prepare its pictures in the format that the drawing functions require.
    // UnknownFormat means the context is not the software renderer.
    juce::Image::PixelFormat formatCible (juce::Graphics& g)
    {
        auto* etat = Acces::etat (g);
        return etat != nullptr ? etat->image.getFormat() : juce::Image::UnknownFormat;
    }

    // plages decides the mode: given, the picture is ARGB and blended; null, it has the target's
    // format and replaces what lies below. The runs need a row for each row of the picture, since
    // they are looked up by row without a check.
    bool dessinerDirect (juce::Graphics& g, const juce::Image& image, const juce::AffineTransform& t, const Plages* plages)
    {
        juce::Point<int> coin;
        auto* etat = etatDirect (g, t, coin);
        const bool transparente = plages != nullptr;

        if (etat == nullptr || image.getFormat() != (transparente ? juce::Image::ARGB : etat->image.getFormat()))
            return false;

        const auto format = etat->image.getFormat();

        // Opened for reading too, because blending needs the pixels already there.
        const juce::Image::BitmapData cible (etat->image, juce::Image::BitmapData::readWrite);
        const juce::Image::BitmapData source (image, juce::Image::BitmapData::readOnly);

        if (cible.pixelStride != pas (format) || source.pixelStride != pas (image.getFormat()))
            return false;

        // The part of the picture that falls on the target. Copie depends on this cut for its
        // unchecked reads.
        const auto zone = juce::Rectangle<int> (coin.x, coin.y, image.getWidth(), image.getHeight())
                              .getIntersection (etat->image.getBounds());

        // No clip or no overlap means nothing is visible. That counts as done, so the caller does
        // not draw again by the slower way.
        if (etat->clip == nullptr || zone.isEmpty())
            return true;

        if (format == juce::Image::RGB && transparente)
        {
            Copie<juce::PixelRGB, juce::PixelARGB> r (cible, source, zone, coin, plages);
            parcourir (*etat->clip, r);
        }
        else if (format == juce::Image::RGB)
        {
            Copie<juce::PixelRGB, juce::PixelRGB> r (cible, source, zone, coin, plages);
            parcourir (*etat->clip, r);
        }
        else
        {
            Copie<juce::PixelARGB, juce::PixelARGB> r (cible, source, zone, coin, plages);
            parcourir (*etat->clip, r);
        }

        return true;
    }

    // Fills the current clip region with the colour, which shows through dessus as if that picture
    // lay on top. The shape to fill must therefore be set as the clip beforehand.
    bool teindreSous (juce::Graphics& g, juce::Colour couleur, const juce::Image& dessus, const juce::AffineTransform& t)
    {
        juce::Point<int> coin;
        auto* etat = etatDirect (g, t, coin);

        if (etat == nullptr || dessus.getFormat() != juce::Image::ARGB)
            return false;

        const auto format = etat->image.getFormat();

        const juce::Image::BitmapData cible (etat->image, juce::Image::BitmapData::readWrite);
        const juce::Image::BitmapData source (dessus, juce::Image::BitmapData::readOnly);

        if (cible.pixelStride != pas (format) || source.pixelStride != 4)
            return false;

        if (etat->clip == nullptr)
            return true;

        if (format == juce::Image::RGB)
        {
            // The zone is the whole target, not the picture's area: beyond the picture the plain
            // colour is still painted.
            Teinte<juce::PixelRGB> r (cible, source, etat->image.getBounds(), coin, couleur);
            parcourir (*etat->clip, r);
        }
        else
        {
            Teinte<juce::PixelARGB> r (cible, source, etat->image.getBounds(), coin, couleur);
            parcourir (*etat->clip, r);
        }

        return true;
    }

    // Draws sans outside contour, sous inside it and then trait in the given colour. t places the
    // pictures alone; the two paths are taken in the coordinates of g.
    bool dessinerContour (juce::Graphics& g, const juce::Image& sans, const juce::Image& sous, const juce::Image& dessus,
                          const juce::AffineTransform& t, const juce::Path& contour, const juce::Path& trait,
                          juce::Colour couleur)
    {
        juce::Point<int> coin;
        auto* etat = etatDirect (g, t, coin);

        if (etat == nullptr)
            return false;

        const auto format = etat->image.getFormat();
        // The work is done rectangle by rectangle, so a clip with an irregular shape is refused. A
        // missing clip is let through here and handled below.
        auto* liste = dynamic_cast<const Regions::RectangleListRegion*> (etat->clip.get());

        // The three pictures share one coin and one zone, so they must have equal bounds;
        // otherwise a row or column valid in one could lie outside another.
        if ((etat->clip != nullptr && liste == nullptr) || sans.getFormat() != format || sous.getFormat() != format || dessus.getFormat() != juce::Image::ARGB
            || sous.getBounds() != sans.getBounds() || dessus.getBounds() != sans.getBounds())
            return false;

        const juce::Image::BitmapData cible (etat->image, juce::Image::BitmapData::readWrite);
        const juce::Image::BitmapData a (sans, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData b (sous, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData c (dessus, juce::Image::BitmapData::readOnly);

        if (cible.pixelStride != pas (format) || a.pixelStride != pas (format) || b.pixelStride != pas (format)
            || c.pixelStride != 4)
            return false;

        // Past the test above, this can only mean that there is no clip at all, so nothing is
        // visible.
        if (liste == nullptr)
            return true;

        const auto zone = juce::Rectangle<int> (coin.x, coin.y, sans.getWidth(), sans.getHeight())
                              .getIntersection (etat->image.getBounds());
        // The context's transform without t, which carries the paths from the coordinates of g to
        // target pixels.
        const auto versCible = etat->transform.getTransform();

        for (const auto& rectangle : liste->clip)
        {
            // Cut to the pictures as well as the clip, because DeuxCotes reads sans and sous for
            // every pixel of the rectangle. Each one gets both sides and its part of the stroke
            // before the next begins.
            const auto r = rectangle.getIntersection (zone);

            if (r.isEmpty())
                continue;

            if (format == juce::Image::RGB)
                dessinerRectangle<juce::PixelRGB> (cible, a, b, c, r, coin, contour, trait, versCible, couleur);
            else
                dessinerRectangle<juce::PixelARGB> (cible, a, b, c, r, coin, contour, trait, versCible, couleur);
        }

        return true;
    }
}

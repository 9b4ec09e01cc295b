#include "Outils.h"
#include "look/DessinDirect.h"

#include <memory>

// A picture drawn straight into the renderer gives the pixels of the
// framework's own image draw, whatever the clip, the target's format and the
// picture's transparency.
namespace
{
    // An opaque picture with every colour in it, or a transparent one that is
    // empty but for a few shapes, some half transparent.
    juce::Image image (bool transparente, juce::Image::PixelFormat format)
    {
        juce::Image i (transparente ? juce::Image::ARGB : format, 97, 61, true, juce::SoftwareImageType());
        juce::Graphics g (i);
        juce::Random hasard (7);

        if (! transparente)
        {
            for (int y = 0; y < i.getHeight(); ++y)
                for (int x = 0; x < i.getWidth(); ++x)
                    i.setPixelAt (x, y, juce::Colour ((juce::uint32) hasard.nextInt()).withAlpha ((juce::uint8) 0xff));
            return i;
        }

        g.setColour (juce::Colours::orange.withAlpha (0.6f));
        g.fillEllipse (10.0f, 5.0f, 30.0f, 20.0f);
        g.setColour (juce::Colours::white);
        g.drawLine (0.0f, 60.0f, 96.0f, 3.0f, 1.5f);
        g.fillRect (70, 40, 20, 15);
        return i;
    }

    enum class Decoupe { aucune, rectangles, chemin, exclusion };

    struct Cas
    {
        bool transparente;
        juce::Image::PixelFormat format;
        float echelle;
        juce::Point<float> position;
        Decoupe decoupe;
    };

    // The picture drawn at position (user coordinates) and device scale by the
    // framework or directly, over a background of noise.
    juce::Image peindre (const Cas& c, const juce::Image& source, bool direct)
    {
        juce::Image cible (c.format, 160, 120, true, juce::SoftwareImageType());
        juce::Random hasard (3);
        for (int y = 0; y < cible.getHeight(); ++y)
            for (int x = 0; x < cible.getWidth(); ++x)
                cible.setPixelAt (x, y, juce::Colour ((juce::uint32) hasard.nextInt()).withAlpha ((juce::uint8) 0xff));

        juce::Graphics g (cible);
        g.addTransform (juce::AffineTransform::scale (c.echelle));

        switch (c.decoupe)
        {
            case Decoupe::aucune: break;
            case Decoupe::rectangles:
            {
                juce::RectangleList<int> liste;
                liste.addWithoutMerging ({ 3, 3, 20, 50 });
                liste.addWithoutMerging ({ 30, 10, 9, 9 });
                liste.addWithoutMerging ({ 45, 0, 30, 70 });
                g.reduceClipRegion (liste);
                break;
            }
            case Decoupe::chemin:
            {
                juce::Path p;
                p.addEllipse (8.3f, 4.7f, 60.0f, 41.5f);
                p.addTriangle (40.0f, 50.0f, 90.0f, 20.0f, 70.0f, 70.0f);
                // Rows and columns of one partial coverage.
                p.addRectangle (2.5f, 50.3f, 60.0f, 10.4f);
                g.reduceClipRegion (p);
                break;
            }
            case Decoupe::exclusion: g.excludeClipRegion ({ 20, 15, 17, 23 }); break;
        }

        const auto t = juce::AffineTransform::scale (1.0f / c.echelle).translated (c.position);
        g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);

        if (direct)
        {
            const auto plages = c.transparente ? std::make_unique<graphes::Plages> (source) : nullptr;
            EXPECT_TRUE (graphes::dessinerDirect (g, source, t, plages.get()));
        }
        else
        {
            g.drawImageTransformed (source, t);
        }

        return cible;
    }
}

TEST (DessinDirect, LesMemesPixelsQueLeDessinDuCadriciel)
{
    for (const bool transparente : { false, true })
        for (const auto format : { juce::Image::ARGB, juce::Image::RGB })
            for (const float echelle : { 1.0f, 2.0f, 1.5f })
                for (const auto position : { juce::Point<float> (5.0f, 7.0f), { 20.3f, -9.6f }, { 70.0f, 80.0f } })
                    for (const auto decoupe : { Decoupe::aucune, Decoupe::rectangles, Decoupe::chemin, Decoupe::exclusion })
                    {
                        const Cas c { transparente, format, echelle, position, decoupe };
                        const auto source = image (transparente, format);
                        const auto attendue = peindre (c, source, false), obtenue = peindre (c, source, true);
                        ASSERT_EQ (outils::differences (attendue, obtenue, attendue.getBounds(), {}, 0), 0)
                            << transparente << " " << (int) format << " x" << echelle << " at " << position.toString()
                            << " clip " << (int) decoupe;
                    }
}

// Where it cannot give the framework's pixels it draws nothing and says so.
TEST (DessinDirect, RefuseCeQuIlNeSaitPasFaire)
{
    const auto opaque = image (false, juce::Image::ARGB);
    juce::Image cible (juce::Image::ARGB, 50, 50, true, juce::SoftwareImageType());
    juce::Graphics g (cible);

    EXPECT_FALSE (graphes::dessinerDirect (g, opaque, juce::AffineTransform::scale (1.5f), nullptr)) << "a resampling";
    EXPECT_FALSE (graphes::dessinerDirect (g, opaque, juce::AffineTransform::rotation (0.3f), nullptr)) << "a rotation";
    EXPECT_FALSE (graphes::dessinerDirect (g, image (false, juce::Image::RGB), {}, nullptr)) << "another format";

    g.setOpacity (0.5f);
    EXPECT_FALSE (graphes::dessinerDirect (g, opaque, {}, nullptr)) << "an opacity";

    EXPECT_EQ (outils::couleursDistinctes (cible, cible.getBounds()), 1);
}

// The runs of a transparent picture's rows: gaps shorter than 8 pixels are
// joined, empty rows have none; an added rectangle joins the runs it meets.
TEST (DessinDirect, LesPlagesDUneImageTransparente)
{
    juce::Image i (juce::Image::ARGB, 40, 3, true, juce::SoftwareImageType());
    for (const int x : { 2, 3, 9, 30 })
        i.setPixelAt (x, 1, juce::Colours::white.withAlpha ((juce::uint8) 1));

    graphes::Plages p (i);
    using Runs = std::vector<juce::Range<int>>;
    EXPECT_EQ (p.lignes, (std::vector<Runs> { {}, { { 2, 10 }, { 30, 31 } }, {} }));

    p.ajouter ({ 15, 1, 4, 5 });
    EXPECT_EQ (p.lignes, (std::vector<Runs> { {}, { { 2, 19 }, { 30, 31 } }, { { 15, 19 } } }));

    // An opaque picture holds something everywhere.
    const juce::Image rgb (juce::Image::RGB, 40, 2, true, juce::SoftwareImageType());
    EXPECT_EQ (graphes::Plages (rgb).lignes, (std::vector<Runs> { { { 0, 40 } }, { { 0, 40 } } }));
}

/*
 * Backgrounds, frame, menu and polygon are painted into off-screen images and judged by their
 * pixels or points. The painters take only a graphics context and a rectangle, and get the accent
 * and background from the current theme, so each test sets an outils::Theme before it paints.
 * Comparing two paintings, clipped, shifted or repeated, avoids stored reference images. The
 * background tests run once for each index of the table, and separate tests cover indices outside
 * it.
 */
#include "Outils.h"
#include "look/Peintres.h"
#include "look/Theme.h"

namespace
{
    constexpr int W = 640, H = 420;

    outils::Peinture fond (juce::Rectangle<float> r)
    {
        // The rectangle is captured by value, so the returned painter can be kept after this call.
        return [r] (juce::Graphics& g) { metal::peindreFond (g, r); };
    }

    // First glitch band (counted from the top) whose kind draws the highlight line.
    int premiereBandeSurlignee()
    {
        // The loop has no bound: it stops at the first band whose first draw from 0 to 5 is 5.
        for (int b = 0;; ++b)
        {
            // The product is unsigned so that it wraps instead of overflowing, and passing through
            // int32 makes seeds from 2^31 up negative. Band 1 gives 48271 + 434439000 = 434487271.
            juce::Random rng ((juce::int64) (juce::int32) ((juce::uint32) b * 48271u + 434439000u));

            if (rng.nextInt (6) == 5)
                return b;
        }
    }

    class ChaqueFond : public ::testing::TestWithParam<int> {};
}

// A clipped paint must give, inside the clip, exactly the pixels of a full paint:
// this catches cells culled too early, glitch bands that start at the clip and
// textures anchored on the clip instead of the rectangle.
TEST_P (ChaqueFond, UnePeintureDecoupeeDonneLesMemesPixels)
{
    outils::Theme theme (0, GetParam());
    const juce::Rectangle<float> r (0, 0, W, H);
    const auto entiere = outils::peindre (W, H, fond (r));
    const int bande = premiereBandeSurlignee();

    // The last clip starts 7 px below the top of the highlighted 24 px band and ends in the next
    // one, so a band drawn from the clip's edge instead of its own would show.
    std::vector<juce::Rectangle<int>> decoupes { { 137, 53, 91, 67 }, { 0, 0, 40, 30 }, { 455, 301, 120, 80 },
                                                 { 600, 380, 40, 40 }, { 10, 24 * bande + 7, 300, 30 } };

    // A grid of small clips reaches every cell border.
    for (int y = 5; y < H; y += 83)
        for (int x = 3; x < W; x += 71)
            decoupes.push_back ({ x, y, 23, 19 });

    for (const auto& d : decoupes)
    {
        const auto decoupee = outils::peindre (W, H, fond (r), d);
        EXPECT_EQ (outils::differences (entiere, decoupee, d.getIntersection ({ 0, 0, W, H })), 0)
            << "background " << GetParam() << ", clip " << d.toString();
    }
}

TEST_P (ChaqueFond, UnDecalageDeplaceLImageExactementEtDeuxPeinturesSontEgales)
{
    outils::Theme theme (3, GetParam());
    const auto a = outils::peindre (W, H, fond ({ 0, 0, W, H }));
    const auto encore = outils::peindre (W, H, fond ({ 0, 0, W, H }));
    // Any randomness in a texture has to be seeded: two paints in a row must match exactly.
    EXPECT_EQ (outils::differences (a, encore, { 0, 0, W, H }), 0);

    const juce::Point<int> decalage (32, 16);
    // The image grows by the same 32 and 16 px, so the shifted rectangle still fits whole.
    const auto b = outils::peindre (W + 32, H + 16, fond ({ 32, 16, W, H }));
    // Sub-pixel rounding of shifted coordinates moves a few edge pixels by a level or two.
    EXPECT_EQ (outils::differences (a, b, { 0, 0, W, H }, decalage, 4), 0) << "background " << GetParam();
    EXPECT_GT (outils::couleursDistinctes (a, { 0, 0, W, H }), 4) << "a texture, not a flat fill";
}

TEST_P (ChaqueFond, UnRectangleVideNePeintRien)
{
    outils::Theme theme (0, GetParam());
    const auto image = outils::peindre (80, 80, fond ({ 10, 10, 0, 0 }));
    EXPECT_EQ (outils::couleursDistinctes (image, { 0, 0, 80, 80 }), 1);
    // One colour alone could be a flat fill; zero alpha shows that the image stayed empty.
    EXPECT_EQ (image.getPixelAt (10, 10).getAlpha(), 0);
}

// Range leaves out its upper end, so the last index run is nombreFonds - 1.
INSTANTIATE_TEST_SUITE_P (Fonds, ChaqueFond, ::testing::Range (0, metal::nombreFonds));

TEST (Fonds, LesIndicesHorsTablePeignentLeFondLePlusProche)
{
    const juce::Rectangle<float> r (0, 0, 300, 200);
    const auto peindreIndice = [&] (int i)
    {
        outils::Theme theme (0, i);
        return outils::peindre (300, 200, fond (r));
    };

    const auto olive = peindreIndice (2), argent = peindreIndice (22);
    // Negative indices, however far out, give the picture of background 2, not that of 0.
    EXPECT_EQ (outils::differences (peindreIndice (-1), olive, { 0, 0, 300, 200 }), 0);
    EXPECT_EQ (outils::differences (peindreIndice (-40), olive, { 0, 0, 300, 200 }), 0);
    // Past the table: the last background, "TR Silver", never an unpainted panel.
    EXPECT_EQ (outils::differences (peindreIndice (23), argent, { 0, 0, 300, 200 }), 0);
    EXPECT_EQ (outils::differences (peindreIndice (1000), argent, { 0, 0, 300, 200 }), 0);
}

TEST (Fonds, TRSilverPeintSonBandeauMemeSurUnRectangleBas)
{
    outils::Theme theme (0, 22);
    const auto image = outils::peindre (100, 60, fond ({ 0, 0, 100, 20 }));

    // The band and its dark edge line reach past the 20-px rectangle.
    const auto dansBandeau = image.getPixelAt (50, 30);
    EXPECT_EQ (dansBandeau.getAlpha(), 255);
    // A margin of 8 levels accepts reds from 51 to 67, enough for a texture over the base tone.
    EXPECT_NEAR (dansBandeau.getRed(), 0x3B, 8);
    EXPECT_LT (image.getPixelAt (50, 41).getBrightness(), dansBandeau.getBrightness());
    // The overflow is limited: the edge line is at 41, and by 45 nothing is painted.
    EXPECT_EQ (image.getPixelAt (50, 45).getAlpha(), 0);
}

TEST (Peintres, LeCadreEtLeFondDeMenuSuiventLeurRectangle)
{
    outils::Theme theme (5, 12);
    const std::pair<const char*, std::function<void (juce::Graphics&, juce::Rectangle<float>)>> peintres[] = {
        { "cadre", metal::peindreCadre },
        { "menu", metal::peindreFondMenu },
    };

    for (const auto& [nom, peintre] : peintres)
    {
        // The 10 px left around the rectangle is compared too, so anything drawn outside it must
        // shift by (20, 10) as well.
        const auto a = outils::peindre (200, 120, [&] (juce::Graphics& g) { peintre (g, { 10, 10, 180, 100 }); });
        const auto b = outils::peindre (220, 140, [&] (juce::Graphics& g) { peintre (g, { 30, 20, 180, 100 }); });
        EXPECT_EQ (outils::differences (a, b, { 0, 0, 200, 120 }, { 20, 10 }, 4), 0) << nom;
    }
}

TEST (Peintres, LeFondDeMenuGardeLEchelleDuPanneau)
{
    // A small popup shows a crop of the panel-sized texture, not a squeezed one.
    outils::Theme theme (0, 7);
    const auto panneau = outils::peindre (1226, 670, fond ({ 0, 0, 1226, 670 }));
    const auto menu = outils::peindre (200, 100, [] (juce::Graphics& g) { metal::peindreFondMenu (g, { 0, 0, 200, 100 }); });
    const auto veil = juce::Colour (0x9E0B0D0Fu);
    // The expected pixel is the panel's, moved toward the veil by the veil's alpha, 0x9E / 255 or
    // about 0.62: a red of 100 would become 100 - 89 * 0.62, about 45. The veil is made opaque
    // first so that its alpha counts only once.
    const auto attendu = panneau.getPixelAt (100, 50).interpolatedWith (veil.withAlpha (1.0f), veil.getFloatAlpha());
    // The same coordinates are read in both images because the crop starts at the top left. A
    // squeezed texture would show here the panel's pixel at (613, 335).
    const auto obtenu = menu.getPixelAt (100, 50);
    EXPECT_NEAR (obtenu.getRed(), attendu.getRed(), 2);
    EXPECT_NEAR (obtenu.getGreen(), attendu.getGreen(), 2);
    EXPECT_NEAR (obtenu.getBlue(), attendu.getBlue(), 2);
}

TEST (Peintres, PolygoneCommenceEnHautEtTourneDansLeSensHoraire)
{
    // Zero or negative side counts give an empty path.
    EXPECT_TRUE (metal::polygone ({ 0, 0 }, 10, 0, 0).isEmpty());
    EXPECT_TRUE (metal::polygone ({ 0, 0 }, 10, -2, 0).isEmpty());

    const auto carre = metal::polygone ({ 50, 50 }, 10, 4, 0);
    std::vector<juce::Point<float>> sommets;

    for (juce::Path::Iterator it (carre); it.next();)
        if (it.elementType != juce::Path::Iterator::closePath)
            sommets.push_back ({ it.x1, it.y1 });

    // This stops the test before the loop below could index past the end.
    ASSERT_EQ (sommets.size(), 4u);
    // With y pointing down, top, right, bottom, left is clockwise, in steps of 90 degrees.
    const juce::Point<float> attendus[] = { { 50, 40 }, { 60, 50 }, { 50, 60 }, { 40, 50 } };

    for (size_t k = 0; k < 4; ++k)
        EXPECT_LT (sommets[k].getDistanceFrom (attendus[k]), 1.0e-4f) << k;
}

TEST (Theme, LAccentHorsTableDonneLeBoutLePlusProche)
{
    // The table runs from 0 to 14: -3 gives the colour of 0, while 15 and 99 give that of 14.
    const std::pair<int, juce::uint32> cas[] = { { 0, 0xFF5FF4FF }, { 4, 0xFF38A8FF }, { 14, 0xFFF5821F },
                                                 { -3, 0xFF5FF4FF }, { 15, 0xFFF5821F }, { 99, 0xFFF5821F } };

    for (const auto& [indice, argb] : cas)
    {
        outils::Theme theme (indice, 0);
        EXPECT_EQ (metal::accent().getARGB(), argb) << indice;
    }
}

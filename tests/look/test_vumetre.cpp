/*
 * Feeds a vertical meter by hand and checks its peak hold, its readout and the pixels it paints.
 * Each tick writes a linear peak and a limiter reduction in dB into the processor, then calls the
 * meter's timer callback directly, so time advances by ticks and not by the clock. The meter keeps
 * its hold and counter from one tick to the next, which makes the order of ticks part of each
 * case.
 */
#include "OutilsGraphes.h"
#include "look/Theme.h"
#include "look/VumetreVertical.h"

namespace
{
    struct VumetreTest : ::testing::Test
    {
        VumetreTest() { vumetre.setSize (170, 166); }

        void tic (float crete, float reduction = 0.0f)
        {
            proc.p.niveauCrete = crete;
            proc.p.reductionLimiteur = reduction;
            vumetre.timerCallback();
        }

        juce::Image image() { return outils::peindre (170, 166, [this] (juce::Graphics& g) { vumetre.paintEntireComponent (g, false); }); }

        // Declared before the meter, which is built on a member of it and must be destroyed first.
        graphes_tests::Processeur proc;
        VumetreVertical vumetre { proc.p };
    };

    // Layout at 170 x 166: bars 60 wide from y 10 to 142, OUT at x 8, GR at x 102.
    constexpr int sortie = 38, gr = 132;
    // Maps 0 dB to the top of the bar and -48 dB to the bottom, clamping outside: -12 dB gives 10
    // + 132 * 0.25 = 43.
    float yDe (float db) { return 10.0f + 132.0f * juce::jlimit (0.0f, 1.0f, -db / 48.0f); }
}

// The hold stays 30 ticks after the tick that set it, then falls 1 dB a tick
// until the level meets it again.
TEST_F (VumetreTest, LeMaintienTient30TicsPuisDescendDUnDbParTic)
{
    EXPECT_EQ (vumetre.maintien, -100.0f);
    EXPECT_EQ (vumetre.lecture(), "-inf");

    tic (1.0f);
    EXPECT_EQ (vumetre.maintien, 0.0f);
    EXPECT_EQ (vumetre.compteur, 30);

    for (int i = 0; i < 30; ++i)
        tic (0.1f);
    EXPECT_EQ (vumetre.maintien, 0.0f);
    EXPECT_EQ (vumetre.compteur, 0);

    struct Cas { float crete; float maintien; };

    // A level of 0.5 is about -6 dB, still under the falling hold, so the fall goes on to -4; 0.6
    // is -4.437 dB, above -5, so it becomes the new hold and restarts the counter.
    for (const auto& c : { Cas { 0.1f, -1 }, Cas { 0.1f, -2 }, Cas { 0.0f, -3 }, Cas { 0.5f, -4 },
                           Cas { 0.0f, -5 }, Cas { 0.6f, -4.437f }, Cas { 0.0f, -4.437f } })
    {
        tic (c.crete);
        EXPECT_NEAR (vumetre.maintien, c.maintien, 1e-3f) << c.crete;
    }
    EXPECT_EQ (vumetre.compteur, 29);
}

TEST_F (VumetreTest, LaLectureMontreLeMaintienJusquA96Db)
{
    tic (juce::Decibels::decibelsToGain (-3.24f));
    EXPECT_EQ (vumetre.lecture(), "-3.2");
    tic (juce::Decibels::decibelsToGain (-95.0f));
    EXPECT_EQ (vumetre.lecture(), "-3.2");
    // The readout gives up at once when the level drops below -96 dB, though the hold has not yet
    // run out its 30 ticks.
    tic (juce::Decibels::decibelsToGain (-96.5f));
    EXPECT_EQ (vumetre.lecture(), "-inf");
    tic (0.0f);
    EXPECT_EQ (vumetre.lecture(), "-inf");
    tic (2.0f);
    EXPECT_EQ (vumetre.lecture(), "6.0") << "above 0 dB the readout keeps its value";
}

TEST_F (VumetreTest, LaBarreDeSortieEtLaMarqueDeMaintien)
{
    outils::Theme theme (1, 0);
    const auto silence = image();
    tic (0.0f);
    EXPECT_EQ (outils::differences (silence, image(), { 8, 10, 154, 132 }), 0) << "silence draws no bar and no mark";

    tic (juce::Decibels::decibelsToGain (-12.0f));
    auto i = image();
    const int haut = juce::roundToInt (yDe (-12.0f));
    EXPECT_EQ (i.getPixelAt (sortie, haut - 3), silence.getPixelAt (sortie, haut - 3));
    EXPECT_NE (i.getPixelAt (sortie, haut + 6), silence.getPixelAt (sortie, haut + 6));
    EXPECT_GT (i.getPixelAt (sortie, haut).getBrightness(), i.getPixelAt (sortie, haut + 6).getBrightness()) << "the hold mark";

    // The gradient belongs to heights: the same row has the same colour at any level.
    tic (2.0f);
    EXPECT_EQ (image().getPixelAt (sortie, haut + 20), i.getPixelAt (sortie, haut + 20));
}

TEST_F (VumetreTest, LaReductionPendDuHautDeLaColonneGR)
{
    const auto sans = image();
    tic (0.5f, -12.0f);
    auto i = image();
    const int quart = juce::roundToInt (yDe (-12.0f));
    EXPECT_EQ (i.getPixelAt (gr, quart - 2), juce::Colour (0xffff9f43));
    EXPECT_EQ (i.getPixelAt (gr, 11), juce::Colour (0xffff9f43));
    EXPECT_NE (i.getPixelAt (gr, quart + 3), juce::Colour (0xffff9f43));

    tic (0.5f, -0.04f);
    // A reduction of 0.04 dB is too small to draw; only the GR column is compared, because the OUT
    // bar does change.
    EXPECT_EQ (outils::differences (sans, image(), { 102, 10, 60, 132 }), 0);
}

TEST_F (VumetreTest, UnVumetreEtroitNePeintPasSesBarres)
{
    tic (1.0f, -6.0f);
    for (const auto taille : { juce::Point<int> (49, 166), { 20, 166 }, { 0, 0 }, { 170, 10 }, { 16, 20 } })
    {
        vumetre.setSize (taille.x, taille.y);
        // An image needs at least one pixel each way, even when the meter itself has none.
        outils::peindre (std::max (taille.x, 1), std::max (taille.y, 1), [this] (juce::Graphics& g) { vumetre.paintEntireComponent (g, false); });
    }

    vumetre.setSize (49, 166);
    tic (0.0f, 0.0f);
    const auto sans = outils::peindre (49, 166, [this] (juce::Graphics& g) { vumetre.paintEntireComponent (g, false); });
    tic (1.0f, -24.0f);
    const auto avec = outils::peindre (49, 166, [this] (juce::Graphics& g) { vumetre.paintEntireComponent (g, false); });
    EXPECT_EQ (outils::differences (sans, avec, { 0, 14, 49, 130 }), 0);
}

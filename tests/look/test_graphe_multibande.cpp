/*
 * Tests the multiband graph, where a press or drag in a band sets its threshold, a crossover line
 * drags sideways and the wheel changes a band's ratio. The fixture turns frequencies and decibels
 * into positions for the mouse events, and the tests read back the parameters, the current band,
 * the bands announced and the gestures begun. Painting tests compare renders with a layer shown
 * and hidden, or look for the amber of a reduction bar.
 */
#include "OutilsGraphes.h"
#include "look/GrapheMultibande.h"
#include "look/Theme.h"

namespace
{
    // The graph at its built-in size, 304 x 252: plot width 296 and height 244.
    struct GrapheMbTest : graphes_tests::AvecGraphe<GrapheMultibande>
    {
        GrapheMbTest() : AvecGraphe (304, 252) {}

        // Runs after each test of this fixture: a gesture that left a parameter or a drag mode
        // open fails here, so a test must release what it presses.
        ~GrapheMbTest() override
        {
            EXPECT_EQ (graphe.parametreTire, nullptr);
            EXPECT_EQ (graphe.modeTirage, 0);
        }

        // 0 dB sits at 4, the top margin, and -60 dB at 248: -24 dB gives 4 + 24 / 60 * 244 =
        // 101.6.
        static float y (float db) { return 4.0f - db / 60.0f * 244.0f; }
    };
}

TEST (GrapheMultibande, LesEtiquettesDesCoupures)
{
    struct Cas { float f; const char* texte; };

    // Thousands are chosen before rounding, so 999.6 reads 1000 and not 1k. From 1000 up at most
    // two decimals remain and trailing zeros go: 1204 is 1.20, written 1.2k.
    for (const auto& c : { Cas { 3000, "3k" }, Cas { 2500, "2.5k" }, Cas { 1250, "1.25k" }, Cas { 1000, "1k" },
                           Cas { 120, "120" }, Cas { 10000, "10k" }, Cas { 999.6f, "1000" }, Cas { 40.4f, "40" },
                           Cas { 1204, "1.2k" } })
        EXPECT_EQ (GrapheMultibande::texteCoupure (c.f), c.texte) << c.f;
}

// A single press already sets the threshold to its height; the range stops a
// press at the bottom of the plot at -48 dB.
TEST_F (GrapheMbTest, UnePressionDansUneBandeFixeSonSeuil)
{
    struct Cas { float f, y; int bande; const char* id; float seuil; };

    // With the crossovers at 120 and 3000 Hz, the frequency picks the band and the height its
    // threshold. y 248 means -60 dB but stops at -48; y -40 is above the plot and stops at 0.
    for (const auto& c : { Cas { 1000, 248, 1, "mbMidThr", -48 }, Cas { 1000, y (-24), 1, "mbMidThr", -24 },
                           Cas { 50, y (-6), 0, "mbLowThr", -6 }, Cas { 8000, -40, 2, "mbHighThr", 0 },
                           Cas { 8000, y (-30), 2, "mbHighThr", -30 } })
    {
        const int debuts = gestes.debuts;
        graphes_tests::cliquer (graphe, { x (c.f), c.y });
        EXPECT_EQ (graphe.bandeCourante, c.bande) << c.id;
        EXPECT_NEAR (proc.lire (c.id), c.seuil, 0.01f) << c.id;
        EXPECT_EQ (gestes.debuts - debuts, 1);
    }

    EXPECT_EQ (choix, (std::vector<int> { 1, 0, 2 }));
}

TEST_F (GrapheMbTest, GlisserUnSeuilPuisLeDoubleClicLeRemetParDefaut)
{
    graphes_tests::glisser (graphe, { x (400), y (-20) }, { { x (400), y (-30) }, { x (5000), y (-40) } });
    EXPECT_NEAR (proc.lire ("mbMidThr"), -40.0f, 0.01f) << "the band pressed keeps the drag";
    EXPECT_NEAR (proc.lire ("mbHighThr"), -12.0f, 0.01f);

    graphes_tests::doubleCliquer (graphe, { x (400), y (-3) });
    EXPECT_NEAR (proc.lire ("mbMidThr"), -12.0f, 0.01f);
    EXPECT_EQ (graphe.bandeCourante, 1);

    // On a crossover a double-click changes nothing.
    proc.regler ("mbLowThr", -30.0f);
    const int debuts = gestes.debuts;
    // Sent alone, with no press before it, so that no crossover drag opens and the count shows the
    // double-click's own effect.
    graphe.mouseDoubleClick (outils::souris (graphe, { x (120), 100 }, { x (120), 100 }, false));
    EXPECT_EQ (gestes.debuts, debuts);
    EXPECT_NEAR (proc.lire ("mbLowThr"), -30.0f, 0.01f);
}

TEST_F (GrapheMbTest, GlisserUneCoupureDansSesBornes)
{
    struct Cas { float depuis; float vers; const char* id; float valeur; };

    // Rows run in order, each starting where an earlier one left that line: 5000 stops at 500, and
    // the next row grabs it there. The low line's limits of 40 and 500 stay under the high line's
    // lowest value, 800.
    for (const auto& c : { Cas { 120, 300, "mbLowX", 300 }, Cas { 300, 5000, "mbLowX", 500 }, Cas { 500, 20, "mbLowX", 40 },
                           Cas { 3000, 6000, "mbHighX", 6000 }, Cas { 6000, 100, "mbHighX", 800 } })
    {
        const float thr = proc.lire ("mbLowThr");
        // 3 px off the line is still a grab. The line then goes to the pointer itself: keeping the
        // 3 px offset would shift the frequency by about 7 %, far over the 0.2 % tolerance.
        const auto depart = juce::Point<float> (x (c.depuis) + 3.0f, 120.0f);
        graphe.mouseDown (outils::souris (graphe, depart, depart, false, juce::ModifierKeys::leftButtonModifier));
        EXPECT_EQ (graphe.modeTirage, juce::String (c.id) == "mbLowX" ? 1 : 2);
        graphe.mouseDrag (outils::souris (graphe, { x (c.vers), 30 }, depart, true, juce::ModifierKeys::leftButtonModifier));
        graphe.mouseUp (outils::souris (graphe, { x (c.vers), 30 }, depart, true));
        EXPECT_NEAR (proc.lire (c.id), c.valeur, c.valeur * 2e-3f) << c.id << " to " << c.vers;
        EXPECT_EQ (proc.lire ("mbLowThr"), thr);
    }

    EXPECT_TRUE (choix.empty()) << "a crossover selects no band";
}

TEST_F (GrapheMbTest, LaCoupureBassePasseAvantLaHaute)
{
    graphe.setSize (60, 100);
    proc.regler ("mbLowX", 500.0f);
    proc.regler ("mbHighX", 800.0f);
    // The graph's log scale, for 500 / 20 = 25 and 800 / 20 = 40 on a plot of 60 - 8 = 52 px: the
    // lines fall at about 28.2 and 31.8.
    const float xb = std::log (25.0f) * 52.0f / std::log (1000.0f) + 4.0f;
    const float xh = std::log (40.0f) * 52.0f / std::log (1000.0f) + 4.0f;
    ASSERT_LT (xh - xb, 5.0f);
    // Halfway, both lines are in reach and the low one wins. 4.5 px away is still a hit, exactly 5
    // is not.
    EXPECT_EQ (graphe.coupureSous ((xb + xh) / 2.0f), 0);
    EXPECT_EQ (graphe.coupureSous (xh + 4.5f), 1);
    EXPECT_EQ (graphe.coupureSous (xh + 5.5f), -1);
    EXPECT_EQ (graphe.coupureSous (xb - 5.0f), -1);
}

TEST_F (GrapheMbTest, LaMoletteChoisitLaBandeEtChangeSonRatio)
{
    const float r0 = proc.normalise ("mbHighRatio");
    graphes_tests::molette (graphe, { x (8000), 100 }, 0.5f);
    EXPECT_EQ (graphe.bandeCourante, 2);
    EXPECT_EQ (choix, std::vector<int> { 2 });
    EXPECT_NEAR (proc.normalise ("mbHighRatio"), r0 + 0.1f, 1e-4f);

    graphes_tests::molette (graphe, { x (8000), 100 }, -50.0f);
    EXPECT_EQ (proc.normalise ("mbHighRatio"), 0.0f);
    EXPECT_EQ (choix, std::vector<int> { 2 }) << "told only when the band changes";
    EXPECT_EQ (gestes.debuts, 2);
}

TEST_F (GrapheMbTest, LeSurvolAllumeUneCoupure)
{
    graphe.mouseMove (outils::souris (graphe, { x (3000) - 2, 50 }, { x (3000) - 2, 50 }, false));
    EXPECT_EQ (graphe.coupureSurvolee, 1);
    EXPECT_EQ (graphe.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::LeftRightResizeCursor));
    graphe.mouseMove (outils::souris (graphe, { x (1000), 50 }, { x (1000), 50 }, false));
    EXPECT_EQ (graphe.coupureSurvolee, -1);
    EXPECT_EQ (graphe.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::UpDownResizeCursor));
    // Set by hand since the move above already cleared it; the exit needs something to clear.
    graphe.coupureSurvolee = 0;
    graphe.mouseExit (outils::souris (graphe, { -5, 50 }, { -5, 50 }, false));
    EXPECT_EQ (graphe.coupureSurvolee, -1);
}

namespace
{
    bool ambre (juce::Colour c) { return c.getRed() > 200 && c.getGreen() > 120 && c.getGreen() < 180 && c.getBlue() < 110; }
}

// The timer copies the band reductions; a reduction hangs as an amber bar
// from the threshold line, as long as the reduction on the scale.
TEST_F (GrapheMbTest, LaReductionPendSousLeSeuil)
{
    outils::Theme theme (4, 0);
    graphe.bandeCourante = 1;
    proc.p.reductionBandes[0] = -3.24f;
    proc.p.reductionBandes[2] = -0.04f;
    graphe.timerCallback();
    EXPECT_FLOAT_EQ (graphe.reductions[0], -3.24f);
    EXPECT_FLOAT_EQ (graphe.reductions[2], -0.04f);

    const auto image = graphes_tests::peindreEntier (graphe);
    const float milieuBas = (4.0f + x (120)) / 2.0f;
    // -12 - 3.24 = -15.24 dB, so the bar runs from y 53 to 66. The probes sit 2 px inside each end
    // and 2 px past the lower one.
    const int haut = juce::roundToInt (y (-12)), bas = juce::roundToInt (y (-15.24f));
    EXPECT_TRUE (ambre (image.getPixelAt ((int) milieuBas, haut + 2)));
    EXPECT_TRUE (ambre (image.getPixelAt ((int) milieuBas, bas - 2)));
    EXPECT_FALSE (ambre (image.getPixelAt ((int) milieuBas, bas + 2)));
    EXPECT_FALSE (ambre (image.getPixelAt ((int) ((x (3000) + 300) / 2.0f), haut + 4))) << "-0.04 dB draws nothing";

    graphe.oeil.montrerCouche (GrapheMultibande::reductionCouche, false);
    EXPECT_FALSE (ambre (graphes_tests::peindreEntier (graphe).getPixelAt ((int) milieuBas, haut + 4)));
}

// Hiding Labels removes the band texts and the scale, not the crossover boxes.
TEST_F (GrapheMbTest, CacherLesEtiquettesGardeLesBoitesDesCoupures)
{
    outils::Theme theme (0, 0);
    const auto tout = graphes_tests::peindreEntier (graphe);
    graphe.oeil.montrerCouche (GrapheMultibande::etiquettes, false);
    const auto sans = graphes_tests::peindreEntier (graphe);

    EXPECT_GT (outils::differences (tout, sans, { 9, 7, 50, 24 }), 20) << "LOW and its ratio";
    const int c = juce::roundToInt (x (3000));
    EXPECT_EQ (outils::differences (tout, sans, { c - 20, 252 - 8 - 39, 40, 14 }), 0);
}

TEST (GrapheMultibandeTailles, UneTailleDegenereeNEcritJamaisNaN)
{
    // The plot is the size less 8: 8 x 8 leaves none, 9 x 9 a single pixel, 304 x 8 a width
    // without height, and 3 x 252 is narrower than its margins.
    for (const auto taille : { juce::Point<int> (0, 0), { 8, 8 }, { 9, 9 }, { 304, 8 }, { 304, 9 }, { 304, 16 },
                               { 3, 252 }, { 20, 252 } })
        graphes_tests::essayerTaille<GrapheMultibande> (taille, [] (GrapheMultibande&)
        {
            return std::vector<juce::Point<float>> { { 4, 4 }, { 0, 0 }, { 2, 8 }, { 8, 2 }, { 30, 30 } };
        });
}

#include "OutilsGraphes.h"
#include "look/GrapheEq.h"
#include "look/Popups.h"
#include "look/Theme.h"

namespace
{
    // The graph at its built-in size, 374 x 252: plot width 366, gain scale 114,
    // 0 dB at y 126 and +-24 dB at y 12 and 240.
    struct GrapheEqTest : graphes_tests::AvecGraphe<GrapheEq>
    {
        GrapheEqTest() : AvecGraphe (374, 252) {}

        static juce::String id (int b, const char* suffixe) { return idBandeEq (b, suffixe); }

        juce::Point<float> point (int b)
        {
            return { x (proc.lire (id (b, "Freq"))), graphe.yDuGain (graphe.aUnGain (b) ? proc.lire (id (b, "Gain")) : 0.0f) };
        }
    };
}

TEST_F (GrapheEqTest, LaGeometrieDuGain)
{
    EXPECT_FLOAT_EQ (graphe.yDuGain (0.0f), 126.0f);
    EXPECT_FLOAT_EQ (graphe.yDuGain (24.0f), 12.0f);
    EXPECT_FLOAT_EQ (graphe.yDuGain (-24.0f), 240.0f);
    EXPECT_FLOAT_EQ (graphe.yDuGain (40.0f), 126.0f - 114.0f * 1.2f) << "the curve runs on to 28.8 dB";
    EXPECT_EQ (graphe.oeil.getBounds(), juce::Rectangle<int> (330, 8, 36, 24));
    EXPECT_TRUE (graphe.oeil.isVisible());
}

// Dragging a Bell point: sideways the frequency, up and down the gain, both
// within their ranges; one gesture on each, closed at the release.
TEST_F (GrapheEqTest, GlisserUnPointDonneFrequenceEtGainDansLeursBornes)
{
    struct Cas { juce::Point<float> vers; float frequence, gain; };

    for (const auto& c : { Cas { { 4, 126 }, 20, 0 }, Cas { { -30, 126 }, 20, 0 }, Cas { { 370, 126 }, 20000, 0 },
                           Cas { { 500, 126 }, 20000, 0 }, Cas { { x (1000), -50 }, 1000, 24 }, Cas { { x (1000), 400 }, 1000, -24 },
                           Cas { { x (1000), 69 }, 1000, 12 } })
    {
        proc.regler (id (4, "Freq"), 1000.0f);
        proc.regler (id (4, "Gain"), 0.0f);
        const auto depart = point (4);
        const int debuts = gestes.debuts;
        graphes_tests::glisser (graphe, depart, { depart + juce::Point<float> (3, 3), c.vers });

        EXPECT_NEAR (proc.lire (id (4, "Freq")), c.frequence, c.frequence * 2e-3f) << c.vers.toString();
        EXPECT_NEAR (proc.lire (id (4, "Gain")), c.gain, 0.05f) << c.vers.toString();
        EXPECT_EQ (gestes.debuts - debuts, 2);
        EXPECT_EQ (gestes.debuts, gestes.fins);
        EXPECT_EQ (graphe.bandeTiree, -1);
    }

    EXPECT_EQ (choix, std::vector<int> { 4 }) << "the panel hears of the new band once";
    EXPECT_EQ (graphe.bandeCourante, 4);
}

// The cuts and the notch sit on the 0 dB line and drag their Q: 200 px up
// cover the whole normalised range.
TEST_F (GrapheEqTest, UnPasseHautSurLaLigne0DbGlisseSonQ)
{
    proc.regler (id (2, "Type"), 3.0f);
    proc.regler (id (2, "Gain"), 12.0f);
    const float q0 = proc.normalise (id (2, "Q"));
    const auto depart = point (2);
    EXPECT_FLOAT_EQ (depart.y, 126.0f);

    graphes_tests::glisser (graphe, depart, { depart.translated (0, -50) });
    EXPECT_NEAR (proc.normalise (id (2, "Q")), q0 + 0.25f, 1e-4f);
    EXPECT_FLOAT_EQ (proc.lire (id (2, "Gain")), 12.0f) << "the gain stays";

    graphes_tests::glisser (graphe, depart, { depart.translated (0, 300) });
    EXPECT_EQ (proc.normalise (id (2, "Q")), 0.0f);
    graphes_tests::glisser (graphe, depart, { depart.translated (0, -300) });
    EXPECT_EQ (proc.normalise (id (2, "Q")), 1.0f);
}

TEST_F (GrapheEqTest, LaMoletteChangeLeQDUneCloche_PasDUnPasseHaut)
{
    const float q0 = proc.normalise (id (5, "Q"));
    graphes_tests::molette (graphe, point (5), 0.5f);
    EXPECT_NEAR (proc.normalise (id (5, "Q")), q0 + 0.1f, 1e-4f);
    EXPECT_EQ (gestes.debuts, 1);
    EXPECT_TRUE (choix.empty()) << "the wheel does not select";

    for (const float type : { 3.0f, 4.0f, 5.0f })
    {
        proc.regler (id (5, "Type"), type);
        const float q = proc.normalise (id (5, "Q"));
        graphes_tests::molette (graphe, point (5), 0.5f);
        EXPECT_EQ (proc.normalise (id (5, "Q")), q) << type;
    }
    EXPECT_EQ (gestes.debuts, 1);

    proc.regler (id (5, "Type"), 1.0f);
    graphes_tests::molette (graphe, point (5), 20.0f);
    EXPECT_EQ (proc.normalise (id (5, "Q")), 1.0f);
    graphes_tests::molette (graphe, { 200, 20 }, 1.0f);
    EXPECT_EQ (gestes.debuts, 2);
}

TEST_F (GrapheEqTest, LeDoubleClicBasculeLaBande)
{
    graphes_tests::doubleCliquer (graphe, point (6));
    EXPECT_EQ (proc.lire (id (6, "On")), 0.0f);
    graphes_tests::doubleCliquer (graphe, point (6));
    EXPECT_EQ (proc.lire (id (6, "On")), 1.0f);
    graphes_tests::doubleCliquer (graphe, { 200, 20 });
    EXPECT_EQ (proc.lire (id (6, "On")), 1.0f);
    EXPECT_EQ (choix, std::vector<int> { 6 });
}

// Stacked points: the current band when it is one of them, else the lowest.
TEST_F (GrapheEqTest, DeuxPointsSuperposes)
{
    proc.regler (id (2, "Freq"), 2500.0f);
    ASSERT_EQ (point (2), point (5));

    graphes_tests::cliquer (graphe, point (5));
    EXPECT_EQ (graphe.bandeCourante, 2);
    graphe.bandeCourante = 5;
    EXPECT_EQ (graphe.bandeSous (point (5)), 5);
    EXPECT_EQ (graphe.bandeSous (point (5).translated (0, 10)), 5) << "at exactly 10 px the current band still wins";
    graphe.bandeCourante = 0;
    EXPECT_EQ (graphe.bandeSous (point (5).translated (0, 9.5f)), 2);
    EXPECT_EQ (graphe.bandeSous (point (5).translated (0, 10)), -1);
}

// A press 11 px from every point selects nothing and opens no gesture.
TEST_F (GrapheEqTest, UnePressionLoinDesPointsNeFaitRien)
{
    const float avant = proc.lire (id (4, "Freq"));
    graphes_tests::glisser (graphe, point (4).translated (0, -11), { { 20, 20 } });
    EXPECT_EQ (gestes.debuts, 0);
    EXPECT_EQ (gestes.changements, 0);
    EXPECT_TRUE (choix.empty());
    EXPECT_EQ (proc.lire (id (4, "Freq")), avant);
    EXPECT_EQ (graphe.bandeSous (point (4).translated (7, 7.2f)), -1);
    EXPECT_EQ (graphe.bandeSous (point (4).translated (7, 7)), 4);
}

// A right-click selects the band (the panel is told), starts no drag and
// asks for the band's type menu on the whole graph.
TEST_F (GrapheEqTest, UnClicDroitChoisitLaBandeEtOuvreSonMenuDeType)
{
    std::vector<const juce::Component*> cibles;
    metal::montreurPopup() = [&] (juce::PopupMenu& menu, const juce::PopupMenu::Options& options, std::function<void (int)>)
    {
        cibles.push_back (options.getTargetComponent());
        EXPECT_EQ (options.getMinimumWidth(), 374);
        EXPECT_EQ (menu.getNumItems(), 1);
    };

    const auto p = point (4);
    graphe.mouseDown (outils::souris (graphe, p, p, false, juce::ModifierKeys::rightButtonModifier));
    graphe.mouseDrag (outils::souris (graphe, p.translated (40, 40), p, true, juce::ModifierKeys::rightButtonModifier));
    graphe.mouseUp (outils::souris (graphe, p.translated (40, 40), p, true));
    metal::montreurPopup() = nullptr;

    EXPECT_EQ (choix, std::vector<int> { 4 });
    EXPECT_EQ (graphe.bandeCourante, 4);
    EXPECT_EQ (cibles, std::vector<const juce::Component*> { &graphe });
    EXPECT_EQ (gestes.debuts, 0);
    EXPECT_EQ (gestes.changements, 0);
}

TEST_F (GrapheEqTest, LeMenuDeTypeDUneBande)
{
    proc.regler (id (4, "Type"), 2.0f);
    auto menu = graphe.contenuType (4);
    EXPECT_EQ (menu.enTeteNoms, "EQ 5 TYPE");
    EXPECT_EQ (menu.noms, juce::StringArray ({ "Bell", "Low Shelf", "High Shelf", "High Pass", "Low Pass", "Notch" }));
    EXPECT_EQ (menu.choisi, 2);
    EXPECT_TRUE (menu.libelleTous.isEmpty());
    EXPECT_TRUE (menu.titre.isEmpty());
    EXPECT_TRUE (menu.boutons.empty());

    // The choice holds the parameter: it still works once the graph is gone.
    auto surType = graphe.contenuType (2).surChoix;
    {
        GrapheEq autre (proc.p);
        surType = autre.contenuType (2).surChoix;
    }
    surType (3);
    EXPECT_EQ (proc.lire (id (2, "Type")), 3.0f);
    EXPECT_EQ (gestes.debuts, 1);
    const int changements = gestes.changements;
    surType (3);
    EXPECT_EQ (gestes.changements, changements) << "the current type again changes nothing";
    EXPECT_EQ (gestes.debuts, 2);
}

// Through the engine: a kick held at 187.5 Hz (bin 8 at 48 kHz) shows in the
// column of that frequency at the level of the ring's sine.
TEST_F (GrapheEqTest, LeSpectreSuitLAnneauDuProcesseur)
{
    for (const auto* id : { "distOn", "rumOn", "mbOn", "limOn" })
        proc.regler (id, 0.0f);
    proc.regler ("kickStart", 187.5f);
    proc.regler ("kickEnd", 187.5f);
    proc.regler ("kickHold", 500.0f);
    proc.regler ("kickDecay", 3000.0f);
    proc.regler ("kickSat", 0.0f);
    proc.regler ("kickLevel", -6.0f);

    juce::AudioBuffer<float> tampon (2, 512);
    for (int n = 0; n < 16; ++n)
    {
        juce::MidiBuffer midi;
        if (n == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 127), 0);
        tampon.clear();
        proc.p.processBlock (tampon, midi);
    }

    float crete = 0.0f;
    for (int i = 1; i <= 2048; ++i)
        crete = std::max (crete, std::abs (proc.p.tamponEq.lire (proc.p.tamponEq.indicePublie.load() - i)));
    ASSERT_GT (crete, 0.1f);

    graphe.timerCallback();
    const auto& niveaux = graphe.analyseur.niveaux;
    ASSERT_EQ (niveaux.size(), 366u);
    const auto pic = (int) (std::max_element (niveaux.begin(), niveaux.end()) - niveaux.begin());
    const float frequence = 20.0f * std::pow (1000.0f, (float) pic / 366.0f);
    EXPECT_NEAR (frequence, 187.5f, 4.0f);
    EXPECT_NEAR (niveaux[(size_t) pic], 20.0f * std::log10 (crete), 1.0f);
}

TEST_F (GrapheEqTest, LesCouchesCacheesNeSontPasPeintes)
{
    outils::Theme theme (0, 0);
    proc.regler (id (4, "Gain"), 12.0f);
    const auto tout = graphes_tests::peindreEntier (graphe);

    // The curve's glow 20 px right of band 5's raised point.
    const auto surLaCourbe = point (4).translated (20, 0).toInt();
    graphe.oeil.montrerCouche (GrapheEq::courbe, false);
    const auto sansCourbe = graphes_tests::peindreEntier (graphe);
    EXPECT_GT (outils::differences (tout, sansCourbe, { 4, 4, 366, 244 }), 300);

    for (int c = 0; c < 4; ++c)
        graphe.oeil.montrerCouche (c, false);
    const auto rien = graphes_tests::peindreEntier (graphe);
    // With every layer hidden a row away from the points is the plain fill,
    // whose frame gradient is vertical.
    EXPECT_EQ (outils::couleursDistinctes (rien, { 10, 50, 320, 1 }), 1);
    EXPECT_GT (outils::couleursDistinctes (tout, { 10, 50, 320, 1 }), 1) << "the grid";
    EXPECT_NE (tout.getPixelAt (surLaCourbe.x, surLaCourbe.y), rien.getPixelAt (surLaCourbe.x, surLaCourbe.y));
}

TEST_F (GrapheEqTest, LaBandeEcouteeAUnAnneauJaune)
{
    outils::Theme theme (4, 0);
    const auto c = point (6).toInt();
    const auto sans = graphes_tests::peindreEntier (graphe);
    proc.p.bandeEcoute = 6;
    const auto avec = graphes_tests::peindreEntier (graphe);
    proc.p.bandeEcoute = -1;

    const auto anneau = avec.getPixelAt (c.x + 9, c.y);
    EXPECT_GT (anneau.getRed(), 200);
    EXPECT_GT (anneau.getGreen(), 170);
    EXPECT_LT (anneau.getBlue(), 140);
    EXPECT_NE (sans.getPixelAt (c.x + 9, c.y), anneau);
}

// With the EQ off the curve is the flat grey 0 dB line; the points stay.
TEST_F (GrapheEqTest, EqArreteeUneLigneGriseA0Db)
{
    outils::Theme theme (2, 0);
    proc.regler (id (1, "Gain"), 18.0f);
    proc.regler ("eqOn", 0.0f);
    graphe.oeil.montrerCouche (GrapheEq::grille, false);
    const auto image = graphes_tests::peindreEntier (graphe);
    const auto gris = image.getPixelAt (300, 126);
    EXPECT_NEAR (gris.getRed(), gris.getBlue(), 24) << "grey, not the lime accent";
    EXPECT_GT (gris.getBrightness(), 0.2f);
    const auto p = point (1).toInt();
    EXPECT_GT (image.getPixelAt (p.x, p.y + 4).getGreen(), 200) << "the current point is still drawn raised";
}

// Any size the layout file gives: no curve when there is no width, no edit
// while the plot has no width or gain scale, and never a NaN.
TEST (GrapheEqTailles, UneTailleDegenereeNEcritJamaisNaN)
{
    for (const auto taille : { juce::Point<int> (0, 0), { 8, 8 }, { 9, 9 }, { 374, 16 }, { 374, 24 }, { 374, 25 },
                               { 3, 252 }, { 12, 252 } })
    {
        // Band 1's point, then places around the plot's corner.
        graphes_tests::essayerTaille<GrapheEq> (taille, [] (GrapheEq& g)
        {
            const float w = (float) std::max (g.getWidth() - 8, 0);
            return std::vector<juce::Point<float>> { { std::log (2.0f) * w / std::log (1000.0f) + 4.0f, g.yDuGain (0.0f) },
                                                     { 4, 4 }, { 4, 12 }, { 0, 0 }, { 1, 8 }, { 8, 1 } };
        });
    }
}

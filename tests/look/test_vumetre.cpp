#include "OutilsGraphes.h"
#include "commun/OutilsMoteur.h"
#include "look/Theme.h"
#include "look/VumetreVertical.h"

namespace
{
    struct VumetreTest : ::testing::Test
    {
        VumetreTest() { vumetre.setSize (170, 166); }

        void tic (float crete, float reduction = 0.0f)
        {
            proc.p.creteDepuisLecture = crete;
            proc.p.reductionDepuisLecture = reduction;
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

// The bar falls 2.7 dB a tick after a peak; the readout shows the hold until
// the bar is at or below -96 dB.
TEST_F (VumetreTest, LaLectureMontreLeMaintienJusquA96Db)
{
    tic (juce::Decibels::decibelsToGain (-3.24f));
    EXPECT_EQ (vumetre.lecture(), "-3.2");
    tic (juce::Decibels::decibelsToGain (-95.0f));
    EXPECT_NEAR (juce::Decibels::gainToDecibels (vumetre.crete), -3.24f - 2.745f, 0.01f);
    EXPECT_EQ (vumetre.lecture(), "-3.2");

    int tics = 1;
    for (; vumetre.lecture() != "-inf" && tics < 100; ++tics)
    {
        EXPECT_GT (juce::Decibels::gainToDecibels (vumetre.crete, -200.0f), -96.0f) << tics;
        EXPECT_EQ (vumetre.lecture(), juce::String (vumetre.maintien, 1)) << tics;
        tic (0.0f);
    }
    EXPECT_LE (juce::Decibels::gainToDecibels (vumetre.crete, -200.0f), -96.0f);
    EXPECT_EQ (tics, 34);

    tic (juce::Decibels::decibelsToGain (-96.5f));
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

    // Each tick shows the deepest reduction since the previous one, and only that.
    tic (0.5f, -0.04f);
    EXPECT_EQ (outils::differences (sans, image(), { 102, 10, 60, 132 }), 0);
    proc.p.reductionDepuisLecture = -12.0f;
    vumetre.timerCallback();
    EXPECT_EQ (image().getPixelAt (gr, quart - 2), juce::Colour (0xffff9f43));
    vumetre.timerCallback();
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

namespace
{
    // One kick through the processor, the meter ticking after the first block
    // that ends 33 ms or more after its previous tick.
    struct Releve
    {
        float crete = 0.0f;     // of the output, linear
        float barre = 0.0f;     // the highest bar, linear
        float reduction = 0.0f; // the deepest reduction shown, dB
        float chute = 0.0f;     // the bar's largest fall in one tick, dB
        juce::String lecture;
    };

    Releve unCoup (double taux, int bloc, bool limOn, float limDrive)
    {
        OvrantAudioProcessor p;
        outils::regler (p, "limOn", limOn ? 1.0f : 0.0f);
        outils::regler (p, "limDrive", limDrive);
        p.setRateAndBufferSizeDetails (taux, bloc);
        p.prepareToPlay (taux, bloc);
        VumetreVertical vumetre (p);
        vumetre.stopTimer();

        Releve r;
        float avant = 0.0f;
        const auto tic = [&] {
            vumetre.timerCallback();
            r.barre = std::max (r.barre, vumetre.crete);
            r.reduction = std::min (r.reduction, vumetre.reduction);
            if (avant > 1.0e-4f)
                r.chute = std::max (r.chute, juce::Decibels::gainToDecibels (avant / vumetre.crete, -200.0f));
            avant = vumetre.crete;
        };

        const int parTic = (int) (taux * 0.033);
        int dernier = 0;
        const auto rendu = outils::rendre (p, (int) (taux * 0.3), bloc, { outils::note (bloc / 3 + 7) }, [&] (int debut) {
            if (debut - dernier >= parTic)
            {
                tic();
                dernier = debut;
            }
        });
        tic();

        r.crete = outils::crete (rendu);
        r.lecture = vumetre.lecture();
        return r;
    }
}

// A meter made after a hit that none took (the window was closed) starts from
// silence; what plays once it is made reaches its first tick.
TEST (VumetreSurLeProcesseur, LePremierTicNeMontreQueCeQuiAJoueDepuis)
{
    OvrantAudioProcessor p;
    outils::regler (p, "limDrive", 12.0f);
    p.prepareToPlay (48000.0, 512);
    outils::rendre (p, 48000, 512, { outils::note (0) });
    ASSERT_GT (p.creteDepuisLecture.load(), 0.9f);
    ASSERT_LT (p.reductionDepuisLecture.load(), -3.0f);

    for (const bool joue : { false, true })
    {
        VumetreVertical vumetre (p);
        vumetre.stopTimer();
        if (joue)
            outils::rendre (p, 4800, 512, { outils::note (0) });
        vumetre.timerCallback();
        if (joue)
        {
            EXPECT_GT (vumetre.crete, 0.9f);
            EXPECT_LT (vumetre.reduction, -3.0f);
        }
        else
        {
            EXPECT_EQ (vumetre.crete, 0.0f);
            EXPECT_EQ (vumetre.reduction, 0.0f);
            EXPECT_EQ (vumetre.lecture(), "-inf");
        }
    }
}

// The bar and the readout reach the output's true peak, and the GR bar the
// limiter's deepest reduction, at any rate and block size; after the peak the
// bar falls at most 2.7 dB a tick. The kick as it comes, then with the
// limiter off and driven 12 dB into it.
TEST (VumetreSurLeProcesseur, UnCoupAtteintSaCreteATousLesTauxEtBlocs)
{
    for (const double taux : { 44100.0, 48000.0, 96000.0, 192000.0 })
        for (const int bloc : { 32, 128, 512, 2048 })
        {
            const auto sorti = unCoup (taux, bloc, true, 0.0f);
            const auto libre = unCoup (taux, bloc, false, 12.0f);
            const auto limite = unCoup (taux, bloc, true, 12.0f);
            const float creteLibre = juce::Decibels::gainToDecibels (libre.crete);

            for (const auto* r : { &sorti, &libre, &limite })
            {
                const float vraie = juce::Decibels::gainToDecibels (r->crete);
                EXPECT_NEAR (juce::Decibels::gainToDecibels (r->barre), vraie, 0.1f) << taux << " " << bloc;
                EXPECT_NEAR (r->lecture.getFloatValue(), vraie, 0.1f) << taux << " " << bloc << " " << r->lecture;
                EXPECT_LE (r->chute, 2.75f) << taux << " " << bloc;
            }

            // With the limiter off its input leaves it unchanged: the deepest
            // gain brings that peak, 12 dB louder, down to the -0.3 dB ceiling.
            EXPECT_EQ (libre.reduction, 0.0f);
            EXPECT_NEAR (limite.reduction, -0.3f - 12.0f - creteLibre, 0.1f) << taux << " " << bloc;
            EXPECT_LT (limite.reduction, -3.0f);
        }
}

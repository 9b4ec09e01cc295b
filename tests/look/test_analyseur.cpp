#include "OutilsGraphes.h"
#include "look/AnalyseurSpectre.h"
#include "look/TraceGraphe.h"

#include <algorithm>

namespace
{
    constexpr int colonnes = 366;

    struct Analyse
    {
        void trame (double taux = 48000.0, int n = colonnes)
        {
            analyseur.analyser (anneau, taux, n, [n] (float c) { return graphes::hzDeColonne (c, (float) n); });
        }

        float maximum() const { return *std::max_element (analyseur.niveaux.begin(), analyseur.niveaux.end()); }

        // The fractional bin of column i's left edge.
        static double bin (int i, double taux, int n = colonnes)
        {
            return (double) graphes::hzDeColonne ((float) i, (float) n) * 2048.0 / taux;
        }

        TamponCirculaire anneau;
        AnalyseurSpectre analyseur;
    };
}

TEST (Analyseur, LaFenetreEstUnHannSymetriqueNulAuxBords)
{
    AnalyseurSpectre a;
    EXPECT_NEAR (a.fenetre[0], 0.0f, 1e-6f);
    EXPECT_NEAR (a.fenetre[2047], 0.0f, 1e-6f);
    EXPECT_NEAR (a.fenetre[1023], 1.0f, 1e-5f);
    for (int i = 0; i < 2048; i += 97)
        EXPECT_NEAR (a.fenetre[i], a.fenetre[2047 - i], 1e-5f) << i;
    EXPECT_TRUE (a.niveaux.empty());
}

// Silence reads -180 dB: every level falls by 1.5 dB a frame from -72, never below.
TEST (Analyseur, LeSilenceDescendDe1Virgule5DbParTrameJusquA180)
{
    for (const int k : { 1, 2, 10, 71, 72, 73, 200 })
    {
        Analyse a;
        for (int i = 0; i < k; ++i)
            a.trame();

        ASSERT_EQ ((int) a.analyseur.niveaux.size(), colonnes);
        const float attendu = std::max (-72.0f - 1.5f * (float) k, -180.0f);
        for (const float v : a.analyseur.niveaux)
            ASSERT_NEAR (v, attendu, 1e-3f) << k << " frames";
    }
}

// A full-scale sine at a bin centre reads 0 dB, and the level rises at once.
TEST (Analyseur, UnSinusPleineEchelleAuCentreDUnBinLit0Db)
{
    struct Cas { double taux; int bin; float tolerance; };

    for (const auto& c : { Cas { 48000.0, 427, 0.01f }, Cas { 48000.0, 43, 0.3f }, Cas { 96000.0, 200, 0.01f },
                           Cas { 44100.0, 700, 0.01f } })
    {
        Analyse a;
        graphes_tests::remplirSinus (a.anneau, c.bin, 1.0f);
        a.trame (c.taux);
        EXPECT_NEAR (a.maximum(), 0.0f, c.tolerance) << "bin " << c.bin << " at " << c.taux;

        // Half amplitude: -6 dB.
        graphes_tests::remplirSinus (a.anneau, c.bin, 0.5f);
        for (int i = 0; i < 40; ++i)
            a.trame (c.taux);
        EXPECT_NEAR (a.maximum(), -6.02f, c.tolerance + 0.01f) << "bin " << c.bin;
    }
}

// Columns narrower than a bin interpolate between the two bins around their
// left edge: with the sine at bin 3 and Hann's half-height neighbour at bin 4,
// a column at fraction t of the way reads 20 log10 (1 - t / 2).
TEST (Analyseur, LesColonnesDansUnBinInterpolentEntreLesDeuxBins)
{
    Analyse a;
    graphes_tests::remplirSinus (a.anneau, 3.0, 1.0f);
    a.trame();

    int vues = 0;
    for (int i = 0; i < colonnes; ++i)
    {
        const double f = Analyse::bin (i, 48000.0);
        if (f <= 3.0 || f >= 4.0 || (int) Analyse::bin (i + 1, 48000.0) != 3)
            continue;

        ++vues;
        EXPECT_NEAR (a.analyseur.niveaux[(size_t) i], 20.0 * std::log10 (1.0 - (f - 3.0) / 2.0), 0.05) << "column " << i;
    }
    EXPECT_GT (vues, 10);
}

// Below about 40 kHz the top columns lie above bin 1023: they start at bin 1022
// and stop at bin 1023, so a sine there still shows.
TEST (Analyseur, AuxTauxBasLesDernieresColonnesSArretentAuBin1023)
{
    for (const double taux : { 22050.0, 32000.0 })
    {
        Analyse a;
        graphes_tests::remplirSinus (a.anneau, 1023.0, 1.0f);
        a.trame (taux);
        EXPECT_NEAR (a.analyseur.niveaux.back(), 0.0f, 0.05f) << taux;
        ASSERT_GT (Analyse::bin (colonnes - 1, taux), 1023.0);

        graphes_tests::remplirSinus (a.anneau, 1022.0, 1.0f);
        for (int i = 0; i < 200; ++i)
            a.trame (taux);
        EXPECT_NEAR (a.analyseur.niveaux.back(), 0.0f, 0.05f) << taux;
    }
}

TEST (Analyseur, ElargirGardeLesNiveauxEtCommenceLesNouveauxAMoins72)
{
    Analyse a;
    for (int i = 0; i < 10; ++i)
        a.trame (48000.0, 100);

    a.trame (48000.0, 150);
    ASSERT_EQ (a.analyseur.niveaux.size(), 150u);
    EXPECT_NEAR (a.analyseur.niveaux[0], -88.5f, 1e-3f);
    EXPECT_NEAR (a.analyseur.niveaux[99], -88.5f, 1e-3f);
    EXPECT_NEAR (a.analyseur.niveaux[100], -73.5f, 1e-3f);
    EXPECT_NEAR (a.analyseur.niveaux[149], -73.5f, 1e-3f);

    a.trame (48000.0, 60);
    ASSERT_EQ (a.analyseur.niveaux.size(), 60u);
    EXPECT_NEAR (a.analyseur.niveaux[59], -90.0f, 1e-3f);

    a.trame (48000.0, 0);
    EXPECT_TRUE (a.analyseur.niveaux.empty());
    a.trame (48000.0, -5);
    EXPECT_TRUE (a.analyseur.niveaux.empty());
}

// The ring is read as the 2048 samples before the published index, whatever
// its position: an impulse just before it shows as a flat spectrum.
TEST (Analyseur, LeCadreFinitALIndicePublie)
{
    for (const int avant : { 1, 1000, 3000 })
    {
        Analyse a;
        for (int i = 0; i < avant; ++i)
            a.anneau.ecrire (0.0f);
        for (int i = 0; i < 2048; ++i)
            a.anneau.ecrire (i == 1024 ? 1.0f : 0.0f);
        a.anneau.publier();
        for (int i = 0; i < 1000; ++i)
            a.anneau.ecrire (1.0f);

        a.trame();
        const auto [bas, haut] = std::minmax_element (a.analyseur.niveaux.begin(), a.analyseur.niveaux.end());
        // Window 1 at its centre: every bin has magnitude 1, that is 20 log10 (4 / 2048).
        EXPECT_NEAR (*bas, -54.19f, 0.05f) << avant;
        EXPECT_NEAR (*haut, -54.19f, 0.05f) << avant;
    }
}

TEST (Analyseur, SansNiveauRienNEstPeintEtLaCourbeResteSousLeBas)
{
    AnalyseurSpectre a;
    const auto vide = outils::peindre (50, 50, [&a] (juce::Graphics& g)
    {
        a.peindre (g, { 4, 4, 42, 42 }, [] (float) { return 0.0f; }, juce::Colours::white);
    });
    EXPECT_EQ (outils::couleursDistinctes (vide, { 0, 0, 50, 50 }), 1);

    // Levels far below the scale stay at the bottom: only the outline's bottom edge shows.
    a.niveaux.assign (42, -180.0f);
    const auto bas = outils::peindre (50, 50, [&a] (juce::Graphics& g)
    {
        a.peindre (g, { 4, 4, 42, 30 }, [] (float d) { return 4.0f - d / 72.0f * 30.0f; }, juce::Colours::white);
    });
    EXPECT_EQ (outils::couleursDistinctes (bas, { 0, 0, 50, 32 }), 1);
    EXPECT_GT (bas.getPixelAt (20, 34).getAlpha(), 0);
}

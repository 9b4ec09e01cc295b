/*
 * An eye holds a bit mask of hidden layers, bit n for layer n, and these tests check how it is
 * read, changed, saved and drawn. Once the eye has a name, the mask travels as a comma-separated
 * list of layer names through two global hooks, which Reglages points at a map. The panel turns a
 * mouse height into a row and changes the eye it was built on, which it may outlive. Most tests
 * check three effects together: the mask, the texts written and the number of surChangement calls.
 */
#include "OutilsGraphes.h"
#include "look/Oeil.h"
#include "presets/Reglages.h"

#include <map>

namespace
{
    // The settings hooks pointed at a map for the life of a test.
    struct Reglages
    {
        // Both hooks capture this, so the object must stay in place and outlive every call made
        // through them.
        Reglages()
        {
            // Reading an unknown key returns an empty text and also inserts that key into the map.
            lectureReglage = [this] (const juce::String& cle) { return valeurs[cle]; };
            ecritureReglage = [this] (const juce::String& cle, const juce::String& valeur)
            {
                valeurs[cle] = valeur;
                // The log keeps every write in order, repeats included, which the map alone would
                // hide.
                ecritures.add (cle + "=" + valeur);
            };
        }

        ~Reglages()
        {
            // Without this, later tests would call hooks that point at a destroyed object.
            lectureReglage = nullptr;
            ecritureReglage = nullptr;
        }

        std::map<juce::String, juce::String> valeurs;
        juce::StringArray ecritures;
    };

    couches::Oeil oeilEq() { return couches::Oeil ({ "Spectrum", "Curve", "Grid", "Labels" }); }

    juce::MouseEvent relache (juce::Component& c, float y) { return outils::souris (c, { 40, y }, { 40, y }, false); }
}

TEST (Oeil, LeTexteStockeDonneLeMasque)
{
    struct Cas { const char* texte; int masque; };

    // Grid is bit 2 and Labels bit 3, so "Grid,Labels" gives 4 + 8 = 12. Spaces around a name and
    // empty items are skipped, case counts, and unknown names are dropped without losing their
    // neighbours. Quotes keep the whole text as one unknown name, hence 0.
    for (const auto& c : { Cas { "", 0 }, Cas { "Grid,Labels", 12 }, Cas { " Grid", 4 }, Cas { "Grid , Labels ", 12 },
                           Cas { "grid", 0 }, Cas { "Nope,Curve", 2 }, Cas { "Labels,Spectrum", 9 }, Cas { ",,Curve,", 2 },
                           Cas { "\"Grid,Labels\"", 0 } })
    {
        Reglages r;
        r.valeurs["layers_grapheEq"] = c.texte;
        auto oeil = oeilEq();
        // A mask already set shows that naming replaces it: the empty text must give 0, not leave
        // 1.
        oeil.masque = 1;
        oeil.nommer ("grapheEq");
        EXPECT_EQ (oeil.masque, c.masque) << c.texte;
        EXPECT_EQ (oeil.nomGraphe, "grapheEq");
        EXPECT_TRUE (r.ecritures.isEmpty());
    }
}

TEST (Oeil, SansCrochetsRienNEstLuNiEcrit)
{
    auto oeil = oeilEq();
    oeil.masque = 5;
    oeil.nommer ("grapheEq");
    // With no hook to read from, naming still clears the old mask of 5.
    EXPECT_EQ (oeil.masque, 0);

    int appels = 0;
    oeil.surChangement = [&] { ++appels; };
    oeil.montrerCouche (2, false);
    EXPECT_EQ (oeil.masque, 4);
    EXPECT_EQ (appels, 1);
}

// Values list the hidden layers in layer order, not in click order.
TEST (Oeil, LesEcrituresSuiventLOrdreDesCouches)
{
    Reglages r;
    auto oeil = oeilEq();
    int appels = 0;
    oeil.surChangement = [&] { ++appels; };

    oeil.montrerCouche (2, false);
    EXPECT_EQ (oeil.masque, 4) << "not named yet: nothing is saved, but the layer still hides";
    EXPECT_TRUE (r.ecritures.isEmpty());

    oeil.nommer ("grapheEq");
    // Hiding a layer already hidden still saves and notifies. The mask goes 4, 4, 5, 5, 4, so four
    // calls write four texts, and with the one made before naming surChangement runs five times.
    oeil.montrerCouche (2, false);
    oeil.montrerCouche (0, false);
    oeil.montrerCouche (2, false);
    oeil.montrerCouche (0, true);
    // Valid indices are 0 to 3, so this call and the next fall just outside either end.
    oeil.montrerCouche (4, false);
    oeil.montrerCouche (-1, false);

    EXPECT_EQ (r.ecritures, juce::StringArray ({ "layers_grapheEq=Grid", "layers_grapheEq=Spectrum,Grid",
                                                  "layers_grapheEq=Spectrum,Grid", "layers_grapheEq=Grid" }));
    EXPECT_EQ (oeil.masque, 4);
    EXPECT_EQ (appels, 5) << "out-of-range layers do nothing at all";
}

TEST (Oeil, LeMasqueSurvitAUnNouvelOeil)
{
    Reglages r;
    {
        // The inner scope destroys this eye, so the second one can only get its mask from the map:
        // bits 3 and 1, 8 + 2 = 10.
        couches::Oeil mb ({ "Spectrum", "Grid", "Labels", "Reduction" });
        mb.nommer ("graphe");
        mb.montrerCouche (3, false);
        mb.montrerCouche (1, false);
    }
    EXPECT_EQ (r.valeurs["layers_graphe"], "Grid,Reduction");

    couches::Oeil mb ({ "Spectrum", "Grid", "Labels", "Reduction" });
    mb.nommer ("graphe");
    EXPECT_EQ (mb.masque, 10);
    // Since a mere read would insert the key, a count of 0 proves that the other graph's setting
    // was neither read nor written.
    EXPECT_EQ (r.valeurs.count ("layers_grapheEq"), 0u);
}

TEST (OeilPanneau, LaTailleIdealeSuitLesNoms)
{
    auto oeil = oeilEq();
    couches::Oeil::Panneau panneau (oeil);
    int w = 0, h = 0;
    panneau.getIdealSize (w, h);
    // Short names get the minimum width of 150; the height is 28 px for each layer plus 34, which
    // holds the "Show all" row and the margins.
    EXPECT_EQ (w, 150);
    EXPECT_EQ (h, 28 * 4 + 34);

    couches::Oeil long_ ({ "A layer with a very long name indeed" });
    couches::Oeil::Panneau large (long_);
    large.getIdealSize (w, h);
    EXPECT_GT (w, 150);
    EXPECT_EQ (w, (int) std::ceil (juce::Font (17.0f).getStringWidthFloat (long_.noms[0])) + 60);
    EXPECT_EQ (h, 62);
}

// A click on a row toggles that layer; "Show all" clears the mask, saves the
// empty list and tells the graph even when nothing was hidden.
TEST (OeilPanneau, UnClicBasculeUneCoucheEtToutMontrerVideLeMasque)
{
    Reglages r;
    auto oeil = oeilEq();
    oeil.nommer ("grapheEq");
    int appels = 0;
    oeil.surChangement = [&] { ++appels; };

    couches::Oeil::Panneau panneau (oeil);
    int w, h;
    panneau.getIdealSize (w, h);
    // The panel takes its ideal size first, so that the heights clicked below match its rows.
    panneau.setSize (w, h);

    struct Cas { float y; int masque; int appels; };

    // Cases build on each other. Height 64 is row (64 - 3) / 28 = 2, mask 4; 30 is row 0, mask 5;
    // 60 is row 2 again, mask 1. Heights 2 and 144 lie in the margins and do nothing. 117 is row
    // 4, "Show all".
    for (const auto& c : { Cas { 3 + 28 * 2 + 5, 4, 1 }, Cas { 3 + 28 * 0 + 27, 5, 2 }, Cas { 3 + 28 * 2 + 1, 1, 3 },
                           Cas { 2, 1, 3 }, Cas { 3 + 28 * 5 + 1, 1, 3 }, Cas { 3 + 28 * 4 + 2, 0, 4 },
                           Cas { 3 + 28 * 4 + 2, 0, 5 } })
    {
        panneau.mouseUp (relache (panneau, c.y));
        EXPECT_EQ (oeil.masque, c.masque) << "y " << c.y;
        EXPECT_EQ (appels, c.appels) << "y " << c.y;
    }

    EXPECT_EQ (r.ecritures, juce::StringArray ({ "layers_grapheEq=Grid", "layers_grapheEq=Spectrum,Grid",
                                                  "layers_grapheEq=Spectrum", "layers_grapheEq=",
                                                  "layers_grapheEq=" }));

    panneau.mouseMove (relache (panneau, 3 + 28 + 4));
    EXPECT_EQ (panneau.survol, 1);
    panneau.mouseMove (relache (panneau, 3 + 28 * 4 + 27));
    EXPECT_EQ (panneau.survol, 4);
    // Height 143 is the first pixel past row 4, while 142 still belongs to it. The top margin
    // needs its own check, as (1 - 3) / 28 truncated would give row 0.
    panneau.mouseMove (relache (panneau, 3 + 28 * 5));
    EXPECT_EQ (panneau.survol, -1);
    panneau.mouseMove (relache (panneau, 1));
    EXPECT_EQ (panneau.survol, -1);
}

TEST (OeilPanneau, UnOeilDisparuNeRecoitRienEtNePeintRien)
{
    // Held by pointer so that the eye can be destroyed while its panel lives on.
    auto oeil = std::make_unique<couches::Oeil> (juce::StringArray { "Spectrum", "Grid" });
    couches::Oeil::Panneau panneau (*oeil);
    panneau.setSize (150, 90);
    oeil.reset();

    panneau.mouseUp (relache (panneau, 5));
    const auto image = outils::peindre (150, 90, [&] (juce::Graphics& g) { panneau.paint (g); });
    // A single colour across the image means that no row, text or mark was drawn.
    EXPECT_EQ (outils::couleursDistinctes (image, { 0, 0, 150, 90 }), 1);
}

TEST (Oeil, LIconeEstBarreeTantQuUneCoucheEstCachee)
{
    // The theme is fixed for the whole test, so the pictures can differ only by the mask.
    outils::Theme theme (0, 0);
    auto oeil = oeilEq();
    oeil.setSize (36, 24);
    const auto peindre = [&] { return outils::peindre (36, 24, [&] (juce::Graphics& g) { oeil.paint (g); }); };
    const auto ouvert = peindre();
    oeil.montrerCouche (1, false);
    const auto barre = peindre();
    EXPECT_GT (outils::differences (ouvert, barre, { 0, 0, 36, 24 }), 20);

    // The crossed eye's stroke reaches the corner where the open one has none.
    const auto coin = [] (const juce::Image& i) { return i.getPixelAt (10, 19).getBrightness(); };
    EXPECT_GT (coin (barre), coin (ouvert) + 0.2f);

    oeil.montrerCouche (1, true);
    EXPECT_EQ (outils::differences (ouvert, peindre(), { 0, 0, 36, 24 }), 0);

    // Nothing is compared at these sizes: painting only has to cope with an empty or tiny icon.
    oeil.setSize (0, 0);
    peindre();
    oeil.setSize (1, 2);
    peindre();
}

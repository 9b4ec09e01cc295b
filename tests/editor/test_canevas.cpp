/*
 * Checks how a canvas places registered controls from a JSON layout file, which modes show them,
 * and how it sizes itself. The fixture builds a small arrangement of grouped, anchored and lone
 * controls, and remembers each one's built-in bounds. Its tests write a layout text into a
 * temporary folder, pass it to charger and compare the resulting bounds: an accepted file moves
 * the named controls and those that depend on them, a refused one leaves the built-in places. The
 * last two tests need no file; they build their own canvases to check mode masks, group frames and
 * the resize callback.
 */
#include <gtest/gtest.h>

#include "Impression.h"
#include "commun/DossierTemporaire.h"
#include "editor/Canevas.h"
#include "editor/JsonSur.h"

#include <map>
#include <sys/stat.h>

namespace
{
    using R = juce::Rectangle<int>;

    // P ungrouped; A and B in group 0 (KICK), anchored on P then on A; G and H
    // in group 1 (KICK); T in group 2 (SCULPT) under G; U1 and U2 ungrouped.
    struct Plan : ::testing::Test
    {
        Plan()
        {
            // The argument is a mask of modes, bit n standing for mode n: groups 0 and 1 show in
            // mode 0, group 2 in mode 1. That is why T can sit on exactly the same rectangle as G.
            const int g0 = canevas.ajouterGroupe (1), g1 = canevas.ajouterGroupe (1), g2 = canevas.ajouterGroupe (2);
            poser ("P", -1, { 10, 10, 50, 20 });
            poser ("A", g0, { 70, 10, 40, 20 });
            poser ("B", g0, { 120, 10, 40, 20 });
            poser ("G", g1, { 10, 60, 100, 40 });
            poser ("H", g1, { 120, 60, 40, 40 });
            poser ("T", g2, { 10, 60, 100, 40 });
            poser ("U1", -1, { 200, 10, 30, 30 });
            poser ("U2", -1, { 240, 10, 30, 30 });
            // An anchored control sits to the right of its anchor by the given gap, centred on it
            // vertically. The built-in places already agree: P ends at 60, so A starts at 60 + 12
            // = 72 once P is loaded from a file, while its built-in x is 70.
            canevas.ancrer ("A", "P", 12);
            canevas.ancrer ("B", "A", 6);
        }

        // The bounds go both to the component and to initiales, which verifier and the table test
        // use as the reference. The component is owned by controles; the canvas is handed a plain
        // pointer.
        void poser (const juce::String& id, int groupe, R bornes)
        {
            auto* c = controles.add (new juce::Component());
            c->setBounds (bornes);
            canevas.addChildComponent (c);
            canevas.ajouter (id, c, groupe);
            initiales[id] = bornes;
        }

        // The id must be a registered one, since the result of trouver is dereferenced unchecked.
        R bornes (const juce::String& id) const { return canevas.trouver (id)->composant->getBounds(); }

        // Each call rewrites the same layout.json, so a returned file holds its text only until
        // the next call.
        juce::File fichier (const juce::String& texte) const
        {
            auto f = dossier / "layout.json";
            f.replaceWithText (texte);
            return f;
        }

        // Every control at its expected bounds: the given ones, the rest unmoved.
        void verifier (const std::map<juce::String, R>& attendues) const
        {
            // Walks all the controls rather than the expected ones, so that a control that moved
            // when it should have stayed also fails.
            for (auto& [id, initiale] : initiales)
            {
                const auto trouve = attendues.find (id);
                EXPECT_EQ (bornes (id), trouve != attendues.end() ? trouve->second : initiale) << id;
            }
        }

        DossierTemporaire dossier;
        Canevas canevas;
        // Declared after canevas and so destroyed before it: each component leaves a parent that
        // still exists.
        juce::OwnedArray<juce::Component> controles;
        std::map<juce::String, R> initiales;
    };

    struct Fichier
    {
        const char* nom;
        const char* texte;
        bool accepte;
        // Only the controls that leave their built-in place; an empty map means that nothing
        // moves, whether the file is accepted or refused.
        std::map<juce::String, R> attendues;
    };

    // Stacking leaves 26 px. In "groupes empiles sous les places", P ends at 90, so G and H go to
    // 116, and T, below G's end at 156, to 182. In "seuls", P ends at 40, so U2 goes to 66, then
    // U1, below U2's end at 96, to 122. A missing or negative size reads as 0: with P at y 30 and
    // height 0, A is centred at 30 - 10 = 20. The same rule puts A at -10 in "ancre au-dessus du
    // bord", which refuses the whole file.
    const Fichier fichiers[] = {
        { "controls vide", R"({"width":922,"height":430,"controls":{}})", true, {} },
        { "ancres en chaine", R"({"controls":{"P":{"x":10,"y":300,"w":50,"h":20}}})", true,
          { { "P", { 10, 300, 50, 20 } }, { "A", { 72, 300, 40, 20 } }, { "B", { 118, 300, 40, 20 } } } },
        { "groupes empiles sous les places", R"({"controls":{"P":{"x":10,"y":70,"w":50,"h":20}}})", true,
          { { "P", { 10, 70, 50, 20 } }, { "A", { 72, 70, 40, 20 } }, { "B", { 118, 70, 40, 20 } },
            { "G", { 10, 116, 100, 40 } }, { "H", { 120, 116, 40, 40 } }, { "T", { 10, 182, 100, 40 } } } },
        { "groupe de l'autre onglet", R"({"controls":{"G":{"x":10,"y":60,"w":100,"h":40},"H":{"x":120,"y":60,"w":40,"h":40}}})",
          true, {} },
        { "seuls: le dernier d'abord", R"({"controls":{"P":{"x":200,"y":10,"w":70,"h":30}}})", true,
          { { "P", { 200, 10, 70, 30 } }, { "A", { 282, 15, 40, 20 } }, { "B", { 328, 15, 40, 20 } },
            { "U2", { 240, 66, 30, 30 } }, { "U1", { 200, 122, 30, 30 } } } },
        { "coordonnee manquante", R"({"controls":{"P":{"x":5,"y":30,"w":7}}})", true,
          { { "P", { 5, 30, 7, 0 } }, { "A", { 24, 20, 40, 20 } }, { "B", { 70, 20, 40, 20 } } } },
        { "membre qui n'est pas un objet", R"({"controls":{"P":3,"Z":{"x":1,"y":1,"w":1,"h":1}}})", true, {} },
        { "valeurs converties", R"({"controls":{"P":{"x":10.9,"y":"20","w":true,"h":-5}}})", true,
          { { "P", { 10, 20, 1, 0 } }, { "A", { 23, 10, 40, 20 } }, { "B", { 69, 10, 40, 20 } } } },
        // A control left of or above the panel could never be reached.
        { "a 0", R"({"controls":{"P":{"x":0,"y":0,"w":50,"h":20}}})", true,
          { { "P", { 0, 0, 50, 20 } }, { "A", { 62, 0, 40, 20 } }, { "B", { 108, 0, 40, 20 } } } },
        { "x a -1", R"({"controls":{"P":{"x":-1,"y":0,"w":50,"h":20}}})", false, {} },
        { "y a -1", R"({"controls":{"U2":{"x":240,"y":-1,"w":30,"h":30}}})", false, {} },
        { "a -16000", R"({"controls":{"U1":{"x":-16000,"y":-16000,"w":60,"h":30}}})", false, {} },
        { "nombres bornes", R"({"controls":{"P":{"x":-1000000000,"y":-99999,"w":50,"h":20}}})", false, {} },
        { "ancre au-dessus du bord", R"({"controls":{"P":{"x":10,"y":0,"w":50,"h":0}}})", false, {} },
        // The content may reach 3688 x 1720, its 10-px margin included.
        { "a la limite", R"({"controls":{"U1":{"x":3000,"y":1000,"w":678,"h":710}}})", true,
          { { "U1", { 3000, 1000, 678, 710 } } } },
        { "un pixel trop large", R"({"controls":{"U1":{"x":3000,"y":1000,"w":679,"h":710}}})", false, {} },
        { "un pixel trop haut", R"({"controls":{"U1":{"x":3000,"y":1000,"w":678,"h":711}}})", false, {} },
        { "au bout des nombres", R"({"controls":{"U1":{"x":16384,"y":16384,"w":16384,"h":16384}}})", false, {} },
        { "place loin a droite", R"({"controls":{"P":{"x":1000000000,"y":0,"w":50,"h":20}}})", false, {} },
        // G and H stack 26 px under U2, beyond the limit.
        { "groupe empile trop bas", R"({"controls":{"P":{"x":10,"y":70,"w":50,"h":20},"U2":{"x":240,"y":1650,"w":30,"h":60}}})",
          false, {} },
        { "JSON invalide", R"({"controls":{"P":{"x":1})", false, {} },
        { "tableau au sommet", R"([{"controls":{}}])", false, {} },
        { "controls tableau", R"({"controls":[1,2]})", false, {} },
        { "controls nombre", R"({"controls":5})", false, {} },
        { "sans controls", R"({"width":922})", false, {} },
        { "fichier vide", "", false, {} },
        { "nombre infini", R"({"controls":{"P":{"x":1e999,"y":0,"w":1,"h":1}}})", false, {} },
        { "texte infini", R"({"controls":{"A":{"x":1,"y":1,"w":1,"h":1},"P":{"x":"-inf","y":0,"w":1,"h":1}}})", false, {} },
        { "texte nan", R"({"controls":{"P":{"x":"nan","y":0,"w":1,"h":1}}})", false, {} },
        { "entier de 25 chiffres", R"({"controls":{"P":{"x":1234567890123456789012345,"y":0,"w":1,"h":1}}})", false, {} },
    };
}

TEST_F (Plan, ChaqueFichierDonneSesBornesOuLaisseLaDispositionIntegree)
{
    for (auto& f : fichiers)
    {
        // An accepted file leaves its controls moved, so the built-in bounds are put back before
        // each case; otherwise one case would start from the previous one's result.
        for (auto& [id, r] : initiales)
            canevas.trouver (id)->composant->setBounds (r);

        SCOPED_TRACE (f.nom);
        EXPECT_EQ (canevas.charger (fichier (f.texte)), f.accepte);
        verifier (f.attendues);
    }
}

TEST_F (Plan, UneAncreEncoreManquanteLaisseLeControleAuxEnsembles)
{
    // Registered B before A: B is looked at while A is still missing.
    Canevas autre;
    juce::Component p, a, b, u;
    const int g = autre.ajouterGroupe (1);
    p.setBounds (10, 10, 50, 20);
    b.setBounds (300, 10, 40, 20);
    a.setBounds (70, 10, 40, 20);
    autre.ajouter ("P", &p, -1);
    autre.ajouter ("B", &b, g);
    autre.ajouter ("A", &a, g);
    autre.ancrer ("A", "P", 12);
    autre.ancrer ("B", "A", 6);

    ASSERT_TRUE (autre.charger (fichier (R"({"controls":{"P":{"x":10,"y":300,"w":50,"h":20}}})")));
    EXPECT_EQ (a.getBounds(), R (72, 300, 40, 20));
    // Following A would have put B at x 118, y 300. It keeps its built-in place instead, where
    // nothing overlaps it.
    EXPECT_EQ (b.getBounds(), R (300, 10, 40, 20));
}

TEST_F (Plan, LesFichiersQuiNeSontPasDesFichiersOrdinairesSontRefuses)
{
    const auto valide = R"({"controls":{"P":{"x":10,"y":300,"w":50,"h":20}}})";

    EXPECT_FALSE (canevas.charger ({}));
    EXPECT_FALSE (canevas.charger (dossier / "absent.json"));

    auto sousDossier = dossier / "dossier.json";
    ASSERT_TRUE (sousDossier.createDirectory());
    EXPECT_FALSE (canevas.charger (sousDossier));

    // A pipe without a writer: refused at once, never waited on.
    auto tube = dossier / "tube.json";
    ASSERT_EQ (::mkfifo (tube.getFullPathName().toRawUTF8(), 0600), 0);
    EXPECT_FALSE (canevas.charger (tube));
    // Checked before the valid link below moves P: none of the refused paths may have moved a
    // control.
    verifier ({});

    // A link to a layout file is read through.
    auto cible = fichier (valide);
    auto lien = dossier / "lien.json";
    // The link is lien and it leads to cible; the flag allows an existing link to be replaced.
    ASSERT_TRUE (cible.createSymbolicLink (lien, true));
    EXPECT_TRUE (canevas.charger (lien));
    EXPECT_EQ (bornes ("P"), R (10, 300, 50, 20));
}

TEST_F (Plan, LaTailleEtLaProfondeurSontBorneesAvantLAnalyse)
{
    const juce::String valide (R"({"controls":{"P":{"x":10,"y":300,"w":50,"h":20}}})");

    for (const int exces : { 0, 1 })
    {
        // Trailing spaces keep the JSON valid, so size alone decides: exactly tailleJsonMaximale
        // bytes pass, one more is refused. The text is ASCII, so its length in characters is also
        // its length in bytes, which the next line confirms.
        const auto texte = valide + juce::String::repeatedString (" ", (int) tailleJsonMaximale - valide.length() + exces);
        ASSERT_EQ (texte.getNumBytesAsUTF8(), tailleJsonMaximale + (size_t) exces);
        EXPECT_EQ (canevas.charger (fichier (texte)), exces == 0) << exces;
    }

    // The whole file counts: 32 levels pass, 33 are refused before parsing.
    for (const int niveaux : { 32, 33, 100000 })
    {
        // The outer object is itself a level, hence one bracket fewer: 32 levels are the object
        // and 31 nested arrays. The key "z" names no control, so depth alone can cause a refusal.
        const auto texte = R"({"controls":{},"z":)" + juce::String::repeatedString ("[", niveaux - 1)
                           + juce::String::repeatedString ("]", niveaux - 1) + "}";
        EXPECT_EQ (canevas.charger (fichier (texte)), niveaux <= 32) << niveaux;
    }

    // Brackets inside strings are text.
    EXPECT_TRUE (canevas.charger (fichier (R"({"controls":{},"z":")" + juce::String::repeatedString ("[", 100) + "\\\"'\"}")));
}

//==============================================================================
TEST (Canevas, LesGroupesMontrentLeursControlesDansLesModesDeLeurMasque)
{
    Canevas c;
    juce::Component a, b, t, n;
    EXPECT_EQ (c.ajouterGroupe (1), 0);
    EXPECT_EQ (c.ajouterGroupe (2), 1);
    EXPECT_EQ (c.ajouterGroupe (0xFFFFFFFFu), 2);

    for (auto* x : { &a, &b, &t, &n })
    {
        x->setBounds (10, 10, 20, 20);
        c.addChildComponent (x);
    }

    c.ajouter ("a", &a, 0);
    c.ajouter ("b", &b, 1);
    c.ajouter ("t", &t, 2);
    c.ajouter ("n", &n, -1);
    EXPECT_EQ (a.getComponentID(), "a");
    EXPECT_EQ (c.trouver ("b")->modes, 2u);
    // A control outside any group has every bit set and so shows in every mode. An anchor gap that
    // was not given is 4.
    EXPECT_EQ (c.trouver ("n")->modes, 0xFFFFFFFFu);
    EXPECT_EQ (c.trouver ("n")->ecartAncre, 4);

    const auto visibles = [&] { return juce::String (a.isVisible() ? "a" : "") + (b.isVisible() ? "b" : "")
                                       + (t.isVisible() ? "t" : "") + (n.isVisible() ? "n" : ""); };
    // Components start hidden and addChildComponent leaves them so; this visibility therefore
    // comes from ajouter, with mode 0 current before any choisirMode.
    EXPECT_EQ (visibles(), "atn");

    // Mode 33 wraps to bit 1 (33 - 32) and shows b again; mode 0 comes in between, so that "btn"
    // cannot be left over from mode 1. Bit 5 is set only in the full masks, hence "tn".
    for (auto [mode, attendu] : { std::pair { 1, "btn" }, { 0, "atn" }, { 33, "btn" }, { 5, "tn" } })
    {
        c.choisirMode (mode);
        EXPECT_EQ (visibles(), juce::String (attendu)) << mode;
    }
}

TEST (Canevas, LeContourSuitLesControlesVisiblesEtLaTailleToutLeContenu)
{
    Canevas c;
    juce::Component a, b, s;
    const int g0 = c.ajouterGroupe (1), g1 = c.ajouterGroupe (2);
    a.setBounds (100, 100, 50, 50);
    b.setBounds (300, 200, 100, 100);
    s.setBounds (862, 370, 50, 50);

    for (auto* x : { &a, &b, &s })
        c.addChildComponent (x);

    c.ajouter ("a", &a, g0);
    c.ajouter ("b", &b, g1);
    c.ajouter ("s", &s, -1);

    // The frame leaves 8 px on each side: 100 - 8 = 92 and 50 + 16 = 66.
    EXPECT_EQ (c.contourGroupe (g0, false), R (92, 92, 66, 66));
    // The current mode hides b. With false only visible controls count, so the frame is empty;
    // with true hidden ones count as well. An unknown group index gives an empty frame.
    EXPECT_TRUE (c.contourGroupe (g1, false).isEmpty());
    EXPECT_EQ (c.contourGroupe (g1, true), R (292, 192, 116, 116));
    EXPECT_TRUE (c.contourGroupe (7, true).isEmpty());

    int appels = 0;
    c.surTaille = [&] { ++appels; };
    c.setTopLeftPosition (5, 5);
    c.ajuster();
    // The farthest control, s, ends at 912 x 420, and the 10 px margin makes 922 x 430. The
    // position set beforehand is kept.
    EXPECT_EQ (c.getBounds(), R (5, 5, 922, 430));
    EXPECT_EQ (appels, 1);
    // With the size unchanged, surTaille is not called again.
    c.ajuster();
    EXPECT_EQ (appels, 1);

    // The frames count; a mode change changes nothing.
    b.setBounds (300, 200, 610, 100);
    c.choisirMode (0);
    c.ajuster();
    // Hidden or not, b now ends at 910; its frame adds 8 and the margin 10, which makes 928.
    // Without the frame, s would still set the width at 922.
    EXPECT_EQ (c.getWidth(), 928);
    EXPECT_EQ (appels, 2);

    Canevas petit;
    juce::Component seul;
    seul.setBounds (0, 0, 50, 50);
    petit.ajouter ("seul", &seul, -1);
    petit.ajuster();
    // The content needs only 60 x 60, so the minimum size of 200 x 150 applies, as it does for the
    // empty canvas below.
    EXPECT_EQ (petit.getLocalBounds(), R (0, 0, 200, 150));

    Canevas vide;
    vide.ajuster();
    EXPECT_EQ (vide.getLocalBounds(), R (0, 0, 200, 150));
}

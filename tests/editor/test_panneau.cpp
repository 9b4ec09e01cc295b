/*
 * Checks the whole plugin panel against tables written out here: which controls exist, their kind,
 * group and place, and how they act on the processor and the settings. Tests open a panel on the
 * fixture's processor, then set a control's state and call its handler, or send a mouse event to a
 * graph, and read the result back from parameters, atomics or stored settings. The panel reads
 * settings, solo and listen state and the layout file while it is built, so a test writes these
 * first and opens the panel afterwards. The last tests write layout files and compare the
 * resulting bounds with the built-in ones, which they take from a panel opened before any file is
 * written.
 */
#include "Panneau.h"

#include "editor/TextesAide.h"

#include <map>

namespace
{
    using R = juce::Rectangle<int>;

    // K knob, B bar, L list box, T toggle cell, S plain toggle (section title,
    // tab, hint), O solo or Listen, X text button, E label, P preset bar,
    // G graph, V meter.
    char genre (juce::Component* c)
    {
        // The first match wins, and a dynamic_cast also accepts derived classes, so narrow types
        // are asked before wide ones. Something no cast recognises gives '?', which matches no row
        // of the table.
        if (dynamic_cast<GrapheEq*> (c) != nullptr || dynamic_cast<GrapheMultibande*> (c) != nullptr)
            return 'G';

        if (dynamic_cast<VumetreVertical*> (c) != nullptr)
            return 'V';

        // A cell is told apart by what it holds: a slider makes it a bar or a knob depending on
        // its style, a list makes it 'L', and a cell with neither is a toggle.
        if (auto* cellule = dynamic_cast<OvrantPanneau::Case*> (c))
        {
            if (cellule->curseur != nullptr)
                return cellule->curseur->getSliderStyle() == juce::Slider::LinearBar ? 'B' : 'K';

            return cellule->liste != nullptr ? 'L' : 'T';
        }

        // Must come before the ToggleButton test, which would give 'S' to any solo button derived
        // from that class.
        if (dynamic_cast<metal::BoutonSolo*> (c) != nullptr)
            return 'O';

        if (dynamic_cast<BarrePresets*> (c) != nullptr)
            return 'P';

        if (dynamic_cast<juce::ToggleButton*> (c) != nullptr)
            return 'S';

        if (dynamic_cast<juce::TextButton*> (c) != nullptr)
            return 'X';

        return dynamic_cast<juce::Label*> (c) != nullptr ? 'E' : '?';
    }

    // One expected control. The position of a row in the table matters as well, because rows are
    // compared with the panel's elements by index.
    struct Ligne
    {
        const char* id;
        int groupe;
        char genre;
        R bornes;       // a section title of width 0 is as wide as its title
        bool apresTitre = false; // x counts from the right of the section's title
    };

    // These numbers index masques, titres and contours below, so a new or moved group must change
    // all three tables. aucun marks controls outside the groups, which stay visible on both tabs.
    constexpr int clic = 0, ech = 1, kick = 2, rum = 3, dist = 4, mb = 5, lim = 6, eq = 7, sub = 8, aucun = -1;

    // In registration order.
    const Ligne lignes[] = {
        { "clicOn", clic, 'S', { 390, 52, 0, 22 } },
        { "clicSolo", clic, 'O', { 394, 52, 22, 22 }, true },
        { "clicType", clic, 'L', { 390, 80, 154, 22 } },
        { "clicTone", clic, 'B', { 390, 106, 154, 22 } },
        { "clicLength", clic, 'B', { 390, 132, 154, 22 } },
        { "clicLevel", clic, 'B', { 390, 158, 154, 22 } },
        { "echOn", ech, 'S', { 390, 204, 0, 22 } },
        { "echSolo", ech, 'O', { 394, 204, 22, 22 }, true },
        { "echLevel", ech, 'B', { 390, 232, 154, 22 } },
        { "echPitch", ech, 'B', { 390, 260, 154, 22 } },
        { "echStart", ech, 'B', { 390, 288, 154, 22 } },
        { "echDecay", ech, 'B', { 390, 316, 154, 22 } },
        { "echTone", ech, 'B', { 390, 344, 154, 22 } },
        { "kickOn", kick, 'S', { 20, 52, 0, 22 } },
        { "kickSolo", kick, 'O', { 24, 52, 22, 22 }, true },
        { "kickLevel", kick, 'K', { 20, 78, 86, 104 } },
        { "kickStart", kick, 'K', { 106, 78, 86, 104 } },
        { "kickEnd", kick, 'K', { 192, 78, 86, 104 } },
        { "kickSweep", kick, 'K', { 278, 78, 86, 104 } },
        { "kickCurve", kick, 'K', { 278, 182, 86, 104 } },
        { "kickHold", kick, 'K', { 20, 182, 86, 104 } },
        { "kickDecay", kick, 'K', { 106, 182, 86, 104 } },
        { "kickSat", kick, 'K', { 192, 182, 86, 104 } },
        { "kickKey", kick, 'T', { 260, 52, 104, 22 } },
        { "rumOn", rum, 'S', { 570, 52, 0, 22 } },
        { "rumSolo", rum, 'O', { 574, 52, 22, 22 }, true },
        { "rumLevel", rum, 'B', { 570, 80, 154, 22 } },
        { "rumTime", rum, 'B', { 570, 106, 154, 22 } },
        { "rumFeedback", rum, 'B', { 570, 132, 154, 22 } },
        { "rumTone", rum, 'B', { 570, 158, 154, 22 } },
        { "rumDrive", rum, 'B', { 570, 184, 154, 22 } },
        { "rumDuck", rum, 'B', { 570, 210, 154, 22 } },
        { "distOn", dist, 'S', { 20, 310, 0, 22 } },
        { "distPos", dist, 'L', { 137, 338, 110, 22 } },
        { "distType", dist, 'L', { 20, 338, 110, 22 } },
        { "distDrive", dist, 'B', { 254, 338, 110, 22 } },
        { "distDyn", dist, 'B', { 20, 364, 110, 22 } },
        { "distTone", dist, 'B', { 137, 364, 110, 22 } },
        { "distMix", dist, 'B', { 254, 364, 110, 22 } },
        { "distOut", dist, 'B', { 20, 390, 110, 22 } },
        { "distChar", dist, 'B', { 137, 390, 110, 22 } },
        { "distVoicing", dist, 'B', { 254, 390, 110, 22 } },
        { "mbOn", mb, 'S', { 420, 52, 0, 22 } },
        { "mbBandThr", mb, 'B', { 420, 338, 149, 22 } },
        { "mbBandRatio", mb, 'B', { 575, 338, 149, 22 } },
        { "mbBandGain", mb, 'B', { 420, 364, 149, 22 } },
        { "mbAttack", mb, 'B', { 575, 364, 149, 22 } },
        { "mbRelease", mb, 'B', { 420, 390, 149, 22 } },
        { "limOn", lim, 'S', { 750, 52, 0, 22 } },
        { "limSolo", lim, 'O', { 754, 52, 22, 22 }, true },
        { "limDrive", lim, 'B', { 750, 80, 154, 22 } },
        { "limCeiling", lim, 'B', { 750, 106, 154, 22 } },
        { "limRelease", lim, 'B', { 750, 132, 154, 22 } },
        { "velSens", lim, 'B', { 750, 158, 154, 22 } },
        { "eqOn", eq, 'S', { 20, 52, 0, 22 } },
        { "eqPos", eq, 'L', { 20, 338, 184, 22 } },
        { "eqBandType", eq, 'L', { 210, 338, 184, 22 } },
        { "eqBandOn", eq, 'T', { 20, 364, 156, 22 } },
        { "eqBandFreq", eq, 'B', { 210, 364, 184, 22 } },
        { "eqBandGain", eq, 'B', { 20, 390, 184, 22 } },
        { "eqBandQ", eq, 'B', { 210, 390, 184, 22 } },
        { "subOn", sub, 'S', { 570, 256, 0, 22 } },
        { "subSolo", sub, 'O', { 574, 256, 22, 22 }, true },
        { "subLevel", sub, 'B', { 570, 284, 154, 22 } },
        { "subAttack", sub, 'B', { 570, 310, 154, 22 } },
        { "subHold", sub, 'B', { 570, 336, 154, 22 } },
        { "subDecay", sub, 'B', { 570, 362, 154, 22 } },
        { "subDrive", sub, 'B', { 570, 388, 154, 22 } },
        { "subOct", sub, 'T', { 604, 256, 56, 22 }, true },
        { "grapheEq", eq, 'G', { 20, 80, 374, 252 } },
        { "eqPresets", eq, 'P', { 234, 52, 160, 22 } },
        { "eqBandListen", eq, 'O', { 182, 364, 22, 22 } },
        { "graphe", mb, 'G', { 420, 80, 304, 252 } },
        { "charger", ech, 'X', { 390, 384, 64, 26 } },
        { "nomFichier", ech, 'E', { 458, 384, 86, 26 } },
        { "titre", aucun, 'E', { 4, 0, 72, 40 } },
        { "vumetre", aucun, 'V', { 742, 196, 170, 166 } },
        { "trigger", aucun, 'X', { 742, 370, 170, 50 } },
        { "presets", aucun, 'P', { 80, 3, 210, 32 } },
        { "tabSources", aucun, 'S', { 298, 4, 64, 30 } },
        { "tabFx", aucun, 'S', { 368, 4, 72, 30 } },
        { "themeMenu", aucun, 'X', { 450, 4, 80, 30 } },
        { "hintButton", aucun, 'S', { 550, 4, 32, 30 } },
        { "mainMenu", aucun, 'X', { 732, 4, 72, 30 } },
    };

    // Mode mask of each group: 1 KICK, 2 SCULPT.
    const juce::uint32 masques[] = { 1, 1, 1, 1, 1, 2, 0xFFFFFFFFu, 2, 1 };

    // Indexed by group number, and also the exact text expected on each section's title button.
    const char* const titres[] = { "CLICK", "SAMPLE", "KICK", "RUMBLE", "DISTORTION", "MULTIBAND", "LIMITER", "EQ", "SUB" };

    // contourGroupe of every group, with all its controls.
    const R contours[] = { { 382, 44, 170, 144 }, { 382, 196, 170, 222 }, { 12, 44, 360, 250 },
                           { 562, 44, 170, 196 }, { 12, 302, 360, 118 }, { 412, 44, 320, 376 },
                           { 742, 44, 170, 144 }, { 12, 44, 390, 376 }, { 562, 248, 170, 170 } };
}

TEST_F (AvecPanneau, ChaqueControleASonIdSonGroupeSonGenreEtSaPlace)
{
    auto panneau = ouvrir();
    // Fatal on purpose: the loop below indexes the panel's elements by table row and would read
    // past the end of a shorter list.
    ASSERT_EQ (panneau->elements.size(), std::size (lignes));
    ASSERT_EQ (panneau->nombreGroupes, 9);

    // Title widths by group, filled when a title's row is reached. Rows marked apresTitre read
    // them, so a title must stand before its followers in the table.
    std::map<int, int> largeurs;

    for (size_t i = 0; i < std::size (lignes); ++i)
    {
        const auto& l = lignes[i];
        const auto& e = panneau->elements[i];
        SCOPED_TRACE (l.id);
        EXPECT_EQ (e.id, l.id);
        EXPECT_EQ (e.groupe, l.groupe);
        // The element list and the lookup by id must lead to the same component.
        EXPECT_EQ (e.composant, trouver (*panneau, l.id));
        EXPECT_EQ (e.composant->getParentComponent(), panneau.get());
        EXPECT_EQ (genre (e.composant), l.genre);

        auto attendu = l.bornes;

        // Tabs and the hint button are 'S' too, but they belong to no group and keep the fixed
        // width of their row.
        if (l.genre == 'S' && l.groupe >= 0)
        {
            auto* titre = dynamic_cast<juce::Button*> (e.composant);
            EXPECT_EQ (titre->getButtonText(), titres[l.groupe]);
            attendu.setWidth (largeurs[l.groupe] = largeurTitre (*titre));
        }

        // Such an x already holds the title's left edge. subOct's 604 is 570 for the title, 4 of
        // gap, 22 of solo button and 8 more, to which the measured title width is added.
        if (l.apresTitre)
            attendu.translate (largeurs[l.groupe], 0);

        EXPECT_EQ (e.composant->getBounds(), attendu);
    }

    for (int g = 0; g < 9; ++g)
    {
        EXPECT_EQ (panneau->masquesGroupes[(size_t) g], masques[g]) << g;
        // The outline is the union of the group's controls widened by 8 px on each side. EQ's
        // controls span 20 to 394 and 52 to 412, which gives x 12, y 44, width 390 and height 376.
        EXPECT_EQ (panneau->contourGroupe (g, true), contours[g]) << titres[g];
    }

    EXPECT_EQ (panneau->getLocalBounds(), R (0, 0, 922, 430));
}

TEST_F (AvecPanneau, LesTitresOntLaLargeurDeLaFaceGrasseEmbarquee)
{
    ASSERT_NE (police->polices[1], nullptr);
    // The expected width is computed here from the embedded bold face at height 14, independently
    // of the function under test.
    const auto grasse = juce::Font (police->polices[1]).withHeight (14.0f);

    for (auto* texte : titres)
    {
        juce::ToggleButton b (texte);
        // The text width is rounded first and the 16 px are added after, so a text of 41.6 px
        // gives 42 + 16 = 58.
        EXPECT_EQ (largeurTitre (b), juce::roundToInt (grasse.getStringWidthFloat (texte)) + 16) << texte;
    }

    // The rule holds even with no default look-and-feel holding the face.
    juce::ToggleButton sub ("SUB");
    // Measured while the fixture still holds the face, to have a value to compare with once it is
    // released.
    const int largeur = largeurTitre (sub);
    police.reset();
    EXPECT_EQ (largeurTitre (sub), largeur);
}

TEST_F (AvecPanneau, ChaqueOngletMontreSesGroupesEtSEcritDansLesReglages)
{
    auto panneau = ouvrir();
    // Opening the panel already stores its tab, before any click.
    EXPECT_EQ (lireReglage ("tab", {}), "0");

    // The second 0 clicks the tab that is already showing, which must still select it and write
    // the setting.
    for (const int onglet : { 1, 0, 0 })
    {
        // A value no tab writes, so that the check after the click proves a new write and not a
        // leftover.
        ecrireReglage ("tab", "x");
        panneau->onglets[onglet].onClick();
        EXPECT_EQ (lireReglage ("tab", {}), juce::String (onglet));
        EXPECT_TRUE (panneau->onglets[onglet].getToggleState());
        EXPECT_FALSE (panneau->onglets[1 - onglet].getToggleState());

        for (auto& l : lignes)
        {
            // Bit 0 stands for the first tab and bit 1 for the second. A mask of 2 gives 0 for tab
            // 0 and 1 for tab 1, while the limiter's mask has all bits set and shows on both.
            const bool visible = l.groupe < 0 || ((masques[l.groupe] >> onglet) & 1u) != 0;
            EXPECT_EQ (trouver (*panneau, l.id)->isVisible(), visible) << l.id << " " << onglet;
        }

        // Hiding a group does not shrink the panel: it keeps one size for both tabs.
        EXPECT_EQ (panneau->getLocalBounds(), R (0, 0, 922, 430));
    }
}

TEST_F (AvecPanneau, LesReglagesSontLusBornesALaConstruction)
{
    {
        // With nothing stored, each setting takes its first value and hints are off. The block
        // closes this panel before other settings are written.
        auto panneau = ouvrir();
        EXPECT_EQ (metal::teinteCourante, 0);
        EXPECT_EQ (metal::fondCourant, 0);
        EXPECT_EQ (panneau->mode, 0);
        EXPECT_FALSE (panneau->boutonAide.getToggleState());
        EXPECT_FALSE (panneau->fenetreAide.actif);
        EXPECT_EQ (panneau->fenetreAide.bouton, &panneau->boutonAide);
        EXPECT_EQ (panneau->nomFichier.getText(), "drop a file here");
        EXPECT_EQ (&panneau->getLookAndFeel(), &apparence);
    }

    // The stored texts of one case, then the values the panel must end up with.
    struct Cas
    {
        const char *theme, *fond, *onglet, *aide;
        int teinte, fondAttendu, modeAttendu;
        bool aideAttendue;
    };

    // Out-of-range numbers go to the nearest end: theme "20" becomes 14, background "-3" becomes 0
    // and "23" becomes 22, tab "7" becomes 1. Text that is no number reads as 0. Hints need
    // exactly "on": neither "On" nor "1" turns them on.
    for (auto& c : { Cas { "20", "-3", "7", "on", 14, 0, 1, true }, Cas { "5", "22", "1", "On", 5, 22, 1, false },
                     Cas { "abc", "23", "-1", "1", 0, 22, 0, false }, Cas { "-1", "9", "0", "off", 0, 9, 0, false } })
    {
        ecrireReglage ("theme", c.theme);
        ecrireReglage ("background", c.fond);
        ecrireReglage ("tab", c.onglet);
        ecrireReglage ("hintMode", c.aide);
        auto panneau = ouvrir();
        SCOPED_TRACE (c.theme);
        EXPECT_EQ (metal::teinteCourante, c.teinte);
        EXPECT_EQ (metal::fondCourant, c.fondAttendu);
        EXPECT_EQ (panneau->mode, c.modeAttendu);
        // The tab is written back in its corrected form, so the stored "7" has become "1".
        EXPECT_EQ (lireReglage ("tab", {}), juce::String (c.modeAttendu));
        EXPECT_EQ (panneau->boutonAide.getToggleState(), c.aideAttendue);
        EXPECT_EQ (panneau->fenetreAide.actif, c.aideAttendue);
    }

    // The settings hooks of the graphs' layer eyes point at the store.
    ASSERT_TRUE (lectureReglage && ecritureReglage);
    // No panel is open at this point, so the hooks must work without one.
    ecritureReglage ("layers_grapheEq", "5");
    EXPECT_EQ (lireReglage ("layers_grapheEq", {}), "5");
    EXPECT_EQ (lectureReglage ("absent"), "");
}

TEST_F (AvecPanneau, LeBoutonDAideBasculeLeModeEtLEcrit)
{
    auto panneau = ouvrir();
    auto& aide = panneau->boutonAide;
    EXPECT_EQ (aide.getTooltip(), "Hints: hover any control to see what it does. Click again to turn them off.");

    for (const bool etat : { true, false })
    {
        // A real click changes the state before it calls onClick. Setting it silently and then
        // calling the handler repeats that order and runs the handler once.
        aide.setToggleState (etat, juce::dontSendNotification);
        aide.onClick();
        EXPECT_EQ (panneau->fenetreAide.actif, etat);
        EXPECT_EQ (lireReglage ("hintMode", {}), etat ? "on" : "off");
    }
}

TEST_F (AvecPanneau, LesNomsCourtsEtLesBandesSuiventLesGraphes)
{
    // Section words such as "Sample", "MB", "EQ" and "Dist" are dropped, but the band words "Low",
    // "Mid" and "High" stay and shorten "Threshold" to "Thr". "Lowest" is not a band word, so it
    // is dropped and "Threshold" stays whole. A single word is left as it is.
    struct { const char *nom, *court; } noms[] = {
        { "Low Threshold", "Low Thr" }, { "Mid Ratio", "Mid Ratio" }, { "High Threshold", "High Thr" },
        { "Ceiling", "Ceiling" }, { "Velocity", "Velocity" }, { "Sample Level", "Level" }, { "MB Attack", "Attack" },
        { "EQ 3 Freq", "3 Freq" }, { "Dist Position", "Position" }, { "Lowest Threshold", "Threshold" },
    };

    for (auto& n : noms)
        EXPECT_EQ (nomCourt (n.nom), n.court) << n.nom;

    auto panneau = ouvrir();
    // Reads the name stored on the cell's slider or, when it has none, on its list. The cast gives
    // both branches of the conditional one common type.
    const auto nom = [&] (const char* id)
    {
        auto& c = cellule (*panneau, id);
        juce::Component* controle = c.curseur != nullptr ? static_cast<juce::Component*> (c.curseur.get()) : c.liste.get();
        return controle->getProperties()["nom"].toString();
    };

    EXPECT_EQ (nom ("echLevel"), "Level");
    EXPECT_EQ (nom ("distPos"), "Pos");
    EXPECT_EQ (nom ("distType"), "Type");
    EXPECT_EQ (nom ("clicType"), "Type");
    EXPECT_EQ (nom ("mbBandThr"), "Low Thr");
    EXPECT_EQ (nom ("eqBandType"), "1 Type");
    EXPECT_EQ (nom ("velSens"), "Velocity");
    // The knob has no such property at all, unlike the bars and lists checked above.
    EXPECT_FALSE (cellule (*panneau, "kickStart").curseur->getProperties().contains ("nom"));
    EXPECT_EQ (cellule (*panneau, "subOct").bascule->getButtonText(), "-1 Oct");
    EXPECT_EQ (cellule (*panneau, "eqBandOn").bascule->getButtonText(), "EQ 1 On");

    // Bands count from 0, so 1 is Mid. The three band cells take the new name, while mbAttack
    // belongs to no band and keeps its own.
    panneau->choisirBandeMultibande (1);
    EXPECT_EQ (nom ("mbBandThr"), "Mid Thr");
    EXPECT_EQ (nom ("mbBandRatio"), "Mid Ratio");
    EXPECT_EQ (nom ("mbBandGain"), "Mid Gain");
    EXPECT_EQ (nom ("mbAttack"), "Attack");

    // Index 2 is the band shown as 3. Both the name and the help text of a cell must move to the
    // new band's parameter.
    panneau->choisirBandeEq (2);
    EXPECT_EQ (nom ("eqBandType"), "3 Type");
    EXPECT_EQ (nom ("eqBandFreq"), "3 Freq");
    EXPECT_EQ (cellule (*panneau, "eqBandOn").bascule->getButtonText(), "EQ 3 On");
    EXPECT_EQ (cellule (*panneau, "eqBandFreq").titre.getTooltip(), texteAide ("eq3Freq"));
    // The EQ position is shared by all the bands, so choosing a band must not rename it.
    EXPECT_EQ (cellule (*panneau, "eqPos").liste->getProperties()["nom"].toString(), "Position");
}

TEST_F (AvecPanneau, UneCelluleRelieeRegleSonNouveauParametre)
{
    auto panneau = ouvrir();
    panneau->choisirBandeEq (2);

    auto& freq = *cellule (*panneau, "eqBandFreq").curseur;
    // The synchronous notification passes the value on before the next line reads the parameter.
    // Band 1 is checked too, because a cell still bound to its old parameter would move both.
    freq.setValue (5000.0, juce::sendNotificationSync);
    EXPECT_NEAR (valeur ("eq3Freq"), 5000.0f, 1.0f);
    EXPECT_NEAR (valeur ("eq1Freq"), 40.0f, 0.01f);
    // The cell's default value must follow as well: it is now band 3's 160, not band 1's 40.
    EXPECT_NEAR (cellule (*panneau, "eqBandFreq").valeurDefaut, 160.0, 0.01);

    cellule (*panneau, "eqBandOn").bascule->setToggleState (false, juce::sendNotificationSync);
    EXPECT_EQ (valeur ("eq3On"), 0.0f);
    EXPECT_EQ (valeur ("eq1On"), 1.0f);

    cellule (*panneau, "eqBandType").liste->setSelectedItemIndex (4, juce::sendNotificationSync);
    EXPECT_EQ (valeur ("eq3Type"), 4.0f);
    EXPECT_EQ (valeur ("eq1Type"), 0.0f);

    // A value set elsewhere shows in the rebound cell.
    panneau->choisirBandeEq (7);
    // The host value runs from 0 to 1; 0.75 of this gain's range is shown as 12 in the cell.
    processeur.parametres.getParameter ("eq8Gain")->setValueNotifyingHost (0.75f);
    EXPECT_NEAR (cellule (*panneau, "eqBandGain").curseur->getValue(), 12.0, 1.0e-4);

    panneau->choisirBandeMultibande (2);
    // The Low ratio must keep its 2, which shows that the cell let go of the band it was first
    // bound to.
    cellule (*panneau, "mbBandRatio").curseur->setValue (8.0, juce::sendNotificationSync);
    EXPECT_NEAR (valeur ("mbHighRatio"), 8.0f, 0.01f);
    EXPECT_NEAR (valeur ("mbLowRatio"), 2.0f, 0.01f);
}

namespace
{
    // A press and release on a band's point of the EQ graph, as the user
    // selects the band.
    void presserPoint (OvrantPanneau& panneau, int bande)
    {
        // Frequency runs on a logarithmic scale from 20 to 20000 Hz between margins of 4 px. In a
        // graph 374 px wide, 160 Hz gives ln 8 / ln 1000 = 0.301, times 366, plus 4: about x =
        // 114. The press is made at the height of 0 gain, so it suits bands whose gain has not
        // been moved.
        auto& graphe = panneau.grapheEq;
        const auto f = panneau.processeur.parametres.getRawParameterValue (idBandeEq (bande, "Freq"))->load();
        const juce::Point<float> p (std::log (f / 20.0f) * (float) (graphe.getWidth() - 8) / std::log (1000.0f) + 4.0f,
                                    graphe.yDuGain (0.0f));
        const auto maintenant = juce::Time::getCurrentTime();
        const auto evenement = [&] (juce::ModifierKeys touches)
        {
            return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, touches,
                                     juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &graphe, &graphe,
                                     maintenant, p, maintenant, 1, false);
        };
        graphe.mouseDown (evenement (juce::ModifierKeys::leftButtonModifier));
        graphe.mouseUp (evenement ({}));
        // A press that missed its point fails here. In a helper, ASSERT only leaves the helper, so
        // the calling test still goes on.
        ASSERT_EQ (graphe.bandeCourante, bande);
    }
}

TEST_F (AvecPanneau, EcouteEstAllumeeExactementQuandUneBandeEstEcoutee)
{
    auto panneau = ouvrir();
    auto& ecoute = panneau->boutonEcoute;
    // Flips the state silently and then calls the handler, as a mouse click does in that order.
    const auto cliquer = [&] { ecoute.setToggleState (! ecoute.getToggleState(), juce::dontSendNotification); ecoute.onClick(); };
    EXPECT_EQ (ecoute.getTooltip(), "Listen: hear only this point's band (tight band-pass)");
    EXPECT_FALSE (ecoute.getToggleState());

    // With the button off, selecting a band changes the selection only; -1 means that no band is
    // heard.
    presserPoint (*panneau, 2);
    EXPECT_FALSE (ecoute.getToggleState());
    EXPECT_EQ (processeur.bandeEcoute.load(), -1);

    presserPoint (*panneau, 4);
    cliquer();
    EXPECT_EQ (processeur.bandeEcoute.load(), 4);

    // While lit, another band is heard as soon as it is selected.
    presserPoint (*panneau, 5);
    EXPECT_TRUE (ecoute.getToggleState());
    EXPECT_EQ (processeur.bandeEcoute.load(), 5);

    cliquer();
    EXPECT_EQ (processeur.bandeEcoute.load(), -1);
    // Once listening is off, a new selection must not start it again.
    presserPoint (*panneau, 1);
    EXPECT_FALSE (ecoute.getToggleState());
    EXPECT_EQ (processeur.bandeEcoute.load(), -1);

    // A new panel shows what the processor does.
    processeur.bandeEcoute.store (3);
    // ecoute refers to the button of the panel replaced here, so from this line on the button is
    // reached through panneau.
    panneau = ouvrir();
    EXPECT_TRUE (panneau->boutonEcoute.getToggleState());
    processeur.bandeEcoute.store (-1);
    panneau = ouvrir();
    EXPECT_FALSE (panneau->boutonEcoute.getToggleState());
}

// The graphs pick the bands of the band cells; their eyes are named and
// read their hidden layers from the settings.
TEST_F (AvecPanneau, LesGraphesChoisissentLesBandesDesCellules)
{
    // Written before the panel opens, since the eye reads its hidden layers when the panel is
    // built.
    ecrireReglage ("layers_graphe", "Grid,Reduction");
    auto panneau = ouvrir();
    const auto nom = [&] (const char* id) { return cellule (*panneau, id).curseur->getProperties()["nom"].toString(); };

    EXPECT_EQ (panneau->grapheEq.oeil.nomGraphe, "grapheEq");
    EXPECT_EQ (panneau->grapheMultibande.oeil.nomGraphe, "graphe");
    EXPECT_EQ (panneau->grapheEq.oeil.masque, 0);
    // 10 is binary 1010: two bits, one for each layer named in the setting. The EQ graph has no
    // stored layers and stays at 0, so each graph reads under its own name.
    EXPECT_EQ (panneau->grapheMultibande.oeil.masque, 10);

    presserPoint (*panneau, 3);
    EXPECT_EQ (nom ("eqBandFreq"), "4 Freq");

    auto& mb = panneau->grapheMultibande;
    // 20 px from the right edge lies in the highest band.
    const juce::Point<float> aigus ((float) mb.getWidth() - 20.0f, 100.0f);
    const auto maintenant = juce::Time::getCurrentTime();
    // The wheel details are empty, so nothing is turned: the position of the pointer alone must
    // choose the band.
    mb.mouseWheelMove (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), aigus, {},
                                         juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &mb, &mb,
                                         maintenant, aigus, maintenant, 1, false),
                       {});
    EXPECT_EQ (nom ("mbBandThr"), "High Thr");
    EXPECT_EQ (nom ("mbAttack"), "Attack");
}

TEST_F (AvecPanneau, LesSolosPosentLeurBitEtSeMontrentDepuisLeMasque)
{
    // The bits do not follow the group numbers: the sub has bit 3 and the rumble bit 4. The number
    // here must match what the processor's mask means.
    struct { const char* id; int bit; const char* bulle; } solos[] = {
        { "clicSolo", 0, "Solo: hear only this source (solos add up)" },
        { "echSolo", 1, "Solo: hear only this source (solos add up)" },
        { "kickSolo", 2, "Solo: hear only this source (solos add up)" },
        { "subSolo", 3, "Solo: hear only this source (solos add up)" },
        { "rumSolo", 4, "Solo: hear only the rumble tail" },
        { "limSolo", 5, "Solo: hear only what the limiter removes" },
    };

    // Bit 7 belongs to none of the six buttons. It must light none of them, and it must survive
    // each click, so a handler that stored a whole new mask would fail.
    processeur.masqueSolo.store (0x80u);
    auto panneau = ouvrir();

    for (auto& s : solos)
    {
        SCOPED_TRACE (s.id);
        auto* b = dynamic_cast<metal::BoutonSolo*> (trouver (*panneau, s.id));
        ASSERT_NE (b, nullptr);
        EXPECT_EQ (b->getTooltip(), s.bulle);
        EXPECT_FALSE (b->getToggleState());
        EXPECT_TRUE (b->getClickingTogglesState());

        b->setToggleState (true, juce::dontSendNotification);
        b->onClick();
        // For the kick, bit 2, this is 0x80 + 0x04 = 0x84; switching it off must give 0x80 back.
        EXPECT_EQ (processeur.masqueSolo.load(), 0x80u | (1u << s.bit));
        b->setToggleState (false, juce::dontSendNotification);
        b->onClick();
        EXPECT_EQ (processeur.masqueSolo.load(), 0x80u);
    }

    // 0x22 has bits 1 and 5 set, so the sample and limiter solos are the only two lit in the new
    // panel.
    processeur.masqueSolo.store (0x22u);
    panneau = ouvrir();

    for (auto& s : solos)
        EXPECT_EQ (dynamic_cast<juce::Button*> (trouver (*panneau, s.id))->getToggleState(), s.bit == 1 || s.bit == 5) << s.id;

    processeur.masqueSolo.store (0);
}

TEST_F (AvecPanneau, LesTitresDeSectionEtLeDeclencheurAgissentSurLeProcesseur)
{
    auto panneau = ouvrir();
    auto* sub = dynamic_cast<juce::Button*> (trouver (*panneau, "subOn"));
    EXPECT_EQ (sub->getTooltip(), texteAide ("subOn"));
    EXPECT_FALSE (sub->getToggleState());
    // Sent with a notification, so that the change reaches the parameter bound to the title
    // button.
    sub->setToggleState (true, juce::sendNotificationSync);
    EXPECT_EQ (valeur ("subOn"), 1.0f);

    EXPECT_EQ (panneau->boutonDeclencher.getTooltip(), "Plays the kick.");
    // Cleared first, so that the flag can only come from the clicks. Two clicks must leave it set,
    // which a handler that toggled it would not do; exchange reads it and clears it again.
    processeur.declenchement.store (false);
    panneau->boutonDeclencher.onClick();
    panneau->boutonDeclencher.onClick();
    EXPECT_TRUE (processeur.declenchement.exchange (false));

    EXPECT_EQ (panneau->onglets[0].getTooltip(), "The sound: Click, Sample, Kick, Sub, Rumble, Distortion");
    EXPECT_EQ (panneau->onglets[1].getTooltip(), "Shape it: EQ, Multiband");
    EXPECT_EQ (panneau->boutonTheme.getTooltip(), "Background and colour");
    EXPECT_EQ (panneau->boutonMenu.getTooltip(), "Window size and bank folder");
    EXPECT_EQ (panneau->boutonCharger.getTooltip(), "Loads a transient sample (or drop an audio file on the window).");

    // Each element keeps the id of its anchor and a gap in pixels. tabSources ends at 298 + 64 =
    // 362, and tabFx's gap of 6 gives its built-in x of 368. The first entry spells out the tuple
    // type for the others.
    for (auto [id, ancre, ecart] : { std::tuple { "clicSolo", "clicOn", 4 }, { "limSolo", "limOn", 4 },
                                     { "eqBandListen", "eqBandOn", 4 }, { "tabSources", "presets", 12 },
                                     { "tabFx", "tabSources", 6 }, { "trigger", "", 4 } })
    {
        EXPECT_EQ (panneau->trouver (id)->ancre, ancre) << id;
        EXPECT_EQ (panneau->trouver (id)->ecartAncre, ecart) << id;
    }
}

namespace
{
    using Bornes = std::map<juce::String, R>;

    // A map by id, so two panels can be compared whole, whatever order their elements are in.
    Bornes bornesDe (const Canevas& c)
    {
        Bornes b;

        for (auto& e : c.elements)
            b[e.id] = e.composant->getBounds();

        return b;
    }

    // A layout file as a panel would have it: every control, some changed.
    void ecrireLayout (const Bornes& bornes, const Bornes& changes, const juce::StringArray& sans = {},
                       const juce::String& ajout = {})
    {
        juce::String controles;

        // Each pair is copied, so r can be replaced without changing the caller's map.
        for (auto [id, r] : bornes)
        {
            if (sans.contains (id))
                continue;

            // Only ids present in bornes are looked up; a change for any other id is ignored.
            if (changes.count (id) != 0)
                r = changes.at (id);

            controles << (controles.isEmpty() ? "" : ",") << "\"" << id << "\":{\"x\":" << r.getX() << ",\"y\":" << r.getY()
                      << ",\"w\":" << r.getWidth() << ",\"h\":" << r.getHeight() << "}";
        }

        // Raw JSON, for entries a rectangle cannot express, such as a number out of range or the
        // id of a control the panel no longer has. When it replaces an existing id, that id must
        // also be listed in sans.
        if (ajout.isNotEmpty())
            controles << (controles.isEmpty() ? "" : ",") << ajout;

        fichierLayout().getParentDirectory().createDirectory();
        // The file states 922 x 430 even when a control lies beyond it, so the tests see the panel
        // work out its real size.
        fichierLayout().replaceWithText ("{\"width\":922,\"height\":430,\"controls\":{" + controles + "}}");
    }
}

TEST_F (AvecPanneau, LeFichierDeDispositionPlaceCeQuIlNomme)
{
    const auto integrees = bornesDe (*ouvrir());

    // TRIGGER moved below the meter's place: the panel grows to hold it.
    ecrireLayout (integrees, { { "trigger", { 742, 440, 170, 50 } } });
    {
        auto panneau = ouvrir();
        auto attendues = integrees;
        attendues["trigger"] = { 742, 440, 170, 50 };
        EXPECT_EQ (bornesDe (*panneau), attendues);
        // TRIGGER now ends at 440 + 50 = 490, and 10 px below it give the height of 500. The width
        // does not change, as the rightmost edge is still 912.
        EXPECT_EQ (panneau->getLocalBounds(), R (0, 0, 922, 500));
    }

    // A file that names TRIGGER alone: the groups it covers stack below it,
    // each 26 px under everything placed before (the meter, at its own place,
    // among them).
    ecrireLayout ({ { "trigger", { 390, 52, 170, 50 } } }, {});
    {
        auto panneau = ouvrir();
        EXPECT_EQ (panneau->boutonDeclencher.getBounds(), R (390, 52, 170, 50));
        // The meter ends at 196 + 166 = 362, and 26 more give 388.
        EXPECT_EQ (trouver (*panneau, "clicOn")->getY(), 388);
        // A group moves as one block: clicLevel stays 106 px below its title, as in the built-in
        // layout.
        EXPECT_EQ (trouver (*panneau, "clicLevel")->getY(), 494);
        // The click group now ends at 494 + 22 = 516, and 26 more give 542.
        EXPECT_EQ (trouver (*panneau, "mbOn")->getY(), 542);
        // The multiband group is 360 px high, so it ends at 902 and EQ starts 26 below. EQ counts
        // as covered because its controls reach x 394, past TRIGGER's left edge at 390.
        EXPECT_EQ (trouver (*panneau, "eqOn")->getY(), 928);
        // The sample and limiter groups do not meet TRIGGER's rectangle, so they keep their
        // built-in places.
        EXPECT_EQ (trouver (*panneau, "echOn")->getBounds(), integrees.at ("echOn"));
        EXPECT_EQ (trouver (*panneau, "limOn")->getBounds(), integrees.at ("limOn"));
        // EQ's controls end at 412 in the built-in layout and have moved by 928 - 52 = 876. The
        // outline's 8 px and the panel's 10 px margin come on top, 1306 in all.
        EXPECT_EQ (panneau->getHeight(), 412 + 876 + 8 + 10);
    }

    // A refused file leaves the built-in layout.
    ecrireLayout (integrees, { { "kickOn", { 0, 0, 50, 22 } } }, { "trigger" }, R"("trigger":{"x":1e999,"y":0,"w":1,"h":1})");
    // 1e999 is too large for a double. One bad entry refuses the whole file, so the valid move of
    // kickOn is dropped with it.
    EXPECT_EQ (bornesDe (*ouvrir()), integrees);
}

TEST_F (AvecPanneau, LesFichiersDesAnciensPanneauxSontRemisAJour)
{
    const auto integrees = bornesDe (*ouvrir());
    ecrireLayout (integrees, { { "kickOn", { 100, 50, 20, 20 } }, { "kickSolo", { 121, 50, 22, 22 } },
                               { "rumOn", { 600, 50, 20, 20 } }, { "rumSolo", { 630, 50, 22, 22 } },
                               { "limOn", { 750, 52, 25, 22 } } },
                  { "themeMenu" }, R"("backgroundSelect":{"x":600,"y":4,"w":120,"h":30})");

    auto panneau = ouvrir();
    const int lk = largeurTitre (*panneau->sectionKick->bouton), lr = largeurTitre (*panneau->sectionRum->bouton);
    // A title filed as a 20 x 20 box becomes a full title ending 4 px right of the old x, here at
    // 104. It is 22 high, so it starts 1 px higher to keep its centre.
    EXPECT_EQ (trouver (*panneau, "kickOn")->getBounds(), R (104 - lk, 49, lk, 22));
    // Filed at 121, just 1 px after the old box, the solo button moves with the title and now
    // stands 4 px after its new right edge.
    EXPECT_EQ (trouver (*panneau, "kickSolo")->getBounds(), R (108, 50, 22, 22));
    EXPECT_EQ (trouver (*panneau, "rumOn")->getBounds(), R (604 - lr, 49, lr, 22));
    // This one was filed away from its box, at 630 instead of 621, so it stays where the file puts
    // it.
    EXPECT_EQ (trouver (*panneau, "rumSolo")->getBounds(), R (630, 50, 22, 22));
    // At 25 x 22 this title does not have the old box's size, so its filed bounds are kept
    // unchanged.
    EXPECT_EQ (trouver (*panneau, "limOn")->getBounds(), R (750, 52, 25, 22));
    // Without an entry of its own, the theme button takes the position filed for backgroundSelect
    // but keeps its own width of 80, not the filed 120.
    EXPECT_EQ (panneau->boutonTheme.getBounds(), R (600, 4, 80, 30));

    // With its own place the theme button keeps it.
    ecrireLayout (integrees, {}, {}, R"("backgroundSelect":{"x":600,"y":4,"w":120,"h":30})");
    EXPECT_EQ (ouvrir()->boutonTheme.getBounds(), integrees.at ("themeMenu"));

    // A title that the fix-up would put left of the panel refuses the file.
    ecrireLayout (integrees, { { "kickOn", { 2, 50, 20, 20 } }, { "trigger", { 742, 440, 170, 50 } } });
    // The title would have to end at 2 + 4 = 6, and it is at least 16 px wide, so its x would be
    // negative. The valid move of TRIGGER is refused along with it.
    EXPECT_EQ (bornesDe (*ouvrir()), integrees);
}

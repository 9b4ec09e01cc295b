/*
 * Simulated clicks drive the two graphs in a window, to check that the popups they open behave and
 * outlive them. The fixture stacks both graphs on one processor, with only the multiband one shown
 * at first. A test clicks, lets events run with ecran::pomper, then finds the popup by type
 * through ecran::ouvert, because the graph hands out no pointer to it. Destroying a graph before
 * the next click shows what the popup still does alone.
 */
#include "Ecran.h"
#include "OutilsGraphes.h"
#include "look/GrapheEq.h"
#include "look/GrapheMultibande.h"
#include "look/ContenuMenu.h"

namespace
{
    // A press and release of the right button, through the window's peer.
    void cliquerDroit (juce::Component& c, juce::Point<float> local)
    {
        // The clock is static, so this helper's events keep moving forward from one call to the
        // next, 400 ms apart.
        static juce::int64 temps = juce::Time::currentTimeMillis();
        auto* haut = c.getTopLevelComponent();
        auto* pair = haut->getPeer();
        ASSERT_NE (pair, nullptr);
        // The peer expects window coordinates, so the point is converted from the clicked
        // component first.
        const auto p = haut->getLocalPoint (&c, local);

        // The first pass has the right button down, the second has none: the peer sees a press,
        // then a release at the same point.
        for (const auto boutons : { juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier), juce::ModifierKeys() })
        {
            temps += 400;
            // The global modifiers follow each event, for code that reads them instead of the
            // event; the second pass leaves them clear.
            juce::ModifierKeys::currentModifiers = boutons;
            pair->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, p, boutons,
                                    juce::MouseInputSource::defaultPressure,
                                    juce::MouseInputSource::defaultOrientation, temps);
        }
    }

    couches::Oeil::Panneau* panneauOuvert() { return ecran::ouvert<couches::Oeil::Panneau>(); }

    struct Fenetre : ecran::Fenetre
    {
        Fenetre()
        {
            setSize (700, 400);
            grapheMb = std::make_unique<GrapheMultibande> (proc.p);
            grapheMb->setBounds (20, 20, 304, 252);
            addAndMakeVisible (*grapheMb);
            grapheEq = std::make_unique<GrapheEq> (proc.p);
            grapheEq->setBounds (20, 20, 374, 252);
            addChildComponent (*grapheEq);
            ecran::pomper (30);
        }

        ~Fenetre() override
        {
            // This body runs before the members are destroyed, so menus close while the graphs and
            // the processor still exist.
            juce::PopupMenu::dismissAllActiveMenus();
            ecran::pomper (30);
        }

        // Declared before the graphs, hence destroyed after them: they are built on proc.p.
        graphes_tests::Processeur proc;
        std::unique_ptr<GrapheMultibande> grapheMb;
        std::unique_ptr<GrapheEq> grapheEq;
    };
}

// The eye's popup opens on a click, toggles a layer per click and stays open
// until the framework closes it.
TEST (OeilEcran, LePanneauResteOuvertEntreLesClics)
{
    Fenetre f;
    auto& oeil = f.grapheMb->oeil;
    int repeints = 0;
    oeil.surChangement = [&] { ++repeints; };

    ecran::cliquer (oeil, { 18, 12 });
    ecran::pomper (100);
    ASSERT_EQ (ecran::modales(), 1);
    auto* panneau = panneauOuvert();
    ASSERT_NE (panneau, nullptr);
    EXPECT_EQ (panneau->getHeight(), 28 * 4 + 34);
    EXPECT_GE (panneau->getWidth(), 150);

    // Rows start 3 px down and are 28 px tall, so this y of 45 is the middle of row 1, whose bit
    // is 2. Row 3 then adds 8, giving 10.
    ecran::cliquer (*panneau, { 60, 3 + 28 * 1 + 14 });
    ecran::pomper (50);
    EXPECT_EQ (oeil.masque, 2);
    ecran::cliquer (*panneau, { 60, 3 + 28 * 3 + 14 });
    ecran::pomper (50);
    EXPECT_EQ (oeil.masque, 10);
    ASSERT_EQ (ecran::modales(), 1) << "the popup stays open";

    ecran::cliquer (*panneauOuvert(), { 60, 3 + 28 * 4 + 14 });
    ecran::pomper (50);
    EXPECT_EQ (oeil.masque, 0);
    EXPECT_EQ (repeints, 3);
    EXPECT_EQ (ecran::modales(), 1);

    juce::PopupMenu::dismissAllActiveMenus();
    ecran::pomper (50);
    EXPECT_EQ (ecran::modales(), 0);
}

// Closing the editor with the popup open: the popup outlives the eye and
// then ignores clicks.
TEST (OeilEcran, LePanneauSurvitAuGraphe)
{
    Fenetre f;
    ecran::cliquer (f.grapheMb->oeil, { 18, 12 });
    ecran::pomper (100);
    ASSERT_EQ (ecran::modales(), 1);

    f.grapheMb.reset();
    ecran::pomper (50);

    auto* panneau = panneauOuvert();
    ASSERT_NE (panneau, nullptr) << "the popup outlives the graph";
    // The panel's link to its eye turns null when the graph dies, instead of dangling.
    EXPECT_EQ (panneau->oeil, nullptr);
    ecran::cliquer (*panneau, { 60, 3 + 28 * 1 + 14 });
    panneau->repaint();
    ecran::pomper (50);
    EXPECT_EQ (panneauOuvert(), panneau) << "and ignores the click";
}

// A right-click on band 5 makes it current and opens its type menu, which
// still sets the type once the graph is gone.
TEST (GrapheEqEcran, LeMenuDeTypeSurvitAuGraphe)
{
    Fenetre f;
    f.grapheMb->setVisible (false);
    f.grapheEq->setVisible (true);
    auto& g = *f.grapheEq;
    // The frequency axis is logarithmic from 20 Hz over a factor of 1000, on the 374 px width less
    // 4 px a side: 1000 Hz gives 0.566 * 366 + 4, about 211.
    const float x = std::log (1000.0f / 20.0f) * 366.0f / std::log (1000.0f) + 4.0f;

    cliquerDroit (g, { x, g.yDuGain (0.0f) });
    ecran::pomper (300);
    EXPECT_EQ (g.bandeCourante, 4);
    auto* menu = ecran::ouvert<PanneauMenu>();
    ASSERT_NE (menu, nullptr);
    EXPECT_EQ (menu->contenu.enTeteNoms, "EQ 5 TYPE");
    EXPECT_EQ (menu->listeNoms.courant, 0);

    f.grapheEq.reset();
    ecran::pomper (50);

    menu = ecran::ouvert<PanneauMenu>();
    ASSERT_NE (menu, nullptr) << "the menu outlives the graph";
    // This list has no top margin: y 126 is the middle of row 4, and the row index is the type
    // stored.
    ecran::cliquer (menu->listeNoms, { 30, 4 * 28 + 14 });
    ecran::pomper (300);
    EXPECT_EQ (f.proc.lire ("eq5Type"), 4.0f);

    EXPECT_EQ (ecran::ouvert<PanneauMenu>(), nullptr);
}

#include "Ecran.h"
#include "OutilsGraphes.h"
#include "look/GrapheEq.h"
#include "look/GrapheMultibande.h"

namespace
{
    // A press and release of the left button on a component of any window.
    void cliquer (juce::Component& c, juce::Point<float> local)
    {
        static juce::int64 temps = juce::Time::currentTimeMillis();
        auto* haut = c.getTopLevelComponent();
        auto* pair = haut->getPeer();
        ASSERT_NE (pair, nullptr);
        const auto p = haut->getLocalPoint (&c, local);

        for (const auto boutons : { juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), juce::ModifierKeys() })
        {
            temps += 400;
            juce::ModifierKeys::currentModifiers = boutons;
            pair->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, p, boutons,
                                    juce::MouseInputSource::defaultPressure,
                                    juce::MouseInputSource::defaultOrientation, temps);
        }
    }

    template <typename T>
    T* trouver (juce::Component& c)
    {
        if (auto* t = dynamic_cast<T*> (&c))
            return t;

        for (auto* enfant : c.getChildren())
            if (auto* t = trouver<T> (*enfant))
                return t;

        return nullptr;
    }

    couches::Oeil::Panneau* panneauOuvert()
    {
        auto* gestionnaire = juce::ModalComponentManager::getInstance();
        return gestionnaire->getNumModalComponents() > 0 ? trouver<couches::Oeil::Panneau> (*gestionnaire->getModalComponent (0))
                                                         : nullptr;
    }

    struct Fenetre : ecran::Fenetre
    {
        Fenetre()
        {
            setSize (700, 400);
            grapheMb = std::make_unique<GrapheMultibande> (proc.p);
            grapheMb->setBounds (20, 20, 304, 252);
            addAndMakeVisible (*grapheMb);
            ecran::pomper (30);
        }

        ~Fenetre() override
        {
            juce::PopupMenu::dismissAllActiveMenus();
            ecran::pomper (30);
        }

        graphes_tests::Processeur proc;
        std::unique_ptr<GrapheMultibande> grapheMb;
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

    cliquer (oeil, { 18, 12 });
    ecran::pomper (100);
    ASSERT_EQ (ecran::modales(), 1);
    auto* panneau = panneauOuvert();
    ASSERT_NE (panneau, nullptr);
    EXPECT_EQ (panneau->getHeight(), 28 * 4 + 34);
    EXPECT_GE (panneau->getWidth(), 150);

    cliquer (*panneau, { 60, 3 + 28 * 1 + 14 });
    ecran::pomper (50);
    EXPECT_EQ (oeil.masque, 2);
    cliquer (*panneau, { 60, 3 + 28 * 3 + 14 });
    ecran::pomper (50);
    EXPECT_EQ (oeil.masque, 10);
    ASSERT_EQ (ecran::modales(), 1) << "the popup stays open";

    cliquer (*panneauOuvert(), { 60, 3 + 28 * 4 + 14 });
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
    cliquer (f.grapheMb->oeil, { 18, 12 });
    ecran::pomper (100);
    ASSERT_EQ (ecran::modales(), 1);

    f.grapheMb.reset();
    ecran::pomper (50);

    if (auto* panneau = panneauOuvert())
    {
        EXPECT_EQ (panneau->oeil, nullptr);
        cliquer (*panneau, { 60, 3 + 28 * 1 + 14 });
        panneau->repaint();
        ecran::pomper (50);
    }
}

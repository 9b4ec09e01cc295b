/*
 * Drives JUCE controls with simulated mouse gestures and checks the value, drag sensitivity,
 * selection or count of modal components that results. A window holds the controls, and gestures
 * press, move and release at window coordinates, with or without Shift. The slider tests rely on
 * 250 pixels of drag for the full range, which Shift stretches to 2500 until the release. The list
 * and menu tests also pump the message loop, because menus close and report their result
 * asynchronously.
 */
#include "Ecran.h"
#include "look/Controles.h"
#include "look/Polices.h"

namespace
{
    using Touches = juce::ModifierKeys;
    const Touches maj (Touches::shiftModifier);

    struct Bouton : ecran::Fenetre
    {
        Bouton()
        {
            bouton.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
            bouton.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
            bouton.setRange (0.0, 1.0);
            bouton.setValue (0.5, juce::dontSendNotification);
            bouton.setBounds (20, 20, 100, 100);
            addAndMakeVisible (bouton);
        }

        juce::Slider bouton;
        std::shared_ptr<ReglageFin> reglage = reglageFinPartage();
    };
}

TEST (ReglageFin, MajRendLeGlissementDixFoisPlusFinEtRendLEtendueALaFin)
{
    Bouton f;
    f.glisser ({ 70, 70 }, { { 25, 0 }, { 25, 0 } });
    EXPECT_NEAR (f.bouton.getValue(), 0.7, 1.0e-9);
    EXPECT_EQ (f.bouton.getMouseDragSensitivity(), 250);

    f.bouton.setValue (0.5, juce::dontSendNotification);
    f.presser ({ 70, 70 }, maj);
    // Fifty pixels at 2500 for the range add only 0.02, where the plain drag above added 0.2.
    f.deplacer ({ 95, 70 }, maj);
    f.deplacer ({ 120, 70 }, maj);
    EXPECT_EQ (f.bouton.getMouseDragSensitivity(), 2500);
    f.relacher ({ 120, 70 }, maj);
    EXPECT_NEAR (f.bouton.getValue(), 0.52, 1.0e-9);
    // The release puts back 250 even though Shift is still down.
    EXPECT_EQ (f.bouton.getMouseDragSensitivity(), 250);
}

TEST (ReglageFin, MajPresseOuRelacheEnCoursDeGesteAgitAussitotSansSaut)
{
    Bouton f;
    f.presser ({ 70, 70 });
    f.deplacer ({ 95, 70 });
    EXPECT_NEAR (f.bouton.getValue(), 0.6, 1.0e-9);

    // The slider handles each move before the listener sees the new Shift
    // state: the first pixel after the change still goes at the old rate, the
    // rest of the drag at the new one, from where the value is.
    f.deplacer ({ 96, 70 }, maj);
    EXPECT_NEAR (f.bouton.getValue(), 0.604, 1.0e-9);
    // Fifty pixels at 1 / 2500 add 0.02 to 0.604; counting them again from the press point would
    // make the value jump.
    f.deplacer ({ 146, 70 }, maj);
    EXPECT_NEAR (f.bouton.getValue(), 0.624, 1.0e-9);

    f.deplacer ({ 147, 70 });
    // Letting go of Shift lags by one move as well: this pixel still adds 1 / 2500 = 0.0004, then
    // the next 25 add 0.1.
    EXPECT_NEAR (f.bouton.getValue(), 0.6244, 1.0e-9);
    f.deplacer ({ 172, 70 });
    f.relacher ({ 172, 70 });
    EXPECT_NEAR (f.bouton.getValue(), 0.7244, 1.0e-9);
    EXPECT_EQ (f.bouton.getMouseDragSensitivity(), 250);
}

TEST (ReglageFin, LesCurseursQuiSuiventLaSourisOuADeuxAxesNeSontPasTouches)
{
    Bouton f;
    juce::Slider lineaire (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    lineaire.setBounds (20, 150, 200, 30);
    f.addAndMakeVisible (lineaire);

    juce::Slider barre (juce::Slider::LinearBar, juce::Slider::NoTextBox);
    // With snapping off the bar moves by drag distance, so it is not a slider that follows the
    // mouse; the property marks it as dragged on two axes.
    barre.setSliderSnapsToMousePosition (false);
    barre.getProperties().set ("deuxAxes", true);
    barre.setBounds (20, 200, 200, 30);
    f.addAndMakeVisible (barre);

    for (auto* s : { &lineaire, &barre })
    {
        f.presser (s->getBounds().getCentre().toFloat(), maj);
        f.deplacer (s->getBounds().getCentre().toFloat() + juce::Point<float> (10, 0), maj);
        // Checked while Shift and the button are both held, since a changed sensitivity would be
        // back at 250 after the release.
        EXPECT_EQ (s->getMouseDragSensitivity(), 250);
        f.relacher (s->getBounds().getCentre().toFloat() + juce::Point<float> (10, 0), maj);
    }
}

TEST (ReglageFin, UnClicBloqueParUneFenetreModaleNeLanceAucunGlissement)
{
    Bouton f;
    juce::Component modale;
    // The modal component sits clear of the slider, so the press lands on the slider and only the
    // modal state blocks it.
    modale.setBounds (300, 20, 150, 100);
    f.addAndMakeVisible (modale);
    modale.enterModalState (false);
    ASSERT_TRUE (f.bouton.isCurrentlyBlockedByAnotherModalComponent());

    f.presser ({ 70, 70 }, maj);
    f.deplacer ({ 120, 70 }, maj);
    EXPECT_EQ (f.bouton.getMouseDragSensitivity(), 250);
    EXPECT_EQ (f.reglage->curseur.getComponent(), nullptr);
    f.relacher ({ 120, 70 }, maj);

    modale.exitModalState (0);
    ecran::pomper (20);
    EXPECT_EQ (f.bouton.getMouseDragSensitivity(), 250);
    EXPECT_NEAR (f.bouton.getValue(), 0.5, 1.0e-9);
}

TEST (GlisserDeuxAxes, LaValeurDuListenerResteApresLaPropreGestionDuCurseur)
{
    Bouton f;
    juce::Slider barre (juce::Slider::LinearBar, juce::Slider::NoTextBox);
    barre.setSliderSnapsToMousePosition (false);
    barre.setRange (0.0, 1.0);
    barre.getProperties().set ("deuxAxes", true);
    barre.setBounds (20, 200, 200, 30);
    f.addAndMakeVisible (barre);
    GlisserDeuxAxes glisse (barre);
    // A component runs its own mouse handler before its listeners, so the listener has the last
    // word on the value.
    barre.addMouseListener (&glisse, true);

    // Straight up: the bar alone would not move; the listener raises it.
    f.glisser ({ 100, 215 }, { { 0, -60 }, { 0, -65 } });
    EXPECT_NEAR (barre.getValue(), 0.5, 1.0e-9);

    f.glisser ({ 100, 215 }, { { 0, -125 } }, maj);
    EXPECT_NEAR (barre.getValue(), 0.55, 1.0e-9);

    // Right and up both raise the value, so 40 right then 40 down cancel out.
    f.glisser ({ 100, 215 }, { { 40, 0 }, { 0, 40 } });
    EXPECT_NEAR (barre.getValue(), 0.55, 1.0e-9);
}

namespace
{
    struct Liste : ecran::Fenetre
    {
        Liste()
        {
            for (int i = 0; i < 4; ++i)
                liste.addItem (juce::String::charToString ((juce::juce_wchar) ('A' + i)), i + 1);

            liste.setSelectedId (2, juce::dontSendNotification);
            liste.setBounds (20, 20, 150, 24);
            addAndMakeVisible (liste);
        }

        ~Liste() override
        {
            // Menus close asynchronously, so the loop runs here, while the list still exists,
            // rather than after the members are gone.
            juce::PopupMenu::dismissAllActiveMenus();
            ecran::pomper (20);
        }

        metal::ListeGlissante liste;
    };
}

TEST (ListeGlissante, UnClicOuvreLaListeEtUnGlissementDeQuatrePixelsCompteCommeUnClic)
{
    Liste f;
    f.glisser ({ 60, 30 }, {});
    EXPECT_EQ (ecran::modales(), 1);
    ecran::pomper (300);
    EXPECT_EQ (ecran::modales(), 1) << "the list stays open";
    juce::PopupMenu::dismissAllActiveMenus();
    ecran::pomper (50);
    EXPECT_EQ (ecran::modales(), 0);
    EXPECT_EQ (f.liste.getSelectedId(), 2);

    // Under the framework's 4-px threshold the press is still a click.
    f.glisser ({ 60, 30 }, { { 3, 0 } });
    EXPECT_EQ (ecran::modales(), 1);
    EXPECT_EQ (f.liste.getSelectedId(), 2);
}

TEST (ListeGlissante, UnVraiGlissementChoisitSansOuvrirNiRelacherDehors)
{
    Liste f;
    f.glisser ({ 60, 30 }, { { 6, 0 }, { 6, 0 } });
    EXPECT_EQ (f.liste.getSelectedId(), 3);
    EXPECT_EQ (ecran::modales(), 0);

    f.glisser ({ 60, 30 }, { { 0, 60 } });
    EXPECT_EQ (ecran::modales(), 0) << "released outside the box";
    EXPECT_EQ (f.liste.getSelectedId(), 3);
}

TEST (PoliceParDefaut, LeDernierDetenteurFermeLesMenusQuiLUtilisent)
{
    ecran::Fenetre f;
    auto police = metal::policePartagee();
    // The -1 tells a callback that never ran from one that reports 0, the result of a dismissed
    // menu.
    int resultat = -1;

    juce::PopupMenu menu;
    menu.addItem (1, "One");
    menu.addItem (2, "Two");
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&f), [&] (int r) { resultat = r; });
    ASSERT_EQ (ecran::modales(), 1);
    EXPECT_EQ (&juce::ModalComponentManager::getInstance()->getModalComponent (0)->getLookAndFeel(), police.get());

    // Dropping the last share must remove the menu at once, as the menu still uses this look and
    // feel; the count is read before any pumping.
    police.reset();
    EXPECT_EQ (ecran::modales(), 0);
    ecran::pomper (50);
    EXPECT_EQ (resultat, 0);
}

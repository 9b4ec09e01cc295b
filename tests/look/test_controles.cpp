/*
 * Tests a combo list dragged sideways and a handler that drags a slider on two axes, by calling
 * their mouse handlers with made-up events. Small fixtures hold the component and play the press,
 * the moves and the release, so a test gives a start, a movement in pixels and the expected value.
 * A spy hooks the global popup shower to count openings and play the user's choice. Two tests
 * attach a processor parameter and read it back.
 */
#include "Outils.h"
#include "look/Controles.h"
#include "look/Popups.h"

namespace
{
    struct Liste
    {
        explicit Liste (int nombre)
        {
            for (int i = 0; i < nombre; ++i)
                liste.addItem (juce::String::charToString ((juce::juce_wchar) ('A' + i)), i + 1);

            liste.setSize (120, 22);
        }

        // Presses at the centre and drags without releasing, so the gesture stays open and a test
        // can send more moves. deplace is the event's own "has moved" flag, independent of dx.
        void glisser (float dx, bool deplace = true)
        {
            const juce::Point<float> depart (60, 11);
            liste.mouseDown (outils::souris (liste, depart, depart, false));
            liste.mouseDrag (outils::souris (liste, depart + juce::Point<float> (dx, 0), depart, deplace));
        }

        void cliquer (juce::Point<float> relache, bool deplace = false)
        {
            const juce::Point<float> depart (60, 11);
            liste.mouseDown (outils::souris (liste, depart, depart, false));
            liste.mouseUp (outils::souris (liste, relache, depart, deplace));
        }

        metal::ListeGlissante liste;
    };

    // Replaces the popup shower for the life of a test.
    struct PopupsEspionnes
    {
        PopupsEspionnes()
        {
            // The hook is global and captures this, so the destructor must clear it before the spy
            // dies.
            metal::montreurPopup() = [this] (juce::PopupMenu& menu, const juce::PopupMenu::Options& options,
                                             std::function<void (int)> resultat)
            {
                ++ouvertures;
                cible = options.getTargetComponent();

                for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
                    if (it.getItem().isTicked)
                        coche = it.getItem().itemID;

                // Kept rather than called: the menu stays undecided until the test calls fin with
                // an item id, or 0 for a dismissed menu.
                fin = std::move (resultat);
            };
        }

        ~PopupsEspionnes() { metal::montreurPopup() = nullptr; }

        int ouvertures = 0, coche = 0;
        juce::Component* cible = nullptr;
        std::function<void (int)> fin;
    };
}

TEST (ListeGlissante, UnGlissementAvanceDUnElementTousLesDouzePixels)
{
    struct Cas { int nombre, depart; float dx; int attendu; };
    // The distance is rounded to whole pixels, then cut down to full steps of 12: 11.6 counts as
    // 12 and moves one item, 23 still moves one. The index stops at both ends, and an empty list
    // stays at -1.
    const Cas cas[] = {
        { 4, 1, 11.0f, 1 },  { 4, 1, 11.4f, 1 },  { 4, 1, 11.6f, 2 }, { 4, 1, 12.0f, 2 },
        { 4, 1, -12.0f, 0 }, { 4, 1, -11.0f, 1 }, { 4, 1, 24.0f, 3 }, { 4, 0, 23.0f, 1 },
        { 4, 1, 400.0f, 3 }, { 4, 2, -400.0f, 0 }, { 0, -1, 50.0f, -1 }, { 0, -1, -50.0f, -1 },
    };

    for (const auto& c : cas)
    {
        Liste l (c.nombre);
        l.liste.setSelectedItemIndex (c.depart, juce::dontSendNotification);
        l.glisser (c.dx);
        EXPECT_EQ (l.liste.getSelectedItemIndex(), c.attendu) << c.nombre << " items from " << c.depart << ", " << c.dx << " px";
    }
}

TEST (ListeGlissante, RienNeBougeSansDeplacementOuQuandLaListeEstInactive)
{
    Liste l (4);
    l.liste.setSelectedItemIndex (1, juce::dontSendNotification);
    l.glisser (30.0f, false);
    EXPECT_EQ (l.liste.getSelectedItemIndex(), 1);

    l.liste.setEnabled (false);
    l.glisser (30.0f);
    EXPECT_EQ (l.liste.getSelectedItemIndex(), 1);
}

TEST (ListeGlissante, LeParametreSuitLeGlissementPendantLeGeste)
{
    outils::ProcesseurFactice processeur;
    Liste l (4);
    // The attachment is declared last so that it is destroyed first, while the list and the
    // processor it refers to still exist.
    juce::AudioProcessorValueTreeState::ComboBoxAttachment lien (processeur.parametres, "mode", l.liste);
    ASSERT_EQ (l.liste.getSelectedItemIndex(), 1);

    l.glisser (25.0f);
    EXPECT_EQ (processeur.parametres.getRawParameterValue ("mode")->load(), 3.0f);
    // Steps count from the item at the press, not from the current one: 25 px gave 1 + 2 = 3, and
    // now -13 px from the same press gives 1 - 1 = 0.
    l.liste.mouseDrag (outils::souris (l.liste, { 60 - 13, 11 }, { 60, 11 }, true));
    EXPECT_EQ (processeur.parametres.getRawParameterValue ("mode")->load(), 0.0f);
}

TEST (ListeGlissante, UnClicSansMouvementOuvreLaListe)
{
    PopupsEspionnes popups;
    Liste l (4);
    l.liste.setSelectedId (2, juce::dontSendNotification);

    // One failing condition at a time: moved though released inside, then released right of the
    // list, then above it.
    l.cliquer ({ 60, 11 }, true);
    l.cliquer ({ 200, 11 });
    l.cliquer ({ 60, -3 });
    EXPECT_EQ (popups.ouvertures, 0) << "a drag or a release outside opens nothing";

    l.liste.mouseDown (outils::souris (l.liste, { 60, 11 }, { 60, 11 }, false));
    EXPECT_EQ (popups.ouvertures, 0) << "a press alone opens nothing";

    l.cliquer ({ 119, 21 });
    ASSERT_EQ (popups.ouvertures, 1);
    EXPECT_EQ (popups.cible, &l.liste);
    EXPECT_EQ (popups.coche, 2);

    popups.fin (4);
    EXPECT_EQ (l.liste.getSelectedId(), 4);
    // 0 is what JUCE gives for a menu closed without a choice, so the selection must stay.
    popups.fin (0);
    EXPECT_EQ (l.liste.getSelectedId(), 4);

    l.liste.setEnabled (false);
    l.cliquer ({ 60, 11 });
    EXPECT_EQ (popups.ouvertures, 1);
}

namespace
{
    struct DeuxAxes
    {
        DeuxAxes()
        {
            curseur.setSliderStyle (juce::Slider::LinearBar);
            curseur.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
            curseur.setSliderSnapsToMousePosition (false);
            curseur.setRange (0.0, 1.0);
            curseur.setBounds (10, 10, 100, 20);
            parent.setSize (300, 300);
            parent.addAndMakeVisible (curseur);
        }

        // Presses at the slider's centre, then follows the moves (screen deltas).
        void glisser (const std::vector<juce::Point<int>>& moves, bool maj = false)
        {
            const juce::Point<float> depart (50, 10);
            const juce::ModifierKeys touches (maj ? juce::ModifierKeys::shiftModifier : 0);
            glisse.mouseDown (outils::souris (curseur, depart, depart, false, touches));
            auto p = depart;

            for (auto m : moves)
            {
                p += m.toFloat();
                glisse.mouseDrag (outils::souris (curseur, p, depart, true, touches));
            }

            glisse.mouseUp (outils::souris (curseur, p, depart, true, touches));
        }

        juce::Component parent;
        juce::Slider curseur;
        // Declared after curseur, which its initialiser uses, and so destroyed before it.
        GlisserDeuxAxes glisse { curseur };
    };
}

TEST (GlisserDeuxAxes, ADroiteEtEnHautMontentSurToutLEtendueEnDeuxCentCinquantePixels)
{
    struct Cas { double depart; std::vector<juce::Point<int>> moves; bool maj; double attendu; };
    // 250 px cover the range, right and up counting as plus: 100 right and 25 up give 125 / 250 =
    // 0.5, while 50 left and 50 up cancel out. Shift is ten times finer, so 1250 px give the same
    // 0.5. In the first clamped case 0.9 + 0.4 stops at 1.0, and 25 px back gives 0.9.
    const Cas cas[] = {
        { 0.0, { { 125, 0 } }, false, 0.5 },
        { 0.0, { { 250, 0 } }, false, 1.0 },
        { 0.0, { { 0, -250 } }, false, 1.0 },
        { 0.0, { { 100, 0 }, { 0, -25 } }, false, 0.5 },
        { 0.3, { { -50, -50 } }, false, 0.3 },
        { 0.0, { { 1250, 0 } }, true, 0.5 },
        { 0.0, { { 2500, 0 } }, true, 1.0 },
        { 0.5, { { 0, 125 } }, false, 0.0 },
        // Clamped at every step: coming back from past the end moves at once.
        { 0.9, { { 100, 0 }, { -25, 0 } }, false, 0.9 },
        { 0.1, { { -100, 0 }, { 0, -25 } }, false, 0.1 },
    };

    for (const auto& c : cas)
    {
        DeuxAxes d;
        d.curseur.setValue (c.depart, juce::dontSendNotification);
        d.glisser (c.moves, c.maj);
        EXPECT_NEAR (d.curseur.getValue(), c.attendu, 1.0e-9) << "from " << c.depart << (c.maj ? " with Shift" : "");
    }
}

TEST (GlisserDeuxAxes, UnCurseurInactifNeBougePasEtLeParametreSuit)
{
    outils::ProcesseurFactice processeur;
    DeuxAxes d;
    juce::AudioProcessorValueTreeState::SliderAttachment lien (processeur.parametres, "gain", d.curseur);

    d.glisser ({ { 50, 0 }, { 0, -50 } });
    // 50 px right and 50 up make 100 / 250 = 0.4. The tolerance is wider than above because the
    // parameter is read as a float.
    EXPECT_NEAR (processeur.parametres.getRawParameterValue ("gain")->load(), 0.4f, 1.0e-6f);

    // After the release, moves no longer drive the slider.
    d.glisse.mouseDrag (outils::souris (d.curseur, { 200, 10 }, { 50, 10 }, true));
    EXPECT_NEAR (d.curseur.getValue(), 0.4, 1.0e-6);

    d.curseur.setEnabled (false);
    d.glisser ({ { 100, 0 } });
    EXPECT_NEAR (d.curseur.getValue(), 0.4, 1.0e-6);
}

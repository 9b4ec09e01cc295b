/*
 * Paints the Solo toggle and turns mouse gestures into value changes for combo boxes and sliders.
 * ListeGlissante handles press, drag and release itself, then hands its item menu to montrerPopup
 * and takes the choice in a callback. ReglageFin watches presses from outside the sliders and
 * changes a slider's drag sensitivity while Shift is down, restoring it on release.
 * GlisserDeuxAxes keeps its own position during a drag and writes the value over the slider's own.
 * In these drags the press records the state that the later moves count from.
 */
#include "look/Controles.h"
#include "look/Partage.h"
#include "look/Peintres.h"
#include "look/Popups.h"
#include "look/Theme.h"

namespace metal
{
    BoutonSolo::BoutonSolo() : juce::Button ("Solo")
    {
        setClickingTogglesState (true);
    }

    void BoutonSolo::paintButton (juce::Graphics& g, bool survole, bool enfonce)
    {
        const float w = (float) getWidth(), h = (float) getHeight();
        // The square keeps 2 px free on the shorter side, and the clamp stops a tiny button from
        // giving a negative size: 24 x 20 gives a 16-px square at (4, 2).
        const float e = juce::jmax (juce::jmin (w, h) - 4.0f, 0.0f);
        const juce::Rectangle<float> S (w / 2.0f - e / 2.0f, h / 2.0f - e / 2.0f, e, e);
        juce::Colour lettre;

        if (getToggleState())
        {
            // The widest halo comes first, so the fainter layers lie under the stronger ones:
            // alpha 0.12 at 3 px, 0.24 at 2 px, 0.36 at 1 px.
            for (int n = 3; n >= 1; --n)
            {
                g.setColour (jaune.withAlpha ((float) (4 - n) * 0.12f));
                g.fillRoundedRectangle (S.expanded ((float) n), (float) n + 4.0f);
            }

            g.setGradientFill (juce::ColourGradient (jaune.brighter (0.3f), 0.0f, S.getY(),
                                                     jaune.darker (0.15f), 0.0f, S.getBottom(), false));
            g.fillRoundedRectangle (S, 4.0f);
            g.setColour (juce::Colour (0x66000000u));
            g.drawRoundedRectangle (S, 4.0f, 1.0f);
            lettre = juce::Colour (0xFF2A2D32u);
        }
        else
        {
            faceBouton (g, S, 4.0f, enfonce);
            lettre = survole ? argent : argentSombre;
        }

        g.setColour (lettre);
        g.setFont (juce::Font (0.68f * e, juce::Font::bold));
        g.drawText ("S", S, juce::Justification::centred, false);
    }

    void ListeGlissante::mouseDown (const juce::MouseEvent&)
    {
        // The framework's press handling is left out: a press alone opens nothing.
        indexAuClic = getSelectedItemIndex();
    }

    void ListeGlissante::mouseDrag (const juce::MouseEvent& e)
    {
        if (! isEnabled() || ! e.mouseWasDraggedSinceMouseDown())
            return;

        const int d = juce::roundToInt (e.position.x - e.mouseDownPosition.x);
        // Counted from the index at the press, not the current one, so dragging back returns to
        // the start. The division drops the remainder both ways: from item 3, 30 px right gives 5
        // and 30 px left gives 1.
        int index = indexAuClic + d / 12;
        index = index < 0 ? 0 : juce::jmin (index, getNumItems() - 1);

        if (index != getSelectedItemIndex())
            setSelectedId (getItemId (index), juce::sendNotificationSync);
    }

    void ListeGlissante::mouseUp (const juce::MouseEvent& e)
    {
        if (isEnabled() && ! e.mouseWasDraggedSinceMouseDown()
            && getLocalBounds().contains (e.getEventRelativeTo (this).getPosition()))
            showPopup();
    }

    void ListeGlissante::showPopup()
    {
        // A copy, so the ticks set below never reach the box's own menu.
        auto menu = *getRootMenu();

        if (menu.getNumItems() > 0)
        {
            const int choisi = getSelectedId();

            for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
                if (auto& item = it.getItem(); item.itemID != 0)
                    item.isTicked = item.itemID == choisi;
        }
        else
        {
            menu.addItem (1, getTextWhenNoChoicesAvailable(), false, false);
        }

        auto& lf = getLookAndFeel();
        menu.setLookAndFeel (&lf);

        // The look-and-feel wants the box's label, which the base class keeps private, so it is
        // searched among the children; an empty label stands in when there is none.
        juce::Label* etiquette = nullptr;

        for (auto* enfant : getChildren())
            if ((etiquette = dynamic_cast<juce::Label*> (enfant)) != nullptr)
                break;

        juce::Label sansEtiquette;
        montrerPopup (menu, lf.getOptionsForComboBoxPopupMenu (*this, etiquette != nullptr ? *etiquette : sansEtiquette),
                      [liste = SafePointer<ListeGlissante> (this)] (int resultat)
                      {
                          // The choice arrives after showPopup has returned, when the box may
                          // already be deleted.
                          if (liste == nullptr)
                              return;

                          liste->hidePopup();

                          // 0 means the menu was dismissed; passing it on would clear the
                          // selection.
                          if (resultat != 0)
                              liste->setSelectedId (resultat);
                      });
    }
}

namespace
{
    bool suitLaSouris (const juce::Slider& s)
    {
        using S = juce::Slider;
        const auto style = s.getSliderStyle();
        const bool lineaire = style == S::LinearHorizontal || style == S::LinearVertical
                              || style == S::TwoValueHorizontal || style == S::TwoValueVertical
                              || style == S::ThreeValueHorizontal || style == S::ThreeValueVertical;
        // Such a slider takes its value straight from the pointer's position, so a change of drag
        // sensitivity would not slow it.
        return lineaire && s.getSliderSnapsToMousePosition();
    }
}

ReglageFin::~ReglageFin()
{
    restaurer();
    juce::Desktop::getInstance().removeGlobalMouseListener (this);
}

void ReglageFin::mouseDown (const juce::MouseEvent& e)
{
    // Any slider still held gets its sensitivity back first. Otherwise a raised value could be
    // saved as the normal one, or the earlier slider would stay slow.
    restaurer();

    auto* composant = e.eventComponent;

    // A press that a modal component blocks never reaches the slider itself:
    // it must not start a drag behind the popup either.
    if (composant == nullptr || composant->isCurrentlyBlockedByAnotherModalComponent())
        return;

    auto* slider = dynamic_cast<juce::Slider*> (composant);

    if (slider == nullptr)
        slider = composant->findParentComponentOfClass<juce::Slider>();

    if (slider == nullptr || ! slider->isEnabled() || slider->getProperties().contains ("deuxAxes")
        || suitLaSouris (*slider))
        return;

    curseur = slider;
    etendueSauvee = slider->getMouseDragSensitivity();
    fin = false;

    if (e.mods.isShiftDown())
        appliquer (e, true);
}

void ReglageFin::mouseDrag (const juce::MouseEvent& e)
{
    if (curseur != nullptr && fin != e.mods.isShiftDown())
        appliquer (e, ! fin);
}

void ReglageFin::mouseUp (const juce::MouseEvent&)
{
    restaurer();
}

void ReglageFin::appliquer (const juce::MouseEvent& e, bool f)
{
    fin = f;

    if (curseur == nullptr)
        return;

    // Computed from the saved extent, so switching Shift on and off never compounds: 250 becomes
    // 2500, then 250 again.
    curseur->setMouseDragSensitivity (juce::roundToInt (etendueSauvee * (f ? 10.0 : 1.0)));
    // A fresh press restarts the drag from the current value at the pointer.
    curseur->mouseDown (e.getEventRelativeTo (curseur.getComponent()));
}

void ReglageFin::restaurer()
{
    if (curseur != nullptr)
        curseur->setMouseDragSensitivity (etendueSauvee);

    curseur = nullptr;
    fin = false;
}

std::shared_ptr<ReglageFin> reglageFinPartage()
{
    return metal::instancePartagee<ReglageFin> ([]
    {
        auto reglage = std::make_shared<ReglageFin>();
        juce::Desktop::getInstance().addGlobalMouseListener (reglage.get());
        return reglage;
    });
}

GlisserDeuxAxes::GlisserDeuxAxes (juce::Slider& s) : curseur (s)
{
    // Silences the notifications of the slider's own drag; mouseDrag sends them instead. The
    // slider is held by reference and must outlive this object.
    curseur.setChangeNotificationOnlyOnRelease (true);
}

GlisserDeuxAxes::~GlisserDeuxAxes()
{
    curseur.removeMouseListener (this);
}

void GlisserDeuxAxes::mouseDown (const juce::MouseEvent& e)
{
    valeur = curseur.getValue();
    proportion = curseur.valueToProportionOfLength (valeur);
    dernier = e.getScreenPosition();
    actif = curseur.isEnabled();
}

void GlisserDeuxAxes::mouseDrag (const juce::MouseEvent& e)
{
    if (! actif)
        return;

    const auto p = e.getScreenPosition();
    // Screen y grows downwards, hence the minus: 10 px right and 5 px up give 15, which at a
    // sensitivity of 250 moves the proportion by 0.06, or by 0.006 with Shift.
    const int d = (p.x - dernier.x) - (p.y - dernier.y);
    dernier = p;

    const double etendue = (double) curseur.getMouseDragSensitivity() * (e.mods.isShiftDown() ? 10.0 : 1.0);
    // The proportion is kept unrounded between moves, so small steps add up even on a slider with
    // a coarse interval. Clamping it makes a reversal at either end act at once.
    proportion = juce::jlimit (0.0, 1.0, proportion + (double) d / etendue);

    // The slider's own handler has just moved the value silently: put back
    // this drag's value first, so that the new one is sent whenever it differs.
    curseur.setValue (valeur, juce::dontSendNotification);
    curseur.setValue (curseur.proportionOfLengthToValue (proportion), juce::sendNotificationSync);
    valeur = curseur.getValue();
}

void GlisserDeuxAxes::mouseUp (const juce::MouseEvent&)
{
    actif = false;
}

/*
 * Builds the panel's cells, each holding at most one slider, list or toggle tied to a parameter,
 * and the sections that gather them under an on/off button. creerCase chooses the control from the
 * parameter's type, lierCase ties the same control to another parameter, and modeDeuxAxes turns a
 * slider into a bar. On a bar, a double click restores the default and a triple click opens a text
 * field, which fermerSaisie applies or drops. Buttons and cells are made visible first and then
 * registered through ajouter under their ids.
 */
#include "editor/OvrantPanneau.h"

#include "editor/TextesAide.h"
#include "engine/OvrantAudioProcessor.h"
#include "look/Polices.h"
#include "look/Theme.h"
#include "presets/Banque.h"

#include <cmath>

namespace
{
    // Typed text that is not a finite number keeps the slider's value, so it
    // reaches neither the parameter nor the engine.
    void refuserTexteNonNumerique (juce::Slider& s)
    {
        // Wraps the function the slider has at this moment, so it must run after anything that
        // installs one; a later assignment would drop the check. The lambda is stored in the
        // slider it refers to and does not outlive it.
        auto lire = s.valueFromTextFunction;
        s.valueFromTextFunction = [lire, &s] (const juce::String& texte)
        {
            // getDoubleValue gives 0 for text without a number, so testing for a finite value
            // alone would let such text through as 0.
            if (commenceParUnNombre (texte) && std::isfinite (texte.trim().getDoubleValue()))
            {
                const double v = lire ? lire (texte) : texte.getDoubleValue();

                // The slider's own conversion may still yield something not finite, so its result
                // is tested as well.
                if (std::isfinite (v))
                    return v;
            }

            return s.getValue();
        };
    }

    // Null when the cell was made for an unknown parameter and has no control.
    juce::Component* controleDe (OvrantPanneau::Case& c)
    {
        if (c.curseur != nullptr)
            return c.curseur.get();

        if (c.liste != nullptr)
            return c.liste.get();

        return c.bascule.get();
    }

    // The cast gives null both for a null component and for one that takes no tooltip, and both
    // are passed over.
    void poserBulle (juce::Component* c, const juce::String& texte)
    {
        if (auto* client = dynamic_cast<juce::SettableTooltipClient*> (c))
            client->setTooltip (texte);
    }
}

// "Low Threshold" becomes "Low Thr", keeping its band; "Kick Level" becomes "Level"; a single word
// stays whole.
juce::String nomCourt (const juce::String& nom)
{
    if (nom.startsWith ("Low ") || nom.startsWith ("Mid ") || nom.startsWith ("High "))
        return nom.replace ("Threshold", "Thr");

    if (! nom.containsChar (' '))
        return nom;

    return nom.fromFirstOccurrenceOf (" ", false, false);
}

//==============================================================================
OvrantPanneau::Case::Case() = default;

OvrantPanneau::Case::~Case()
{
    // The listener and the field both refer back to the cell, so they go first, while it is still
    // whole. Removing a listener that is not registered does nothing.
    juce::Desktop::getInstance().removeGlobalMouseListener (&clicAilleurs);
    saisie.reset();

    // A drag cut short by the editor closing still ends its gesture: the
    // slider's release reaches its link before the link goes.
    if (curseur != nullptr && glissementEnCours)
    {
        // glissementEnCours is cleared by onDragEnd, so a slider released normally does not get a
        // second release here.
        const auto t = juce::Time::getCurrentTime();
        curseur->mouseUp ({ juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                            curseur.get(), curseur.get(), t, {}, t, 1, false });
    }
}

void OvrantPanneau::Case::resized()
{
    const int w = getWidth(), h = getHeight();

    // A bar or a toggle carries its own name and fills the cell. Otherwise the title takes the top
    // 16 px: a 74 x 90 cell puts its slider at (2, 16, 70, 74).
    if (deuxAxes || bascule != nullptr)
    {
        if (auto* c = controleDe (*this))
            c->setBounds (0, 0, w, h);

        return;
    }

    const int t = juce::jmin (h, 16);
    titre.setBounds (0, 0, w, t);

    if (curseur != nullptr)
        curseur->setBounds (2, t, juce::jmax (w - 4, 0), juce::jmax (h - t, 0));
    else if (liste != nullptr)
        liste->setBounds (0, t, w, h - t);
}

// Receives the bar's clicks because modeDeuxAxes registers the cell as its mouse listener; clicks
// on the cell itself are turned away by the first test.
void OvrantPanneau::Case::mouseDown (const juce::MouseEvent& e)
{
    if (! deuxAxes || curseur == nullptr
        || (e.eventComponent != curseur.get() && ! curseur->isParentOf (e.eventComponent)))
        return;

    const int clics = e.getNumberOfClicks();

    // Stored before the reset below: with the bar at 0.8 and a default of 0.5, the second press
    // keeps 0.8 and sets 0.5, and the third brings 0.8 back.
    if (clics <= 2)
        valeurAvantDefaut = curseur->getValue();

    // The third click takes back the second's reset: the field opens on the
    // value the bar had, which Escape and text without a number then keep.
    if (clics == 3)
    {
        // Must come before ouvrirSaisie, which fills the field from the slider's current value.
        curseur->setValue (valeurAvantDefaut, juce::sendNotificationSync);
        ouvrirSaisie();
    }
    else if (clics >= 2)
    {
        curseur->setValue (valeurDefaut, juce::sendNotificationSync);
    }
}

// Fires surClic for a plain click, without drag or modifier, that is released over the title.
void OvrantPanneau::Case::mouseUp (const juce::MouseEvent& e)
{
    if (surClic && e.eventComponent == this && ! e.mouseWasDraggedSinceMouseDown()
        && ! e.mods.isShiftDown() && ! e.mods.isCtrlDown() && ! e.mods.isAltDown()
        && titre.getBounds().contains (e.getPosition()))
        surClic();
}

// Call it once the cell has its control and title, because the short name is taken from the
// title's text.
void OvrantPanneau::Case::modeDeuxAxes()
{
    deuxAxes = true;
    titre.setVisible (false);

    if (curseur != nullptr)
    {
        curseur->setSliderStyle (juce::Slider::LinearBar);
        curseur->setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        // With snapping, a press would move the value to the pointer before the cell's mouseDown
        // could remember it.
        curseur->setSliderSnapsToMousePosition (false);
        // The cell's own double-click resets the bar; the slider's would write
        // the parameter a second time.
        curseur->setDoubleClickReturnValue (false, 0.0);
        curseur->getProperties().set ("nom", nomCourt (titre.getText()));
        curseur->addMouseListener (this, true);
        glisser = std::make_unique<GlisserDeuxAxes> (*curseur);
        curseur->addMouseListener (glisser.get(), true);
        curseur->getProperties().set ("deuxAxes", true);
    }
    else if (liste != nullptr)
    {
        liste->getProperties().set ("nom", nomCourt (titre.getText()));
    }

    // The cell's size has not changed, so nothing else would lay the control out for the new mode.
    resized();
}

void OvrantPanneau::Case::ouvrirSaisie()
{
    if (curseur == nullptr)
        return;

    // Replaces any earlier field, including a hidden one still waiting for its deferred deletion.
    saisie = std::make_unique<juce::TextEditor>();
    saisie->setJustification (juce::Justification::centred);
    saisie->setFont (metal::policeGras());
    saisie->applyFontToAllText (metal::policeGras());

    const auto a = metal::accent();
    saisie->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff060b10));
    saisie->setColour (juce::TextEditor::textColourId, a.brighter (0.3f));
    saisie->setColour (juce::TextEditor::highlightColourId, a.withAlpha ((juce::uint8) 0x66));
    saisie->setColour (juce::TextEditor::outlineColourId, a.withAlpha ((juce::uint8) 0xB2));
    saisie->setColour (juce::TextEditor::focusedOutlineColourId, a);

    saisie->setText (curseur->getTextFromValue (curseur->getValue()), false);
    saisie->onReturnKey = [this] { fermerSaisie (true); };
    saisie->onEscapeKey = [this] { fermerSaisie (false); };
    // Losing focus applies the text just as Return does; only Escape drops it.
    saisie->onFocusLost = [this] { fermerSaisie (true); };

    addAndMakeVisible (*saisie);
    saisie->setBounds (getLocalBounds());
    saisie->selectAll();
    saisie->grabKeyboardFocus();

    // A click on a component that takes no keyboard focus leaves the field focused, so onFocusLost
    // would not notice it.
    juce::Desktop::getInstance().addGlobalMouseListener (&clicAilleurs);
}

void OvrantPanneau::Case::fermerSaisie (bool appliquer)
{
    // Makes a second call harmless. Hiding the field can take its focus and lead back here through
    // onFocusLost; the field is no longer visible by then, so Escape is not followed by an apply.
    if (saisie == nullptr || ! saisie->isVisible())
        return;

    juce::Desktop::getInstance().removeGlobalMouseListener (&clicAilleurs);

    // Goes through the function set by refuserTexteNonNumerique, so text without a number sets the
    // current value again.
    if (appliquer && curseur != nullptr)
        curseur->setValue (curseur->getValueFromText (saisie->getText()), juce::sendNotificationSync);

    saisie->setVisible (false);

    // Never destroyed inside its own callbacks; a field opened since stays.
    juce::MessageManager::callAsync ([cellule = juce::Component::SafePointer<Case> (this), champ = saisie.get()]
    {
        // champ is only compared, not dereferenced, as the field may have been replaced in the
        // meantime; the safe pointer is null if the cell itself has gone.
        if (cellule != nullptr && cellule->saisie.get() == champ)
            cellule->saisie.reset();
    });
}

void OvrantPanneau::Case::ClicAilleurs::mouseDown (const juce::MouseEvent& e)
{
    auto* champ = cellule.saisie.get();

    // Clicks inside the field are left to it, so that the caret can be moved without closing it.
    if (champ != nullptr && champ->isVisible() && e.eventComponent != champ && ! champ->isParentOf (e.eventComponent))
        cellule.fermerSaisie (true);
}

//==============================================================================
OvrantPanneau::Section& OvrantPanneau::ajouterSection (const juce::String& titreSection, const juce::String& idOn,
                                                       juce::uint32 masque, const juce::StringArray& ids, int genreSolo)
{
    auto section = std::make_unique<Section>();
    // Created first, because the button, the solo button and the cells below are all registered
    // under its number.
    section->groupe = ajouterGroupe (masque);

    section->bouton = std::make_unique<juce::ToggleButton> (titreSection);
    section->bouton->setTooltip (texteAide (idOn));
    section->lien = std::make_unique<LienBascule> (processeur.parametres, idOn, *section->bouton);
    addAndMakeVisible (*section->bouton);
    // Follows addAndMakeVisible, which shows the button: registering then applies the current mode
    // and hides it again if its group is not shown.
    ajouter (idOn, section->bouton.get(), section->groupe);

    // A negative kind means a section without a solo button.
    if (genreSolo >= 0)
    {
        // By solo kind.
        static const char* const idsSolo[solo::nombre] = { "clicSolo", "echSolo", "kickSolo",
                                                           "subSolo", "rumSolo", "limSolo" };
        auto& b = *(section->boutonSolo = std::make_unique<metal::BoutonSolo>());
        const auto bit = solo::bit (genreSolo);

        b.setTooltip (genreSolo == solo::delta    ? "Solo: hear only what the limiter removes"
                      : genreSolo == solo::rumble ? "Solo: hear only the rumble tail"
                                                  : "Solo: hear only this source (solos add up)");
        // The mask belongs to the processor, so a new editor shows the solos already on.
        b.setToggleState ((processeur.masqueSolo.load() & bit) != 0, juce::dontSendNotification);
        b.onClick = [this, &b, bit]
        {
            // The atomic operations change only this button's part of the mask and leave the other
            // solos as they are, even if another thread uses it.
            if (b.getToggleState())
                processeur.masqueSolo.fetch_or (bit);
            else
                processeur.masqueSolo.fetch_and (~bit);
        };

        addAndMakeVisible (b);
        ajouter (juce::isPositiveAndBelow (genreSolo, (int) solo::nombre) ? idsSolo[genreSolo]
                                                                         : "solo" + juce::String (genreSolo),
                 &b, section->groupe);
        // Reads the id that ajouter has just given the button, so it cannot come earlier. A layout
        // file without that id puts the button 4 px right of the section's own.
        ancrer (b.getComponentID(), idOn, 4);
    }

    for (auto& id : ids)
        section->cases.push_back (&creerCase (id, id, section->groupe));

    sections.push_back (std::move (section));
    // The section lives on the heap, so the reference stays valid when the vector grows.
    return *sections.back();
}

OvrantPanneau::Case& OvrantPanneau::creerCase (const juce::String& idCanevas, const juce::String& idParametre, int groupe)
{
    auto cellule = std::make_unique<Case>();
    auto& c = *cellule;
    // The id should name an existing parameter. Otherwise debug builds assert, and the cell is
    // left with the id as its title and no control.
    auto* p = processeur.parametres.getParameter (idParametre);
    jassert (p != nullptr);

    c.titre.setText (p != nullptr ? p->getName (32) : idParametre, juce::dontSendNotification);
    c.titre.setJustificationType (juce::Justification::centred);
    c.titre.setFont (juce::Font (12.5f, juce::Font::bold));
    // Clicks pass through the title to the cell, which is how mouseUp sees itself as their target.
    c.titre.setInterceptsMouseClicks (false, false);
    c.addAndMakeVisible (c.titre);

    if (auto* choix = dynamic_cast<juce::AudioParameterChoice*> (p))
    {
        c.liste = std::make_unique<metal::ListeGlissante>();
        // Item ids start at 1, since 0 stands for no selection in a combo box.
        c.liste->addItemList (choix->choices, 1);
        c.lienListe = std::make_unique<LienListe> (processeur.parametres, idParametre, *c.liste);
    }
    else if (p != nullptr && p->isBoolean())
    {
        c.bascule = std::make_unique<juce::ToggleButton> (p->getName (32));
        c.titre.setVisible (false);
        c.lienBascule = std::make_unique<LienBascule> (processeur.parametres, idParametre, *c.bascule);
    }
    else if (p != nullptr)
    {
        c.curseur = std::make_unique<juce::Slider> (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::TextBoxBelow);
        c.curseur->setTextBoxStyle (juce::Slider::TextBoxBelow, false, 74, 15);
        c.lienCurseur = std::make_unique<LienCurseur> (processeur.parametres, idParametre, *c.curseur);
        // Comes after the link, so that a text function installed by the link is wrapped too.
        refuserTexteNonNumerique (*c.curseur);
        // The destructor reads this flag. Capturing the cell by reference works because only its
        // owning pointer moves into cases, not the cell.
        c.curseur->onDragStart = [&c] { c.glissementEnCours = true; };
        c.curseur->onDragEnd = [&c] { c.glissementEnCours = false; };
    }

    if (p != nullptr)
        c.valeurDefaut = (double) valeurParDefaut (*p);

    const auto aide = texteAide (idParametre);
    poserBulle (controleDe (c), aide);
    c.titre.setTooltip (aide);

    auto* controle = controleDe (c);

    if (controle != nullptr)
        c.addAndMakeVisible (*controle);

    // Inside the panel the control finds the editor's look, which its value
    // box copies its colours from.
    addAndMakeVisible (c);

    if (controle != nullptr)
        controle->sendLookAndFeelChange();

    ajouter (idCanevas, &c, groupe);
    cases.push_back (std::move (cellule));
    return c;
}

// Keeps the cell, its canvas id and its place, and changes only the parameter behind them; an
// unknown parameter leaves everything as it was.
void OvrantPanneau::lierCase (Case& c, const juce::String& idParametre)
{
    auto* p = processeur.parametres.getParameter (idParametre);

    if (p == nullptr)
        return;

    if (c.curseur != nullptr)
    {
        // The old link goes before the new one is built. Assigning directly would have both alive
        // for a moment, and a value set by the new link could reach the old parameter.
        c.lienCurseur.reset();
        c.lienCurseur = std::make_unique<LienCurseur> (processeur.parametres, idParametre, *c.curseur);
        refuserTexteNonNumerique (*c.curseur);

        // A new link may turn the slider's own double-click reset on again, so the setting from
        // modeDeuxAxes is repeated.
        if (c.deuxAxes)
            c.curseur->setDoubleClickReturnValue (false, 0.0);
    }
    else if (c.liste != nullptr)
    {
        c.lienListe.reset();
        c.lienListe = std::make_unique<LienListe> (processeur.parametres, idParametre, *c.liste);
    }
    else if (c.bascule != nullptr)
    {
        c.lienBascule.reset();
        c.lienBascule = std::make_unique<LienBascule> (processeur.parametres, idParametre, *c.bascule);
    }

    const auto nom = p->getName (32);
    const auto aide = texteAide (idParametre);
    c.titre.setText (nom, juce::dontSendNotification);
    c.titre.setTooltip (aide);
    poserBulle (controleDe (c), aide);
    // The cell's double click uses this value, so it must follow the new parameter.
    c.valeurDefaut = (double) valeurParDefaut (*p);

    if (c.bascule != nullptr)
        c.bascule->setButtonText (nom);

    if (c.deuxAxes)
    {
        // A toggle gives null here and is skipped, its text being set above. Changing a property
        // does not redraw a component, hence the repaint.
        if (auto* controle = c.curseur != nullptr ? static_cast<juce::Component*> (c.curseur.get()) : c.liste.get())
        {
            controle->getProperties().set ("nom", nomCourt (nom));
            controle->repaint();
        }
    }
}

/*
 * Filters tips per component: empty text keeps JUCE's tooltip window hidden.
 */
#include "editor/FenetreAide.h"

juce::String FenetreAide::getTipFor (juce::Component& composant)
{
    if (! actif && &composant != bouton)
        return {};

    return juce::TooltipWindow::getTipFor (composant);
}

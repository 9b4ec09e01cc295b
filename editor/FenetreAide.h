#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The panel's hint window: tooltips show only in hint mode, except the hint
// button's own tip, which always shows.
class FenetreAide : public juce::TooltipWindow
{
public:
    explicit FenetreAide (juce::Component* parent) : juce::TooltipWindow (parent, 350) {}

    juce::String getTipFor (juce::Component&) override;

    bool actif = false;
    juce::Component* bouton = nullptr;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FenetreAide)
};

#pragma once

#include "look/MenuTheme.h"

// The background and accent choice behind the panel's "Theme" button.

// The 15 accents in table order, and the 23 backgrounds sorted by name, each
// with its index.
juce::Array<NomEtId> listeCouleurs();
juce::Array<NomEtId> listeFonds();

// The chooser on the current indices; its choices apply to the panel while it
// exists (apparence is the editor's look-and-feel, which outlives the panel).
std::unique_ptr<MenuTheme> creerMenuTheme (juce::Component& panneau, juce::LookAndFeel& apparence);

// Makes background i current, repaints the panel and stores the choice.
void choisirFond (juce::Component& panneau, int i);

// Makes accent i current, brings the panel's look-and-feel and the shared
// default one up to date, repaints the panel and stores the choice.
void choisirTheme (juce::Component& panneau, juce::LookAndFeel& apparence, int i);

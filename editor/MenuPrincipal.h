#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

// The main menu's pieces that need no panel: the window sizes, the state of
// "Use Default" and the bank folder's "Show".

// The editor's window sizes, as scales of the panel.
inline constexpr std::array<float, 6> echellesFenetre { 0.6f, 0.75f, 1.0f, 1.25f, 1.5f, 2.0f };

// The editor's size for size i of a panel's size.
juce::Point<int> tailleFenetre (juce::Point<int> panneau, int i);

// "75 %  (692 x 322)" for every size.
juce::StringArray textesTailles (juce::Point<int> panneau);

// The last size within 2 px of the editor's width, or -1.
int tailleCourante (int largeurEditeur, juce::Point<int> panneau);

// "Use Default" acts only while the banks live elsewhere than in the data folder.
bool autreQueDossierParDefaut();

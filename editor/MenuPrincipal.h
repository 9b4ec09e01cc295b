#pragma once

#include "look/ContenuMenu.h"

#include <array>
#include <functional>
#include <memory>

// The panel's main menu: the editor's window sizes, the bank folder ("Choose...",
// "Use Default", "Show") and the user manual.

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

// Sizes the editor that holds the panel to size i, keeping its position.
void choisirTaille (juce::Component& panneau, int i);

// Opens the bank root in the file manager, when it exists.
void montrerDossierBanques();

// Launches a file chooser and hands over the chosen file (an empty File when
// cancelled); empty means the framework's asynchronous dialog. Tests put their
// own function here.
using LanceurSelecteur = std::function<void (juce::FileChooser&, int drapeaux,
                                             std::function<void (const juce::File&)>)>;
LanceurSelecteur& lanceurSelecteur();

// Launches the chooser through the function above, or the framework's dialog.
void lancerSelecteur (juce::FileChooser& selecteur, int drapeaux, std::function<void (const juce::File&)> fin);

// The menu of a panel, built at the moment of the click. "Choose..." puts its
// chooser in selecteur (the panel's one chooser); it and "Use Default" hand the
// wanted folder to changerDossier, and nothing runs once the panel is gone.
ContenuMenu menuPrincipal (juce::Component& panneau, std::unique_ptr<juce::FileChooser>& selecteur,
                                std::function<void (const juce::File&)> changerDossier);

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Shows a box of the window and hands its result (the button's number, 0 for
// the last) to the callback, which may be empty. An empty montreurBoites()
// means the framework's asynchronous alert; tests put their own function here.
using MontreurBoite = std::function<void (const juce::MessageBoxOptions&, std::function<void (int)>)>;
MontreurBoite& montreurBoites();
void montrerBoite (const juce::MessageBoxOptions& options, std::function<void (int)> resultat = {});

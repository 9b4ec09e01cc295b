/*
 * Message boxes go through one function object, built on first use and returned by reference, so
 * assigning to it redirects later boxes.
 */
#include "editor/Boites.h"

MontreurBoite& montreurBoites()
{
    static MontreurBoite montreur;
    return montreur;
}

void montrerBoite (const juce::MessageBoxOptions& options, std::function<void (int)> resultat)
{
    if (auto& montreur = montreurBoites())
        montreur (options, std::move (resultat));
    else
        juce::AlertWindow::showAsync (options, std::move (resultat));
}

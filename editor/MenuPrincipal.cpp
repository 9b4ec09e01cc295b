#include "editor/MenuPrincipal.h"

#include "presets/Dossiers.h"

juce::Point<int> tailleFenetre (juce::Point<int> panneau, int i)
{
    const float s = echellesFenetre[(size_t) juce::jlimit (0, (int) echellesFenetre.size() - 1, i)];
    return { juce::roundToInt ((float) panneau.x * s), juce::roundToInt ((float) panneau.y * s) };
}

juce::StringArray textesTailles (juce::Point<int> panneau)
{
    juce::StringArray textes;

    for (int i = 0; i < (int) echellesFenetre.size(); ++i)
    {
        const auto t = tailleFenetre (panneau, i);
        textes.add (juce::String (juce::roundToInt (echellesFenetre[(size_t) i] * 100.0f)) + " %  ("
                    + juce::String (t.x) + " x " + juce::String (t.y) + ")");
    }

    return textes;
}

int tailleCourante (int largeurEditeur, juce::Point<int> panneau)
{
    int courante = -1;

    for (int i = 0; i < (int) echellesFenetre.size(); ++i)
        if (std::abs (largeurEditeur - tailleFenetre (panneau, i).x) <= 2)
            courante = i;

    return courante;
}

bool autreQueDossierParDefaut()
{
    // Letter case makes another folder here.
    return dossierBanques() != dossierDonnees();
}

#include "editor/OvrantAudioProcessorEditor.h"

#include "engine/OvrantAudioProcessor.h"
#include "presets/Reglages.h"

#include <cmath>

OvrantAudioProcessorEditor::OvrantAudioProcessorEditor (OvrantAudioProcessor& p)
    : juce::AudioProcessorEditor (p),
      processeur (p),
      police (metal::policePartagee()),
      panneauPrincipal (p, apparence)
{
    echelle = 1.0f;
    addAndMakeVisible (panneauPrincipal);

    echelle = echelleDepuis (lireReglage ("scale", "1"));
    setResizable (true, true);
    panneauPrincipal.surTaille = [this] { appliquerEchelle(); };
    appliquerEchelle();
}

OvrantAudioProcessorEditor::~OvrantAudioProcessorEditor()
{
    ecrireReglage ("scale", juce::String ((double) echelle, 3));
}

float OvrantAudioProcessorEditor::echelleDepuis (const juce::String& texte)
{
    const float s = texte.getFloatValue();

    // A NaN would pass the clamp and give a 0 x 0 window.
    if (std::isnan (s))
        return 1.0f;

    return juce::jlimit (0.6f, 2.0f, s);
}

void OvrantAudioProcessorEditor::appliquerEchelle()
{
    const float s = echelle;
    const int w = panneauPrincipal.getWidth(), h = panneauPrincipal.getHeight();

    if (auto* contrainte = getConstrainer())
        contrainte->setFixedAspectRatio (0.0);

    setResizeLimits (w * 6 / 10, h * 6 / 10, 2 * w, 2 * h);

    if (auto* contrainte = getConstrainer())
        contrainte->setFixedAspectRatio (w > 0 && h > 0 ? (double) w / (double) h : 0.0);

    setSize (juce::roundToInt ((float) w * s), juce::roundToInt ((float) h * s));
    echelle = s;
    resized();
}

void OvrantAudioProcessorEditor::resized()
{
    if (panneauPrincipal.getWidth() <= 0)
        return;

    echelle = (float) getWidth() / (float) panneauPrincipal.getWidth();
    panneauPrincipal.setTransform (juce::AffineTransform::scale (echelle, echelle));
}

bool OvrantAudioProcessorEditor::isInterestedInFileDrag (const juce::StringArray& fichiers)
{
    return fichiers.size() == 1 && juce::File (fichiers[0]).hasFileExtension (OvrantPanneau::extensionsEchantillon);
}

void OvrantAudioProcessorEditor::filesDropped (const juce::StringArray& fichiers, int, int)
{
    if (! fichiers.isEmpty())
        panneauPrincipal.chargerFichierEchantillon (juce::File (fichiers[0]));
}

/*
 * Keeps the plug-in window and its one panel at the same scale. The panel keeps its own size and
 * is drawn through a transform, so a window size is turned into a scale by dividing widths. Size
 * changes from the corner, the host or the panel's surTaille end in resized(), which restarts a
 * timer; the scale is written once the size has been still. Results of settings writes reach the
 * signalement member, which shows a failure once.
 */
#include "editor/OvrantAudioProcessorEditor.h"

#include "editor/Boites.h"
#include "engine/OvrantAudioProcessor.h"
#include "platform/Erreurs.h"
#include "presets/Reglages.h"

#include <cerrno>
#include <cmath>
#include <utility>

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

    // Opening is no resize: only a new scale is written.
    echelleEcrite = texteEchelle();
    // appliquerEchelle has run resized(), which started the timer.
    stopTimer();
}

OvrantAudioProcessorEditor::~OvrantAudioProcessorEditor()
{
    // Nothing is shown by a window that closes.
    signalement.taire();
    stopTimer();
    // Written without a comparison, so a resize whose timer had not yet fired is kept too.
    ecrireReglage ("scale", texteEchelle());
}

juce::String OvrantAudioProcessorEditor::texteEchelle() const
{
    // Three decimals: a window 1106 wide on a panel of 922 gives "1.200".
    return juce::String ((double) echelle, 3);
}

void OvrantAudioProcessorEditor::timerCallback()
{
    // The timer keeps running, so the test comes again after each interval until the button is
    // released.
    if (juce::Desktop::getInstance().getNumDraggingMouseSources() > 0)
        return;

    stopTimer();

    // echelleEcrite moves only on success, so a failed write is tried again after the next resize.
    if (const auto texte = texteEchelle(); texte != echelleEcrite && ecrireReglage ("scale", texte))
        echelleEcrite = texte;
}

juce::String OvrantAudioProcessorEditor::texteEchecReglages (int erreur)
{
    // The data lock, held by another process for longer than a write waits.
    const auto cause = erreur == EBUSY ? juce::String ("another copy of Ovrant is moving the banks")
                                       : plateforme::texteErreur (erreur);

    return "The settings could not be saved in \"" + fichierReglages().getFullPathName() + "\" because " + cause
           + ". The changes apply now but will not be there next time.";
}

OvrantAudioProcessorEditor::SignalementReglages::SignalementReglages()
{
    ajouterEcouteurReglages (this);
}

OvrantAudioProcessorEditor::SignalementReglages::~SignalementReglages()
{
    taire();
}

void OvrantAudioProcessorEditor::SignalementReglages::taire()
{
    // The exchange makes a second call harmless: the editor's destructor calls this before the
    // member's own destructor does.
    if (std::exchange (ecoute, false))
        retirerEcouteurReglages (this);
}

void OvrantAudioProcessorEditor::SignalementReglages::reglageEcrit (const juce::String&, int erreur)
{
    if (erreur == 0)
    {
        signale = false;
        return;
    }

    if (signale)
        return;

    signale = true;
    montrerBoite (juce::MessageBoxOptions()
                      .withIconType (juce::MessageBoxIconType::WarningIcon)
                      .withTitle ("Settings")
                      .withMessage (texteEchecReglages (erreur))
                      .withButton ("OK"));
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
    // Copied because the size changes below run resized(), which overwrites echelle with a ratio
    // of rounded pixels.
    const float s = echelle;
    const int w = panneauPrincipal.getWidth(), h = panneauPrincipal.getHeight();

    if (auto* contrainte = getConstrainer())
        contrainte->setFixedAspectRatio (0.0);

    // A panel of 922 x 430 allows 553 x 258 up to 1844 x 860.
    setResizeLimits (w * 6 / 10, h * 6 / 10, 2 * w, 2 * h);

    if (auto* contrainte = getConstrainer())
        contrainte->setFixedAspectRatio (w > 0 && h > 0 ? (double) w / (double) h : 0.0);

    setSize (juce::roundToInt ((float) w * s), juce::roundToInt ((float) h * s));
    echelle = s;
    // setSize calls resized() only if the size changes; this call updates the transform in the
    // other case too.
    resized();
}

void OvrantAudioProcessorEditor::resized()
{
    // Without a panel width the division below would have no meaning.
    if (panneauPrincipal.getWidth() <= 0)
        return;

    echelle = (float) getWidth() / (float) panneauPrincipal.getWidth();
    panneauPrincipal.setTransform (juce::AffineTransform::scale (echelle, echelle));

    // From the corner, the host or the menu: written once the sizes stop.
    startTimer (finRedimensionnementMs);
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

/*
 * Builds the panel's controls, ties them to parameters and settings, and reacts to the choices
 * made on them. The constructor fills the sections, registers each control on the canvas under an
 * id, then places everything and opens the last tab. The EQ and multiband sections have one set of
 * cells for all their bands: selecting a band in a graph binds these cells to that band's
 * parameters. Samples from the chooser or from a drop go through chargerFichierEchantillon, and
 * Listen shares its state with the processor through bandeEcoute.
 */
#include "editor/OvrantPanneau.h"

#include "editor/ChoixTheme.h"
#include "editor/Boites.h"
#include "editor/MenuPrincipal.h"
#include "engine/OvrantAudioProcessor.h"
#include "look/LookAndFeel.h"
#include "look/Polices.h"
#include "look/Theme.h"
#include "presets/Dossiers.h"
#include "presets/Reglages.h"

namespace
{
    // A setting as an index from 0 to maximum. A missing setting or text without a number gives 0,
    // and a value out of range is clamped: with maximum 1, "7" gives 1.
    int reglageEntier (const char* cle, int maximum)
    {
        return juce::jlimit (0, maximum, lireReglage (cle, "0").getIntValue());
    }

    // The cells of the selected band: each one's canvas id and the first
    // band's parameter it shows, the EQ's in the panel's order.
    struct CaseDeBande
    {
        // The canvas id stays the same whichever band is shown; only the bound parameter changes.
        const char* idCanevas;
        P::Id premiere;
    };

    // The order is a contract with choisirBandeEq, which finds a cell by its place in this table.
    const CaseDeBande casesEq[] = { { "eqBandType", P::eq1Type }, { "eqBandOn", P::eq1On }, { "eqBandFreq", P::eq1Freq },
                                    { "eqBandGain", P::eq1Gain }, { "eqBandQ", P::eq1Q } };
    const CaseDeBande casesMb[] = { { "mbBandThr", P::mbLowThr }, { "mbBandRatio", P::mbLowRatio },
                                    { "mbBandGain", P::mbLowGain } };
}

OvrantPanneau::OvrantPanneau (OvrantAudioProcessor& p, metal::LookAndFeel& lf)
    : processeur (p), apparence (lf), reglageFin (reglageFinPartage())
{
    // Both choices are read before appliquerAccent and before the first control is made.
    metal::teinteCourante = reglageEntier ("theme", metal::nombreTeintes - 1);
    metal::fondCourant = reglageEntier ("background", metal::nombreFonds - 1);

    metal::appliquerAccent (apparence);
    setLookAndFeel (&apparence);

    sectionClic = &ajouterSection ("CLICK", "clicOn", 1, { "clicType", "clicTone", "clicLength", "clicLevel" },
                                   solo::clic);
    sectionEch = &ajouterSection ("SAMPLE", "echOn", 1, { "echLevel", "echPitch", "echStart", "echDecay", "echTone" },
                                  solo::echantillon);
    sectionKick = &ajouterSection ("KICK", "kickOn", 1,
                                   { "kickLevel", "kickStart", "kickEnd", "kickSweep", "kickCurve", "kickHold",
                                     "kickDecay", "kickSat", "kickKey" }, solo::kick);
    // The indices follow the id list above: 0 is kickLevel, 1 kickStart and 2 kickEnd. A new id
    // placed before them would put note mode on the wrong cells.
    brancherModeNote (*sectionKick->cases[1], "kickStart", "pitchStartNote", "Start Note");
    brancherModeNote (*sectionKick->cases[2], "kickEnd", "pitchEndNote", "End Note");
    sectionRum = &ajouterSection ("RUMBLE", "rumOn", 1,
                                  { "rumLevel", "rumTime", "rumFeedback", "rumTone", "rumDrive", "rumDuck" }, solo::rumble);
    sectionDist = &ajouterSection ("DISTORTION", "distOn", 1,
                                   { "distPos", "distType", "distDrive", "distDyn", "distTone", "distMix", "distOut",
                                     "distChar", "distVoicing" }, solo::aucun);

    sectionMb = &ajouterSection ("MULTIBAND", "mbOn", 2, {}, solo::aucun);
    // The band cells come first, so entry i of casesMb is cell i of the section. Attack and
    // release follow and keep their parameters whichever band is selected.
    for (const auto& c : casesMb)
        sectionMb->cases.push_back (&creerCase (c.idCanevas, P::texte (c.premiere), sectionMb->groupe));
    for (auto* id : { "mbAttack", "mbRelease" })
        sectionMb->cases.push_back (&creerCase (id, id, sectionMb->groupe));

    // The mask has one bit per tab: 1 for KICK, 2 for SCULPT. With all its bits set, the limiter
    // belongs to both.
    sectionLim = &ajouterSection ("LIMITER", "limOn", 0xFFFFFFFFu, { "limDrive", "limCeiling", "limRelease", "velSens" },
                                  solo::delta);

    // eqPos takes cell 0, which shifts the band cells by one: entry i of casesEq is cell i + 1.
    sectionEq = &ajouterSection ("EQ", "eqOn", 2, { "eqPos" }, solo::aucun);
    for (const auto& c : casesEq)
        sectionEq->cases.push_back (&creerCase (c.idCanevas, P::texte (c.premiere), sectionEq->groupe));

    sectionSub = &ajouterSection ("SUB", "subOn", 1,
                                  { "subLevel", "subAttack", "subHold", "subDecay", "subDrive", "subOct" }, solo::sub);
    // The pointer is tested because a cell holds a toggle only if its parameter was given one.
    if (auto& oct = sectionSub->cases.back()->bascule)
        oct->setButtonText ("-1 Oct");

    // Runs once all the sections are filled, so no cell is missed. The kick's cells stay out of
    // two-axis mode, and so do toggles.
    for (auto& s : sections)
        if (s.get() != sectionKick)
            for (auto* c : s->cases)
                if (c->bascule == nullptr)
                    c->modeDeuxAxes();

    if (auto& liste = sectionDist->cases.front()->liste)
        liste->getProperties().set ("nom", "Pos");

    // The canvas reads and writes settings through these two functions; a missing setting reads as
    // the empty text.
    lectureReglage = [] (const juce::String& cle) { return lireReglage (cle, {}); };
    ecritureReglage = [] (const juce::String& cle, const juce::String& valeur) { ecrireReglage (cle, valeur); };

    addAndMakeVisible (grapheEq);
    ajouter ("grapheEq", &grapheEq, sectionEq->groupe);
    grapheEq.oeil.nommer ("grapheEq");
    grapheEq.surBande = [this] (int bande) { choisirBandeEq (bande); };

    addAndMakeVisible (barreEq);
    ajouter ("eqPresets", &barreEq, sectionEq->groupe);

    boutonEcoute.setTooltip ("Listen: hear only this point's band (tight band-pass)");
    // The listened band lives in the processor, so a window opened while one is heard shows the
    // button lit. A negative value means that no band is listened to.
    boutonEcoute.setToggleState (processeur.bandeEcoute.load() >= 0, juce::dontSendNotification);
    boutonEcoute.onClick = [this] { reactionEcoute(); };
    addAndMakeVisible (boutonEcoute);
    ajouter ("eqBandListen", &boutonEcoute, sectionEq->groupe);
    ancrer ("eqBandListen", "eqBandOn", 4);

    addAndMakeVisible (grapheMultibande);
    ajouter ("graphe", &grapheMultibande, sectionMb->groupe);
    grapheMultibande.oeil.nommer ("graphe");
    grapheMultibande.surBande = [this] (int bande) { choisirBandeMultibande (bande); };

    boutonCharger.setTooltip ("Loads a transient sample (or drop an audio file on the window).");
    boutonCharger.onClick = [this] { choisirEchantillon(); };
    addAndMakeVisible (boutonCharger);
    ajouter ("charger", &boutonCharger, sectionEch->groupe);

    nomFichier.setJustificationType (juce::Justification::centred);
    nomFichier.setColour (juce::Label::textColourId, metal::argentSombre);
    nomFichier.setFont (juce::Font (12.0f));
    addAndMakeVisible (nomFichier);
    ajouter ("nomFichier", &nomFichier, sectionEch->groupe);

    titre.setText ("OVRANT", juce::dontSendNotification);
    titre.setFont (juce::Font (25.0f, juce::Font::bold));
    titre.setJustificationType (juce::Justification::centred);
    addAndMakeVisible (titre);
    ajouter ("titre", &titre, -1);

    addAndMakeVisible (vumetre);
    ajouter ("vumetre", &vumetre, -1);

    boutonDeclencher.setTooltip ("Plays the kick.");
    // Only raises a flag for the processor; a second click while it is still raised changes
    // nothing.
    boutonDeclencher.onClick = [this] { processeur.declenchement.exchange (true); };
    addAndMakeVisible (boutonDeclencher);
    ajouter ("trigger", &boutonDeclencher, -1);

    // The processor holds the sample's name, so the label must be read again when the sound bar
    // reports a change.
    barreSon.onChange = [this] { actualiserNomFichier(); };
    addAndMakeVisible (barreSon);
    ajouter ("presets", &barreSon, -1);

    for (int i = 0; i < 2; ++i)
    {
        onglets[i].setButtonText (i == 0 ? "KICK" : "SCULPT");
        // One radio group, so a click on one tab puts the other out. The click handler below
        // captures i by value because it outlives the loop.
        onglets[i].setRadioGroupId (1);
        onglets[i].onClick = [this, i] { choisirOnglet (i); };
        addAndMakeVisible (onglets[i]);
        ajouter (i == 0 ? "tabSources" : "tabFx", &onglets[i], -1);
    }
    onglets[0].setTooltip ("The sound: Click, Sample, Kick, Sub, Rumble, Distortion");
    onglets[1].setTooltip ("Shape it: EQ, Multiband");
    ancrer ("tabSources", "presets", 12);
    ancrer ("tabFx", "tabSources", 6);

    boutonTheme.setTooltip ("Background and colour");
    boutonTheme.onClick = [this] { montrerMenuTheme (boutonTheme, creerMenuTheme (*this, apparence)); };
    addAndMakeVisible (boutonTheme);
    ajouter ("themeMenu", &boutonTheme, -1);

    boutonAide.setTooltip ("Hints: hover any control to see what it does. Click again to turn them off.");
    boutonAide.setClickingTogglesState (true);
    // Hints are off unless the setting is exactly "on". Setting the state without notification
    // keeps reactionAide from running, so nothing is written here; the help window therefore gets
    // its state directly on the next line.
    boutonAide.setToggleState (lireReglage ("hintMode", "off") == "on", juce::dontSendNotification);
    fenetreAide.actif = boutonAide.getToggleState();
    fenetreAide.bouton = &boutonAide;
    boutonAide.onClick = [this] { reactionAide(); };
    addAndMakeVisible (boutonAide);
    ajouter ("hintButton", &boutonAide, -1);

    boutonMenu.setTooltip ("Window size and bank folder");
    boutonMenu.onClick = [this]
    {
        montrerMenu (boutonMenu, menuPrincipal (*this, selecteur, [this] (const juce::File& f) { changerDossierBanques (f); }));
    };
    addAndMakeVisible (boutonMenu);
    ajouter ("mainMenu", &boutonMenu, -1);

    actualiserNomFichier();

    setSize (922, 430);
    // The default places come first and appliquerLayout works on top of them, after every control
    // has been registered.
    placerParDefaut();
    appliquerLayout();
    // Comes last because it acts on the finished canvas. It also writes the setting back in its
    // clamped form: a stored "5" opens tab 1 and becomes "1".
    choisirOnglet (reglageEntier ("tab", 1));
}

OvrantPanneau::~OvrantPanneau()
{
    // The look belongs to the caller, and JUCE requires that no component still uses a look when
    // that look is destroyed.
    setLookAndFeel (nullptr);
}

void OvrantPanneau::actualiserNomFichier()
{
    const auto nom = processeur.nomEchantillon();
    nomFichier.setText (nom.isNotEmpty() ? nom : "drop a file here", juce::dontSendNotification);
}

void OvrantPanneau::choisirOnglet (int onglet)
{
    choisirMode (onglet);

    // Both tabs are set here because the constructor calls this method without a click. No
    // notification is sent, so the tabs' onClick does not call back into this method.
    for (int j = 0; j < 2; ++j)
        onglets[j].setToggleState (j == onglet, juce::dontSendNotification);

    ecrireReglage ("tab", juce::String (onglet));
}

void OvrantPanneau::choisirBandeEq (int bande)
{
    // For band 2, cell 3 (eqBandFreq) is bound to the parameter that P::bandeEq gives for band 2
    // and eq1Freq. A band out of range leaves the cells on their present parameters.
    if (juce::isPositiveAndBelow (bande, P::bandesEq))
        for (size_t i = 0; i < std::size (casesEq) && i + 1 < sectionEq->cases.size(); ++i)
            lierCase (*sectionEq->cases[i + 1], P::texte (P::bandeEq (bande, casesEq[i].premiere)));

    // While Listen is lit the selected band is the one heard.
    if (boutonEcoute.getToggleState())
        processeur.bandeEcoute.store (bande);

    // A negative band stored just above ends the listening, and the button goes out here to match.
    boutonEcoute.setToggleState (processeur.bandeEcoute.load() >= 0, juce::dontSendNotification);
}

void OvrantPanneau::choisirBandeMultibande (int bande)
{
    if (! juce::isPositiveAndBelow (bande, P::bandesMb))
        return;

    // No shift here, unlike the EQ: the multiband section has no cell before its band cells.
    for (size_t i = 0; i < std::size (casesMb) && i < sectionMb->cases.size(); ++i)
        lierCase (*sectionMb->cases[i], P::texte (P::bandeMb (bande, casesMb[i].premiere)));
}

juce::File OvrantPanneau::dossierEchantillons()
{
    const auto dossier = juce::File (processeur.cheminEchantillon()).getParentDirectory();
    // The folder is tested because it may have been moved or deleted since the sample was loaded.
    // The path is tested as well, since with no sample there is no folder to take.
    return processeur.cheminEchantillon().isNotEmpty() && dossier.isDirectory() ? dossier : dossierDonnees();
}

void OvrantPanneau::choisirEchantillon()
{
    // The chooser is a member because it must outlive this call: the answer comes later, through
    // the callback. The replacement turns "wav;aif" into "*.wav;*.aif", with the first "*." added
    // in front.
    selecteur = std::make_unique<juce::FileChooser> ("Load a transient sample", dossierEchantillons(),
                                                     "*." + juce::String (extensionsEchantillon).replace (";", ";*."),
                                                     true);

    // A cancelled chooser gives no file.
    lancerSelecteur (*selecteur, juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                     [panneau = juce::Component::SafePointer<OvrantPanneau> (this)] (const juce::File& fichier)
                     {
                         // The window can close while the chooser is open; the SafePointer is then
                         // null and the answer is dropped.
                         if (panneau != nullptr && fichier != juce::File())
                             panneau->chargerFichierEchantillon (fichier);
                     });
}

juce::String OvrantPanneau::texteEchecEchantillon (const juce::File& fichier, EchecEchantillon echec)
{
    // Every value other than vide and pasAudio falls to the last text, aucun included.
    const auto raison = echec == EchecEchantillon::vide       ? "it holds no audio"
                        : echec == EchecEchantillon::pasAudio ? "it is not an audio file"
                                                              : "it cannot be read";

    // A long name is shortened so that the box, which never breaks a word,
    // holds it on any screen.
    const auto police = juce::LookAndFeel::getDefaultLookAndFeel().getAlertWindowMessageFont();
    const auto nom = metal::raccourcirAuMilieu (fichier.getFileName(), police, 400.0f);
    return "\"" + nom + "\" was not loaded: " + raison + ".";
}

bool OvrantPanneau::chargerFichierEchantillon (const juce::File& fichier)
{
    auto echec = EchecEchantillon::aucun;
    const bool charge = processeur.chargerEchantillon (fichier, &echec);
    // Done before the result is tested, so the label shows what the processor holds after a
    // failure too.
    actualiserNomFichier();

    if (! charge)
    {
        montrerBoite (juce::MessageBoxOptions()
                          .withIconType (juce::MessageBoxIconType::WarningIcon)
                          .withTitle ("Load Sample")
                          .withMessage (texteEchecEchantillon (fichier, echec))
                          .withButton ("OK")
                          .withAssociatedComponent (this));
    }

    return charge;
}

void OvrantPanneau::reactionEcoute()
{
    // Lighting the button starts with the band already selected in the graph; later selections
    // follow through choisirBandeEq. Putting it out stores -1, which the button's state reads as
    // not listening.
    processeur.bandeEcoute.store (boutonEcoute.getToggleState() ? grapheEq.bandeCourante : -1);
}

void OvrantPanneau::reactionAide()
{
    fenetreAide.actif = boutonAide.getToggleState();

    // A hint already on screen is taken down at once, since clearing actif alone does not hide it
    // here.
    if (! fenetreAide.actif)
        fenetreAide.hideTip();

    ecrireReglage ("hintMode", fenetreAide.actif ? "on" : "off");
}

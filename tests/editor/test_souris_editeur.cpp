// The editor in a window: mouse and keys through the window's peer.
#include "EditeurEcran.h"

#include "commun/DossierTemporaire.h"
#include "commun/OutilsMoteur.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
    using Touches = juce::ModifierKeys;

    // Gestures go in as raw mouse events on the editor's peer, so hit testing, focus and click
    // counting all take part. The helpers move temps themselves, because the click count depends
    // on the event times and not on how fast the test runs.
    struct Ecran : EditeurEcran
    {
        juce::Point<float> centre (const juce::String& id)
        {
            // The centre is converted to the editor's own coordinates, which are the ones its peer
            // takes. The id must exist on the panel, since the result of trouver is dereferenced.
            return editeur->getLocalPoint (trouver (panneau(), id), trouver (panneau(), id)->getLocalBounds().getCentre()).toFloat();
        }

        void envoyer (juce::Point<float> p, Touches touches)
        {
            // This state is static and shared by the whole program. It has to match the event,
            // because code that asks for the current buttons reads it here rather than from the
            // event.
            juce::ModifierKeys::currentModifiers = touches;
            auto* pair = editeur->getPeer();
            // A failed assertion returns from this helper only; the calling test goes on.
            ASSERT_NE (pair, nullptr);
            pair->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, p, touches,
                                    juce::MouseInputSource::defaultPressure,
                                    juce::MouseInputSource::defaultOrientation, temps);
        }

        // n quick clicks at one place, a second after the last gesture.
        void cliquer (juce::Point<float> p, int n = 1)
        {
            // The gap is longer than the double-click timeout, so the first press counts as click
            // one and does not extend the previous gesture.
            temps += 1000;

            for (int i = 0; i < n; ++i)
            {
                // Presses are 60 ms apart: with n = 3 they fall at 0, 60 and 120 ms, close enough
                // to count as one triple click.
                envoyer (p, Touches (Touches::leftButtonModifier));
                temps += 30;
                envoyer (p, {});
                temps += 30;
            }

            ecran::pomper (10);
        }

        // Each character travels as a key press with no key code, and the peer hands it to
        // whatever holds the keyboard focus. The field must therefore be open and focused first.
        void taper (const juce::String& texte)
        {
            for (auto c : texte)
                editeur->getPeer()->handleKeyPress (juce::KeyPress (0, {}, c));
        }

        // The field reacts to Return, Escape and focus loss through posted messages.
        void touche (int code)
        {
            editeur->getPeer()->handleKeyPress (juce::KeyPress (code));
            ecran::pomper (20);
        }

        // Starts at the real clock, then moves only when a gesture adds to it.
        juce::int64 temps = juce::Time::currentTimeMillis();
    };
}

TEST_F (Ecran, UnTripleClicOuvreLeChampRetourAppliqueEchapAnnule)
{
    auto& c = cellule (panneau(), "rumTime");
    // Synchronous notification brings the value to the parameter before the clicks start.
    c.curseur->setValue (150.0, juce::sendNotificationSync);

    cliquer (centre ("rumTime"), 3);
    ASSERT_NE (c.saisie, nullptr);
    EXPECT_TRUE (c.saisie->isVisible());
    EXPECT_TRUE (c.saisie->hasKeyboardFocus (false));
    // Two quick clicks alone put a bar back to its default, so 150 shows that the third click
    // leaves the earlier value in place.
    EXPECT_NEAR (valeur ("rumTime"), 150.0f, 0.01f);
    EXPECT_EQ (c.saisie->getText(), "150 ms");

    // Nothing is deleted first: reaching 200 requires the typed characters to replace "150 ms" and
    // not to be added to it.
    taper ("200");
    touche (juce::KeyPress::returnKey);
    EXPECT_NEAR (valeur ("rumTime"), 200.0f, 0.01f);
    // The field is gone once the posted message has run, so c.saisie has to be tested again after
    // each new opening.
    EXPECT_EQ (c.saisie, nullptr);

    cliquer (centre ("rumTime"), 3);
    ASSERT_NE (c.saisie, nullptr);
    taper ("250");
    // 200 is the value applied by the first half; the 250 typed here must be dropped.
    touche (juce::KeyPress::escapeKey);
    EXPECT_NEAR (valeur ("rumTime"), 200.0f, 0.01f);
    EXPECT_EQ (c.saisie, nullptr);
}

TEST_F (Ecran, UnTripleClicGardeLaValeurQuUnDoubleClicRemetAuDefaut)
{
    // Two bars, one of them bound through the multiband graph, and a knob's
    // value box, whose first click already opens its field; each at a value
    // other than its default.
    struct Cible { const char* id; const char* parametre; int onglet; bool boite; float defaut; };
    // The cell that is clicked and the parameter that is read can differ: the cell mbBandThr
    // writes mbLowThr. The tab index says where the cell can be reached.
    const Cible cibles[] = {
        { "echLevel", "echLevel", 0, false, -6.0f },
        { "mbBandThr", "mbLowThr", 1, false, -12.0f },
        { "kickLevel", "kickLevel", 0, true, 0.0f },
    };

    // The clicks, then the text typed into the field and the key that closes
    // it; the value the parameter ends on (NaN: the default).
    struct Sequence { int clics; const char* texte; int touche; float fin; };
    // NaN can't be mistaken for an expected value, but it is unequal even to itself, so it has to
    // be recognised with std::isnan.
    const float defaut = std::numeric_limits<float>::quiet_NaN();
    // Once a field is open, only the last row may change the value: Escape drops the text, "abc"
    // is not a number, and Return on untouched text gives -20 again.
    const Sequence sequences[] = {
        { 2, "", juce::KeyPress::escapeKey, defaut },
        { 3, "", juce::KeyPress::escapeKey, -20.0f },
        { 3, "-3", juce::KeyPress::escapeKey, -20.0f },
        { 3, "abc", juce::KeyPress::returnKey, -20.0f },
        { 3, "", juce::KeyPress::returnKey, -20.0f },
        { 3, "-3", juce::KeyPress::returnKey, -3.0f },
    };

    for (const auto& cible : cibles)
    {
        // The cell's tab has to be showing before the mouse can reach the cell.
        panneau().choisirOnglet (cible.onglet);
        auto& c = cellule (panneau(), cible.id);
        juce::Component* zone = c.curseur.get();

        // A slider's value box is a Label among its children. The clicks have to aim at the centre
        // of that label, not at that of the whole slider.
        if (cible.boite)
            for (auto* enfant : c.curseur->getChildren())
                if (dynamic_cast<juce::Label*> (enfant) != nullptr)
                    zone = enfant;

        for (const auto& sequence : sequences)
        {
            SCOPED_TRACE (juce::String (cible.id) + ", " + juce::String (sequence.clics) + " clicks, \""
                          + sequence.texte + "\", key " + juce::String (sequence.touche));
            // Each sequence starts again from -20, which differs from all three defaults, so
            // neither a reset nor a result left by the previous row can pass unnoticed.
            c.curseur->setValue (-20.0, juce::sendNotificationSync);
            ecran::pomper (20);
            cliquer (editeur->getLocalPoint (zone, zone->getLocalBounds().getCentre()).toFloat(), sequence.clics);

            juce::TextEditor* champ = nullptr;

            // The label owns the editor of a value box and returns null while no edit is under
            // way; a bar's field belongs to its cell.
            if (cible.boite)
                champ = dynamic_cast<juce::Label*> (zone)->getCurrentTextEditor();
            else if (c.saisie != nullptr && c.saisie->isVisible())
                champ = c.saisie.get();

            // On a value box the first click has already opened the field, so the second one lands
            // in an open field and resets nothing.
            const bool reset = sequence.clics == 2 && ! cible.boite;

            if (reset)
            {
                EXPECT_EQ (champ, nullptr);
            }
            else
            {
                ASSERT_NE (champ, nullptr);
                EXPECT_EQ (champ->getText(), "-20.0 dB");
                EXPECT_NEAR (valeur (cible.parametre), -20.0f, 0.01f) << "the field opens on the value before the reset";
                // An empty string sends no key at all, so the closing key then meets the text the
                // field opened with.
                taper (sequence.texte);
                touche (sequence.touche);
            }

            // For two clicks, echLevel ends on its default, -6, while kickLevel opens its field
            // and Escape leaves -20. Three clicks, "-3" and Return give -3 for each target.
            const float fin = reset ? cible.defaut : std::isnan (sequence.fin) ? -20.0f : sequence.fin;
            EXPECT_NEAR (valeur (cible.parametre), fin, 0.01f);
        }
    }
}

TEST_F (Ecran, UnDoubleClicSurUneBarreEcritSonParametreUneFois)
{
    auto& c = cellule (panneau(), "rumTone");
    c.curseur->setValue (300.0, juce::sendNotificationSync);

    struct Compteur : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float) override { ++valeurs; }
        // Only the start of a gesture is counted, so gestes is a number of gestures and not of
        // notifications.
        void parameterGestureChanged (int, bool debut) override { gestes += debut ? 1 : 0; }
        int valeurs = 0, gestes = 0;
    } compteur;

    auto* p = processeur.parametres.getParameter ("rumTone");
    // Listening starts after the 300 was set, so that write is not counted. The listener must be
    // removed again, as this local object dies before the fixture's processor.
    p->addListener (&compteur);
    cliquer (centre ("rumTone"), 2);
    p->removeListener (&compteur);

    // 140 is the default that the double click restores.
    EXPECT_NEAR (valeur ("rumTone"), 140.0f, 0.01f);
    EXPECT_EQ (compteur.valeurs, 1);
    // Two gestures are opened for the two clicks, yet only one value is written.
    EXPECT_EQ (compteur.gestes, 2);
    EXPECT_EQ (c.saisie, nullptr);
}

namespace
{
    // Every value and gesture that reaches a parameter, in its own units.
    struct Enregistreur : juce::AudioProcessorParameter::Listener
    {
        // Registration lasts exactly as long as the object, so the parameter must outlive it.
        explicit Enregistreur (juce::RangedAudioParameter& p) : parametre (p) { p.addListener (this); }
        ~Enregistreur() override { parametre.removeListener (this); }
        // Listeners receive the value normalised to 0..1; converting it lets the tests compare it
        // with the slider's own values.
        void parameterValueChanged (int, float v) override { valeurs.push_back (parametre.convertFrom0to1 (v)); }
        void parameterGestureChanged (int, bool debut) override { ++(debut ? debuts : fins); }
        juce::RangedAudioParameter& parametre;
        std::vector<float> valeurs;
        int debuts = 0, fins = 0;
    };
}

TEST_F (Ecran, ChaquePasDUnGlissementADeuxAxesAtteintLeParametreUneFois)
{
    auto& s = *cellule (panneau(), "distDrive").curseur;
    // The start value is set before the recorder exists, so it is absent from the recorded list.
    s.setValue (6.0, juce::sendNotificationSync);
    auto* p = processeur.parametres.getParameter ("distDrive");
    Enregistreur enregistreur (*p);

    // Up, right alone (the bar's own drag then means the same value), left
    // and down, then a step that moves nothing.
    const juce::Point<float> pas[] = { { 0, -10 }, { 0, -10 }, { 10, 0 }, { -5, 5 }, { 10, -10 }, { 5, 5 } };
    // Each entry is the rightward movement plus the upward one, and y grows downwards: { 10, -10 }
    // gives 10 + 10 = 20, { -5, 5 } gives -5 - 5 = -10, and { 5, 5 } cancels out to 0.
    const int ecarts[] = { 10, 10, 10, -10, 20, 0 };
    auto position = centre ("distDrive");
    temps += 1000;
    envoyer (position, Touches (Touches::leftButtonModifier));

    std::vector<float> attendues;
    // The expected position is summed as a proportion of the slider's length, so the conversion
    // back to a value follows the slider's own scale, linear or not.
    double proportion = s.valueToProportionOfLength (6.0);

    for (size_t i = 0; i < std::size (pas); ++i)
    {
        position += pas[i];
        temps += 20;
        envoyer (position, Touches (Touches::leftButtonModifier));

        // A step that cancels out must write nothing, so it adds no expected value.
        if (ecarts[i] != 0)
        {
            // 250 pixels cover the whole range: a step of 10 moves the proportion by 0.04, and the
            // six steps together by 40 / 250 = 0.16.
            proportion += ecarts[i] / 250.0;
            attendues.push_back ((float) s.proportionOfLengthToValue (proportion));
        }
    }

    temps += 20;
    envoyer (position, {});
    ecran::pomper (20);

    // Equal sizes catch a step written twice, or a value written by the press or the release, and
    // make the indexing below valid.
    ASSERT_EQ (enregistreur.valeurs.size(), attendues.size());

    for (size_t i = 0; i < attendues.size(); ++i)
        EXPECT_NEAR (enregistreur.valeurs[i], attendues[i], 0.01f) << i;

    // The whole drag, on both axes, must form a single gesture.
    EXPECT_EQ (enregistreur.debuts, 1);
    EXPECT_EQ (enregistreur.fins, 1);
    EXPECT_NEAR (valeur ("distDrive"), attendues.back(), 0.01f);
}

TEST_F (Ecran, FermerLEditeurPendantUnGlissementTermineLeGeste)
{
    for (const auto* id : { "kickDecay", "distDrive" })
    {
        SCOPED_TRACE (id);
        Enregistreur enregistreur (*processeur.parametres.getParameter (id));

        // The first pass uses the fixture's editor and destroys it, so the second has to open
        // another on the same processor.
        if (editeur == nullptr)
        {
            editeur.reset (dynamic_cast<OvrantAudioProcessorEditor*> (processeur.createEditor()));
            // The editor needs a desktop window of its own here, because envoyer works through its
            // peer.
            editeur->addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
            editeur->setVisible (true);
            ecran::pomper (80);

            // The mouse was left pressed over the window that went.
            envoyer ({ 1.0f, 1.0f }, {});
        }

        const auto position = centre (id);
        temps += 1000;
        envoyer (position, Touches (Touches::leftButtonModifier));
        temps += 20;
        // The button stays down after this move, so the gesture is still open when the editor is
        // destroyed.
        envoyer (position + juce::Point<float> (0, -12), Touches (Touches::leftButtonModifier));
        EXPECT_EQ (enregistreur.debuts, 1);
        EXPECT_EQ (enregistreur.fins, 0);

        editeur->removeFromDesktop();
        editeur.reset();
        EXPECT_EQ (enregistreur.debuts, 1);
        // No release was sent: the end of the gesture can only come from closing the editor.
        EXPECT_EQ (enregistreur.fins, 1);

        ecran::pomper (20);
    }

    // The last drag was not released, and the static modifiers would show later tests a held
    // button.
    juce::ModifierKeys::currentModifiers = {};
}

TEST_F (Ecran, UnClicAilleursOuLaPerteDuFocusAppliquent)
{
    auto& c = cellule (panneau(), "rumDrive");

    // A press on another control.
    cliquer (centre ("rumDrive"), 3);
    ASSERT_NE (c.saisie, nullptr);
    taper ("12");
    cliquer (centre ("rumLevel"));
    EXPECT_NEAR (valeur ("rumDrive"), 12.0f, 0.01f);
    // Whether the field is destroyed or merely hidden is left open here.
    EXPECT_FALSE (c.saisie != nullptr && c.saisie->isVisible());

    // A press on the panel's background, which takes no focus.
    cliquer (centre ("rumDrive"), 3);
    ASSERT_NE (c.saisie, nullptr);
    taper ("3");
    cliquer ({ 900.0f, 250.0f });
    EXPECT_NEAR (valeur ("rumDrive"), 3.0f, 0.01f);

    // A press inside the field leaves it open.
    cliquer (centre ("rumDrive"), 3);
    ASSERT_NE (c.saisie, nullptr);
    taper ("9");
    // 20 pixels right of the centre is still within the field.
    cliquer (centre ("rumDrive") + juce::Point<float> (20.0f, 0.0f));
    EXPECT_TRUE (c.saisie->isVisible());

    // Focus that goes elsewhere.
    panneau().boutonDeclencher.setWantsKeyboardFocus (true);
    // The button takes the focus itself only because it was first told to want it.
    panneau().boutonDeclencher.grabKeyboardFocus();
    ecran::pomper (20);
    // The 9 was typed before the press inside the field and is still pending; losing the focus is
    // what applies it.
    EXPECT_NEAR (valeur ("rumDrive"), 9.0f, 0.01f);
    EXPECT_EQ (c.saisie, nullptr);
}

TEST_F (Ecran, FermerLEditeurAvecLeChampOuvertNeLaisseRienDerriere)
{
    cliquer (centre ("rumDuck"), 3);
    ASSERT_NE (cellule (panneau(), "rumDuck").saisie, nullptr);
    editeur->removeFromDesktop();
    editeur.reset();

    // The field's global listener went with its cell: presses elsewhere reach nothing of it.
    ecran::Fenetre autre;
    autre.presser ({ 50, 50 });
    autre.relacher ({ 50, 50 });
    ecran::pomper (30);
}

TEST_F (Ecran, LaDestructionDiffereeDuChampNeTrouvePlusSaCellule)
{
    cliquer (centre ("limDrive"), 3);
    ASSERT_NE (cellule (panneau(), "limDrive").saisie, nullptr);
    touche (juce::KeyPress::returnKey);

    // The editor goes before the posted destruction runs.
    editeur->removeFromDesktop();
    editeur.reset();
    ecran::pomper (30);
}

TEST_F (Ecran, UneCelluleDetruitePendantLaSaisieSeRetireDuBureau)
{
    // The cell's memory is wiped after its destructor: a listener left behind
    // would be called through a null table and crash.
    alignas (OvrantPanneau::Case) unsigned char memoire[sizeof (OvrantPanneau::Case)];
    // Placement new leaves the storage with the test, so it stays valid to overwrite once the cell
    // is destroyed. The panel does not own this cell either.
    auto* c = new (memoire) OvrantPanneau::Case();
    c->curseur = std::make_unique<juce::Slider>();
    c->setBounds (10, 10, 100, 22);
    panneau().addAndMakeVisible (c);
    c->ouvrirSaisie();
    ASSERT_NE (c->saisie, nullptr);

    // Called by hand because the object was built by placement new; as a component it also leaves
    // its parent here.
    c->~Case();
    std::memset (memoire, 0, sizeof (memoire));

    // A press anywhere in the window is passed to the global mouse listeners, which is where a
    // stale one would be called.
    cliquer ({ 600.0f, 420.0f });
    ecran::pomper (30);
}

TEST_F (Ecran, LaFenetreDAideNeMontreQueLaBulleDuBoutonHorsDuModeAide)
{
    auto& aide = panneau().fenetreAide;
    auto& bouton = panneau().boutonAide;
    ASSERT_FALSE (aide.actif);
    // A tooltip window returns an empty tip while the process is in the background, which would
    // make the comparisons below meaningless.
    ASSERT_TRUE (juce::Process::isForegroundProcess());

    EXPECT_EQ (aide.getTipFor (panneau().boutonDeclencher), "");
    EXPECT_EQ (aide.getTipFor (bouton), bouton.getTooltip());

    cliquer (centre ("hintButton"));
    EXPECT_TRUE (aide.actif);
    EXPECT_EQ (lireReglage ("hintMode", {}), "on");
    EXPECT_EQ (aide.getTipFor (panneau().boutonDeclencher), "Plays the kick.");

    // No tip while a button is held.
    juce::ModifierKeys::currentModifiers = Touches (Touches::leftButtonModifier);
    EXPECT_EQ (aide.getTipFor (panneau().boutonDeclencher), "");
    EXPECT_EQ (aide.getTipFor (bouton), "");
    juce::ModifierKeys::currentModifiers = {};

    // Switching hints off hides the tip on show.
    aide.displayTip (editeur->localPointToGlobal (juce::Point<int> (500, 200)), "Plays the kick.");
    EXPECT_TRUE (aide.isVisible());
    // Changing the state silently does not run the handler, so onClick is called by hand, after
    // the state it is to find.
    bouton.setToggleState (false, juce::dontSendNotification);
    bouton.onClick();
    EXPECT_FALSE (aide.actif);
    EXPECT_FALSE (aide.isVisible());
    EXPECT_EQ (lireReglage ("hintMode", {}), "off");
}

TEST_F (Ecran, UnEchantillonQuiNeSeChargePasMontreSaBoiteEtLoadSOuvreDansSonDossier)
{
    DossierTemporaire dossier;
    const auto kits = dossier.dossier().getChildFile ("kits");
    ASSERT_TRUE (kits.createDirectory().wasOk());
    const auto bon = kits.getChildFile ("kick.wav");
    ASSERT_TRUE (outils::ecrireWav (bon, 44100.0, { std::vector<float> (100, 0.25f) }));
    // The sample goes straight to the processor, so the panel has to be told to refresh its file
    // name.
    ASSERT_TRUE (processeur.chargerEchantillon (bon));
    panneau().actualiserNomFichier();
    const auto casse = dossier / "broken.wav";
    ASSERT_TRUE (casse.replaceWithText ("RIFF and no more"));

    // The drop of a file that holds no audio: the framework's own alert (its
    // text is the one the headless tests read).
    editeur->filesDropped ({ casse.getFullPathName() }, 10, 10);
    juce::AlertWindow* boite = nullptr;
    // The condition stores the window it finds, so boite is non-null once the assertion has
    // passed.
    ASSERT_TRUE (ecran::pomperJusqua ([&] { return (boite = ecran::ouvert<juce::AlertWindow>()) != nullptr; }));
    EXPECT_EQ (boite->getName(), "Load Sample");
    // A failed load keeps the name of the sample that was there.
    EXPECT_EQ (panneau().nomFichier.getText(), "kick.wav");
    boite->exitModalState (0);
    // The next step looks for a modal window too, so this one has to be gone first.
    ASSERT_TRUE (ecran::pomperJusqua ([] { return ecran::modales() == 0; }));

    // Without the desktop's own dialog, the framework's browser opens where
    // the sample lies.
    if (juce::FileChooser::isPlatformDialogAvailable())
        GTEST_SKIP() << "a desktop file dialog would open";

    cliquer (centre ("charger"));
    juce::FileBrowserComponent* navigateur = nullptr;
    ASSERT_TRUE (ecran::pomperJusqua ([&] { return (navigateur = ecran::ouvert<juce::FileBrowserComponent>()) != nullptr; }));
    // The expected folder is that of the loaded kick.wav, not its parent, where the rejected
    // broken.wav lies.
    EXPECT_EQ (navigateur->getRoot(), kits);
    juce::ModalComponentManager::getInstance()->getModalComponent (0)->exitModalState (0);
    ASSERT_TRUE (ecran::pomperJusqua ([] { return ecran::modales() == 0; }));
    EXPECT_EQ (panneau().nomFichier.getText(), "kick.wav");
    processeur.viderEchantillon();
}

TEST_F (Ecran, LEchelleSEcritQuandLeCoinEstRelache)
{
    // A known stored value makes it visible whether the drag has written anything.
    ecrireReglage ("scale", "1");
    const auto attente = OvrantAudioProcessorEditor::finRedimensionnementMs;
    const juce::Point<float> coin ((float) editeur->getWidth() - 4.0f, (float) editeur->getHeight() - 4.0f);
    const Touches bouton (Touches::leftButtonModifier);

    temps += 1000;
    envoyer (coin, bouton);
    temps += 20;
    envoyer (coin + juce::Point<float> (78.0f, 36.0f), bouton);
    ASSERT_EQ (editeur->getWidth(), 1000);

    // Held still, the drag has not ended.
    ecran::pomper (attente * 2);
    // Twice the end-of-resize delay has passed without movement, so the delay alone does not write
    // the scale while the button is held.
    EXPECT_EQ (lireReglage ("scale", {}), "1");

    temps += 20;
    envoyer (coin + juce::Point<float> (78.0f, 36.0f), {});
    // A drag of 78 pixels ending at 1000 means a start of 922, and 1000 / 922 rounds to 1.085.
    EXPECT_TRUE (ecran::pomperJusqua ([] { return lireReglage ("scale", {}) == "1.085"; })) << lireReglage ("scale", {});
    juce::ModifierKeys::currentModifiers = {};
}

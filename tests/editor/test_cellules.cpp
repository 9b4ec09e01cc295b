/*
 * Opens the panel through a fixture, fetches a cell by its parameter id and checks its layout, how
 * it reads typed text, and what clicks and drags do to it. No real mouse is involved: the tests
 * build events and call the handlers directly, so a result can be checked on the next line. Values
 * are often read twice, on the slider and on the processor's parameter, because a change made
 * without notification moves only the first. The last two tests turn to the label with the
 * sample's name, which must also follow a state set from another thread.
 */
#include "Panneau.h"

#include "commun/DossierTemporaire.h"
#include "commun/OutilsMoteur.h"
#include "editor/TextesAide.h"
#include "look/Ecran.h"

#include <thread>

namespace
{
    using Touches = juce::ModifierKeys;

    // The press position and press time are the same as the current ones, so the event itself
    // shows no drag distance; only deplace tells a handler that the mouse moved. The point p is in
    // the coordinates of cible.
    juce::MouseEvent evenement (juce::Component& cible, juce::Point<float> p, int clics, bool deplace = false,
                                Touches touches = {})
    {
        const auto t = juce::Time::getCurrentTime();
        return { juce::Desktop::getInstance().getMainMouseSource(), p, touches, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                 &cible, &cible, t, p, t, clics, deplace };
    }

    // Counts what reaches a parameter.
    struct Compteur : juce::AudioProcessorParameter::Listener
    {
        // Registers in the constructor and unregisters in the destructor, so a counter must be
        // destroyed before the parameter it listens to.
        explicit Compteur (juce::AudioProcessorParameter& p) : parametre (p) { p.addListener (this); }
        ~Compteur() override { parametre.removeListener (this); }
        void parameterValueChanged (int, float) override { ++valeurs; }
        void parameterGestureChanged (int, bool) override { ++gestes; }
        juce::AudioProcessorParameter& parametre;
        int valeurs = 0, gestes = 0;
    };

    // A JUCE slider has no getter for its value box, but the box is a child Label, so the first
    // Label found is taken. A slider without a box gives nullptr.
    juce::Label* boiteValeur (juce::Slider& s)
    {
        for (auto* enfant : s.getChildren())
            if (auto* l = dynamic_cast<juce::Label*> (enfant))
                return l;

        return nullptr;
    }
}

TEST_F (AvecPanneau, ChaqueGenreDeCelluleSeConstruitSurSonParametre)
{
    auto panneau = ouvrir();

    auto& knob = cellule (*panneau, "kickStart");
    ASSERT_NE (knob.curseur, nullptr);
    EXPECT_EQ (knob.liste, nullptr);
    EXPECT_EQ (knob.bascule, nullptr);
    EXPECT_FALSE (knob.deuxAxes);
    EXPECT_EQ (knob.titre.getText(), "Pitch Start");
    EXPECT_TRUE (knob.titre.isVisible());
    bool clics = true, enfants = true;
    // Both flags start true, so the check passes only if the getter wrote false into each. The
    // title has to let clicks through because the cell beneath it handles them.
    knob.titre.getInterceptsMouseClicks (clics, enfants);
    EXPECT_FALSE (clics || enfants);
    EXPECT_EQ (knob.curseur->getTextBoxPosition(), juce::Slider::TextBoxBelow);
    EXPECT_TRUE (knob.curseur->isTextBoxEditable());
    EXPECT_EQ (knob.curseur->getTextBoxWidth(), 74);
    EXPECT_EQ (knob.curseur->getTextBoxHeight(), 15);
    EXPECT_EQ (knob.curseur->getTooltip(), texteAide ("kickStart"));
    EXPECT_EQ (knob.titre.getTooltip(), texteAide ("kickStart"));
    EXPECT_EQ (knob.titre.getBounds(), juce::Rectangle<int> (0, 0, 86, 16));
    // The title takes the top 16 pixels at full width. The slider gets the rest, less 2 pixels on
    // each side: 86 - 2 * 2 = 82.
    EXPECT_EQ (knob.curseur->getBounds(), juce::Rectangle<int> (2, 16, 82, 88));
    // valeurDefaut is held in the parameter's own unit, not as the normalised 0 to 1 value that a
    // host sees.
    EXPECT_NEAR (knob.valeurDefaut, 260.0, 0.001);

    auto& barre = cellule (*panneau, "echLevel");
    EXPECT_TRUE (barre.deuxAxes);
    EXPECT_FALSE (barre.titre.isVisible());
    EXPECT_EQ (barre.curseur->getSliderStyle(), juce::Slider::LinearBar);
    EXPECT_EQ (barre.curseur->getTextBoxPosition(), juce::Slider::NoTextBox);
    // Without snapping, a press leaves the value alone and only movement changes it. With it, the
    // first press of a double-click would already move the level to the mouse.
    EXPECT_FALSE (barre.curseur->getSliderSnapsToMousePosition());
    EXPECT_TRUE ((bool) barre.curseur->getProperties()["deuxAxes"]);
    EXPECT_NE (barre.glisser, nullptr);
    EXPECT_EQ (barre.curseur->getBounds(), barre.getLocalBounds());
    EXPECT_NEAR (barre.valeurDefaut, -6.0, 0.001);

    auto& liste = cellule (*panneau, "distType");
    ASSERT_NE (liste.liste, nullptr);
    EXPECT_EQ (liste.liste->getNumItems(), 5);
    EXPECT_EQ (liste.liste->getItemText (2), "Tape");
    // A ComboBox keeps id 0 for "nothing selected", so the first item, at index 0, has id 1.
    EXPECT_EQ (liste.liste->getItemId (0), 1);
    EXPECT_EQ (liste.liste->getName(), "");

    auto& bascule = cellule (*panneau, "kickKey");
    ASSERT_NE (bascule.bascule, nullptr);
    EXPECT_FALSE (bascule.titre.isVisible());
    EXPECT_FALSE (bascule.deuxAxes);
    EXPECT_EQ (bascule.bascule->getButtonText(), "Key Track");
    EXPECT_EQ (bascule.bascule->getBounds(), bascule.getLocalBounds());

    // A title over a slider too narrow for its margins.
    knob.setSize (3, 50);
    // 3 - 2 * 2 would be -1; the width has to stop at 0.
    EXPECT_EQ (knob.curseur->getWidth(), 0);
    knob.setSize (50, 10);
    // The cell is lower than the title's usual 16 pixels, so the title takes all 10 and nothing is
    // left for the slider.
    EXPECT_EQ (knob.titre.getHeight(), 10);
    EXPECT_EQ (knob.curseur->getHeight(), 0);
}

TEST_F (AvecPanneau, LesBoitesDesBoutonsDuKickSOuvrentALAccent)
{
    // Written before the panel opens, so that the boxes are built under this theme.
    ecrireReglage ("theme", "5");
    auto panneau = ouvrir();
    const auto a = metal::accent();
    // A white accent could not be told from plain white text, and the loop below would then prove
    // little.
    ASSERT_NE (a, juce::Colours::white);

    for (const auto* id : { "kickLevel", "kickStart", "kickEnd", "kickSweep", "kickHold", "kickDecay", "kickSat", "kickCurve" })
    {
        auto* boite = boiteValeur (*cellule (*panneau, id).curseur);
        ASSERT_NE (boite, nullptr) << id;
        EXPECT_EQ (boite->findColour (juce::Label::textColourId), a) << id;
        // 0x59 is 89, about 35 % of 255. The cast picks the byte overload of withAlpha; a plain
        // int would be ambiguous between byte and float.
        EXPECT_EQ (boite->findColour (juce::Label::outlineColourId), a.withAlpha ((juce::uint8) 0x59)) << id;
    }
}

TEST_F (AvecPanneau, LesTextesAffichesSeRelisentEtLesAutresGardentLaValeur)
{
    auto panneau = ouvrir();
    auto& knob = *cellule (*panneau, "kickStart").curseur;
    auto* boite = boiteValeur (knob);
    ASSERT_NE (boite, nullptr);
    Compteur compteur (*processeur.parametres.getParameter ("kickStart"));

    // The rows depend on their order, since a refused text keeps what the row before left: " 450"
    // sets 450 and the rows from "abc" to "1e999" must stay there. 1e999 overflows to infinity and
    // is refused like "inf", while 20000 is a valid number and is clamped to the top of the range,
    // 1500.
    struct { const char* texte; double attendue; } cas[] = {
        { "1.20 kHz", 1200.0 }, { "300 Hz", 300.0 }, { " 450", 450.0 }, { "abc", 450.0 }, { "nan", 450.0 },
        { "inf", 450.0 }, { "-inf", 450.0 }, { "", 450.0 }, { "-", 450.0 }, { "1e999", 450.0 }, { ".5 kHz", 500.0 },
        { "20000", 1500.0 },
    };

    for (auto& c : cas)
    {
        const int avant = compteur.valeurs;
        const double valeurAvant = knob.getValue();
        // Synchronous notification makes the slider read the text before this call returns, as if
        // the user had just finished editing.
        boite->setText (c.texte, juce::sendNotificationSync);
        EXPECT_NEAR (knob.getValue(), c.attendue, 0.01) << c.texte;
        EXPECT_NEAR (valeur ("kickStart"), (float) c.attendue, 0.01f) << c.texte;

        // A row that keeps the value must not notify the parameter at all, not even with the same
        // number, or a host could record a change that never took place.
        if (c.attendue == valeurAvant)
        {
            EXPECT_EQ (compteur.valeurs, avant) << c.texte;
        }
    }

    // What a box shows reads back as the same value.
    auto& tone = *cellule (*panneau, "clicTone").curseur;
    tone.setValue (4000.0, juce::sendNotificationSync);
    EXPECT_EQ (tone.getTextFromValue (tone.getValue()), "4.00 kHz");
    EXPECT_NEAR (tone.getValueFromText ("4.00 kHz"), 4000.0, 0.01);

    // The same once the cell is bound again.
    panneau->choisirBandeEq (3);
    auto& freq = *cellule (*panneau, "eqBandFreq").curseur;
    freq.setValue (2500.0, juce::sendNotificationSync);
    // After the change of band, refused text has to fall back on the slider's present value, 2500,
    // and not on one from the band shown before.
    EXPECT_NEAR (freq.getValueFromText ("abc"), 2500.0, 0.01);
    EXPECT_NEAR (freq.getValueFromText ("6.00 kHz"), 6000.0, 0.01);
}

TEST_F (AvecPanneau, UnDoubleClicRemetLeDefautEtUnTripleOuvreLeChamp)
{
    auto panneau = ouvrir();
    auto& c = cellule (*panneau, "echLevel");
    auto& barre = *c.curseur;
    barre.setValue (-20.0, juce::sendNotificationSync);

    // A press on the cell itself, or a single click, changes nothing.
    c.mouseDown (evenement (c, { 5, 5 }, 2));
    c.mouseDown (evenement (barre, { 5, 5 }, 1));
    EXPECT_NEAR (valeur ("echLevel"), -20.0f, 0.01f);

    c.mouseDown (evenement (barre, { 5, 5 }, 2));
    // The second click goes back to valeurDefaut, -6 dB. The field is still null here because it
    // is created only when it is first opened.
    EXPECT_NEAR (valeur ("echLevel"), -6.0f, 0.01f);
    EXPECT_EQ (c.saisie, nullptr);

    // The third click takes the reset back and opens the field on the value.
    barre.setValue (-20.0, juce::sendNotificationSync);
    // A quick triple click arrives as three presses with counts 1, 2 and 3. The second resets the
    // level to -6, so the cell must have kept the -20 from before in order to put it back on the
    // third.
    c.mouseDown (evenement (barre, { 5, 5 }, 1));
    c.mouseDown (evenement (barre, { 5, 5 }, 2));
    c.mouseDown (evenement (barre, { 5, 5 }, 3));
    EXPECT_NEAR (valeur ("echLevel"), -20.0f, 0.01f);
    ASSERT_NE (c.saisie, nullptr);
    EXPECT_TRUE (c.saisie->isVisible());
    EXPECT_EQ (c.saisie->getText(), "-20.0 dB");
    EXPECT_EQ (c.saisie->getBounds(), c.getLocalBounds());
    // The whole text is selected, so the first key typed replaces it.
    EXPECT_EQ (c.saisie->getHighlightedText(), "-20.0 dB");

    const auto a = metal::accent();
    EXPECT_EQ (c.saisie->findColour (juce::TextEditor::backgroundColourId), juce::Colour (0xff060b10));
    EXPECT_EQ (c.saisie->findColour (juce::TextEditor::textColourId), a.brighter (0.3f));
    // 0xB2 is 178, about 70 % of 255.
    EXPECT_EQ (c.saisie->findColour (juce::TextEditor::outlineColourId), a.withAlpha ((juce::uint8) 0xB2));

    // A fourth click only resets.
    auto* champ = c.saisie.get();
    barre.setValue (-20.0, juce::sendNotificationSync);
    c.mouseDown (evenement (barre, { 5, 5 }, 4));
    EXPECT_NEAR (valeur ("echLevel"), -6.0f, 0.01f);
    // The same pointer shows that the existing field was neither destroyed nor replaced by a new
    // one.
    EXPECT_EQ (c.saisie.get(), champ);

    // A knob keeps the framework's own double-click.
    auto& knob = cellule (*panneau, "kickLevel");
    // Only two-axis cells react to the click count. On a bar the slider's own double-click return
    // is off, otherwise slider and cell would both answer the second click.
    knob.mouseDown (evenement (*knob.curseur, { 5, 5 }, 3));
    EXPECT_EQ (knob.saisie, nullptr);
    EXPECT_TRUE (knob.curseur->isDoubleClickReturnEnabled());
    EXPECT_FALSE (barre.isDoubleClickReturnEnabled());
}

TEST_F (AvecPanneau, UnPanneauFermePendantUnGlissementTermineLeGeste)
{
    // Counts starts and ends apart, which Compteur does not: one start with no end must not look
    // like a finished gesture.
    struct Gestes : juce::AudioProcessorParameter::Listener
    {
        explicit Gestes (juce::AudioProcessorParameter& p) : parametre (p) { p.addListener (this); }
        ~Gestes() override { parametre.removeListener (this); }
        void parameterValueChanged (int, float) override {}
        void parameterGestureChanged (int, bool debut) override { ++(debut ? debuts : fins); }
        juce::AudioProcessorParameter& parametre;
        int debuts = 0, fins = 0;
    };

    // A knob and a two-axis bar, closed mid-drag or after the release.
    for (const auto* id : { "kickDecay", "distDrive" })
    {
        for (const bool relache : { false, true })
        {
            SCOPED_TRACE (juce::String (id) + (relache ? " released" : " held"));
            // Declared before the panel and so destroyed after it: the listener is still there to
            // count an end sent while the panel closes.
            Gestes gestes (*processeur.parametres.getParameter (id));
            auto panneau = ouvrir();
            auto& s = *cellule (*panneau, id).curseur;

            s.mouseDown (evenement (s, { 10, 10 }, 1));
            s.mouseDrag (evenement (s, { 30, 4 }, 1, true));
            EXPECT_EQ (gestes.debuts, 1);
            EXPECT_EQ (gestes.fins, 0);

            if (relache)
                s.mouseUp (evenement (s, { 30, 4 }, 1, true));

            // When held, the end must come from closing the panel, or the host would go on
            // treating the parameter as being touched. When released, mouseUp has already sent it
            // and closing must not send a second one.
            panneau.reset();
            EXPECT_EQ (gestes.debuts, 1);
            EXPECT_EQ (gestes.fins, 1);
        }
    }
}

TEST_F (AvecPanneau, LeChampAppliqueOuAnnuleUneSeuleFois)
{
    auto panneau = ouvrir();
    auto& c = cellule (*panneau, "clicTone");
    Compteur compteur (*processeur.parametres.getParameter ("clicTone"));

    // Each row starts from the value the last one left. "2000" is cancelled, so 8000 stays;
    // "99999" is applied but clamped to the maximum, 16000.
    struct { const char* texte; bool appliquer; double attendue; } cas[] = {
        { "8.00 kHz", true, 8000.0 }, { "2000", false, 8000.0 }, { "abc", true, 8000.0 },
        { "nan", true, 8000.0 }, { "  1.5 kHz ", true, 1500.0 }, { "99999", true, 16000.0 },
    };

    for (auto& k : cas)
    {
        c.ouvrirSaisie();
        c.saisie->setText (k.texte);
        c.fermerSaisie (k.appliquer);
        EXPECT_FALSE (c.saisie->isVisible()) << k.texte;
        EXPECT_NEAR (valeur ("clicTone"), (float) k.attendue, 0.5f) << k.texte;

        // Closing again (focus loss after Return) does nothing.
        c.curseur->setValue (300.0, juce::dontSendNotification);
        // The slider was moved to 300 without telling the parameter. If this second close applied
        // the text again, the slider would leave 300.
        c.fermerSaisie (true);
        EXPECT_EQ (c.curseur->getValue(), 300.0) << k.texte;
        // Puts the slider back in step with the parameter, silently, so that compteur does not
        // count it.
        c.curseur->setValue ((double) valeur ("clicTone"), juce::dontSendNotification);
    }

    // Only changes reached the parameter: 8 kHz, 1.5 kHz, 16 kHz.
    EXPECT_EQ (compteur.valeurs, 3);
}

TEST_F (AvecPanneau, UnClicSimpleSurLeTitreAppelleSurClic)
{
    auto panneau = ouvrir();
    auto& c = cellule (*panneau, "kickStart");
    int appels = 0;
    c.surClic = [&] { ++appels; };

    c.mouseUp (evenement (c, { 40, 8 }, 1));
    EXPECT_EQ (appels, 1);

    // From here each call breaks one condition of a plain title click: a modifier key, a drag, a
    // point below the title (y = 60 against a height of 16), or an event that comes from the
    // slider.
    c.mouseUp (evenement (c, { 40, 8 }, 1, false, Touches (Touches::shiftModifier)));
    c.mouseUp (evenement (c, { 40, 8 }, 1, false, Touches (Touches::ctrlModifier)));
    c.mouseUp (evenement (c, { 40, 8 }, 1, false, Touches (Touches::altModifier)));
    c.mouseUp (evenement (c, { 40, 8 }, 1, true));
    c.mouseUp (evenement (c, { 40, 60 }, 1));
    c.mouseUp (evenement (*c.curseur, { 40, 8 }, 1));
    EXPECT_EQ (appels, 1);

    c.surClic = nullptr;
    // With no callback set, a valid click must pass without calling the empty function.
    c.mouseUp (evenement (c, { 40, 8 }, 1));
}

TEST_F (AvecPanneau, LeNomDuFichierEstCeQuiSuitLeDernierSeparateur)
{
    DossierTemporaire dossier;
    auto panneau = ouvrir();

    // On a POSIX file system a backslash is an ordinary character, so the second name is one
    // single file. The label must still cut it at the last backslash, as for a Windows path.
    for (auto [nom, affiche] : { std::pair { "kick.wav", "kick.wav" }, { "a\\b\\snare.wav", "snare.wav" } })
    {
        const auto f = dossier / nom;
        ASSERT_TRUE (outils::ecrireWav (f, 44100.0, { std::vector<float> (441, 0.5f) }));
        ASSERT_TRUE (processeur.chargerEchantillon (f));
        panneau->actualiserNomFichier();
        EXPECT_EQ (panneau->nomFichier.getText(), affiche);
    }

    // A new panel shows the loaded sample; without one it asks for a drop.
    EXPECT_EQ (ouvrir()->nomFichier.getText(), "snare.wav");
    processeur.viderEchantillon();
    panneau->actualiserNomFichier();
    EXPECT_EQ (panneau->nomFichier.getText(), "drop a file here");
}

TEST_F (AvecPanneau, LeNomDuFichierSuitLEtatRestaureParUnAutreFil)
{
    DossierTemporaire dossier;
    const auto f = dossier / "kick.wav";
    ASSERT_TRUE (outils::ecrireWav (f, 44100.0, { std::vector<float> (441, 0.5f) }));

    // A state with the sample and one without, as a host keeps them.
    juce::MemoryBlock avec, sans;
    {
        // A separate processor makes both states, so processeur is untouched. The state without a
        // sample is taken first, before anything is loaded.
        OvrantAudioProcessor autre;
        autre.getStateInformation (sans);
        ASSERT_TRUE (autre.chargerEchantillon (f));
        autre.getStateInformation (avec);
    }

    ASSERT_TRUE (processeur.chargerEchantillon (f));
    auto panneau = ouvrir();
    ASSERT_EQ (panneau->nomFichier.getText(), "kick.wav");

    // The label shows kick.wav at this point, so the empty state goes first. In the other order
    // the first check would pass without any update.
    for (const auto& [etat, attendu] : { std::pair { &sans, "drop a file here" }, { &avec, "kick.wav" } })
    {
        // The init capture is needed because C++17 lambdas cannot capture a structured binding by
        // its name.
        std::thread hote ([this, etat = etat] { processeur.setStateInformation (etat->getData(), (int) etat->getSize()); });
        hote.join();

        // The join guarantees that the state is set, but the label belongs to the message thread
        // and may follow later, so it is polled.
        EXPECT_TRUE (ecran::pomperJusqua ([&] { return panneau->nomFichier.getText() == attendu; })) << attendu;
    }
}

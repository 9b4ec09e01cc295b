// The preset bar with its real menu and dialogs, on a display: the menu's
// buttons, the name dialog, the question and the message, each answered
// through its own buttons.
#include "look/Ecran.h"

#include "commun/MaisonTemporaire.h"
#include "engine/OvrantAudioProcessor.h"
#include "look/LookAndFeel.h"
#include "look/Polices.h"
#include "presets/BarrePresets.h"
#include "presets/FichierPreset.h"

namespace
{
    // The run's HOME, and so its data folder and trash, is a folder of its own.
    [[maybe_unused]] const auto* const maison = ::testing::AddGlobalTestEnvironment (new MaisonTemporaire);

    using ecran::boutonNomme;
    using ecran::chercher;

    // The topmost modal window when it holds a T.
    template <typename T>
    T* ouvert()
    {
        auto* modales = juce::ModalComponentManager::getInstance();
        auto* haut = modales->getNumModalComponents() > 0 ? modales->getModalComponent (0) : nullptr;
        return haut != nullptr ? chercher<T> (*haut) : nullptr;
    }

    // The same, once it has appeared (the first popup of a process is slow).
    template <typename T>
    T* attendre()
    {
        ecran::pomperJusqua ([] { return ouvert<T>() != nullptr; });
        return ouvert<T>();
    }

    void presser (juce::Component& dans, const juce::String& texte)
    {
        auto* b = boutonNomme (dans, texte);
        ASSERT_NE (b, nullptr) << texte;
        b->triggerClick();
        ecran::pomper (200);
    }

    struct Fenetre : ecran::Fenetre
    {
        explicit Fenetre (OvrantAudioProcessor& p)
        {
            auto b = banqueSon (p);
            b.dossier = sons;
            b.dossierSelonReglages = {};
            barre = std::make_unique<BarrePresets> (p, std::move (b));
            setLookAndFeel (&apparence);
            barre->setBounds (20, 20, 300, 32);
            addAndMakeVisible (*barre);
        }

        ~Fenetre() override
        {
            juce::PopupMenu::dismissAllActiveMenus();
            while (auto* fenetre = ouvert<juce::AlertWindow>())
                fenetre->exitModalState (0);
            ecran::pomper (100);
            barre.reset();
            setLookAndFeel (nullptr);
        }

        juce::String nom() { return dynamic_cast<juce::TextButton*> (barre->getChildComponent (1))->getButtonText(); }

        // Opens the real menu and presses one of its buttons. A user's click
        // brings the window back to the front after a dialog.
        void menu (const juce::String& texte)
        {
            toFront (true);
            ecran::pomper (50);
            ::presser (*barre, nom());
            auto* panneau = attendre<PanneauMenu>();
            ASSERT_NE (panneau, nullptr);
            ::presser (*panneau, texte);
            EXPECT_EQ (ouvert<PanneauMenu>(), nullptr);
        }

        DossierTemporaire temp;
        juce::File sons = temp / "Presets";
        std::shared_ptr<metal::PoliceParDefaut> police = metal::policePartagee();
        metal::LookAndFeel apparence;
        std::unique_ptr<BarrePresets> barre;
    };
}

TEST (BarreEcran, SaveAsParLeVraiDialogue)
{
    OvrantAudioProcessor p;
    Fenetre f (p);
    ASSERT_TRUE (f.sons.getChildFile ("Set").createDirectory());

    f.menu ("Save As");
    auto* dialogue = attendre<juce::AlertWindow>();
    ASSERT_NE (dialogue, nullptr);
    EXPECT_EQ (dialogue->getName(), "Save Preset As");
    ASSERT_NE (dialogue->getTextEditor ("nom"), nullptr);
    EXPECT_EQ (dialogue->getTextEditorContents ("nom"), "New Preset");
    auto* combo = dialogue->getComboBoxComponent ("dossier");
    ASSERT_NE (combo, nullptr);
    EXPECT_EQ (combo->getNumItems(), 2);
    EXPECT_EQ (combo->getText(), "(root)");

    dialogue->getTextEditor ("nom")->setText ("  Real  ");
    combo->setSelectedItemIndex (1);
    presser (*dialogue, "OK");
    EXPECT_EQ (ouvert<juce::AlertWindow>(), nullptr);
    EXPECT_TRUE (f.sons.getChildFile ("Set/Real.xml").existsAsFile());
    EXPECT_EQ (f.nom(), "Real");

    // Cancel writes nothing.
    f.menu ("Save As");
    ASSERT_NE (attendre<juce::AlertWindow>(), nullptr);
    ouvert<juce::AlertWindow>()->getTextEditor ("nom")->setText ("Never");
    presser (*ouvert<juce::AlertWindow>(), "Cancel");
    EXPECT_FALSE (f.sons.getChildFile ("Never.xml").exists());
}

TEST (BarreEcran, LaQuestionEtLeMessage)
{
    OvrantAudioProcessor p;
    Fenetre f (p);
    ASSERT_TRUE (ecrirePreset (*p.etatComplet().createXml(), f.sons.getChildFile ("Doomed.xml")));
    ASSERT_TRUE (f.sons.getChildFile ("Zz.xml").replaceWithText ("<Ovrant"));

    // ">" loads Doomed, then passes the broken file with its message.
    presser (*f.barre, ">");
    EXPECT_EQ (f.nom(), "Doomed");
    presser (*f.barre, ">");
    EXPECT_EQ (f.nom(), "909 + Sub");
    auto* message = attendre<juce::AlertWindow>();
    ASSERT_NE (message, nullptr);
    EXPECT_EQ (message->getName(), "Load");
    EXPECT_EQ (message->getNumButtons(), 1);
    presser (*message, "OK");
    EXPECT_EQ (ouvert<juce::AlertWindow>(), nullptr);

    presser (*f.barre, "<");
    EXPECT_EQ (f.nom(), "Doomed");
    ASSERT_NE (attendre<juce::AlertWindow>(), nullptr);
    presser (*ouvert<juce::AlertWindow>(), "OK");

    f.menu ("Delete");
    auto* question = attendre<juce::AlertWindow>();
    ASSERT_NE (question, nullptr);
    EXPECT_EQ (question->getName(), "Delete Preset");
    presser (*question, "Cancel");
    EXPECT_TRUE (f.sons.getChildFile ("Doomed.xml").existsAsFile());

    f.menu ("Delete");
    presser (*attendre<juce::AlertWindow>(), "OK");
    EXPECT_FALSE (f.sons.getChildFile ("Doomed.xml").exists());
    EXPECT_EQ (f.nom(), "Doomed (deleted)");
}

TEST (BarreEcran, FermerLaBarrePendantLeDialogue)
{
    OvrantAudioProcessor p;
    Fenetre f (p);

    f.menu ("Save As");
    auto* dialogue = attendre<juce::AlertWindow>();
    ASSERT_NE (dialogue, nullptr);
    dialogue->getTextEditor ("nom")->setText ("Orphan");
    f.barre.reset();
    presser (*dialogue, "OK");

    EXPECT_EQ (ouvert<juce::AlertWindow>(), nullptr);
    EXPECT_FALSE (f.sons.getChildFile ("Orphan.xml").exists());
}

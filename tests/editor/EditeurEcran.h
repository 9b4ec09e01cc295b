#pragma once

// The processor's editor in a window of its own, for the tests that need a display.
#include "Panneau.h"
#include "editor/OvrantAudioProcessorEditor.h"
#include "look/Ecran.h"

struct EditeurEcran : AvecPanneau
{
    EditeurEcran()
    {
        police.reset();
        editeur.reset (dynamic_cast<OvrantAudioProcessorEditor*> (processeur.createEditor()));
        editeur->setTopLeftPosition (40, 40);
        editeur->addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
        editeur->setVisible (true);
        editeur->toFront (true);
        ecran::pomper (80);
    }

    ~EditeurEcran() override
    {
        if (editeur != nullptr)
            editeur->removeFromDesktop();
    }

    OvrantPanneau& panneau() { return editeur->panneauPrincipal; }

    std::unique_ptr<OvrantAudioProcessorEditor> editeur;
};

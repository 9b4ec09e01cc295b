/*
 * Gives each test its own processor and look, plus lookups into the panel that ouvrir builds on
 * them. The members exist before the constructor body deletes the files, yet no panel does, so one
 * opened by a test finds neither file. A panel must not outlive the fixture, whose processor it
 * uses.
 */
#pragma once

// A real processor and the editor's look, with the settings and layout files
// of the test program's temporary HOME removed before each test.
#include <gtest/gtest.h>

#include "Impression.h"
#include "editor/OvrantPanneau.h"
#include "engine/OvrantAudioProcessor.h"
#include "look/LookAndFeel.h"
#include "look/Polices.h"
#include "look/Theme.h"
#include "presets/Dossiers.h"
#include "presets/Reglages.h"

#include <memory>

struct AvecPanneau : ::testing::Test
{
    AvecPanneau()
    {
        fichierReglages().deleteFile();
        fichierLayout().deleteFile();
    }

    ~AvecPanneau() override
    {
        // The tint and background are shared by the whole program, so a test that changed them
        // would colour the next one.
        metal::teinteCourante = 0;
        metal::fondCourant = 0;
    }

    std::unique_ptr<OvrantPanneau> ouvrir() { return std::make_unique<OvrantPanneau> (processeur, apparence); }

    static juce::Component* trouver (juce::Component& parent, const juce::String& id)
    {
        return parent.findChildWithID (id);
    }

    static OvrantPanneau::Case& cellule (juce::Component& parent, const juce::String& id)
    {
        auto* c = dynamic_cast<OvrantPanneau::Case*> (trouver (parent, id));
        EXPECT_NE (c, nullptr) << id;
        return *c;
    }

    float valeur (const juce::String& id)
    {
        auto* p = processeur.parametres.getParameter (id);
        return p->convertFrom0to1 (p->getValue());
    }

    std::shared_ptr<metal::PoliceParDefaut> police = metal::policePartagee();
    OvrantAudioProcessor processeur;
    metal::LookAndFeel apparence;
};

#pragma once

#include <juce_core/juce_core.h>

#include "commun/DossierTemporaire.h"

#include <map>


// Makes a folder unwritable for its lifetime: its mode for ordinary users, and
// the file system's immutable flag for root, who ignores modes. actif() says
// whether creating a file in it really fails.
class LectureSeule
{
public:
    explicit LectureSeule (const juce::File& dossier);
    ~LectureSeule();

    bool actif() const noexcept { return bloque; }

private:
    juce::File dossier;
    bool immuable = false, bloque = false;
};

void ecrire (const juce::File& f, const juce::String& texte);
juce::String lire (const juce::File& f);

// Every entry below a folder, by relative path: a file's content, "<dir>" for a
// folder, "-> target" for a link.
std::map<juce::String, juce::String> contenu (const juce::File& dossier);

// A bank folder with presets at several depths, a hidden file and a link.
void remplirBanque (const juce::File& banque);

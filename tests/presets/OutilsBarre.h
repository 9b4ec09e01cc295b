#pragma once

// Helpers of the preset bar tests: the bar's dialogs answered by the test,
// and its buttons and menu reached as a user reaches them.
#include <gtest/gtest.h>

#include "commun/OutilsMoteur.h"
#include "platform/Bureau.h"
#include "presets/FichierPreset.h"
#include "presets/BarrePresets.h"

#include <csignal>
#include <cstring>
#include <optional>
#include <ostream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace juce
{
    inline void PrintTo (const String& s, std::ostream* os) { *os << '"' << s << '"'; }
    inline void PrintTo (const StringArray& a, std::ostream* os) { *os << "{ " << a.joinIntoString (" | ") << " }"; }
}

namespace barres
{
    struct Boite
    {
        juce::String titre, texte;
    };

    struct Demande
    {
        juce::String titre, nom;
        juce::StringArray dossiers;
        int choisi = 0;
    };

    // Takes the place of the bar's dialogs for its lifetime. Questions get
    // `reponse`; the name dialog gets `resultatNom`, `nomTape` (or the proposed
    // name) and `dossierTape` (or the selected folder). With `differer` the
    // answers wait in `enAttente` until the test runs them.
    struct Dialogues
    {
        std::vector<Boite> messages, questions;
        std::vector<Demande> demandes;
        std::optional<ContenuMenu> menu;
        juce::StringArray ouverts;

        int reponse = 1;
        int resultatNom = 1;
        std::optional<juce::String> nomTape, dossierTape;
        bool differer = false;
        std::vector<std::function<void()>> enAttente;

        Dialogues()
        {
            auto& d = dialoguesBarre();
            d.message = [this] (juce::Component&, const juce::String& titre, const juce::String& texte) {
                messages.push_back ({ titre, texte });
            };
            d.question = [this] (juce::Component&, const juce::String& titre, const juce::String& texte, std::function<void (int)> fin) {
                questions.push_back ({ titre, texte });
                repondre ([fin, r = reponse] { fin (r); });
            };
            d.nom = [this] (juce::Component&, const juce::String& titre, const juce::String& nom, const juce::StringArray& dossiers,
                            int choisi, std::function<void (int, const juce::String&, const juce::String&)> fin) {
                demandes.push_back ({ titre, nom, dossiers, choisi });
                const auto texte = nomTape.value_or (nom);
                const auto dossier = dossierTape.value_or (dossiers[choisi]);
                repondre ([fin, r = resultatNom, texte, dossier] { fin (r, texte, dossier); });
            };
            d.menu = [this] (juce::Component&, ContenuMenu contenu) { menu.emplace (std::move (contenu)); };
            plateforme::lanceurUri() = [this] (const juce::String& uri) {
                ouverts.add (juce::URL::removeEscapeChars (uri.fromFirstOccurrenceOf ("file://", false, false)));
                return true;
            };
        }

        ~Dialogues()
        {
            dialoguesBarre() = {};
            plateforme::lanceurUri() = nullptr;
        }

        void repondre (std::function<void()> f)
        {
            if (differer)
                enAttente.push_back (std::move (f));
            else
                f();
        }

        juce::String dernierMessage() const { return messages.empty() ? juce::String() : messages.back().titre + ": " + messages.back().texte; }
    };

    // Runs f in a child process whose file writes fail past `octets` bytes
    // (EFBIG), as on a full disk, and gives the text f returned there; what f
    // did to the files shows in the parent.
    template <typename F>
    juce::String surDisquePlein (F&& f, rlim_t octets = 512)
    {
        int tube[2];

        if (::pipe (tube) != 0)
            return "no pipe";

        const auto enfant = ::fork();

        if (enfant == 0)
        {
            ::close (tube[0]);
            std::signal (SIGXFSZ, SIG_IGN);
            const rlimit limite { octets, octets };
            ::setrlimit (RLIMIT_FSIZE, &limite);
            const juce::String texte = f();
            const auto* octetsTexte = texte.toRawUTF8();
            [[maybe_unused]] const auto ecrits = ::write (tube[1], octetsTexte, std::strlen (octetsTexte));
            std::_Exit (0);
        }

        ::close (tube[1]);
        juce::MemoryOutputStream lu;
        char tampon[256];

        for (ssize_t n; (n = ::read (tube[0], tampon, sizeof (tampon))) > 0;)
            lu.write (tampon, (size_t) n);

        ::close (tube[0]);
        int statut = 0;
        ::waitpid (enfant, &statut, 0);
        return WIFEXITED (statut) ? lu.toUTF8() : juce::String ("the child process failed");
    }

    inline juce::TextButton& bouton (BarrePresets& b, int i)
    {
        return *dynamic_cast<juce::TextButton*> (b.getChildComponent (i));
    }

    // What the name button shows.
    inline juce::String nom (BarrePresets& b)
    {
        b.timerCallback();
        return bouton (b, 1).getButtonText();
    }

    inline void precedent (BarrePresets& b) { bouton (b, 0).onClick(); }
    inline void suivant (BarrePresets& b) { bouton (b, 2).onClick(); }

    inline ContenuMenu& ouvrirMenu (BarrePresets& b, Dialogues& d)
    {
        d.menu.reset();
        bouton (b, 1).onClick();
        EXPECT_TRUE (d.menu.has_value());
        return *d.menu;
    }

    inline const BoutonMenu* trouver (ContenuMenu& menu, const juce::String& texte)
    {
        for (auto& b : menu.boutons)
            if (b.texte == texte)
                return &b;
        return nullptr;
    }

    // The texts of the menu's enabled buttons.
    inline juce::StringArray actifs (ContenuMenu& menu)
    {
        juce::StringArray r;
        for (const auto& b : menu.boutons)
            if (b.actif)
                r.add (b.texte);
        return r;
    }

    // Presses a button of a freshly opened menu, as the menu does after closing.
    inline void action (BarrePresets& b, Dialogues& d, const juce::String& texte)
    {
        auto& menu = ouvrirMenu (b, d);
        const auto* bouton = trouver (menu, texte);
        ASSERT_NE (bouton, nullptr) << texte;
        const auto copie = bouton->action;
        copie();
    }

    // Loads the menu's entry of that name.
    inline void choisir (BarrePresets& b, Dialogues& d, const juce::String& nomPreset)
    {
        auto& menu = ouvrirMenu (b, d);
        const int i = menu.noms.indexOf (nomPreset);
        ASSERT_GE (i, 0) << nomPreset;
        const auto copie = menu.surChoix;
        copie (i);
    }

    // A processor, a bank folder for each bar in a temporary folder, and the
    // dialogs answered by the test.
    struct Barre : ::testing::Test
    {
        OvrantAudioProcessor p;
        DossierTemporaire temp;
        Dialogues d;
        juce::File sons = temp / "Presets";
        juce::File eqs = temp / "EqPresets";

        std::unique_ptr<BarrePresets> creerSon (const juce::File& dossier = {})
        {
            auto b = banqueSon (p);
            b.dossier = dossier == juce::File() ? sons : dossier;
            b.dossierSelonReglages = {};
            return std::make_unique<BarrePresets> (p, std::move (b));
        }

        std::unique_ptr<BarrePresets> creerEq()
        {
            auto b = banqueEq (p);
            b.dossier = eqs;
            b.dossierSelonReglages = {};
            return std::make_unique<BarrePresets> (p, std::move (b));
        }

        juce::String propriete (const char* id) { return p.parametres.state.getProperty (id).toString(); }

        // Sound presets of the default sound at these places of the bank.
        void remplir (const juce::StringArray& relatifs)
        {
            const auto xml = p.etatComplet().createXml();
            for (const auto& r : relatifs)
            {
                sons.getChildFile (r).getParentDirectory().createDirectory();
                ASSERT_TRUE (ecrirePreset (*xml, sons.getChildFile (r))) << r;
            }
        }

        juce::File wav (const juce::String& nomFichier)
        {
            const auto f = temp / nomFichier;
            EXPECT_TRUE (outils::ecrireWav (f, 48000.0, { outils::sinus (4800, 100.0, 0.5, 48000.0) }));
            return f;
        }
    };
}

using barres::Barre;

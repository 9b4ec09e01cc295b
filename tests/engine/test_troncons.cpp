// The engine runs each stage over the stretch between two MIDI events: with
// settings that stay put, the output must not depend on how the host cuts the
// audio into blocks, down to the last bit, through notes, controller fades
// and their resets, the sample layer, the solos and the listen band.
#include <gtest/gtest.h>

#include "commun/OutilsMoteur.h"

using namespace outils;

namespace
{
struct Reglage
{
    const char* nom;
    std::vector<std::pair<const char*, float>> valeurs;
    uint32_t masque = 0;
    int ecoute = -1;
};

const Reglage reglages[] = {
    { "defaut", {} },
    { "tout", { { "subOn", 1.0f }, { "subAttack", 15.0f }, { "subDrive", 1.0f }, { "kickSat", 1.0f }, { "distType", 2.0f },
                { "distDyn", 0.6f }, { "distDrive", 18.0f }, { "eq2Gain", 6.0f }, { "eq5Type", 3.0f }, { "mbLowThr", -40.0f },
                { "mbLowRatio", 20.0f }, { "rumFeedback", 0.95f }, { "rumTime", 20.0f }, { "clicType", 1.0f } }, 0, 2 },
    { "fold-apres-mb", { { "distType", 4.0f }, { "distPos", 2.0f }, { "eqPos", 3.0f }, { "distDrive", 24.0f }, { "eq1Gain", 5.0f } } },
    { "solo-rumble", { { "rumDuck", 0.0f }, { "rumTime", 20.0f } }, 1u << 4 },
    { "solo-delta", { { "limDrive", 18.0f } }, 1u << 5, 5 },
    { "solo-kick-sub", { { "subOn", 1.0f } }, 0xCu },
};

std::vector<Evenement> evenements (int n)
{
    std::vector<Evenement> e;
    for (int position = 100; position < n; position += 4000)
    {
        e.push_back (note (position, 36 + position % 13, 90));
        e.push_back (controleur (position + 1700, 123));
    }
    e.push_back (note (9000, 48));
    e.push_back (note (9000, 40, 60)); // two at one position
    e.push_back (controleur (13000, 120));
    e.push_back (note (13100, 36)); // during the fade: cancels it
    return e;
}
} // namespace

TEST (Troncons, SortieIndependanteDuDecoupage)
{
    DossierTemporaire tmp;
    const auto fichier = tmp / "coup.wav";
    ASSERT_TRUE (ecrireWav (fichier, 44100.0, { sinus (3001, 180.0, 0.8, 44100.0) }));

    const int n = 24000;
    const auto notes = evenements (n);

    for (const auto& r : reglages)
    {
        for (double taux : { 48000.0, 96000.0 })
        {
            SCOPED_TRACE (juce::String (r.nom) + ", " + juce::String (taux));
            auto rendu = [&] (int bloc) {
                OvrantAudioProcessor p;
                for (auto [id, v] : r.valeurs)
                    regler (p, id, v);
                p.chargerEchantillon (fichier);
                p.masqueSolo.store (r.masque);
                p.bandeEcoute.store (r.ecoute);
                p.prepareToPlay (taux, bloc);
                return rendre (p, n, bloc, notes);
            };

            const auto reference = rendu (1);
            EXPECT_GT (crete (reference), 0.001f);
            for (int bloc : { 7, 33, 256, 257, 1000 })
            {
                const auto v = rendu (bloc);
                const auto ecart = std::mismatch (v.begin(), v.end(), reference.begin());
                EXPECT_TRUE (ecart.first == v.end()) << "block " << bloc << ": first difference at sample "
                                                      << (ecart.first - v.begin());
            }
        }
    }
}

// The block frame: MIDI at its sample positions, the trigger, the solo mask,
// the controller fade, the meters and rings, and timing across sample rates.
#include <gtest/gtest.h>

#include "commun/OutilsMoteur.h"

using namespace outils;

namespace
{
struct Bloc : ::testing::Test
{
    OvrantAudioProcessor p;
    std::vector<float> jouer (int n, const std::vector<Evenement>& ev, int bloc = 256,
                              const std::function<void (int)>& avant = {})
    {
        p.prepareToPlay (48000.0, bloc);
        return rendre (p, n, bloc, ev, avant);
    }
};

bool identiques (const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::equal (a.begin(), a.end(), b.begin());
}
} // namespace

TEST_F (Bloc, NoteALaPositionDeSonEvenement)
{
    sansEffets (p);
    for (int position : { 0, 1, 100, 255, 256, 700 })
    {
        const auto v = jouer (2048, { note (position) });
        EXPECT_EQ (crete (v, 0, (size_t) position + 72), 0.0f) << position;
        EXPECT_GT (std::abs (v[(size_t) position + 72]), 0.0f) << position;
    }
}

TEST_F (Bloc, MessagesSansEffet)
{
    const auto reference = jouer (9600, { note (0) });
    const std::vector<Evenement> ignores = {
        note (0), { 1000, juce::MidiMessage::noteOn (1, 40, (juce::uint8) 0) },
        { 1100, juce::MidiMessage::noteOff (1, 36) },       { 1200, juce::MidiMessage::pitchWheel (1, 16000) },
        controleur (1300, 7),                               controleur (1400, 121),
        { 1500, juce::MidiMessage::programChange (1, 5) }, { 1600, juce::MidiMessage::aftertouchChange (1, 36, 90) },
        { 1700, juce::MidiMessage::channelPressureChange (3, 50) },
    };
    EXPECT_TRUE (identiques (jouer (9600, ignores), reference));
}

TEST_F (Bloc, NoteSurToutCanal)
{
    const auto reference = jouer (4800, { note (10) });
    for (int canal : { 2, 10, 16 })
        EXPECT_TRUE (identiques (jouer (4800, { note (10, 36, 127, canal) }), reference)) << canal;
}

TEST_F (Bloc, DeuxNotesAuMemeInstant)
{
    // The second restarts the voices again with the same offset: as one note.
    sansEffets (p);
    const auto une = jouer (4800, { note (0), note (2000) });
    const auto deux = jouer (4800, { note (0), note (2000), note (2000) });
    EXPECT_TRUE (identiques (une, deux));
}

TEST_F (Bloc, DeclenchementAvantLaMidi)
{
    // The trigger plays note 36 at full velocity first; the MIDI note at 0 then
    // restarts the voices with its own velocity.
    sansEffets (p);
    regler (p, "velSens", 1.0f);
    const auto douce = jouer (4800, { note (0, 36, 32) });
    const auto declenche = jouer (4800, { note (0, 36, 32) }, 256, [&] (int debut) {
        if (debut == 0)
            p.declenchement.store (true);
    });
    EXPECT_TRUE (identiques (declenche, douce));

    // Two presses before one block start one hit.
    const auto pleine = jouer (4800, { note (0) });
    const auto deuxPressions = jouer (4800, {}, 256, [&] (int debut) {
        if (debut == 0)
        {
            p.declenchement.store (true);
            p.declenchement.store (true);
        }
    });
    EXPECT_TRUE (identiques (deuxPressions, pleine));
    EXPECT_FALSE (p.declenchement.load());
}

TEST_F (Bloc, EvenementAuBoutDuBlocIgnore)
{
    p.prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> b (1, 256);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 127), 256);
    midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 127), 900);
    for (int k = 0; k < 4; ++k)
    {
        p.processBlock (b, midi);
        EXPECT_EQ (b.getMagnitude (0, 0, 256), 0.0f);
        midi.clear();
    }
}

TEST_F (Bloc, MasqueSolo)
{
    sansEffets (p);
    regler (p, "subOn", 1.0f);
    regler (p, "clicType", 2.0f);
    const char* sources[] = { "clicOn", "echOn", "kickOn", "subOn" };

    // Each source alone, by switching the others off.
    std::vector<float> seules[4];
    for (int s = 0; s < 4; ++s)
    {
        OvrantAudioProcessor q;
        sansEffets (q);
        regler (q, "subOn", 1.0f);
        regler (q, "clicType", 2.0f);
        for (int o = 0; o < 4; ++o)
            if (o != s)
                regler (q, sources[o], 0.0f);
        q.prepareToPlay (48000.0, 256);
        seules[s] = rendre (q, 4800, 256, { note (0) });
    }

    struct Cas { uint32_t masque; std::vector<int> entendues; };
    const Cas cas[] = { { 1u, { 0 } }, { 4u, { 2 } }, { 8u, { 3 } }, { 4u | 8u, { 2, 3 } }, { 1u | 4u | 8u, { 0, 2, 3 } } };
    for (const auto& c : cas)
    {
        p.masqueSolo.store (c.masque);
        const auto v = jouer (4800, { note (0) });
        for (size_t i = 0; i < v.size(); ++i)
        {
            float attendu = 0.0f;
            for (int s : c.entendues)
                attendu += seules[s][i];
            ASSERT_NEAR (v[i], attendu, 1e-6f) << c.masque << " " << i;
        }
    }
    p.masqueSolo.store (0);
}

TEST_F (Bloc, FonduDesControleurs)
{
    // Default sound: rumble, distortion, compressor and limiter all running.
    const int cc = 9600;
    for (int numero : { 120, 123 })
    {
        const auto v = jouer (48000, { note (0), controleur (cc, numero) });
        const auto libre = jouer (48000, { note (0) });
        // Before the controller comes out of the limiter's delay nothing changes.
        for (size_t i = 0; i < (size_t) cc + 72; ++i)
            ASSERT_EQ (v[i], libre[i]) << i;
        // The 5 ms fade, then the reset: after the limiter has released what it
        // holds, only silence remains (no rumble tail, no voices).
        EXPECT_GT (crete (v, (size_t) cc + 72, (size_t) cc + 72 + 120), 0.0f);
        EXPECT_EQ (crete (v, (size_t) cc + 240 + 72 + 2000), 0.0f) << numero;
        EXPECT_GT (crete (libre, (size_t) cc + 240 + 72 + 2000), 0.001f);
    }
}

TEST_F (Bloc, NotePendantLeFonduLAnnule)
{
    sansEffets (p);
    const int cc = 4800, n = cc + 96;
    const auto v = jouer (24000, { note (0), controleur (cc, 123), note (n) });
    // The new hit plays at full level: after the offset has gone it matches a
    // hit started at the same time with nothing before it.
    const auto seul = jouer (24000, { note (n) });
    const size_t apres = (size_t) n + 72 + 480;
    for (size_t i = apres; i < apres + 4800; ++i)
        ASSERT_NEAR (v[i], seul[i], 1e-4f) << i;
}

TEST_F (Bloc, NoteApresLaRemiseAZeroPartDuSilence)
{
    // After the fade's reset a note starts from silence: no leftover offset.
    sansEffets (p);
    const int cc = 4800, n = cc + 480;
    const auto v = jouer (12000, { note (0), controleur (cc, 123), note (n) });
    const auto seul = jouer (12000, { note (n) });
    for (size_t i = (size_t) n + 72; i < (size_t) n + 72 + 2000; ++i)
        ASSERT_EQ (v[i], seul[i]) << i;
}

TEST_F (Bloc, SecondControleurNeRelancePas)
{
    sansEffets (p);
    const auto un = jouer (12000, { note (0), controleur (4800, 123) });
    const auto deux = jouer (12000, { note (0), controleur (4800, 123), controleur (4900, 120) });
    EXPECT_TRUE (identiques (un, deux));
}

TEST_F (Bloc, CompteursEtAnneaux)
{
    p.prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> b (2, 256);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 127), 0);
    b.clear();
    p.processBlock (b, midi);
    EXPECT_EQ (p.tamponMultibande.indicePublie.load(), 256);
    EXPECT_EQ (p.tamponEq.indicePublie.load(), 256);
    // The meter holds max(previous x 0.9, the block's peak).
    float attendu = b.getMagnitude (0, 0, 256);
    EXPECT_FLOAT_EQ (p.niveauCrete.load(), attendu);
    midi.clear();
    for (int k = 0; k < 3; ++k)
    {
        b.clear();
        p.processBlock (b, midi);
        attendu = std::max (attendu * 0.9f, b.getMagnitude (0, 0, 256));
        EXPECT_FLOAT_EQ (p.niveauCrete.load(), attendu) << k;
    }
    EXPECT_EQ (p.tamponEq.indicePublie.load(), 1024);

    // A block of 0 samples lets the peak fall by 0.9; the rings do not move.
    const float avant = p.niveauCrete.load();
    juce::AudioBuffer<float> vide (2, 0);
    p.processBlock (vide, midi);
    EXPECT_FLOAT_EQ (p.niveauCrete.load(), avant * 0.9f);
    EXPECT_EQ (p.tamponEq.indicePublie.load(), 1024);

    // The ring wraps at 4096 and holds the signal that entered the compressor.
    for (int k = 0; k < 14; ++k)
        p.processBlock (b, midi);
    EXPECT_EQ (p.tamponMultibande.indicePublie.load(), (1024 + 14 * 256) % 4096);
}

TEST_F (Bloc, ReductionsNullesEtapesArretees)
{
    regler (p, "limDrive", 24.0f);
    regler (p, "mbLowThr", -48.0f);
    const auto v = jouer (4800, { note (0) });
    EXPECT_LT (p.reductionLimiteur.load(), -1.0f);
    EXPECT_LT (p.reductionBandes[0].load(), -1.0f);

    regler (p, "limOn", 0.0f);
    regler (p, "mbOn", 0.0f);
    jouer (4800, { note (0) });
    EXPECT_EQ (p.reductionLimiteur.load(), 0.0f);
    for (auto& r : p.reductionBandes)
        EXPECT_EQ (r.load(), 0.0f);
}

TEST (Taux, MemeTempsMemeHauteur)
{
    // The same hit at four rates: equal pitch and equal timing in milliseconds.
    struct Mesure { double frequence, finMs; };
    std::vector<Mesure> mesures;
    for (double taux : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        OvrantAudioProcessor p;
        sansEffets (p);
        for (auto* id : { "clicOn", "echOn" })
            regler (p, id, 0.0f);
        regler (p, "kickSat", 0.0f);
        p.prepareToPlay (taux, 512);
        const int n = (int) taux;
        const auto v = rendre (p, n, 512, { note (0) });
        const int L = p.getLatencySamples();

        double premier = -1, dernier = -1;
        int cycles = 0;
        size_t fin = 0;
        for (size_t i = (size_t) L + 1; i < v.size(); ++i)
        {
            if (std::abs (v[i]) > 0.0f)
                fin = i;
            if (i > (size_t) L + (size_t) (0.1 * taux) && i < (size_t) L + (size_t) (0.3 * taux) && v[i - 1] < 0 && v[i] >= 0)
            {
                const double t = (double) (i - 1) + v[i - 1] / (double) (v[i - 1] - v[i]);
                if (premier < 0) premier = t; else ++cycles;
                dernier = t;
            }
        }
        mesures.push_back ({ taux * cycles / (dernier - premier), 1000.0 * (double) (fin - (size_t) L) / taux });
    }
    for (const auto& m : mesures)
    {
        EXPECT_NEAR (m.frequence, 50.0, 0.05);
        EXPECT_NEAR (m.finMs, mesures[1].finMs, 0.5);
    }
}

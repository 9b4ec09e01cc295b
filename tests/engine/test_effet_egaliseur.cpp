// The equaliser: the six band types, eight bands in cascade in double
// precision, which bands take part, their states, the flat EQ at every
// position, and the listen band on the final output.
#include <gtest/gtest.h>

#include "commun/OutilsMoteur.h"

using namespace outils;

namespace
{
struct Egaliseur8 : ::testing::Test
{
    Egaliseur e;
    BandeEq bandes[Egaliseur::nombreBandes];
    double taux = 48000.0;

    void preparer (double t)
    {
        taux = t;
        e.preparer (t);
        for (auto& b : bandes)
            b = {};
    }
    void SetUp() override { preparer (48000.0); }

    double gainDb (double frequence, double secondes = 1.0)
    {
        e.regler (bandes);
        const int n = (int) (secondes * taux);
        const auto x = sinus (n, frequence, 0.1, taux);
        std::vector<float> y;
        for (float v : x)
            y.push_back (e.traiter (v));
        return 20.0 * std::log10 (rms (y, (size_t) n / 2) / rms (x, (size_t) n / 2));
    }
};

// Two-pole Butterworth responses, prewarped at their corner as the cookbook's
// high and low passes at Q 0.707 are.
double rapportPrewarp (double f, double fc, double taux)
{
    return std::tan (juce::MathConstants<double>::pi * f / taux) / std::tan (juce::MathConstants<double>::pi * fc / taux);
}
double passeBasDb (double f, double fc, double taux) { return -10.0 * std::log10 (1.0 + std::pow (rapportPrewarp (f, fc, taux), 4.0)); }
double passeHautDb (double f, double fc, double taux) { return -10.0 * std::log10 (1.0 + std::pow (rapportPrewarp (fc, f, taux), 4.0)); }
} // namespace

TEST_F (Egaliseur8, ReponseDesSixTypes)
{
    struct Cas { int type; float frequence, gain, q; double mesure, attenduDb, toleranceDb; };
    const Cas cas[] = {
        { 0, 1000.0f, 12.0f, 1.0f, 1000.0, 12.0, 0.02 },   { 0, 1000.0f, 12.0f, 1.0f, 20.0, 0.0, 0.05 },
        { 0, 1000.0f, -12.0f, 4.0f, 1000.0, -12.0, 0.02 }, { 1, 200.0f, 9.0f, 0.707f, 20.0, 9.0, 0.1 },
        { 1, 200.0f, 9.0f, 0.707f, 10000.0, 0.0, 0.02 },   { 2, 4000.0f, -6.0f, 0.707f, 50.0, 0.0, 0.02 },
        { 2, 4000.0f, -6.0f, 0.707f, 20000.0, -6.0, 0.3 }, { 3, 1000.0f, 6.0f, 0.7071068f, 1000.0, -3.01, 0.01 },
        { 3, 1000.0f, 0.0f, 0.7071068f, 100.0, passeHautDb (100.0, 1000.0, 48000.0), 0.05 },
        { 4, 1000.0f, 0.0f, 0.7071068f, 1000.0, -3.01, 0.01 },
        { 4, 1000.0f, 0.0f, 0.7071068f, 10000.0, passeBasDb (10000.0, 1000.0, 48000.0), 0.05 },
        { 5, 1000.0f, 0.0f, 2.0f, 100.0, 0.0, 0.02 },
    };
    int n = 0;
    for (const auto& c : cas)
    {
        SetUp();
        auto& b = bandes[n++ % Egaliseur::nombreBandes];
        b.type = c.type;
        b.frequence = c.frequence;
        b.gain = c.gain;
        b.q = c.q;
        EXPECT_NEAR (gainDb (c.mesure), c.attenduDb, c.toleranceDb) << "type " << c.type << " at " << c.mesure;
    }

    // A notch removes its own frequency.
    SetUp();
    bandes[4].type = 5;
    bandes[4].q = 2.0f;
    EXPECT_LT (gainDb (1000.0), -60.0);
}

TEST_F (Egaliseur8, HuitBandesEnCascadeEnDouble)
{
    // Eight bells of +3 dB on one frequency make +24 dB.
    for (auto& b : bandes)
    {
        b.gain = 3.0f;
        b.q = 1.0f;
    }
    EXPECT_NEAR (gainDb (1000.0), 24.0, 0.02);
    EXPECT_NEAR (gainDb (20.0), 0.0, 0.2);

    // A narrow low bell at 192 kHz asks for the precision of doubles.
    preparer (192000.0);
    bandes[0].frequence = 20.0f;
    bandes[0].gain = 12.0f;
    bandes[0].q = 4.0f;
    bandes[7].type = 3;
    bandes[7].frequence = 20.0f;
    EXPECT_NEAR (gainDb (20.0, 2.0), 12.0 - 3.01, 0.05);
}

TEST_F (Egaliseur8, BandesQuiPrennentPart)
{
    // A Bell or a shelf within 0.01 dB of flat is skipped: it passes the signal
    // bit for bit. Pass and notch types take part whenever they are on.
    struct Cas { bool on; int type; float gain; bool active; };
    const Cas cas[] = {
        { true, 0, 0.005f, false }, { true, 0, -0.005f, false }, { true, 0, 0.02f, true },   { true, 1, 0.009f, false },
        { true, 2, -0.02f, true },  { true, 3, 0.0f, true },      { true, 4, 0.0f, true },    { true, 5, 0.0f, true },
        { false, 0, 12.0f, false }, { false, 3, 0.0f, false },    { true, 1, -12.0f, true },
    };
    const auto x = sinus (4800, 900.0, 0.7, taux);
    int n = 0;
    for (const auto& c : cas)
    {
        SetUp();
        const int bande = n++ % Egaliseur::nombreBandes;
        bandes[bande].actif = c.on;
        bandes[bande].type = c.type;
        bandes[bande].gain = c.gain;
        bandes[bande].frequence = 900.0f;
        e.regler (bandes);
        EXPECT_EQ (e.actives[bande], c.active) << bande;
        bool identique = true;
        for (float v : x)
            identique = identique && e.traiter (v) == v;
        EXPECT_EQ (identique, ! c.active) << bande << " type " << c.type << " gain " << c.gain;
    }
}

TEST_F (Egaliseur8, EtatsRemisAZeroQuandUneBandeChangeDeRole)
{
    bandes[2].frequence = 500.0f;
    bandes[2].gain = 6.0f;
    e.regler (bandes);
    for (float v : sinus (1000, 300.0, 0.5, taux))
        e.traiter (v);
    const auto avant = e.etats[2];
    ASSERT_NE (avant.s1, 0.0);

    // A sweep keeps the states.
    bandes[2].frequence = 800.0f;
    bandes[2].q = 3.0f;
    e.regler (bandes);
    EXPECT_EQ (e.etats[2].s1, avant.s1);
    EXPECT_EQ (e.etats[2].s2, avant.s2);

    // Crossing the flat threshold, either way, restarts from zero.
    e.etats[2] = { 0.25, -0.25 };
    bandes[2].gain = 0.005f;
    e.regler (bandes);
    EXPECT_EQ (e.etats[2].s1, 0.0);
    e.etats[2] = { 0.25, -0.25 };
    bandes[2].gain = 6.0f;
    e.regler (bandes);
    EXPECT_EQ (e.etats[2].s1, 0.0);
    EXPECT_EQ (e.etats[2].s2, 0.0);

    // prepareToPlay zeroes the states and keeps which bands take part.
    e.etats[2] = { 0.25, -0.25 };
    e.preparer (44100.0);
    EXPECT_EQ (e.etats[2].s1, 0.0);
    EXPECT_TRUE (e.actives[2]);
}

TEST (EgaliseurRendu, PlatTransparentAChaquePosition)
{
    // The default EQ (eight Bells at 0 dB) sounds exactly like the EQ off, and
    // its ring records the same signal, wherever it sits.
    for (int eqPos = 0; eqPos < 4; ++eqPos)
    {
        for (int distPos = 0; distPos < 3; ++distPos)
        {
            SCOPED_TRACE (juce::String (eqPos) + " " + juce::String (distPos));
            auto jouer = [&] (bool eqOn) {
                OvrantAudioProcessor p;
                regler (p, "subOn", 1.0f);
                regler (p, "eqPos", (float) eqPos);
                regler (p, "distPos", (float) distPos);
                regler (p, "eqOn", eqOn ? 1.0f : 0.0f);
                p.prepareToPlay (48000.0, 256);
                return rendreAvecAnneaux (p, 7200, 256, { note (0), note (3000, 45) });
            };
            const auto plat = jouer (true), arrete = jouer (false);
            EXPECT_EQ (plat.sortie, arrete.sortie);
            EXPECT_EQ (plat.anneauEq, arrete.anneauEq);
            EXPECT_GT (crete (plat.anneauEq), 0.05f);
        }
    }
}

TEST (EgaliseurRendu, BandeDEcouteSurLaSortieFinale)
{
    // The same sound with and without the listen band: with it, every block is
    // the band-pass (Q 6, unity at its centre) of the limited output, set from
    // the band the block read, with states kept across blocks and bands. A
    // value outside 0..7 neither sets the filter nor routes through it.
    const double taux = 48000.0;
    const int bloc = 256;
    const int bandesParBloc[] = { 3, 3, -1, 5, 8, 0, 7, -7, 3, 100, 2, 2, 6, -1, 3, 1, 4 };
    const int blocs = (int) std::size (bandesParBloc);

    auto reglages = [] (OvrantAudioProcessor& p, int debut) {
        regler (p, "eq4On", 0.0f);
        regler (p, "eq4Freq", debut >= 6 * bloc ? 2000.0f : 400.0f);
    };
    OvrantAudioProcessor sans, avec;
    for (auto* p : { &sans, &avec })
    {
        reglages (*p, 0);
        p->prepareToPlay (taux, bloc);
    }
    const std::vector<Evenement> notes = { note (0), note (2000, 60) };
    const auto sec = rendre (sans, blocs * bloc, bloc, notes, [&] (int debut) { reglages (sans, debut); });
    std::vector<float> frequences;
    const auto ecoute = rendre (avec, blocs * bloc, bloc, notes, [&] (int debut) {
        reglages (avec, debut);
        const int bande = bandesParBloc[debut / bloc];
        avec.bandeEcoute.store (bande);
        frequences.push_back (bande >= 0 && bande < 8 ? lire (avec, idBandeEq (bande, "Freq").toRawUTF8()) : 0.0f);
    });

    FiltreSvf attendu;
    int filtres = 0;
    for (int k = 0; k < blocs; ++k)
    {
        const int bande = bandesParBloc[k];
        const bool active = bande >= 0 && bande < 8;
        if (active)
        {
            attendu.regler (TypeSvf::passeBande, frequences[(size_t) k], 6.0f, 0.0f, taux);
            ++filtres;
        }
        for (int i = k * bloc; i < (k + 1) * bloc; ++i)
        {
            const float x = sec[(size_t) i];
            ASSERT_EQ (ecoute[(size_t) i], active ? attendu.traiter (x) : x) << "block " << k << " band " << bande << " sample " << i;
        }
    }
    EXPECT_EQ (filtres, 12);
    // Band 3 is off, and its frequency moves at block 6: the band-pass follows it.
    EXPECT_NEAR (frequences[1], 400.0f, 0.01f);
    EXPECT_NEAR (frequences[8], 2000.0f, 0.01f);
    EXPECT_GT (crete (ecoute, 0, 2 * bloc), 0.0f);

    // Switching Listen off: the next block plays without the band-pass.
    avec.bandeEcoute.store (-1);
    sans.bandeEcoute.store (-1);
    juce::AudioBuffer<float> a (1, bloc), b (1, bloc);
    juce::MidiBuffer midi;
    a.clear();
    b.clear();
    sans.processBlock (a, midi);
    avec.processBlock (b, midi);
    for (int i = 0; i < bloc; ++i)
        ASSERT_EQ (a.getSample (0, i), b.getSample (0, i)) << i;
}

// The four voices, heard through the processor with every effect off: the
// output is then the voice sum, L samples late.
#include <gtest/gtest.h>

#include "commun/OutilsMoteur.h"

using namespace outils;

namespace
{
constexpr int L48 = 72;

struct Voix : ::testing::Test
{
    OvrantAudioProcessor p;
    double taux = 48000.0;

    void SetUp() override { sansEffets (p); }

    void seul (const char* source)
    {
        for (auto* id : { "clicOn", "echOn", "kickOn", "subOn" })
            regler (p, id, juce::String (id) == source ? 1.0f : 0.0f);
    }

    std::vector<float> jouer (int n, const std::vector<Evenement>& ev = { note (0) }, int bloc = 256)
    {
        p.prepareToPlay (taux, bloc);
        return rendre (p, n, bloc, ev);
    }
};

// Mean frequency over [debut, fin) from upward zero crossings.
double frequence (const std::vector<float>& v, size_t debut, size_t fin, double taux)
{
    double premier = -1.0, dernier = -1.0;
    int n = 0;
    for (size_t i = debut + 1; i < fin; ++i)
    {
        if (v[i - 1] < 0.0f && v[i] >= 0.0f)
        {
            const double t = (double) (i - 1) + v[i - 1] / (double) (v[i - 1] - v[i]);
            if (premier < 0.0)
                premier = t;
            else
                ++n;
            dernier = t;
        }
    }
    return n > 0 ? taux * n / (dernier - premier) : 0.0;
}

double cretePlage (const std::vector<float>& v, double debutMs, double finMs, double taux)
{
    return crete (v, (size_t) (debutMs * taux / 1000.0), (size_t) (finMs * taux / 1000.0));
}
} // namespace

TEST_F (Voix, KickCommenceALaLatenceEtBalaie)
{
    seul ("kickOn");
    regler (p, "kickSat", 0.0f);
    const auto v = jouer (48000);
    EXPECT_EQ (crete (v, 0, L48), 0.0f);
    EXPECT_EQ (v[L48], 0.0f);        // sin(0) at the first sample
    EXPECT_GT (std::abs (v[L48 + 1]), 0.0f);
    // The first step of the phase is the start pitch; after the sweep it is 50 Hz.
    EXPECT_FLOAT_EQ (v[L48 + 1], (float) std::sin (2.0 * juce::MathConstants<double>::pi * 260.0 / 48000.0));
    EXPECT_NEAR (frequence (v, L48 + 4800, L48 + 19200, taux), 50.0, 0.5);
}

TEST_F (Voix, CourbeDuBalayage)
{
    seul ("kickOn");
    regler (p, "kickSat", 0.0f);
    regler (p, "kickStart", 1000.0f);
    regler (p, "kickEnd", 100.0f);
    regler (p, "kickSweep", 500.0f);
    regler (p, "kickDecay", 3000.0f);
    regler (p, "kickHold", 500.0f);

    struct Cas { float courbe; double milieu; };
    const Cas cas[] = { { 0.0f, 550.0 }, { 1.0f, 100.0 + 900.0 / 256.0 }, { 0.55f, 100.0 + 900.0 * std::pow (0.5, 4.85) } };
    for (const auto& c : cas)
    {
        regler (p, "kickCurve", c.courbe);
        const auto v = jouer (24000);
        // Pitch around the middle of the sweep (250 ms), over +-25 ms.
        const size_t milieu = (size_t) (L48 + 0.25 * taux);
        EXPECT_NEAR (frequence (v, milieu - 1200, milieu + 1200, taux), c.milieu, c.milieu * 0.05) << c.courbe;
    }
}

TEST_F (Voix, SuiviDeTouche)
{
    seul ("kickOn");
    regler (p, "kickSat", 0.0f);
    regler (p, "kickDecay", 3000.0f);
    struct Cas { float suivi; int note; double attendu; };
    const Cas cas[] = { { 1.0f, 48, 100.0 }, { 1.0f, 24, 25.0 }, { 1.0f, 36, 50.0 }, { 0.0f, 48, 50.0 }, { 0.0f, 90, 50.0 } };
    for (const auto& c : cas)
    {
        regler (p, "kickKey", c.suivi);
        const auto v = jouer (48000, { note (0, c.note) });
        EXPECT_NEAR (frequence (v, L48 + 9600, 48000, taux), c.attendu, 0.5) << c.note;
    }
}

TEST_F (Voix, EnveloppeTenueEtDecroissance)
{
    seul ("kickOn");
    regler (p, "kickSat", 0.0f);
    regler (p, "kickStart", 50.0f);   // a steady 50 Hz sine: its peaks read the envelope
    regler (p, "kickHold", 100.0f);
    regler (p, "kickDecay", 500.0f);
    const auto v = jouer (48000);
    const double l = L48 * 1000.0 / taux;
    EXPECT_NEAR (cretePlage (v, l + 60.0, l + 100.0, taux), 1.0, 1e-3);                    // hold
    EXPECT_NEAR (cretePlage (v, l + 600.0, l + 620.0, taux), 0.001, 0.0003);              // -60 dB after the decay
    EXPECT_LT (cretePlage (v, l + 900.0, l + 1000.0, taux), 1e-6);                        // faded out after 0.0001
}

TEST_F (Voix, Velocite)
{
    seul ("kickOn");
    struct Cas { float sens; int velocite; double gain; };
    const Cas cas[] = { { 0.0f, 20, 1.0 }, { 1.0f, 64, 64.0 / 127.0 }, { 0.5f, 64, 1.0 - (1.0 - 64.0 / 127.0) * 0.5 }, { 1.0f, 127, 1.0 } };
    const auto reference = [&] { regler (p, "velSens", 0.0f); return crete (jouer (4800)); }();
    for (const auto& c : cas)
    {
        regler (p, "velSens", c.sens);
        EXPECT_NEAR (crete (jouer (4800, { note (0, 36, c.velocite) })) / reference, c.gain, 1e-4) << c.sens << " " << c.velocite;
    }
}

TEST_F (Voix, SubSuitLaPhaseDuKick)
{
    // Same level, hold and decay, no saturation and no attack: the sub is the
    // kick's own sine.
    regler (p, "kickSat", 0.0f);
    regler (p, "subDrive", 0.0f);
    regler (p, "subAttack", 0.0f);
    regler (p, "subHold", 15.0f);
    regler (p, "subDecay", 450.0f);
    regler (p, "subLevel", 0.0f);
    seul ("kickOn");
    const auto kick = jouer (24000);
    seul ("subOn");
    const auto sub = jouer (24000);
    for (size_t i = 0; i < kick.size(); ++i)
        ASSERT_NEAR (sub[i], kick[i], 2e-6f) << i;

    // One octave below: half the pitch, crossing zero at every kick cycle start.
    regler (p, "subOct", 1.0f);
    regler (p, "subDecay", 4000.0f);
    regler (p, "kickDecay", 3000.0f);
    const auto bas = jouer (48000);
    EXPECT_NEAR (frequence (bas, L48 + 9600, 48000, taux), 25.0, 0.5);
}

TEST_F (Voix, AttaqueDuSub)
{
    seul ("subOn");
    regler (p, "subDrive", 0.0f);
    regler (p, "subAttack", 0.0f);
    regler (p, "kickStart", 50.0f);
    regler (p, "kickEnd", 50.0f);
    const auto immediat = jouer (4800);
    EXPECT_NEAR (crete (immediat, L48, L48 + 960), dbEnLineaire (-4.0f), 1e-3);  // full level in the first cycles

    regler (p, "subAttack", 200.0f);
    const auto lent = jouer (4800);
    EXPECT_LT (crete (lent, L48, L48 + 960), 0.05f * dbEnLineaire (-4.0f));   // still rising (raised cosine)
}

TEST_F (Voix, Clics)
{
    seul ("clicOn");
    regler (p, "clicLevel", 0.0f);
    regler (p, "clicLength", 3.0f);

    // Tick: a filtered impulse that dies within its length; Blip: a sine at the tone.
    regler (p, "clicType", 0.0f);
    const auto tick = jouer (4800);
    EXPECT_GT (crete (tick, L48, L48 + 144), 0.1f);
    EXPECT_LT (crete (tick, L48 + 48 * 15, 4800), 1e-4f);

    regler (p, "clicType", 2.0f);
    regler (p, "clicTone", 1000.0f);
    regler (p, "clicLength", 40.0f);
    const auto blip = jouer (4800);
    EXPECT_NEAR (frequence (blip, L48, L48 + 1920, taux), 1000.0, 5.0);
    EXPECT_NEAR (blip[L48 + 12], std::sin (2.0 * 3.14159265 * 12.0 / 48.0) * std::exp (-12.0 * 5.0 / (40.0 * 48.0)), 1e-3);

    // Noise: successive hits differ, the generator carries over.
    regler (p, "clicType", 1.0f);
    regler (p, "clicLength", 10.0f);
    const auto deux = jouer (9600, { note (0), note (4800) });
    bool differe = false;
    for (size_t i = 0; i < 400; ++i)
        differe = differe || deux[L48 + i] != deux[L48 + 4800 + i];
    EXPECT_TRUE (differe);
    EXPECT_LE (crete (deux), 2.0f);
}

TEST_F (Voix, LongueurMinimaleDuClic)
{
    // 0.3 ms gives a time constant of 0.06 ms: gone within a few samples.
    seul ("clicOn");
    regler (p, "clicType", 2.0f);
    regler (p, "clicLength", 0.3f);
    regler (p, "clicLevel", 6.0f);
    const auto v = jouer (1024);
    EXPECT_GT (crete (v, L48, L48 + 4), 0.0f);
    EXPECT_LT (crete (v, L48 + 30, 1024), 1e-6f);
}

TEST_F (Voix, Echantillon)
{
    DossierTemporaire tmp;
    seul ("echOn");
    regler (p, "echLevel", 0.0f);
    regler (p, "echTone", 20000.0f);
    const auto f = tmp / "plat.wav";
    ASSERT_TRUE (ecrireWav (f, 48000.0, { std::vector<float> (4800, 0.5f) }));
    ASSERT_TRUE (p.chargerEchantillon (f));

    auto duree = [] (const std::vector<float>& v) {
        size_t dernier = 0;
        for (size_t i = 0; i < v.size(); ++i)
            if (std::abs (v[i]) > 1e-3f)
                dernier = i;
        return (int) dernier - L48 + 1;
    };

    struct Cas { float hauteur; float debut; float decroissance; int attendu; };
    const Cas cas[] = { { 0.0f, 0.0f, 3000.0f, 4799 }, { 12.0f, 0.0f, 3000.0f, 2400 }, { 0.0f, 50.0f, 3000.0f, 2399 },
                        { -12.0f, 0.0f, 3000.0f, 9598 } };
    for (const auto& c : cas)
    {
        regler (p, "echPitch", c.hauteur);
        regler (p, "echStart", c.debut);
        regler (p, "echDecay", c.decroissance);
        const auto v = jouer (12000);
        EXPECT_NEAR (duree (v), c.attendu, 2) << c.hauteur << " " << c.debut;
    }

    // At its maximum the decay is off: the level holds to the end.
    regler (p, "echPitch", 0.0f);
    regler (p, "echStart", 0.0f);
    const auto plein = jouer (12000);
    EXPECT_NEAR (plein[L48 + 4700], 0.5f, 2e-3f);

    // A decay of 100 ms: -60 dB after 100 ms.
    regler (p, "echDecay", 100.0f);
    ASSERT_TRUE (ecrireWav (f, 48000.0, { std::vector<float> (48000, 0.5f) }));
    ASSERT_TRUE (p.chargerEchantillon (f));
    const auto decroit = jouer (12000);
    EXPECT_NEAR (decroit[L48 + 4800], 0.5f * 0.001f, 1e-4f);

    // A file at its own rate: 4800 frames at 24 kHz last 0.2 s.
    ASSERT_TRUE (ecrireWav (f, 24000.0, { std::vector<float> (4800, 0.5f) }));
    ASSERT_TRUE (p.chargerEchantillon (f));
    regler (p, "echDecay", 3000.0f);
    EXPECT_NEAR (duree (jouer (12000)), 9598, 3);

    // No sample: the layer is silent.
    p.viderEchantillon();
    EXPECT_EQ (crete (jouer (4800)), 0.0f);
}

TEST_F (Voix, RedeclenchementSansMarche)
{
    regler (p, "kickSat", 0.0f);
    seul ("kickOn");
    const int second = 1000;
    const auto v = jouer (4800, { note (0), note (second) });
    const size_t i = (size_t) (L48 + second);
    // The new hit starts from the last output value, not from 0.
    EXPECT_NEAR (v[i], v[i - 1], 0.05f);
    EXPECT_GT (std::abs (v[i - 1]), 0.1f);
    // The offset falls to 1 % within about 5 ms.
    const auto seulCoup = jouer (4800, { note (second) });
    EXPECT_NEAR (v[i + 240], seulCoup[i + 240], 0.012f * std::abs (v[i - 1]) + 1e-4f);
}

TEST_F (Voix, CoupSansSource)
{
    for (auto* id : { "clicOn", "echOn", "kickOn", "subOn" })
        regler (p, id, 0.0f);
    EXPECT_EQ (crete (jouer (4800, { note (0), note (100), note (2000) })), 0.0f);
}

TEST (VoixDirectes, SaturationEtBalayageCourt)
{
    VoixKick k;
    k.preparer (48000.0);
    k.regler (260.0f, 50.0f, 0.001f, 0.5f, 0.0f, 450.0f, 0.0005f, 0.0f, true);
    EXPECT_DOUBLE_EQ (k.dureeBalayage, 1.0);
    EXPECT_FALSE (k.saturationActive);
    k.declencher (1.0f, 1.0f);
    k.traiter();
    const double phaseApresUn = k.phase;
    k.traiter();
    // From the second sample on, the kick sits at its end pitch.
    EXPECT_NEAR (k.phase - phaseApresUn, 50.0 / 48000.0, 1e-9);

    // Saturated, a full-scale sine keeps a peak of 1.
    k.regler (50.0f, 50.0f, 10.0f, 0.5f, 500.0f, 3000.0f, 1.0f, 0.0f, true);
    EXPECT_TRUE (k.saturationActive);
    k.declencher (1.0f, 1.0f);
    float c = 0.0f;
    for (int i = 0; i < 2000; ++i)
        c = std::max (c, std::abs (k.traiter()));
    EXPECT_NEAR (c, 1.0f, 1e-3f);
}

TEST (VoixDirectes, FonduDeFin)
{
    // Once the envelope is below 0.0001 the kick fades over 5 ms, then stops.
    VoixKick k;
    k.preparer (44100.0);
    k.regler (50.0f, 50.0f, 10.0f, 0.5f, 0.0f, 20.0f, 0.0f, 0.0f, true);
    k.declencher (1.0f, 1.0f);
    int sousSeuil = -1, fin = -1;
    for (int i = 0; i < 44100 && fin < 0; ++i)
    {
        k.traiter();
        if (sousSeuil < 0 && k.enveloppe < 0.0001f)
            sousSeuil = i;
        if (! k.audible)
            fin = i;
    }
    ASSERT_GE (sousSeuil, 0);
    EXPECT_EQ (fin - sousSeuil, 220 - 1);
    EXPECT_TRUE (k.enMarche);
}

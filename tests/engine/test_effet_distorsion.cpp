// The distortion: its five anti-aliased curves, the drive and its follower,
// tone, DC blocker, mix, output, the Tape character and voicing, and the unit
// as the processor runs it.
#include <gtest/gtest.h>

#include "commun/OutilsMoteur.h"

#include <random>

using namespace outils;

namespace
{
constexpr double taux = 48000.0;

struct Reglage
{
    float type = courbeHard, drive = 0.0f, dyn = 0.0f, tone = 20000.0f, mix = 1.0f, out = 0.0f, car = 0.35f,
          voicing = 1.0f;
};

struct Distortion : ::testing::Test
{
    std::unique_ptr<Distorsion> d = std::make_unique<Distorsion>();

    void SetUp() override { d->preparer (taux); }

    void regler (const Reglage& r) { d->regler (r.type, r.drive, r.dyn, r.tone, r.mix, r.out, r.car, r.voicing); }

    std::vector<float> passer (const Reglage& r, const std::vector<float>& x)
    {
        regler (r);
        std::vector<float> y;
        for (float v : x)
            y.push_back (d->traiter (v));
        return y;
    }
};

double gainDb (const std::vector<float>& sortie, const std::vector<float>& entree, size_t debut)
{
    return 20.0 * std::log10 (rms (sortie, debut) / rms (entree, debut));
}

// Analytic responses at f: a two-pole prewarped Butterworth low-pass or
// high-pass at fc (limited to 0.45 sr as the TPT gain is), and the mean of two
// successive inputs that the integral form makes of any linear stretch.
double prewarp (double f) { return std::tan (juce::MathConstants<double>::pi * std::min (f, 0.45 * taux) / taux); }
double passeBasDb (double f, double fc) { return -10.0 * std::log10 (1.0 + std::pow (prewarp (f) / prewarp (fc), 4.0)); }
double passeHautDb (double f, double fc) { return -10.0 * std::log10 (1.0 + std::pow (prewarp (fc) / prewarp (f), 4.0)); }
double moyenneDb (double f) { return 20.0 * std::log10 (std::cos (juce::MathConstants<double>::pi * f / taux)); }

// A small sine through a curve that is linear near 0, with the tone filter at
// fc and the DC blocker.
double lineaireDb (double f, double fc) { return moyenneDb (f) + passeBasDb (f, fc) + passeHautDb (f, 10.0); }

// Power of the bins 0..N/2 of a signal of N = 4096 samples.
std::vector<double> spectre (const std::vector<float>& x)
{
    const size_t n = x.size();
    std::vector<double> c (n), s (n), p (n / 2 + 1);
    for (size_t i = 0; i < n; ++i)
    {
        c[i] = std::cos (2.0 * juce::MathConstants<double>::pi * (double) i / (double) n);
        s[i] = std::sin (2.0 * juce::MathConstants<double>::pi * (double) i / (double) n);
    }
    for (size_t k = 0; k <= n / 2; ++k)
    {
        double re = 0.0, im = 0.0;
        for (size_t i = 0; i < n; ++i)
        {
            const size_t j = (k * i) % n;
            re += x[i] * c[j];
            im -= x[i] * s[j];
        }
        p[k] = re * re + im * im;
    }
    return p;
}

// Energy outside the true harmonics of bin k0 (and DC), over their energy, in dB.
double repliementDb (const std::vector<float>& x, size_t k0)
{
    const auto p = spectre (x);
    double harmoniques = 0.0, reste = 0.0;
    for (size_t k = 1; k < p.size(); ++k)
        (k % k0 == 0 ? harmoniques : reste) += p[k];
    return 10.0 * std::log10 (reste / harmoniques);
}
} // namespace

TEST_F (Distortion, LeSilenceResteSilencieux)
{
    // Every curve is exactly 0 at 0, so silence through the distortion stays
    // silent at any drive and output, and a tail through it can end at 0.
    for (int c = 0; c < nombreCourbes; ++c)
    {
        d->preparer (taux);
        const auto y = passer ({ (float) c, 36.0f, -1.0f, 20000.0f, 1.0f, 6.0f }, std::vector<float> (2000, 0.0f));
        EXPECT_EQ (crete (y), 0.0f) << "curve " << c;
        EXPECT_EQ (d->tables[c].valeur (0.0f), 0.0f) << "curve " << c;
    }
}

TEST_F (Distortion, CourbesAntiRepliees)
{
    // A 7.2 kHz sine driven hard into each curve: the integral form folds far
    // less energy back below Nyquist than reading the curve point by point.
    regler ({});
    struct Cas { int courbe; float amplitude; double gainMinimalDb; };
    const Cas cas[] = { { courbeSoft, 8.0f, 9.0 }, { courbeTube, 8.0f, 9.0 }, { courbeTape, 8.0f, 9.0 },
                        { courbeHard, 4.0f, 9.0 }, { courbeFold, 1.8f, 12.0 } };
    const size_t n = 4096, k0 = 611;
    for (const auto& c : cas)
    {
        const auto& table = d->tables[c.courbe];
        std::vector<float> u (n), direct (n), integre (n);
        for (size_t i = 0; i < n; ++i)
            u[i] = c.amplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * (double) (k0 * i % n) / (double) n);
        for (size_t i = 0; i < n; ++i)
        {
            direct[i] = table.valeur (u[i]);
            integre[i] = table.former (u[i], u[(i + n - 1) % n]);
        }
        const double sans = repliementDb (direct, k0), avec = repliementDb (integre, k0);
        EXPECT_GT (sans - avec, c.gainMinimalDb) << "curve " << c.courbe << ": " << sans << " dB -> " << avec << " dB";
    }
}

TEST_F (Distortion, CourbesBorneesMemeParGrandsSauts)
{
    // The integral form is the mean of the curve over the step, so it never
    // leaves the curve's own range, beyond the grid and across wraps included.
    regler ({});
    struct Cas { int courbe; float bas, haut; };
    const float tube = std::tanh (0.3f);
    const Cas cas[] = { { courbeSoft, -1.0f, 1.0f }, { courbeTube, -1.0f - tube, 1.0f - tube }, { courbeTape, -1.0f, 1.0f },
                        { courbeHard, -1.0f, 1.0f }, { courbeFold, -1.0f, 1.0f } };
    std::mt19937 alea (11);
    std::uniform_real_distribution<float> grand (-60.0f, 60.0f), petit (-0.001f, 0.001f);
    for (const auto& c : cas)
    {
        const auto& table = d->tables[c.courbe];
        float precedent = 0.0f;
        for (int i = 0; i < 20000; ++i)
        {
            const float u = (i % 3 == 0) ? precedent + petit (alea) : grand (alea);
            const float y = table.former (u, precedent);
            ASSERT_GE (y, c.bas - 1e-4f) << c.courbe << " " << precedent << " -> " << u;
            ASSERT_LE (y, c.haut + 1e-4f) << c.courbe << " " << precedent << " -> " << u;
            precedent = u;
        }
    }
}

TEST_F (Distortion, EntreesNonFiniesSansLectureHorsTable)
{
    // A NaN or infinite input must not index outside the grid: a point value
    // is one of the grid's ends, and the integral and the shaped sample carry
    // the non-finite input on (the limiter's clamp silences it), never a
    // number read from elsewhere.
    regler ({});
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    for (int c = 0; c < nombreCourbes; ++c)
    {
        const auto& table = d->tables[c];
        const float bouts[2] = { table.valeurs[0], table.valeurs[TableForme::intervalles] };
        for (float x : { nan, inf, -inf })
        {
            SCOPED_TRACE (juce::String (c) + " " + juce::String (x));
            const float v = table.valeur (x);
            EXPECT_TRUE (v == bouts[0] || v == bouts[1]) << v;
            EXPECT_FALSE (std::isfinite (table.primitive (x)));
            EXPECT_TRUE (std::isnan (table.former (x, 0.5f)));
            EXPECT_TRUE (std::isnan (table.former (0.5f, x)));
        }
        EXPECT_EQ (table.valeur (nan), table.valeurs[0]) << c;
    }
}

TEST_F (Distortion, DriveEtDynamique)
{
    // Hard is the identity inside +-1, so a small sine shows the drive alone:
    // distDrive + 18 dB x distDyn x (2 x follower - 1).
    struct Cas { float drive, dyn, amplitude; double attenduDb, toleranceDb; };
    const Cas cas[] = {
        { 0.0f, 0.0f, 0.01f, 0.0, 0.05 },   { 12.0f, 0.0f, 0.01f, 12.0, 0.05 },  { 24.0f, 0.0f, 0.01f, 24.0, 0.05 },
        { 0.0f, 1.0f, 0.01f, -17.7, 0.4 },  { 0.0f, -1.0f, 0.01f, 17.7, 0.4 },   { 12.0f, 0.5f, 0.01f, 3.15, 0.3 },
        { 0.0f, 1.0f, 0.5f, -0.5, 0.8 },
    };
    const auto entree0 = sinus (24000, 200.0, 1.0, taux);
    for (const auto& c : cas)
    {
        SetUp();
        std::vector<float> entree (entree0);
        for (auto& x : entree)
            x *= c.amplitude;
        Reglage r;
        r.drive = c.drive;
        r.dyn = c.dyn;
        EXPECT_NEAR (gainDb (passer (r, entree), entree, 12000), c.attenduDb, c.toleranceDb)
            << c.drive << " dB, dyn " << c.dyn << ", amplitude " << c.amplitude;
    }

    // A full-scale sine with distDyn 1 is driven about 18 dB harder: Hard clips
    // it nearly to a square. With distDyn -1 it is driven 18 dB softer.
    auto valeurEfficace = [&] (float dyn) {
        SetUp();
        Reglage r;
        r.dyn = dyn;
        return rms (passer (r, entree0), 12000);
    };
    EXPECT_GT (valeurEfficace (1.0f), 0.93);
    EXPECT_NEAR (valeurEfficace (0.0f), std::sqrt (0.5), 0.01);
    EXPECT_LT (valeurEfficace (-1.0f), 0.12);
}

TEST_F (Distortion, TonEtCoupureDuContinu)
{
    // The tone low-pass at distTone and the high-pass at 10 Hz are two-pole
    // Butterworth filters: -3 dB at their corners.
    struct Cas { double frequence; float tone; };
    const Cas cas[] = { { 5000.0, 20000.0f }, { 5000.0, 5000.0f }, { 5000.0, 500.0f }, { 10.0, 20000.0f },
                        { 200.0, 20000.0f }, { 15000.0, 12000.0f } };
    for (const auto& c : cas)
    {
        SetUp();
        const auto entree = sinus (96000, c.frequence, 0.1, taux);
        Reglage r;
        r.tone = c.tone;
        EXPECT_NEAR (gainDb (passer (r, entree), entree, 48000), lineaireDb (c.frequence, c.tone), 0.02)
            << c.frequence << " Hz, tone " << c.tone;
    }
    EXPECT_NEAR (passeBasDb (5000.0, 5000.0), -3.01, 0.01);

    // A steady input is shaped, then the 10 Hz high-pass takes the DC away.
    SetUp();
    Reglage r;
    r.type = courbeSoft;
    const auto sortie = passer (r, std::vector<float> (48000, 0.3f));
    EXPECT_GT (crete (sortie), 0.2f);
    EXPECT_LT (crete (sortie, 40000), 1e-4f);
}

TEST_F (Distortion, MelangeEtSortie)
{
    const auto entree = sinus (4800, 330.0, 0.8, taux);
    Reglage r;
    r.type = courbeTube;
    r.drive = 18.0f;
    const auto mouille = passer (r, entree);

    r.mix = 0.0f;
    SetUp();
    const auto sec = passer (r, entree);
    for (size_t i = 0; i < entree.size(); ++i)
        ASSERT_EQ (sec[i], entree[i]) << i;

    // The wet path does not depend on the mix: half the mix is half way.
    r.mix = 0.5f;
    SetUp();
    const auto moitie = passer (r, entree);
    for (size_t i = 0; i < entree.size(); ++i)
        ASSERT_NEAR (moitie[i], 0.5f * (entree[i] + mouille[i]), 1e-6f) << i;

    r.mix = 1.0f;
    r.out = -6.0f;
    SetUp();
    const auto attenue = passer (r, entree);
    for (size_t i = 0; i < entree.size(); ++i)
        ASSERT_NEAR (attenue[i], mouille[i] * std::pow (10.0f, -0.3f), 1e-6f) << i;
    EXPECT_GT (crete (mouille), 0.5f);
}

TEST_F (Distortion, CaractereDuTapeEtSonRemplissage)
{
    // The knee: x / (|x|^k + 1)^(1/k) with k = 10 x distChar + 2, so 1 maps to 2^(-1/k).
    Reglage r;
    for (float car : { 0.0f, 0.35f, 1.0f })
    {
        r.car = car;
        regler (r);
        EXPECT_NEAR (d->tables[courbeTape].valeur (1.0f), std::pow (2.0f, -1.0f / (10.0f * car + 2.0f)), 1e-4f) << car;
    }

    // A mark in the table survives every block that does not move distChar by
    // more than 0.0001, and a fade reset; a real move refills it.
    auto& marque = d->tables[courbeTape].valeurs[100];
    r.car = 0.5f;
    regler (r);
    marque = 99.0f;
    d->tables[courbeSoft].valeurs[100] = 98.0f;
    regler (r);
    r.car = 0.50005f;
    regler (r);
    d->effacer();
    regler (r);
    EXPECT_EQ (marque, 99.0f);
    r.car = 0.5002f;
    regler (r);
    EXPECT_NE (marque, 99.0f);
    EXPECT_EQ (d->tables[courbeSoft].valeurs[100], 98.0f);

    // Slow drift is measured from the value the table was built for.
    marque = 99.0f;
    for (int i = 1; i <= 3; ++i)
    {
        r.car = 0.5002f + 0.00004f * (float) i;
        regler (r);
    }
    EXPECT_NE (marque, 99.0f);

    // After prepareToPlay the first block refills it, whatever distChar is.
    marque = 99.0f;
    d->preparer (taux);
    regler (r);
    EXPECT_NE (marque, 99.0f);
}

TEST_F (Distortion, VoicingDuTape)
{
    // Small signals stay in the curve's linear part: voicing 1 adds the 80 Hz
    // bump and the 15 kHz low-pass, the two shelves cancel.
    struct Cas { double frequence; double attenduDb, toleranceDb; };
    const Cas cas[] = { { 80.0, 2.5, 0.2 }, { 1000.0, 0.0, 0.2 }, { 3200.0, 0.0, 0.3 },
                        { 19000.0, passeBasDb (19000.0, 15000.0), 0.3 } };
    for (const auto& c : cas)
    {
        const auto entree = sinus (48000, c.frequence, 0.01, taux);
        Reglage r;
        r.type = courbeTape;
        r.voicing = 0.0f;
        SetUp();
        const auto seule = passer (r, entree);
        r.voicing = 1.0f;
        SetUp();
        const auto pleine = passer (r, entree);
        EXPECT_NEAR (gainDb (pleine, seule, 24000), c.attenduDb, c.toleranceDb) << c.frequence;
        // Voicing 0 leaves the curve alone, linear for a small signal.
        EXPECT_NEAR (gainDb (seule, entree, 24000), lineaireDb (c.frequence, 20000.0), 0.02) << c.frequence;
    }

    // Voicing only acts on Tape.
    const auto entree = sinus (9600, 3000.0, 0.9, taux);
    Reglage r;
    r.type = courbeSoft;
    r.drive = 12.0f;
    r.voicing = 0.0f;
    SetUp();
    const auto sans = passer (r, entree);
    r.voicing = 1.0f;
    SetUp();
    EXPECT_EQ (passer (r, entree), sans);
}

namespace
{
// The processor with only its distortion (the EQ off, its ring still fed),
// against the stage run on the same voices.
void comparerUnite (OvrantAudioProcessor& p, const std::function<void (int)>& avantBloc = {},
                    const std::function<bool (int)>& actifA = {})
{
    const int n = 9600, bloc = 240;
    const std::vector<Evenement> notes = { note (0), note (4000, 50, 100) };
    sansEffets (p);
    regler (p, "distOn", 1.0f);
    regler (p, "distPos", 1.0f);
    const auto voix = sourcesDe (p, taux, n, bloc, notes);

    EtagesReference ref;
    ref.preparer (taux);
    ref.regler (p);
    std::vector<float> attendu;
    for (int i = 0; i < n; ++i)
    {
        float x = voix[(size_t) i];
        if (! actifA || actifA (i))
            x = ref.distorsion->traiter (x);
        attendu.push_back (ref.limiteur.traiter (x));
    }

    p.prepareToPlay (taux, bloc);
    const auto sortie = rendre (p, n, bloc, notes, avantBloc);
    for (int i = 0; i < n; ++i)
        ASSERT_EQ (sortie[(size_t) i], attendu[(size_t) i]) << i;
    EXPECT_GT (crete (sortie), 0.05f);
}
} // namespace

TEST (DistortionDuProcesseur, ChaqueCourbeSurLeSonRendu)
{
    for (int courbe = 0; courbe < nombreCourbes; ++courbe)
    {
        SCOPED_TRACE (courbe);
        OvrantAudioProcessor p;
        const std::pair<const char*, float> valeurs[] = { { "distType", (float) courbe }, { "distDrive", 20.0f }, { "distDyn", -0.5f },
                                                          { "distTone", 6000.0f },       { "distMix", 0.6f },    { "distOut", -4.0f },
                                                          { "distChar", 0.8f },          { "distVoicing", 0.4f } };
        for (auto [id, v] : valeurs)
            regler (p, id, v);
        comparerUnite (p);
    }
}

TEST (DistortionDuProcesseur, ArreteeElleGardeSesEtats)
{
    // Switched off for blocks 10 to 19: the signal passes, and the follower, the
    // previous input and the filters resume where they stopped.
    OvrantAudioProcessor p;
    regler (p, "distType", 2.0f);
    regler (p, "distDrive", 24.0f);
    comparerUnite (p, [&p] (int debut) { regler (p, "distOn", (debut >= 2400 && debut < 4800) ? 0.0f : 1.0f); },
                   [] (int i) { return i < 2400 || i >= 4800; });
}

TEST (DistortionDuProcesseur, MelangeNulCommeArretee)
{
    // Every stage on: distMix 0 sounds exactly like the distortion switched off.
    for (int position = 0; position < 3; ++position)
    {
        for (int courbe : { 0, 2, 4 })
        {
            SCOPED_TRACE (juce::String (position) + " " + juce::String (courbe));
            auto jouer = [&] (bool distOn) {
                OvrantAudioProcessor p;
                regler (p, "subOn", 1.0f);
                regler (p, "distPos", (float) position);
                regler (p, "distType", (float) courbe);
                regler (p, "distDrive", 30.0f);
                regler (p, "eqPos", 1.0f);
                regler (p, "eq3Gain", 6.0f);
                regler (p, distOn ? "distMix" : "distOn", 0.0f);
                p.prepareToPlay (taux, 256);
                return rendre (p, 9600, 256, { note (0), note (5000, 40) });
            };
            const auto melangeNul = jouer (true), arretee = jouer (false);
            EXPECT_EQ (melangeNul, arretee);
            EXPECT_GT (crete (arretee), 0.1f);
        }
    }
}

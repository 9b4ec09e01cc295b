/*
 * Checks the filter coefficients and the shaping curves against formulas and known properties,
 * with no processor involved. Limits are tested by comparison: a setting beyond the range must
 * give the same coefficients as the limit itself. Filters are also run on signals, where state
 * carries over from one sample to the next, so the order of calls matters. The curve tests share a
 * fixture that builds a new set of tables before each of them.
 */
#include <gtest/gtest.h>

#include "engine/Filtres.h"

#include <cmath>

TEST (Filtres, GainTptLimite)
{
    const double sr = 48000.0;
    // The upper limit is 0.45 of the sample rate, 21600 Hz at 48 kHz; the next line shows the
    // lower one, 5 Hz.
    EXPECT_FLOAT_EQ (coefTpt (30000.0f, sr), coefTpt (0.45f * 48000.0f, sr));
    EXPECT_FLOAT_EQ (coefTpt (1.0f, sr), coefTpt (5.0f, sr));
    // The expected value is computed in double and narrowed at the end, to come within the few
    // float steps that the comparison allows.
    EXPECT_FLOAT_EQ (coefTpt (1000.0f, sr), (float) std::tan (juce::MathConstants<double>::pi * 1000.0 / sr));
    EXPECT_FLOAT_EQ (coefTptFixe (120.0f, sr), (float) std::tan (juce::MathConstants<double>::pi * 120.0 / sr));
    // The fixed variant has the same upper limit but, as shown below, not the lower one.
    EXPECT_FLOAT_EQ (coefTptFixe (30000.0f, sr), coefTpt (30000.0f, sr));
    EXPECT_LT (coefTptFixe (1.0f, sr), coefTpt (1.0f, sr)); // no lower limit
}

TEST (Filtres, TptSepareEtAllPasse)
{
    // Low + band * k + high reconstructs the input: the three outputs are one split.
    EtatTpt e;
    const float g = coefTpt (1000.0f, 48000.0);
    for (int i = 0; i < 200; ++i)
    {
        // A sine with a jump on every seventh sample, so the split is tested on sudden changes as
        // well as on a smooth signal.
        const float x = std::sin (0.05f * (float) i) + (i % 7 == 0 ? 0.5f : 0.0f);
        const auto s = traiterTpt (e, g, x);
        // The factor is the square root of 2. The sum must hold at every sample from the first,
        // with no time to settle.
        EXPECT_NEAR (s.hp + 1.4142135f * s.bp + s.lp, x, 1e-5f);
    }
}

TEST (Filtres, SvfNeutreAZeroDb)
{
    FiltreSvf cloche, plateau;
    cloche.regler (TypeSvf::cloche, 1000.0f, 0.7f, 0.0f, 48000.0);
    plateau.regler (TypeSvf::plateauAigu, 3200.0f, 0.707f, 0.0f, 48000.0);
    EXPECT_FLOAT_EQ (cloche.m0, 1.0f);
    EXPECT_FLOAT_EQ (cloche.m1, 0.0f);
    EXPECT_FLOAT_EQ (plateau.m0, 1.0f);
    EXPECT_FLOAT_EQ (plateau.m1, 0.0f);
    EXPECT_FLOAT_EQ (plateau.m2, 0.0f);
    // One filter instance sees all five values in turn, so whatever it remembers of earlier ones
    // must not leak into the output either.
    for (float x : { 0.3f, -1.0f, 0.7f, 0.0f, 2.0f })
    {
        EXPECT_FLOAT_EQ (cloche.traiter (x), x);
        EXPECT_FLOAT_EQ (plateau.traiter (x), x);
    }
}

TEST (Filtres, SvfLimitesEtTypeInconnu)
{
    // The type is an int, so that a test can pass a number that is not among the named types.
    auto regle = [] (int type, float f, float q) {
        FiltreSvf s;
        s.regler ((TypeSvf) type, f, q, 6.0f, 48000.0);
        return s;
    };
    // 40000 Hz must act like 0.49 of the sample rate, 23520 Hz. The pairs below do the same for
    // the lowest frequency, 10 Hz, and the lowest Q, 0.05.
    const auto haut = regle (0, 40000.0f, 1.0f), hautLimite = regle (0, 0.49f * 48000.0f, 1.0f);
    EXPECT_FLOAT_EQ (haut.a2, hautLimite.a2);
    const auto bas = regle (0, 1.0f, 1.0f), basLimite = regle (0, 10.0f, 1.0f);
    EXPECT_FLOAT_EQ (bas.a2, basLimite.a2);
    const auto q = regle (0, 1000.0f, 0.001f), qLimite = regle (0, 1000.0f, 0.05f);
    EXPECT_FLOAT_EQ (q.m1, qLimite.m1);
    // An unknown type falls back to type 0 instead of leaving the filter unset.
    const auto inconnu = regle (9, 1000.0f, 1.0f), clo = regle (0, 1000.0f, 1.0f);
    EXPECT_FLOAT_EQ (inconnu.m1, clo.m1);
    EXPECT_FLOAT_EQ (inconnu.a1, clo.a1);

    // The band-pass has unity gain at its centre.
    FiltreSvf bp;
    bp.regler (TypeSvf::passeBande, 1000.0f, 6.0f, 0.0f, 48000.0);
    float crete = 0.0f;
    for (int i = 0; i < 48000; ++i)
    {
        const float y = bp.traiter (std::sin (2.0f * 3.1415927f * 1000.0f * (float) i / 48000.0f));
        // The first half second is left out to let the filter settle. At 1000 Hz a period is 48
        // samples, so a quarter period is exactly 12 and the true peak is among the samples read.
        if (i > 24000)
            crete = std::max (crete, std::abs (y));
    }
    EXPECT_NEAR (crete, 1.0f, 0.01f);
}

TEST (Filtres, BiquadNeutreAZeroDb)
{
    for (int type : { 0, 1, 2 })
    {
        BandeEq b;
        b.type = type;
        b.frequence = 900.0f;
        b.q = 2.0f;
        const auto c = coefficientsBande (b, 48000.0);
        // With b0 at 1 and the other pairs equal, numerator and denominator cancel and the output
        // is the input. The gain is not set here, so the test relies on a new band starting at 0
        // dB.
        EXPECT_NEAR (c.b0, 1.0, 1e-12) << type;
        EXPECT_NEAR (c.b1, c.a1, 1e-12) << type;
        EXPECT_NEAR (c.b2, c.a2, 1e-12) << type;
    }
}

TEST (Filtres, BiquadTypesEtLimites)
{
    BandeEq b;
    b.type = 3;
    b.gain = 12.0f;
    const auto passeHaut = coefficientsBande (b, 48000.0);
    b.gain = 0.0f;
    const auto passeHautSansGain = coefficientsBande (b, 48000.0);
    EXPECT_DOUBLE_EQ (passeHaut.b0, passeHautSansGain.b0); // the gain plays no part

    // DC gain of a high pass is 0, of a low pass 1; a notch removes its centre.
    auto gainDc = [] (const CoefficientsBiquad& c) { return (c.b0 + c.b1 + c.b2) / (1.0 + c.a1 + c.a2); };
    EXPECT_NEAR (gainDc (passeHaut), 0.0, 1e-9);
    b.type = 4;
    EXPECT_NEAR (gainDc (coefficientsBande (b, 48000.0)), 1.0, 1e-9);

    // Type 7 must give the same result as type 0. The gain is set to 6 dB because at 0 dB
    // different types would look alike.
    b.type = 7;
    b.gain = 6.0f;
    const auto inconnu = coefficientsBande (b, 48000.0);
    b.type = 0;
    const auto cloche = coefficientsBande (b, 48000.0);
    EXPECT_DOUBLE_EQ (inconnu.b0, cloche.b0);
    EXPECT_DOUBLE_EQ (inconnu.a2, cloche.a2);

    // The band is still of type 0 with 6 dB of gain, so Q does affect the coefficients and the
    // limit of 0.05 can be seen.
    b.q = 0.001f;
    const auto qBas = coefficientsBande (b, 48000.0);
    b.q = 0.05f;
    EXPECT_NEAR (qBas.b0, coefficientsBande (b, 48000.0).b0, 1e-6);

    b.frequence = 30000.0f;
    const auto fHaute = coefficientsBande (b, 48000.0);
    b.frequence = 0.49f * 48000.0f;
    EXPECT_NEAR (fHaute.a1, coefficientsBande (b, 48000.0).a1, 1e-6);
}

// The index counts from 0, while the number in the id counts from 1.
TEST (Filtres, IdentifiantDeBande)
{
    EXPECT_EQ (idBandeEq (0, "On"), "eq1On");
    EXPECT_EQ (idBandeEq (2, "Freq"), "eq3Freq");
    EXPECT_EQ (idBandeEq (7, "Q"), "eq8Q");
}

class TablesFormes : public ::testing::Test
{
protected:
    TableForme tables[nombreCourbes];
    void SetUp() override
    {
        // 0.35 is an arbitrary middle setting; the last test builds its own tables to vary it.
        for (int c = 0; c < nombreCourbes; ++c)
            construireCourbe (tables[c], c, 0.35f);
    }
};

TEST_F (TablesFormes, GrillesEtValeurs)
{
    // With 2048 steps, the pitch sets the width covered: 32 for Soft, 8 for Hard and 4 for Fold,
    // which is exactly one of its periods. That is why Fold's last value must equal its first.
    EXPECT_DOUBLE_EQ (tables[courbeSoft].pas, 1.0 / 64.0);
    EXPECT_DOUBLE_EQ (tables[courbeHard].pas, 1.0 / 256.0);
    EXPECT_DOUBLE_EQ (tables[courbeFold].pas, 1.0 / 512.0);
    EXPECT_EQ (tables[courbeFold].periodique, 1);
    EXPECT_FLOAT_EQ (tables[courbeFold].valeurs[2048], tables[courbeFold].valeurs[0]);
    EXPECT_NEAR (tables[courbeSoft].valeur (0.5f), std::tanh (0.5f), 1e-4f);
    EXPECT_NEAR (tables[courbeTube].valeur (0.0f), 0.0f, 1e-6f);
    // Outside the grid the lookup holds the end value and does not extrapolate.
    EXPECT_FLOAT_EQ (tables[courbeSoft].valeur (-40.0f), tables[courbeSoft].valeurs[0]);
    EXPECT_FLOAT_EQ (tables[courbeSoft].valeur (40.0f), tables[courbeSoft].valeurs[2048]);
}

TEST_F (TablesFormes, FormerAntiRepliement)
{
    // For two different inputs, the result is the area under the curve between them divided by
    // their distance. From 0 to 2 the hard clip adds 0.5 up to the knee at 1 and 1 after it, so
    // 1.5 over 2 gives 0.75.
    auto& hard = tables[courbeHard];
    // Equal inputs read the curve itself.
    EXPECT_FLOAT_EQ (hard.former (0.5f, 0.5f), hard.valeur (0.5f));
    // Beyond the grid the integral keeps slope +-1.
    EXPECT_NEAR (hard.former (9.0f, 8.0f), 1.0f, 1e-6f);
    // Going down on the negative side checks the sign: both the area and the distance change
    // direction.
    EXPECT_NEAR (hard.former (-9.0f, -8.0f), -1.0f, 1e-6f);
    // Across the knee: the mean of the curve over the step.
    EXPECT_NEAR (hard.former (2.0f, 0.0f), 0.75f, 1e-5f);
    // Soft, Tube and Tape give their end values beyond +-16.
    for (int c : { courbeSoft, courbeTube, courbeTape })
        EXPECT_NEAR (tables[c].former (30.0f, 25.0f), tables[c].valeurs[2048], 1e-5f) << c;
    // A step of exactly 0.0001 uses the integral form, still close to the curve.
    EXPECT_NEAR (tables[courbeSoft].former (0.3001f, 0.3f), std::tanh (0.30005f), 1e-4f);
}

TEST_F (TablesFormes, FoldPeriodique)
{
    auto& fold = tables[courbeFold];
    // 5 and 1 are one period of 4 apart, and so are 3 and -1.
    EXPECT_NEAR (fold.valeur (5.0f), fold.valeur (1.0f), 1e-5f);
    EXPECT_NEAR (fold.valeur (3.0f), fold.valeur (-1.0f), 1e-5f);
    EXPECT_NEAR (fold.valeur (3.0f), -1.0f, 1e-5f);
    // The integral over one period is 0, so wrapping adds nothing.
    EXPECT_NEAR (fold.primitive (1.5f + 4.0f), fold.primitive (1.5f), 1e-6);
    // Both inputs move by one period, so the mean must not change. The tolerance is wider because
    // a small difference of areas is divided by only 0.3.
    EXPECT_NEAR (fold.former (5.3f, 5.0f), fold.former (1.3f, 1.0f), 1e-4f);
}

TEST_F (TablesFormes, TapeSuitLeCaractere)
{
    TableForme douce, dure;
    construireCourbe (douce, courbeTape, 0.0f);
    construireCourbe (dure, courbeTape, 1.0f);
    // k = 2: x / sqrt(x^2 + 1); k = 12: close to a hard clip.
    EXPECT_NEAR (douce.valeur (1.0f), 1.0f / std::sqrt (2.0f), 1e-4f);
    // 4097 is 2 to the power 12, plus 1, so the expected value is just under 1; the soft setting
    // gives about 0.707 at an input of 1.
    EXPECT_NEAR (dure.valeur (2.0f), 2.0f / std::pow (4097.0f, 1.0f / 12.0f), 1e-4f);
    // Below the clip level the harder curve stays closer to the input: at 0.8 it gives about
    // 0.796, against 0.625 for the soft one.
    EXPECT_GT (dure.valeur (0.8f), douce.valeur (0.8f));
}

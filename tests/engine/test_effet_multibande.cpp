// The three-band compressor: the split, the make-up gains, the soft-knee gain
// computer, the followers, and the reductions the processor publishes.
#include <gtest/gtest.h>

#include "commun/OutilsMoteur.h"

#include <array>

using namespace outils;

namespace
{
constexpr double taux = 48000.0;

struct Reglages
{
    float valeurs[3][3] = { { -12.0f, 1.0f, 0.0f }, { -12.0f, 1.0f, 0.0f }, { -12.0f, 1.0f, 0.0f } };
    float basX = 120.0f, hautX = 3000.0f, attaque = 0.1f, relache = 500.0f;
};

struct TroisBandes : ::testing::Test
{
    Multibande m;

    void SetUp() override { m.preparer (taux); }

    std::vector<float> passer (const Reglages& r, const std::vector<float>& x)
    {
        m.regler (r.valeurs, r.basX, r.hautX, r.attaque, r.relache);
        std::vector<float> y;
        for (float v : x)
            y.push_back (m.traiter (v));
        return y;
    }

    double gainDb (const Reglages& r, double frequence, int n = 48000)
    {
        SetUp();
        const auto x = sinus (n, frequence, 0.25, taux);
        return 20.0 * std::log10 (rms (passer (r, x), (size_t) n / 2) / rms (x, (size_t) n / 2));
    }
};
} // namespace

TEST_F (TroisBandes, RatiosAUnPlat)
{
    // The split sums to an all-pass: flat at every frequency, whatever the
    // crossovers, and a ratio of 1 compresses nothing even far above threshold.
    const std::pair<float, float> croisements[] = { { 120.0f, 3000.0f }, { 40.0f, 800.0f }, { 500.0f, 600.0f } };
    for (auto [bas, haut] : croisements)
    {
        Reglages r;
        r.basX = bas;
        r.hautX = haut;
        for (auto& b : r.valeurs)
            b[0] = -48.0f;
        for (double f : { 30.0, 120.0, 500.0, 750.0, 3000.0, 10000.0, 18000.0 })
            EXPECT_NEAR (gainDb (r, f), 0.0, 0.01) << bas << "/" << haut << " at " << f;
        for (float reduction : m.reductions)
            EXPECT_EQ (reduction, 0.0f);
    }
}

TEST_F (TroisBandes, CompensationParBande)
{
    // Each band's make-up gain acts on its own band only, compressed or not.
    struct Cas { int bande; float gain; double frequence; };
    const Cas cas[] = { { 0, 12.0f, 20.0 }, { 1, 12.0f, 600.0 }, { 2, 12.0f, 18000.0 }, { 1, -12.0f, 600.0 }, { 2, -6.0f, 18000.0 } };
    for (const auto& c : cas)
    {
        Reglages r;
        r.valeurs[c.bande][2] = c.gain;
        for (auto& b : r.valeurs)
            b[0] = 0.0f;
        EXPECT_NEAR (gainDb (r, c.frequence), c.gain, 0.15) << c.bande << " " << c.frequence;
        for (int autre = 0; autre < 3; ++autre)
            if (autre != c.bande)
                r.valeurs[autre][2] = -c.gain;
        EXPECT_NEAR (gainDb (r, c.frequence), c.gain, 0.6) << "others opposite, " << c.bande;
    }
}

TEST_F (TroisBandes, CrossoverHautAuMoinsUneFoisEtDemieLeBas)
{
    Reglages r;
    r.basX = 500.0f;
    r.hautX = 600.0f;
    passer (r, {});
    EXPECT_EQ (m.gHaut, coefTpt (750.0f, taux));
    EXPECT_EQ (m.gBas, coefTpt (500.0f, taux));
    r.basX = 120.0f;
    r.hautX = 3000.0f;
    passer (r, {});
    EXPECT_EQ (m.gHaut, coefTpt (3000.0f, taux));
}

TEST_F (TroisBandes, CalculateurDeGain)
{
    // A steady level o dB above the threshold: nothing 3 dB or more below, the
    // ratio line 3 dB or more above, the 6 dB soft knee between.
    struct Cas { int bande; float seuil, ratio, o; double attenduDb; bool ignoree; };
    const Cas cas[] = {
        { 0, -20.0f, 2.0f, 10.0f, -5.0, false },      { 0, -20.0f, 2.0f, 0.0f, -0.375, false },
        { 0, -20.0f, 4.0f, 2.0f, -1.5625, false },    { 0, -30.0f, 20.0f, 20.0f, -19.0, false },
        { 0, -20.0f, 2.0f, 3.0f, -1.5, false },       { 0, -20.0f, 2.0f, -2.9f, -0.5 * 0.01 / 12.0, false },
        { 0, -20.0f, 2.0f, -3.5f, 0.0, true },        { 0, -12.0f, 1.0f, 12.0f, 0.0, false },
        { 1, -24.0f, 3.0f, 9.0f, -6.0, false },       { 2, -18.0f, 5.0f, 6.0f, -4.8, false },
        { 2, -18.0f, 5.0f, -6.0f, 0.0, true },
    };
    const double frequences[] = { 0.0, 1000.0, 15000.0 };
    for (const auto& c : cas)
    {
        SCOPED_TRACE (juce::String (c.bande) + ": " + juce::String (c.seuil) + " dB, " + juce::String (c.ratio) + ":1, o " + juce::String (c.o));
        SetUp();
        Reglages r;
        r.valeurs[c.bande][0] = c.seuil;
        r.valeurs[c.bande][1] = c.ratio;
        // DC settles in the low band after the split's overshoot, which a fast
        // release lets go; a sine's peak needs a slow release to be held.
        r.relache = c.bande == 0 ? 10.0f : 500.0f;
        const double niveau = std::pow (10.0, (c.seuil + c.o) / 20.0);
        // The low band takes DC; the others a sine, whose peak the slow release holds.
        const auto x = c.bande == 0 ? std::vector<float> (24000, (float) niveau) : sinus (24000, frequences[c.bande], niveau, taux);
        const auto y = passer (r, x);
        const double tolerance = c.bande == 0 ? 0.005 : 0.15;
        EXPECT_NEAR (m.reductions[c.bande], c.attenduDb, tolerance);
        if (c.ignoree)
        {
            EXPECT_EQ (m.reductions[c.bande], 0.0f);
        }
        if (c.bande == 0)
        {
            EXPECT_NEAR (y.back() / niveau, std::pow (10.0, c.attenduDb / 20.0), 1e-3);
        }
    }
}

TEST_F (TroisBandes, SuiveursAttaqueEtRelache)
{
    // A 12 kHz burst in the high band: the follower rises with the attack time
    // and falls back exactly with the release time once the burst stops.
    struct Cas { float attaque, relache; };
    const Cas cas[] = { { 0.1f, 10.0f }, { 5.0f, 100.0f }, { 50.0f, 500.0f } };
    for (const auto& c : cas)
    {
        SetUp();
        Reglages r;
        r.attaque = c.attaque;
        r.relache = c.relache;
        const int longueur = 48000;
        auto x = sinus (2 * longueur, 12000.0, 0.5, taux);
        std::fill (x.begin() + longueur, x.end(), 0.0f);
        m.regler (r.valeurs, r.basX, r.hautX, r.attaque, r.relache);

        std::vector<float> suivi;
        for (float v : x)
        {
            m.traiter (v);
            suivi.push_back (m.enveloppes[2]);
        }
        const float plein = suivi[(size_t) longueur - 1];
        EXPECT_GT (plein, 0.35f);
        size_t monte = 0, descend = 0;
        while (suivi[monte] < plein * (1.0f - std::exp (-1.0f)))
            ++monte;
        while (suivi[(size_t) longueur + descend] > plein * std::exp (-1.0f))
            ++descend;
        const double monteMs = (double) monte / 48.0, descendMs = (double) descend / 48.0;
        EXPECT_GE (monteMs, 0.9 * c.attaque) << c.attaque;
        EXPECT_LE (monteMs, 2.5 * c.attaque + 0.1) << c.attaque;
        EXPECT_NEAR (descendMs, c.relache, 0.05 * c.relache + 0.1) << c.relache;
    }
}

namespace
{
// The processor with only its compressor; the reference runs the stage on what
// the processor's ring received.
struct CompresseurRendu : ::testing::Test
{
    OvrantAudioProcessor p;

    void SetUp() override
    {
        sansEffets (p);
        const std::pair<const char*, float> valeurs[] = {
            { "mbOn", 1.0f },        { "subOn", 1.0f },        { "mbLowThr", -36.0f },  { "mbMidThr", -30.0f },
            { "mbHighThr", -40.0f }, { "mbLowRatio", 4.0f },   { "mbMidRatio", 8.0f },  { "mbHighRatio", 3.0f },
            { "mbMidGain", 4.0f },   { "mbAttack", 2.0f },     { "mbRelease", 60.0f },
        };
        for (auto [id, v] : valeurs)
            regler (p, id, v);
    }
};
} // namespace

TEST_F (CompresseurRendu, ReductionsPublieesEnFinDeBloc)
{
    // Blocks 20 to 29 with the compressor off: it stands still, publishes 0,
    // and resumes from its stored states.
    const int n = 19200, bloc = 256;
    auto actif = [] (int i) { return i < 20 * 256 || i >= 30 * 256; };
    EtagesReference ref;
    ref.preparer (taux);
    ref.regler (p);
    p.prepareToPlay (taux, bloc);

    std::vector<std::array<float, 3>> publiees;
    const auto r = rendreAvecAnneaux (p, n, bloc, { note (0), note (9000, 48) }, [&] (int debut) {
        if (debut > 0)
            publiees.push_back ({ p.reductionBandes[0].load(), p.reductionBandes[1].load(), p.reductionBandes[2].load() });
        regler (p, "mbOn", actif (debut) ? 1.0f : 0.0f);
    });
    publiees.push_back ({ p.reductionBandes[0].load(), p.reductionBandes[1].load(), p.reductionBandes[2].load() });

    float plusForte = 0.0f;
    for (int i = 0; i < n; ++i)
    {
        float x = r.anneauMb[(size_t) i];
        if (actif (i))
            x = ref.multibande.traiter (x);
        ASSERT_EQ (r.sortie[(size_t) i], ref.limiteur.traiter (x)) << i;
        if ((i + 1) % bloc == 0)
        {
            const auto& pub = publiees[(size_t) (i / bloc)];
            for (int b = 0; b < 3; ++b)
            {
                ASSERT_EQ (pub[(size_t) b], actif (i) ? ref.multibande.reductions[b] : 0.0f) << "block " << i / bloc << " band " << b;
                plusForte = std::min (plusForte, pub[(size_t) b]);
            }
        }
    }
    EXPECT_LT (plusForte, -3.0f);
}

TEST_F (CompresseurRendu, RatiosAUnNiveauInchange)
{
    // The rendered kick keeps its energy through the split at ratio 1.
    for (auto* id : { "mbLowRatio", "mbMidRatio", "mbHighRatio" })
        regler (p, id, 1.0f);
    regler (p, "mbMidGain", 0.0f);
    auto energie = [&] (bool mbOn) {
        regler (p, "mbOn", mbOn ? 1.0f : 0.0f);
        p.prepareToPlay (taux, 512);
        const auto v = rendre (p, 96000, 512, { note (0) });
        return rms (v);
    };
    const double avec = energie (true), sans = energie (false);
    EXPECT_GT (sans, 0.05);
    EXPECT_NEAR (avec / sans, 1.0, 0.002);
    for (auto& r : p.reductionBandes)
        EXPECT_EQ (r.load(), 0.0f);
}

// The look-ahead limiter: its delay, the sliding minimum and its average, the
// release, the ceiling, the published reduction and the delta solo.
#include <gtest/gtest.h>

#include "commun/OutilsMoteur.h"

#include <random>

using namespace outils;

TEST (Limiteur, AnticipationEtTransparenceArrete)
{
    // L = ceil(max(rate, 48000) x 0.0015); switched off it only delays.
    const std::pair<double, int> cas[] = { { 8000.0, 72 },  { 44100.0, 72 },  { 48000.0, 72 },
                                           { 88200.0, 133 }, { 96000.0, 144 }, { 192000.0, 288 } };
    std::mt19937 alea (3);
    std::uniform_real_distribution<float> valeur (-900.0f, 900.0f);
    for (auto [taux, L] : cas)
    {
        Limiteur l;
        l.preparer (taux);
        EXPECT_EQ (l.longueur, L) << taux;
        EXPECT_EQ (l.retard.size(), (size_t) L);
        EXPECT_EQ (l.anneauMoyenne.size(), (size_t) L + 1);
        l.regler (false, 24.0f, -12.0f, 60.0f);
        std::vector<float> x (3000);
        for (auto& v : x)
            v = valeur (alea);
        for (size_t i = 0; i < x.size(); ++i)
        {
            const float y = l.traiter (x[i]);
            ASSERT_EQ (y, i >= (size_t) L ? x[i - (size_t) L] : 0.0f) << taux << " " << i;
            ASSERT_EQ (l.delta, 0.0f);
            ASSERT_EQ (l.gain, 1.0f);
        }
    }
}

TEST (Limiteur, PicIsole)
{
    // A ceiling of 0 dB and one sample of 2 among silence: the gain falls along
    // a straight line over L + 1 samples, reaching 0.5 exactly as the sample
    // comes out at exactly 1.0, then rises with the release, to exactly 1 (the
    // release's own step stops short of it, where it no longer moves the
    // gain), the longest release at 192 kHz included.
    for (auto [taux, relache] : { std::pair { 48000.0, 60.0f }, { 96000.0, 60.0f }, { 192000.0, 500.0f } })
    {
        Limiteur l;
        l.preparer (taux);
        l.regler (true, 0.0f, 0.0f, relache);
        const int L = l.longueur, pic = 200;
        for (int i = 0; i < pic; ++i)
            ASSERT_EQ (l.traiter (0.0f), 0.0f);
        for (int k = 0; k <= L; ++k)
        {
            const float y = l.traiter (k == 0 ? 2.0f : 0.0f);
            ASSERT_EQ (l.gain, (float) (((double) L + 1.0 - 0.5 * (k + 1)) / ((double) L + 1.0))) << taux << " " << k;
            ASSERT_EQ (y, k == L ? 1.0f : 0.0f) << k;
        }
        EXPECT_EQ (l.gain, 0.5f);
        float precedent = l.gain;
        int unite = -1;
        for (int i = 0; i < (int) (taux * relache * 0.001 * 20.0) && unite < 0; ++i)
        {
            l.traiter (0.0f);
            ASSERT_GE (l.gain, precedent);
            precedent = l.gain;
            if (l.gain == 1.0f)
                unite = i;
        }
        EXPECT_GE (unite, 0) << "the gain stopped at " << l.gain;
        EXPECT_LT ((double) unite, 17.0 * taux * relache * 0.001);
        EXPECT_TRUE (l.auRepos());
    }
}

TEST (Limiteur, MinimumGlissantEtMoyenne)
{
    // Against a brute-force window minimum and average: the gain follows them,
    // and gain x delayed sample stays within the ceiling before the final limit.
    struct Cas { double taux; float drive, plafond, relache; };
    const Cas cas[] = { { 48000.0, 12.0f, -6.0f, 5.0f }, { 96000.0, 24.0f, -12.0f, 500.0f }, { 44100.0, 0.0f, 0.0f, 60.0f } };
    std::mt19937 alea (5);
    std::uniform_real_distribution<float> bruit (-1.0f, 1.0f);
    for (const auto& c : cas)
    {
        SCOPED_TRACE (c.taux);
        Limiteur l;
        l.preparer (c.taux);
        l.regler (true, c.drive, c.plafond, c.relache);
        const int L = l.longueur, n = 20000;
        const float drive = std::pow (10.0f, c.drive / 20.0f), plafond = std::pow (10.0f, c.plafond / 20.0f);
        const float coef = (float) std::exp (-1000.0 / (c.relache * c.taux));

        std::vector<float> entree ((size_t) n), besoin ((size_t) n), minima ((size_t) n);
        for (int i = 0; i < n; ++i)
        {
            // Bursts, lone spikes and quiet stretches.
            const float enveloppe = (i / 700) % 3 == 0 ? 0.05f : ((i / 700) % 3 == 1 ? 1.5f : 0.6f);
            entree[(size_t) i] = bruit (alea) * enveloppe * (i % 997 == 0 ? 8.0f : 1.0f);
        }

        float gain = 1.0f, plusBas = 1.0f;
        for (int i = 0; i < n; ++i)
        {
            const float a = std::abs (entree[(size_t) i] * drive);
            besoin[(size_t) i] = a > plafond ? plafond / a : 1.0f;
            float m = 1.0f;
            for (int k = std::max (0, i - L); k <= i; ++k)
                m = std::min (m, besoin[(size_t) k]);
            minima[(size_t) i] = m;
            double somme = 0.0;
            for (int k = i - L; k <= i; ++k)
                somme += k >= 0 ? minima[(size_t) k] : 1.0f;
            const float cible = (float) (somme / (L + 1));
            gain = gain > cible ? cible : (gain - cible) * coef + cible;

            const float y = l.traiter (entree[(size_t) i]);
            ASSERT_NEAR (l.gain, gain, 2e-6f) << i;
            ASSERT_LE (std::abs (y), plafond) << i;
            // The window covers the sample leaving the delay: only rounding is
            // left for the final limit to catch.
            const float d = i >= L ? entree[(size_t) (i - L)] * drive : 0.0f;
            ASSERT_LE (std::abs (l.gain * d), plafond * (1.0f + 1e-4f)) << i;
            plusBas = std::min (plusBas, l.gain);
        }
        EXPECT_LT (plusBas, 0.2f);
    }
}

TEST (Limiteur, Relache)
{
    // After one peak at 48 kHz: back to within 1 % in a few release times.
    struct Cas { float relache; double apresMs; float bas, haut; };
    const Cas cas[] = { { 5.0f, 30.0, 0.99f, 1.0f }, { 500.0f, 100.0, 0.0f, 0.9f }, { 500.0f, 2600.0, 0.99f, 1.0f } };
    for (const auto& c : cas)
    {
        Limiteur l;
        l.preparer (48000.0);
        l.regler (true, 0.0f, -6.0f, c.relache);
        l.traiter (8.0f);
        for (int i = 0; i < (int) (c.apresMs * 48.0); ++i)
            l.traiter (0.0f);
        EXPECT_GE (l.gain, c.bas) << c.relache << " " << c.apresMs;
        EXPECT_LE (l.gain, c.haut) << c.relache << " " << c.apresMs;
    }
}

namespace
{
// A sound the limiter has to work on.
void sonFort (OvrantAudioProcessor& p)
{
    const std::pair<const char*, float> valeurs[] = { { "kickLevel", 6.0f }, { "subOn", 1.0f }, { "subLevel", 6.0f },
                                                      { "distDrive", 30.0f }, { "distOut", 6.0f }, { "limCeiling", -6.0f },
                                                      { "limRelease", 20.0f } };
    for (auto [id, v] : valeurs)
        regler (p, id, v);
}
} // namespace

TEST (LimiteurRendu, LimiteurDuProcesseurEtReductionPubliee)
{
    // The processor's limiter against the stage run on what reaches it (the
    // output with the limiter off, its delay taken away).
    const double taux = 44100.0;
    const int n = 22050, bloc = 300;
    const std::vector<Evenement> notes = { note (0), note (11000, 40) };
    auto jouer = [&] (bool limOn, std::vector<float>* reductions) {
        OvrantAudioProcessor p;
        sonFort (p);
        regler (p, "limDrive", 18.0f);
        regler (p, "limOn", limOn ? 1.0f : 0.0f);
        p.prepareToPlay (taux, bloc);
        const int L = p.getLatencySamples();
        auto v = rendre (p, n + L, bloc, notes, [&] (int debut) {
            if (debut > 0 && reductions != nullptr)
                reductions->push_back (p.reductionLimiteur.load());
        });
        if (reductions != nullptr)
            reductions->push_back (p.reductionLimiteur.load());
        EXPECT_EQ (p.reductionLimiteur.load() == 0.0f, ! limOn);
        return v;
    };
    std::vector<float> reductions;
    const auto limite = jouer (true, &reductions);
    const auto libre = jouer (false, nullptr);

    OvrantAudioProcessor reglages;
    sonFort (reglages);
    regler (reglages, "limDrive", 18.0f);
    Limiteur ref;
    ref.preparer (taux);
    ref.regler (true, lire (reglages, "limDrive"), lire (reglages, "limCeiling"), lire (reglages, "limRelease"));
    const int L = ref.longueur;
    float plusBasse = 0.0f;
    for (int i = 0; i < n + L; ++i)
    {
        const float y = ref.traiter (i + L < n + L ? libre[(size_t) (i + L)] : 0.0f);
        if (i < n)
        {
            ASSERT_EQ (limite[(size_t) i], y) << i;
        }
        if ((i + 1) % bloc == 0 && i < n)
        {
            ASSERT_EQ (reductions[(size_t) (i / bloc)], 20.0f * std::log10 (std::max (ref.gain, 1e-9f))) << "block " << i / bloc;
            plusBasse = std::min (plusBasse, reductions[(size_t) (i / bloc)]);
        }
    }
    EXPECT_LT (plusBasse, -12.0f);
    EXPECT_LE (crete (limite), std::pow (10.0f, lire (reglages, "limCeiling") / 20.0f));
}

TEST (LimiteurRendu, SoloDelta)
{
    // Solo bit 5 gives what the limiter removes: normal + delta is the driven
    // input, which with limDrive 0 is the output with the limiter off.
    for (float drive : { 0.0f, 12.0f })
    {
        auto jouer = [&] (bool limOn, uint32_t masque) {
            OvrantAudioProcessor p;
            sonFort (p);
            regler (p, "limDrive", drive);
            regler (p, "limOn", limOn ? 1.0f : 0.0f);
            p.masqueSolo.store (masque);
            p.prepareToPlay (48000.0, 256);
            return rendre (p, 24000, 256, { note (0) });
        };
        const auto normal = jouer (true, 0u), delta = jouer (true, 1u << 5), libre = jouer (false, 0u);
        const float gain = std::pow (10.0f, drive / 20.0f);
        for (size_t i = 0; i < normal.size(); ++i)
            ASSERT_NEAR (normal[i] + delta[i], libre[i] * gain, 2e-6f * (1.0f + std::abs (libre[i] * gain))) << drive << " " << i;
        EXPECT_GT (crete (delta), 0.1f);

        // Switched off, the limiter removes nothing.
        EXPECT_EQ (crete (jouer (false, 1u << 5)), 0.0f);
    }

    // Nothing to limit: silence.
    OvrantAudioProcessor p;
    for (auto* id : { "clicLevel", "echLevel", "kickLevel", "rumLevel" })
        regler (p, id, -30.0f);
    p.masqueSolo.store (1u << 5);
    p.prepareToPlay (48000.0, 256);
    EXPECT_EQ (crete (rendre (p, 24000, 256, { note (0) })), 0.0f);
}

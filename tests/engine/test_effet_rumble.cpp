// The rumble: delay times and their glide, the loop's tone, drive and
// feedback, and, through the processor, the on/off ramp, the ducking by the
// kick's envelope and the solo bit.
#include <gtest/gtest.h>

#include "commun/OutilsMoteur.h"

using namespace outils;

namespace
{
struct RumbleSeul : ::testing::Test
{
    Rumble r;
    double taux = 48000.0;

    void preparer (double t)
    {
        taux = t;
        r.preparer (t);
    }
    void SetUp() override { preparer (48000.0); }

    // time, feedback, tone, drive, duck, level
    void regler (float temps, float reinjection = 0.0f, float ton = 600.0f, float drive = 0.0f)
    {
        r.regler (temps, reinjection, ton, drive, 0.0f, 0.0f);
    }

    std::vector<float> passer (const std::vector<float>& x)
    {
        std::vector<float> y;
        for (float v : x)
            y.push_back (r.traiter (v, 0.0f));
        return y;
    }

    std::vector<float> impulsion (int n)
    {
        std::vector<float> x ((size_t) n, 0.0f);
        x[0] = 1.0f;
        return passer (x);
    }
};

size_t premierNonNul (const std::vector<float>& v)
{
    for (size_t i = 0; i < v.size(); ++i)
        if (v[i] != 0.0f)
            return i;
    return v.size();
}
} // namespace

TEST_F (RumbleSeul, RetardsDesTroisLignes)
{
    // rumTime x 1, 1.37, 1.71, in whole samples, at least 1 and at most the line
    // length minus 2.
    struct Cas { double taux; float temps; float attendus[3]; };
    const Cas cas[] = {
        { 48000.0, 90.0f, { 4320, 5918, 7387 } },   { 48000.0, 20.0f, { 960, 1315, 1641 } },
        { 48000.0, 300.0f, { 14400, 19728, 24624 } }, { 44100.0, 300.0f, { 13230, 18125, 22623 } },
        { 10.0, 20.0f, { 1, 1, 1 } },               { 48000.0, 2000.0f, { 28802, 28802, 28802 } },
    };
    for (const auto& c : cas)
    {
        preparer (c.taux);
        EXPECT_EQ (r.lignes[0].size(), (size_t) (4 + (int) (0.6 * c.taux)));
        regler (c.temps);
        for (int j = 0; j < 3; ++j)
        {
            EXPECT_EQ (r.retardsCibles[j], c.attendus[j]) << c.taux << " " << c.temps << " " << j;
            EXPECT_EQ (r.retards[j], c.attendus[j]) << "the first block snaps";
        }
    }

    // Without feedback the first echo comes exactly one delay after the input.
    preparer (48000.0);
    regler (90.0f);
    EXPECT_EQ (premierNonNul (impulsion (6000)), 4320u);
}

TEST_F (RumbleSeul, ReinjectionEtQueue)
{
    auto queue = [&] (float reinjection) {
        SetUp();
        regler (60.0f, reinjection, 300.0f);
        const auto y = impulsion (96000);
        return crete (y, 72000) / crete (y);
    };
    // One echo per line without feedback, a long tail with it.
    EXPECT_LT (queue (0.0f), 1e-5f);
    EXPECT_GT (queue (0.95f), 0.05f);
    EXPECT_GT (queue (0.95f), queue (0.6f));
}

TEST_F (RumbleSeul, GlissementDesRetards)
{
    regler (100.0f);
    passer (std::vector<float> (100, 0.1f));
    const float ancien = r.retards[0];
    regler (200.0f);
    const float cible = r.retardsCibles[0];
    ASSERT_EQ (ancien, 4800.0f);
    ASSERT_EQ (cible, 9600.0f);

    // A 40 ms time constant: no jump, 1 - 1/e of the way after 40 ms.
    passer ({ 0.1f });
    EXPECT_LT (r.retards[0] - ancien, 3.0f);
    EXPECT_GT (r.retards[0], ancien);
    passer (std::vector<float> (1919, 0.1f));
    EXPECT_NEAR ((r.retards[0] - ancien) / (cible - ancien), 1.0f - std::exp (-1.0f), 0.002f);

    // After the lines are emptied the next block snaps again.
    r.vider();
    regler (30.0f);
    EXPECT_EQ (r.retards[0], 1440.0f);
}

TEST_F (RumbleSeul, DriveDeLaBoucle)
{
    // tanh(h x drive) / drive: the loop clips near +-1/drive.
    for (float driveDb : { 0.0f, 12.0f, 24.0f })
    {
        SetUp();
        regler (20.0f, 0.95f, 600.0f, driveDb);
        std::vector<float> x (24000, 0.0f);
        for (size_t i = 0; i < 4000; ++i)
            x[i] = (i / 200) % 2 == 0 ? 6.0f : -6.0f;
        const float borne = std::pow (10.0f, -driveDb / 20.0f);
        const float c = crete (passer (x));
        EXPECT_LE (c, borne * 1.0001f) << driveDb;
        EXPECT_GT (c, 0.8f * borne) << driveDb;
    }
}

TEST_F (RumbleSeul, TonDeLaBoucle)
{
    // The loop's low-pass: a darker tail with a lower tone.
    auto clarte = [&] (float ton) {
        SetUp();
        regler (30.0f, 0.8f, ton);
        const auto y = impulsion (48000);
        double derivee = 0.0, energie = 0.0;
        for (size_t i = 1; i < y.size(); ++i)
        {
            derivee += (double) (y[i] - y[i - 1]) * (y[i] - y[i - 1]);
            energie += (double) y[i] * y[i];
        }
        return derivee / energie;
    };
    EXPECT_LT (clarte (40.0f) * 2.0, clarte (150.0f));
    EXPECT_LT (clarte (150.0f) * 2.0, clarte (600.0f));
}

namespace
{
// The processor with the rumble alone, heard solo: the output is the rumble's
// own contribution, L samples late.
struct RumbleRendu : ::testing::Test
{
    std::vector<float> jouer (double taux, const std::function<void (OvrantAudioProcessor&)>& reglages,
                              const std::function<void (OvrantAudioProcessor&, int)>& avantBloc = {}, int n = 24000,
                              uint32_t masque = 1u << 4)
    {
        OvrantAudioProcessor p;
        sansEffets (p);
        regler (p, "rumOn", 1.0f);
        regler (p, "rumDuck", 0.0f);
        if (reglages)
            reglages (p);
        p.masqueSolo.store (masque);
        p.prepareToPlay (taux, 256);
        return rendre (p, n, 256, { note (0) }, [&] (int debut) {
            if (avantBloc)
                avantBloc (p, debut);
        });
    }
};
} // namespace

TEST_F (RumbleRendu, RampeMarcheArret)
{
    for (double taux : { 44100.0, 48000.0, 96000.0 })
    {
        SCOPED_TRACE (taux);
        const int L = Limiteur::anticipation (taux);
        const float pas = 1.0f / (float) std::max (0.01 * taux, 1.0);
        const int n = 40000;
        const auto toujours = jouer (taux, {}, {}, n);
        ASSERT_GT (crete (toujours, 2560), 0.001f);

        // Off from block 10 for `blocs` blocks: the output is the running
        // rumble times the ramp, 10 ms down and 10 ms up.
        for (int blocs : { 1, 60 })
        {
            const int debutArret = 2560, finArret = 2560 + 256 * blocs;
            const auto v = jouer (taux, {}, [&] (OvrantAudioProcessor& p, int debut) {
                regler (p, "rumOn", debut >= debutArret && debut < finArret ? 0.0f : 1.0f);
            }, n);
            float rampe = 1.0f;
            bool videe = false;
            for (int j = debutArret; j < finArret; ++j)
            {
                rampe = std::max (rampe - pas, 0.0f);
                ASSERT_EQ (v[(size_t) (j + L)], toujours[(size_t) (j + L)] * rampe) << j;
                videe = videe || rampe == 0.0f;
            }
            EXPECT_EQ (videe, blocs == 60);

            if (! videe)
            {
                // Back on within 10 ms: the ramp turns round, the lines were kept.
                for (int j = finArret; j < finArret + 2000; ++j)
                {
                    rampe = std::min (rampe + pas, 1.0f);
                    ASSERT_EQ (v[(size_t) (j + L)], toujours[(size_t) (j + L)] * rampe) << j;
                }
                EXPECT_EQ (rampe, 1.0f);
            }
            else
            {
                // Back on after silence: the lines start empty, so nothing comes
                // out for one delay while the running rumble still rings.
                const int retard = (int) (90.0 * 0.001 * taux);
                EXPECT_EQ (crete (v, (size_t) (finArret + L), (size_t) (finArret + L + retard)), 0.0f);
                EXPECT_GT (crete (toujours, (size_t) (finArret + L), (size_t) (finArret + L + retard)), 0.001f);
                EXPECT_GT (crete (v, (size_t) (finArret + L + retard)), 0.0f);
            }
        }
    }
}

TEST_F (RumbleRendu, DuckingParLEnveloppeDuKick)
{
    const double taux = 48000.0;
    auto reglages = [] (float duck) {
        return [duck] (OvrantAudioProcessor& p) {
            const std::pair<const char*, float> valeurs[] = { { "kickHold", 100.0f }, { "kickDecay", 50.0f },
                                                              { "rumFeedback", 0.9f }, { "rumTime", 30.0f },
                                                              { "rumDuck", duck },     { "clicOn", 0.0f } };
            for (auto [id, v] : valeurs)
                regler (p, id, v);
        };
    };
    const int n = 24000, L = 72;
    const auto libre = jouer (taux, reglages (0.0f), {}, n);

    // The ratio to the unducked rumble is 1 - duck x follower: the follower
    // rises to the held envelope of 1 with 15 ms, and falls back with 15 ms
    // once the kick has faded out (about 155 ms).
    struct Fenetre { double debutMs, finMs; float bas, haut; };
    struct Cas { float duck; std::vector<Fenetre> fenetres; };
    const Cas cas[] = {
        { 1.0f, { { 65.0, 100.0, 0.0f, 0.015f }, { 300.0, 480.0, 0.999f, 1.0f } } },
        { 0.5f, { { 65.0, 100.0, 0.5f, 0.508f }, { 300.0, 480.0, 0.9995f, 1.0f } } },
    };
    for (const auto& c : cas)
    {
        const auto v = jouer (taux, reglages (c.duck), {}, n);
        for (const auto& f : c.fenetres)
        {
            float bas = 2.0f, haut = -1.0f;
            for (size_t j = (size_t) (f.debutMs * 48.0); j < (size_t) (f.finMs * 48.0); ++j)
            {
                if (std::abs (libre[j + L]) < 1e-6f)
                    continue;
                const float rapport = v[j + L] / libre[j + L];
                bas = std::min (bas, rapport);
                haut = std::max (haut, rapport);
            }
            EXPECT_GE (bas, f.bas) << c.duck << " " << f.debutMs;
            EXPECT_LE (haut, f.haut) << c.duck << " " << f.debutMs;
        }
    }
}

TEST_F (RumbleRendu, SoloDuRumble)
{
    // Solo bit 4: the rumble's own output, which the normal output adds to the
    // dry signal.
    const double taux = 48000.0;
    const auto solo = jouer (taux, {});
    const auto normal = jouer (taux, {}, {}, 24000, 0u);
    const auto sec = jouer (taux, [] (OvrantAudioProcessor& p) { regler (p, "rumOn", 0.0f); }, {}, 24000, 0u);
    for (size_t i = 0; i < solo.size(); ++i)
        ASSERT_NEAR (normal[i] - sec[i], solo[i], 1e-6f * (1.0f + std::abs (normal[i]))) << i;
    EXPECT_GT (crete (solo), 0.01f);

    // Silent rumble, solo: nothing at all, whatever the voices play.
    const auto silence = jouer (taux, [] (OvrantAudioProcessor& p) { regler (p, "rumOn", 0.0f); });
    EXPECT_EQ (crete (silence), 0.0f);
}

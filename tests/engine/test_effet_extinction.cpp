// The end of a tail: the output returns to exactly 0 once what is left of the
// tail lies far below hearing, never where the tail left alone would still be
// heard, and a note after that sounds exactly as on a fresh instance.
#include <gtest/gtest.h>

#include "commun/OutilsMoteur.h"
#include "presets/PresetsUsine.h"

#include <cmath>
#include <functional>

using namespace outils;

namespace
{
struct Son
{
    const char* nom;
    std::vector<std::pair<juce::String, float>> valeurs;
    uint32_t masque = 0;
    int ecoute = -1;
};

void preparerSon (OvrantAudioProcessor& p, const Son& s)
{
    for (const auto& [id, v] : s.valeurs)
        regler (p, id.toRawUTF8(), v);
    p.masqueSolo.store (s.masque);
    p.bandeEcoute.store (s.ecoute);
}

std::vector<std::pair<juce::String, float>> usine (const char* nom)
{
    std::vector<std::pair<juce::String, float>> v;
    for (const auto& p : presetsSonUsine())
        if (p.nom == nom)
            for (const auto& r : p.reglages)
                v.push_back ({ r.id, r.valeur });
    EXPECT_FALSE (v.empty()) << nom;
    return v;
}

void huitBandes (std::vector<std::pair<juce::String, float>>& v)
{
    const int types[8] = { 3, 1, 0, 0, 5, 0, 2, 4 };
    for (int n = 0; n < 8; ++n)
    {
        v.push_back ({ idBandeEq (n, "Type"), (float) types[n] });
        v.push_back ({ idBandeEq (n, "Gain"), n % 2 == 0 ? 4.0f : -3.0f });
    }
}

size_t finDuSon (const std::vector<float>& v, float niveau = 0.0f)
{
    for (size_t i = v.size(); i > 0; --i)
        if (std::abs (v[i - 1]) > niveau)
            return i;
    return 0;
}
} // namespace

TEST (Extinction, LaSortieRevientAZeroApresLaTraine)
{
    // The reported tail is 3 s; one second later the output is 0 and stays so.
    Son tape { "Tape, sub, key tracking, eight bands, listen band",
               { { "distType", 2.0f }, { "subOn", 1.0f }, { "kickKey", 1.0f } }, 0, 3 };
    huitBandes (tape.valeurs);
    const Son sons[] = { { "default", {} }, { "every stage and the sub", { { "subOn", 1.0f } } }, tape };

    for (const auto& son : sons)
        for (double taux : { 44100.0, 48000.0, 96000.0, 192000.0 })
        {
            SCOPED_TRACE (juce::String (son.nom) + ", " + juce::String (taux));
            OvrantAudioProcessor p;
            preparerSon (p, son);
            p.prepareToPlay (taux, 128);
            ASSERT_DOUBLE_EQ (p.getTailLengthSeconds(), 3.0);

            const auto v = rendre (p, (int) (6.0 * taux), 128, { note (0, 43, 110) });
            EXPECT_GT (crete (v, 0, (size_t) (0.1 * taux)), 0.05f);
            const size_t fin = finDuSon (v);
            EXPECT_LT ((double) fin / taux, 4.0) << "last non-zero sample " << v[fin - 1];
        }
}

TEST (Extinction, LaCoupeRestePlusBasQueLaTraineLibre)
{
    // Against the same engine with its tail left to decay on its own, one note
    // for 8 s, every sample: |cut - free| <= 1e-7 + 0.01 |free| (-140 dBFS,
    // and room for the limiter's gain, which reaches exactly 1 only in the
    // first). The cut leaves 0 once, no later than 1 s after the free tail
    // falls below -160 dBFS for good, and opens no hole where the free tail
    // is not 0 itself. The table turns up the gains that follow each stage
    // holding a tail, and the dynamics that can still raise a tail.
    const std::pair<juce::String, float> gainsMb[] = { { "mbLowGain", 12.0f }, { "mbMidGain", 12.0f },
                                                        { "mbHighGain", 12.0f } };
    auto avec = [&gainsMb] (std::vector<std::pair<juce::String, float>> v, bool mb) {
        if (mb)
            v.insert (v.end(), std::begin (gainsMb), std::end (gainsMb));
        return v;
    };
    Son tape { "Tape, sub, key tracking, eight bands, listen band",
               { { "distType", 2.0f }, { "subOn", 1.0f }, { "kickKey", 1.0f } }, 0, 3 };
    huitBandes (tape.valeurs);

    const Son sons[] = {
        { "default", {} },
        { "Industrial", usine ("Industrial") },
        { "Rumble Techno", usine ("Rumble Techno") },
        { "after the rumble: its level, the distortion, the limiter",
          { { "distDrive", 36.0f }, { "distOut", 6.0f }, { "limDrive", 24.0f }, { "rumLevel", 6.0f } } },
        { "after the distortion: the bands, a +24 dB shelf, the limiter",
          avec ({ { "distDrive", 36.0f }, { "limDrive", 24.0f }, { "eq1Type", 1.0f }, { "eq1Gain", 24.0f } }, true) },
        { "a ring at +24 dB and Q 18 after the distortion",
          avec ({ { "rumOn", 0.0f }, { "eq1Gain", 24.0f }, { "eq1Q", 18.0f }, { "distDrive", 36.0f },
                  { "distOut", 6.0f }, { "limDrive", 24.0f } }, true) },
        { "the distortion before a long rumble at its maximum",
          avec ({ { "distPos", 0.0f }, { "distDrive", 36.0f }, { "distOut", 6.0f }, { "rumLevel", 6.0f },
                  { "rumDrive", 24.0f }, { "rumFeedback", 0.95f }, { "rumTime", 300.0f }, { "rumDuck", 1.0f },
                  { "limDrive", 24.0f } }, true) },
        { "after the bands: the EQ at +24 dB, the distortion driven up as it falls",
          { { "eqPos", 3.0f }, { "distPos", 2.0f }, { "eq1Gain", 24.0f }, { "eq2Gain", 24.0f }, { "eq3Gain", 24.0f },
            { "distDrive", 36.0f }, { "distOut", 6.0f }, { "distDyn", -1.0f }, { "limDrive", 24.0f } } },
        { "bands that let go slowly behind an EQ that hides them",
          avec ({ { "mbLowThr", -48.0f }, { "mbMidThr", -48.0f }, { "mbHighThr", -48.0f }, { "mbLowRatio", 20.0f },
                  { "mbMidRatio", 20.0f }, { "mbHighRatio", 20.0f }, { "mbRelease", 500.0f }, { "eqPos", 3.0f },
                  { "eq8Type", 3.0f }, { "eq8Freq", 2000.0f }, { "eq8Q", 18.0f }, { "limDrive", 24.0f },
                  { "limRelease", 500.0f } }, true) },
        { "Tube with every gain after it at its maximum",
          avec ({ { "distType", 1.0f }, { "distDrive", 36.0f }, { "distOut", 6.0f }, { "eq1Gain", 24.0f },
                  { "limDrive", 24.0f } }, true) },
        { "Fold after the bands", { { "distType", 4.0f }, { "distPos", 2.0f }, { "distDrive", 36.0f }, { "limDrive", 24.0f } } },
        { "the listen band on the lowest band", { { "limDrive", 24.0f }, { "eq1Gain", 24.0f } }, 0, 0 },
        { "the rumble alone, the distortion before it", { { "distPos", 0.0f }, { "rumLevel", 6.0f } }, solo::bit (solo::rumble) },
        tape,
    };

    const double autresTaux[] = { 44100.0, 96000.0, 192000.0 };
    const int blocs[] = { 7, 64, 128, 441, 1000 };
    for (size_t s = 0; s < std::size (sons); ++s)
        for (double taux : { 48000.0, autresTaux[s % std::size (autresTaux)] })
        {
            const auto& son = sons[s];
            const int bloc = blocs[(s + (taux == 48000.0 ? 0 : 1)) % std::size (blocs)];
            SCOPED_TRACE (juce::String (son.nom) + ", " + juce::String (taux) + " Hz, blocks of " + juce::String (bloc));
            auto jouer = [&] (bool extinction) {
                OvrantAudioProcessor p;
                p.extinction = extinction;
                preparerSon (p, son);
                p.prepareToPlay (taux, bloc);
                return rendre (p, (int) (8.0 * taux), bloc, { note (0, 36, 127) });
            };
            const auto coupee = jouer (true);
            const auto libre = jouer (false);

            double pire = 0.0;
            size_t ou = 0;
            for (size_t i = 0; i < coupee.size(); ++i)
            {
                const double r = std::abs ((double) coupee[i] - libre[i]) / (1e-7 + 0.01 * std::abs ((double) libre[i]));
                if (! (r <= pire))
                {
                    pire = r;
                    ou = i;
                }
            }
            EXPECT_LE (pire, 1.0) << "at " << (double) ou / taux << " s: " << coupee[ou] << " against " << libre[ou];

            const size_t finCoupee = finDuSon (coupee), finLibre = finDuSon (libre, 1e-8f);
            if ((double) finLibre / taux < 7.0)
            {
                EXPECT_LE ((double) finCoupee / taux, (double) finLibre / taux + 1.0);
            }

            size_t trou = 0;
            for (size_t i = 0, zeros = 0; i < finCoupee && trou == 0; ++i)
            {
                zeros = coupee[i] != 0.0f ? 0 : zeros + 1;
                if (zeros >= 64 && libre[i] != 0.0f)
                    trou = i;
            }
            EXPECT_EQ (trou, 0u) << "a hole at " << (double) trou / taux << " s";
        }
}

TEST (Extinction, UneNoteApresLeSilenceSonneCommeSurUneInstanceNeuve)
{
    // Once the output is back to exactly 0, after a tail or after a controller
    // 123, a note renders bit for bit as the same note on a fresh instance
    // (the Noise click aside: its generator runs on). The limiter has reduced
    // the first hit, with its longest release at 192 kHz.
    const Son sons[] = {
        { "default", {} },
        { "the sub and Tape with key tracking", { { "subOn", 1.0f }, { "distType", 2.0f }, { "kickKey", 1.0f } } },
        { "the limiter driven into its ceiling, the listen band", { { "limDrive", 18.0f } }, 0, 2 },
        { "its release at the maximum", { { "limDrive", 12.0f }, { "limRelease", 500.0f } } },
    };

    for (const auto& son : sons)
        for (double taux : { 44100.0, 48000.0, 96000.0, 192000.0 })
            for (bool controleur123 : { false, true })
            {
                SCOPED_TRACE (juce::String (son.nom) + ", " + juce::String (taux) + (controleur123 ? ", after 123" : ""));
                const int bloc = 256;
                const int deuxieme = (int) (1.5 * taux);

                OvrantAudioProcessor neuf;
                preparerSon (neuf, son);
                neuf.prepareToPlay (taux, bloc);
                const auto attendu = rendre (neuf, deuxieme, bloc, { note (0, 40, 120) });

                OvrantAudioProcessor p;
                preparerSon (p, son);
                p.prepareToPlay (taux, bloc);
                std::vector<Evenement> premiers { note (0, 36, 127) };
                if (controleur123)
                    premiers.push_back (controleur ((int) (0.05 * taux), 123));

                // Until the output has been 0 for 0.25 s.
                int position = 0, silence = 0;
                while (silence < (int) (0.25 * taux) && position < (int) (12.0 * taux))
                {
                    std::vector<Evenement> ici;
                    for (const auto& e : premiers)
                        if (e.position >= position && e.position < position + bloc)
                            ici.push_back ({ e.position - position, e.message });
                    for (float v : rendre (p, bloc, bloc, ici))
                        silence = v == 0.0f ? silence + 1 : 0;
                    position += bloc;
                }
                ASSERT_GE (silence, (int) (0.25 * taux)) << "the output never returned to 0";

                const auto obtenu = rendre (p, deuxieme, bloc, { note (0, 40, 120) });
                const auto ecart = std::mismatch (obtenu.begin(), obtenu.end(), attendu.begin());
                EXPECT_TRUE (ecart.first == obtenu.end())
                    << "first difference at " << (double) (ecart.first - obtenu.begin()) / taux << " s: " << *ecart.first
                    << " against " << *ecart.second;
            }
}

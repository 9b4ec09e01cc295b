// The return to digital silence: after a note's tail the output is exactly 0,
// and every stage fed with silence comes back to the state where its silent
// path runs, as if it had never played.
#include <gtest/gtest.h>

#include "commun/OutilsMoteur.h"

#include <cmath>
#include <functional>

using namespace outils;

namespace
{
// A 60 Hz sine of 0.9 fading over 300 ms, then silence: the stretch x[0, n)
// that starts at sample position.
void salveDansLeSilence (float* x, int n, int64_t position, double taux)
{
    for (int i = 0; i < n; ++i)
    {
        const double t = (double) (position + i) / taux;
        x[i] = t < 0.3 ? (float) (0.9 * (1.0 - t / 0.3) * std::sin (2.0 * juce::MathConstants<double>::pi * 60.0 * t))
                       : 0.0f;
    }
}

// Runs traiter over the burst and the silence after it, `secondes` in all, in
// blocks of 100 samples, flushing denormals as processBlock does.
void jouer (double taux, double secondes, const std::function<void (float*, int)>& traiter)
{
    juce::ScopedNoDenormals sansDenormaux;
    float x[100];
    const auto total = (int64_t) (secondes * taux);
    for (int64_t position = 0; position < total; position += 100)
    {
        salveDansLeSilence (x, 100, position, taux);
        traiter (x, 100);
    }
}

void huitBandes (OvrantAudioProcessor& p)
{
    const int types[8] = { 3, 1, 0, 0, 5, 0, 2, 4 };
    for (int n = 0; n < 8; ++n)
    {
        regler (p, idBandeEq (n, "Type").toRawUTF8(), (float) types[n]);
        regler (p, idBandeEq (n, "Gain").toRawUTF8(), n % 2 == 0 ? 4.0f : -3.0f);
    }
}
} // namespace

TEST (Extinction, LaSortieRevientAZeroApresLaTraine)
{
    // The reported tail is 3 s; one second later the output is 0 and stays so.
    struct Son
    {
        const char* nom;
        std::function<void (OvrantAudioProcessor&)> preparer;
    };
    const Son sons[] = {
        { "default", [] (OvrantAudioProcessor&) {} },
        { "every stage and the sub", [] (OvrantAudioProcessor& p) { regler (p, "subOn", 1.0f); } },
        { "Tape, sub, key tracking, eight bands, listen band", [] (OvrantAudioProcessor& p) {
             regler (p, "distType", 2.0f);
             regler (p, "subOn", 1.0f);
             regler (p, "kickKey", 1.0f);
             huitBandes (p);
             p.bandeEcoute.store (3);
         } },
    };

    for (const auto& son : sons)
        for (double taux : { 44100.0, 48000.0, 96000.0, 192000.0 })
        {
            SCOPED_TRACE (juce::String (son.nom) + ", " + juce::String (taux));
            OvrantAudioProcessor p;
            son.preparer (p);
            p.prepareToPlay (taux, 128);
            ASSERT_DOUBLE_EQ (p.getTailLengthSeconds(), 3.0);

            const auto v = rendre (p, (int) (6.0 * taux), 128, { note (0, 43, 110) });
            EXPECT_GT (crete (v, 0, (size_t) (0.1 * taux)), 0.05f);

            size_t dernier = 0;
            for (size_t i = 0; i < v.size(); ++i)
                if (v[i] != 0.0f)
                    dernier = i;
            EXPECT_LT ((double) dernier / taux, 4.0) << "last non-zero sample " << v[dernier];
        }
}

TEST (Extinction, ChaqueEtageRevientAuRepos)
{
    // Each stage's settings are the defaults unless the case says otherwise;
    // the seconds cover its slowest decay to -120 dB with room to spare.
    struct Cas
    {
        const char* nom;
        double secondes;
        std::function<bool (double taux, double secondes)> essai;
    };
    const Cas cas[] = {
        // The release ends a little under 1, where its step rounds back.
        { "limiter", 2.0, [] (double taux, double s) {
             Limiteur l;
             l.preparer (taux);
             l.regler (true, 6.0f, -0.3f, 60.0f);
             jouer (taux, s, [&] (float* x, int n) { l.traiterBloc (x, n, false); });
             return l.auRepos();
         } },
        { "listen band at 20 Hz", 2.0, [] (double taux, double s) {
             Limiteur l;
             l.preparer (taux);
             l.regler (true, 0.0f, -0.3f, 60.0f);
             FiltreSvf ecoute;
             ecoute.regler (TypeSvf::passeBande, 20.0f, 6.0f, 0.0f, taux);
             jouer (taux, s, [&] (float* x, int n) { l.traiterBloc (x, n, false, &ecoute); });
             return l.auRepos() && ecoute.nul();
         } },
        { "distortion", 2.0, [] (double taux, double s) {
             Distorsion d;
             d.preparer (taux);
             d.regler (0.0f, 6.0f, 0.3f, 14000.0f, 1.0f, -3.0f, 0.35f, 1.0f);
             jouer (taux, s, [&] (float* x, int n) { d.traiterBloc (x, n); });
             return d.auRepos();
         } },
        { "distortion, Tape", 2.0, [] (double taux, double s) {
             Distorsion d;
             d.preparer (taux);
             d.regler (2.0f, 12.0f, -0.5f, 14000.0f, 1.0f, -3.0f, 0.35f, 1.0f);
             jouer (taux, s, [&] (float* x, int n) { d.traiterBloc (x, n); });
             return d.auRepos();
         } },
        { "multiband", 4.0, [] (double taux, double s) {
             Multibande m;
             m.preparer (taux);
             const float bandes[3][3] = { { -12.0f, 2.0f, 0.0f }, { -12.0f, 2.0f, 0.0f }, { -12.0f, 2.0f, 0.0f } };
             m.regler (bandes, 120.0f, 3000.0f, 5.0f, 120.0f);
             jouer (taux, s, [&] (float* x, int n) { m.traiterBloc (x, n); });
             return m.auRepos();
         } },
        { "EQ, eight resonant bands", 3.0, [] (double taux, double s) {
             Egaliseur e;
             e.preparer (taux);
             BandeEq bandes[Egaliseur::nombreBandes];
             for (int b = 0; b < Egaliseur::nombreBandes; ++b)
                 bandes[b] = { true, b == 7 ? 3 : 0, 40.0f * (float) (b + 1), 12.0f, 4.0f };
             e.regler (bandes);
             jouer (taux, s, [&] (float* x, int n) { e.traiterBloc (x, n); });
             return e.auRepos();
         } },
        // The delays move as the silence starts: their glide stops a fraction
        // of a sample short of the targets.
        { "rumble, its delays gliding", 6.0, [] (double taux, double s) {
             Rumble r;
             r.preparer (taux);
             r.regler (90.0f, 0.6f, 140.0f, 6.0f, 0.8f, -10.0f);
             float enveloppe[100], mouille[100];
             int64_t position = 0;
             jouer (taux, s, [&] (float* x, int n) {
                 if (position == (int64_t) (0.3 * taux) / 100 * 100)
                     r.regler (60.0f, 0.6f, 140.0f, 6.0f, 0.8f, -10.0f);
                 for (int i = 0; i < n; ++i)
                     enveloppe[i] = std::abs (x[i]);
                 r.traiterBloc (x, enveloppe, mouille, n);
                 position += n;
             });
             return r.auRepos();
         } },
    };

    for (const auto& c : cas)
        for (double taux : { 48000.0, 192000.0 })
            EXPECT_TRUE (c.essai (taux, c.secondes)) << c.nom << ", " << taux;
}

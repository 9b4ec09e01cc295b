#include "OutilsGraphes.h"
#include "look/GrapheEq.h"
#include "look/GrapheMultibande.h"
#include "look/Theme.h"
#include "look/VumetreVertical.h"

// The graphs and the meter keep pictures of what does not move and repaint,
// at each tick, only what moved. These tests hold both to the pixels of a
// plain full paint.
namespace
{
    enum class Quoi { eq, multibande, vumetre };

    struct Scene
    {
        explicit Scene (Quoi q) : quoi (q)
        {
            proc.regler ("eq2Gain", 6.0f);
            proc.regler ("eq6Type", 4.0f);
            proc.regler ("mbMidThr", -30.0f);
            eq.setBounds (20, 80, 374, 252);
            mb.setBounds (420, 80, 304, 252);
            vu.setBounds (742, 196, 170, 166);
            for (auto* t : std::initializer_list<juce::Timer*> { &eq, &mb, &vu })
                t->stopTimer();
        }

        juce::Component& composant() { return quoi == Quoi::eq ? (juce::Component&) eq : quoi == Quoi::multibande ? (juce::Component&) mb : vu; }

        const juce::RectangleList<int>& zones() const
        {
            return quoi == Quoi::eq ? eq.zonesDuTic : quoi == Quoi::multibande ? mb.zonesDuTic : vu.zonesDuTic;
        }

        // 33 ms of audio, with a kick every 15 ticks, then the component's tick.
        void tic()
        {
            juce::AudioBuffer<float> tampon (2, 528);
            for (int n = 0; n < 3; ++n)
            {
                juce::MidiBuffer midi;
                if (tics % 15 == 0 && n == 0)
                    midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 127), 0);
                tampon.clear();
                proc.p.processBlock (tampon, midi);
            }
            ++tics;
            dynamic_cast<juce::Timer&> (composant()).timerCallback();
        }

        juce::Image peindre (float echelle, const juce::RectangleList<int>& clip = {}, juce::Image sur = {})
        {
            auto& c = composant();
            if (sur.isNull())
                sur = juce::Image (juce::Image::ARGB, juce::roundToInt (c.getWidth() * echelle),
                                   juce::roundToInt (c.getHeight() * echelle), true, juce::SoftwareImageType());
            juce::Graphics g (sur);
            g.addTransform (juce::AffineTransform::scale (echelle));
            if (clip.isEmpty() || g.reduceClipRegion (clip))
                c.paintEntireComponent (g, false);
            return sur;
        }

        Quoi quoi;
        int tics = 0;
        graphes_tests::Processeur proc;
        GrapheEq eq { proc.p };
        GrapheMultibande mb { proc.p };
        VumetreVertical vu { proc.p };
    };

    juce::Image copie (const juce::Image& i) { return i.createCopy(); }

    // The framework's antialiasing gives a path's pixels in the last column of
    // a clip a few levels less coverage: a stale or missed pixel differs by
    // far more.
    int differences (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> zone = {})
    {
        return outils::differences (a, b, zone.isEmpty() ? a.getBounds() : zone, {}, 4);
    }

    class ChaqueComposant : public ::testing::TestWithParam<std::tuple<Quoi, float>> {};

    std::string nom (const ::testing::TestParamInfo<std::tuple<Quoi, float>>& i)
    {
        const char* noms[] = { "Eq", "Multibande", "Vumetre" };
        return std::string (noms[(int) std::get<0> (i.param)]) + "_x" + std::to_string ((int) std::get<1> (i.param));
    }
}

// A clipped paint gives, inside the clip, the pixels of a full paint, whatever
// the pictures kept from the paints before.
TEST_P (ChaqueComposant, UnePeintureDecoupeeDonneLesMemesPixels)
{
    const auto [quoi, echelle] = GetParam();
    outils::Theme theme (3, 0);
    Scene s (quoi);
    for (int i = 0; i < 6; ++i)
        s.tic();

    const auto entiere = s.peindre (echelle);
    const auto& c = s.composant();

    for (const auto& d : { juce::Rectangle<int> (0, 0, 30, 30), { 50, 40, 61, 37 }, { 3, 3, 7, 200 },
                           { c.getWidth() - 40, 5, 40, 40 }, { 100, 120, 150, 9 }, { 0, c.getHeight() - 20, c.getWidth(), 20 } })
    {
        const auto decoupee = s.peindre (echelle, juce::RectangleList<int> (d));
        const auto zone = (d.toFloat() * echelle).getSmallestIntegerContainer().getIntersection (entiere.getBounds());
        EXPECT_EQ (differences (entiere, decoupee, zone), 0) << d.toString();

    }

    // Twice the same paint: the pictures kept do not drift.
    EXPECT_EQ (differences (entiere, s.peindre (echelle)), 0);
}

// Each tick repaints only what moved: its zones painted over the picture of
// the tick before give the picture of this tick.
TEST_P (ChaqueComposant, LesZonesDuTicSuffisentAMettreAJour)
{
    const auto [quoi, echelle] = GetParam();
    outils::Theme theme (5, 0);
    Scene s (quoi);
    s.tic();
    auto ecran = s.peindre (echelle);
    int partielles = 0;

    for (int i = 0; i < 40; ++i)
    {
        s.tic();
        const auto& zones = s.zones();
        const auto bornes = juce::Rectangle<int> (s.composant().getChildComponent (0)->getBounds());
        if (! zones.isEmpty() && ! zones.containsRectangle (bornes))
            ++partielles;

        ecran = s.peindre (echelle, zones, copie (ecran));
        ASSERT_EQ (differences (ecran, s.peindre (echelle)), 0) << "tick " << i;
    }

    EXPECT_GT (partielles, 10) << "most ticks repaint less than the whole plot";
}

// The pictures kept paint what a paint of every layer straight into the
// target paints: whole, and in a tick's zones over the picture before.
TEST_P (ChaqueComposant, LesImagesPeignentCommeLaPeintureDirecte)
{
    const auto [quoi, echelle] = GetParam();
    outils::Theme theme (4, 0);
    Scene s (quoi);
    const auto direct = [&]
    {
        graphes::peintureDirecte = true;
        auto i = s.peindre (echelle);
        graphes::peintureDirecte = false;
        return i;
    };

    for (int i = 0; i < 24; ++i)
    {
        s.tic();
        const auto avant = direct();
        ASSERT_EQ (differences (s.peindre (echelle), avant), 0) << "tick " << i;

        s.tic();
        ASSERT_EQ (differences (s.peindre (echelle, s.zones(), copie (avant)), direct()), 0) << "tick " << i;
    }
}

// A moved parameter, a hidden layer or another accent repaints the whole plot
// and refreshes the pictures.
TEST_P (ChaqueComposant, UnChangementRepeintToutLeTrace)
{
    const auto [quoi, echelle] = GetParam();
    outils::Theme theme (0, 0);
    Scene s (quoi);
    s.tic();
    s.peindre (echelle);
    const auto bornes = s.composant().getChildComponent (0)->getBounds();

    const std::vector<std::function<void()>> changements {
        [&] { s.proc.regler ("eq3Gain", -9.0f); s.proc.regler ("mbLowThr", -40.0f); s.proc.p.creteDepuisLecture = 0.9f; },
        [&] { s.eq.oeil.montrerCouche (GrapheEq::grille, false); s.mb.oeil.montrerCouche (GrapheMultibande::etiquettes, false);
              s.proc.p.reductionDepuisLecture = -6.0f; },
        [&] { metal::teinteCourante = 9; },
    };

    for (size_t k = 0; k < changements.size(); ++k)
    {
        changements[k]();
        dynamic_cast<juce::Timer&> (s.composant()).timerCallback();
        if (s.quoi != Quoi::vumetre || k == 2)
        {
            EXPECT_TRUE (s.zones().containsRectangle (bornes)) << k;
        }

        Scene fraiche (s.quoi);
        for (auto* p : s.proc.p.getParameters())
            fraiche.proc.p.getParameters()[p->getParameterIndex()]->setValueNotifyingHost (p->getValue());
        fraiche.eq.oeil.masque = s.eq.oeil.masque;
        fraiche.mb.oeil.masque = s.mb.oeil.masque;
        fraiche.proc.p.creteDepuisLecture = s.vu.crete;
        fraiche.proc.p.reductionDepuisLecture = s.vu.reduction;
        fraiche.vu.timerCallback();
        fraiche.vu.maintien = s.vu.maintien;
        fraiche.vu.compteur = s.vu.compteur;
        fraiche.eq.analyseur.niveaux = s.eq.analyseur.niveaux;
        fraiche.mb.analyseur.niveaux = s.mb.analyseur.niveaux;
        for (int b = 0; b < 3; ++b)
            fraiche.mb.reductions[b] = s.mb.reductions[b];

        EXPECT_EQ (differences (s.peindre (echelle), fraiche.peindre (echelle)), 0) << "change " << k;
    }
}

INSTANTIATE_TEST_SUITE_P (Images, ChaqueComposant,
                          ::testing::Combine (::testing::Values (Quoi::eq, Quoi::multibande, Quoi::vumetre),
                                              ::testing::Values (1.0f, 2.0f)),
                          nom);

// Once the sound has died away and the spectrum has fallen out of sight,
// nothing is repainted.
TEST (GraphesImages, EnSilenceRienNEstRepeint)
{
    for (const auto quoi : { Quoi::eq, Quoi::multibande, Quoi::vumetre })
    {
        Scene s (quoi);
        s.tics = 1;
        for (int i = 0; i < 150; ++i)
            dynamic_cast<juce::Timer&> (s.composant()).timerCallback();
        EXPECT_TRUE (s.zones().isEmpty()) << (int) quoi;
    }
}

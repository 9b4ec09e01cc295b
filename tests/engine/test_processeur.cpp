/*
 * Checks what a host sees of OvrantAudioProcessor: its fixed answers, the bus layouts it accepts,
 * its state after construction, its latency at each sample rate and the sound it returns from
 * blocks. Each test builds its own processors, so no state carries over from one test to the next.
 * Processing must work even when prepareToPlay has not been called.
 */
#include <gtest/gtest.h>

#include "commun/OutilsMoteur.h"

using namespace outils;

TEST (Processeur, ReponsesFixes)
{
    OvrantAudioProcessor p;
    EXPECT_EQ (p.getName(), "Ovrant");
    EXPECT_DOUBLE_EQ (p.getTailLengthSeconds(), 3.0);
    EXPECT_TRUE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_FALSE (p.isMidiEffect());
    EXPECT_TRUE (p.hasEditor());
    EXPECT_EQ (p.getNumPrograms(), 1);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    // The index plays no part: -1 and 5 get the same name as the single program.
    for (int i : { -1, 0, 5 })
        EXPECT_EQ (p.getProgramName (i), "Default");
    p.setCurrentProgram (3);
    p.changeProgramName (0, "Other");
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_EQ (p.getProgramName (0), "Default");
    EXPECT_EQ (p.getBusCount (true), 0);
    ASSERT_EQ (p.getBusCount (false), 1);
    EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (p.getMainBusNumOutputChannels(), 2);
}

TEST (Processeur, DispositionsAcceptees)
{
    OvrantAudioProcessor p;
    // An entree left at its default is a disabled set and adds no input bus, so the layout then
    // has an output only.
    auto avec = [] (const juce::AudioChannelSet& sortie, const juce::AudioChannelSet& entree = {}) {
        juce::AudioProcessor::BusesLayout l;
        l.outputBuses.add (sortie);
        if (! entree.isDisabled())
            l.inputBuses.add (entree);
        return l;
    };
    EXPECT_TRUE (p.isBusesLayoutSupported (avec (juce::AudioChannelSet::mono())));
    EXPECT_TRUE (p.isBusesLayoutSupported (avec (juce::AudioChannelSet::stereo())));
    // The input does not decide: 5.1 is accepted here as an input and refused below as an output.
    EXPECT_TRUE (p.isBusesLayoutSupported (avec (juce::AudioChannelSet::stereo(), juce::AudioChannelSet::create5point1())));
    EXPECT_FALSE (p.isBusesLayoutSupported (avec (juce::AudioChannelSet::create5point1())));
    EXPECT_FALSE (p.isBusesLayoutSupported (avec (juce::AudioChannelSet::quadraphonic())));
    EXPECT_FALSE (p.isBusesLayoutSupported (avec (juce::AudioChannelSet::disabled())));
}

TEST (Processeur, EtatInitial)
{
    OvrantAudioProcessor p;
    EXPECT_EQ (p.getLatencySamples(), 72);
    EXPECT_EQ (p.niveauCrete.load(), 0.0f);
    EXPECT_EQ (p.reductionLimiteur.load(), 0.0f);
    for (auto& r : p.reductionBandes)
        EXPECT_EQ (r.load(), 0.0f);
    for (auto* t : { &p.tamponMultibande, &p.tamponEq })
    {
        EXPECT_EQ (t->indiceEcriture, 0);
        EXPECT_EQ (t->indicePublie.load(), 0);
        for (int i = 0; i < TamponCirculaire::taille; ++i)
            ASSERT_EQ (t->lire (i), 0.0f);
    }
    EXPECT_EQ (p.bandeEcoute.load(), -1);
    EXPECT_EQ (p.masqueSolo.load(), 0u);
    EXPECT_FALSE (p.declenchement.load());
}

TEST (Processeur, LatenceSelonLeTaux)
{
    OvrantAudioProcessor p;
    // The expected latency is 1.5 ms rounded up to whole samples, with a floor of 72: 88200 Hz
    // gives 132.3, so 133, while 44100 Hz gives 66.15 and is raised to 72. The zero and negative
    // rates come after 192000 on the same processor, so their 72 cannot be left over from the 288
    // before.
    const std::pair<double, int> cas[] = { { 22050.0, 72 }, { 44100.0, 72 }, { 48000.0, 72 }, { 88200.0, 133 },
                                           { 96000.0, 144 }, { 192000.0, 288 }, { 0.0, 72 }, { -44100.0, 72 } };
    for (auto [taux, latence] : cas)
    {
        p.prepareToPlay (taux, 512);
        EXPECT_EQ (p.getLatencySamples(), latence) << taux;
    }
}

TEST (Processeur, BlocAvantPreparationEtSansCanal)
{
    // Blocks before prepareToPlay run as at 48 kHz; a note comes out L samples late.
    OvrantAudioProcessor p;
    sansEffets (p);
    const auto sortie = rendre (p, 2048, 512, { note (0) });
    EXPECT_EQ (crete (sortie, 0, 72), 0.0f);
    EXPECT_GT (crete (sortie, 72), 0.1f);

    // No output channel at all: nothing to write, nothing breaks.
    OvrantAudioProcessor q;
    q.prepareToPlay (44100.0, 256);
    const auto vide = rendre (q, 1024, 256, { note (10) }, {}, 0);
    EXPECT_EQ (crete (vide), 0.0f);
}

TEST (Processeur, CopieSurTousLesCanauxEtMono)
{
    OvrantAudioProcessor p;
    p.prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> b (2, 256);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 127), 0);
    b.clear();
    p.processBlock (b, midi);
    // The four blocks below must carry no note, whatever processBlock left in the buffer.
    midi.clear();
    for (int k = 0; k < 4; ++k)
    {
        b.clear();
        p.processBlock (b, midi);
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ (b.getSample (0, i), b.getSample (1, i));
    }
    // b holds the last of the five blocks, samples 1024 to 1279 counted from the note, so the
    // channels were not equal merely by being silent throughout.
    EXPECT_GT (b.getMagnitude (0, 0, 256), 0.0f);

    // The same processor goes from two channels to one without a new prepareToPlay.
    juce::AudioBuffer<float> mono (1, 256);
    p.processBlock (mono, midi);
    EXPECT_GT (mono.getMagnitude (0, 0, 256), 0.0f);
}

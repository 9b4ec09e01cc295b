// Renders one hit of the default sound (or of the given parameter values) to a
// WAV file, to look at or listen to:
//   rendre_coup out.wav [seconds] [rate] [id=value ...]
#include "engine/OvrantAudioProcessor.h"

#include <iostream>

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::cerr << "usage: rendre_coup out.wav [seconds] [rate] [id=value ...]\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    const juce::File sortie = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    const double secondes = argc > 2 ? juce::String (argv[2]).getDoubleValue() : 1.0;
    const double taux = argc > 3 ? juce::String (argv[3]).getDoubleValue() : 48000.0;

    OvrantAudioProcessor p;
    // Parameter values start at the fourth argument, so seconds and rate must be given before
    // them. Each value is in the parameter's own unit and is converted to 0 to 1.
    for (int i = 4; i < argc; ++i)
    {
        const juce::String a (argv[i]);
        auto* r = p.parametres.getParameter (a.upToFirstOccurrenceOf ("=", false, false));
        if (r == nullptr)
        {
            std::cerr << "unknown parameter: " << argv[i] << "\n";
            return 2;
        }
        r->setValueNotifyingHost (r->convertTo0to1 (a.fromFirstOccurrenceOf ("=", false, false).getFloatValue()));
    }

    const int bloc = 256;
    const int total = (int) (secondes * taux);
    p.prepareToPlay (taux, bloc);
    juce::AudioBuffer<float> tout (1, total), tampon (1, bloc);
    for (int debut = 0; debut < total; debut += bloc)
    {
        // The last block may be shorter: 48000 samples make 187 blocks of 256 and one of 128.
        const int n = std::min (bloc, total - debut);
        tampon.setSize (1, n, false, false, true);
        juce::MidiBuffer midi;
        // The only note starts at the first sample, so the file begins with the hit.
        if (debut == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 127), 0);
        p.processBlock (tampon, midi);
        tout.copyFrom (0, debut, tampon, 0, 0, n);
    }

    // An output stream on an existing file would append to it.
    sortie.deleteFile();
    juce::WavAudioFormat wav;
    // The writer takes over the released stream and closes it when destroyed. JUCE stores 32-bit
    // WAV samples as floating point, so peaks above 1 are kept.
    std::unique_ptr<juce::AudioFormatWriter> ecrivain (wav.createWriterFor (sortie.createOutputStream().release(), taux, 1, 32, {}, 0));
    if (ecrivain == nullptr || ! ecrivain->writeFromAudioSampleBuffer (tout, 0, total))
        return 1;
    std::cout << sortie.getFullPathName() << " peak " << tout.getMagnitude (0, 0, total) << "\n";
    return 0;
}

#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <memory>
#include <vector>

// The loaded sample: mono frames, the file's rate and its full path. Never
// changed once published; a new load builds a new one.
struct Echantillon
{
    std::vector<float> mono;
    double frequence = 44100.0;
    juce::String chemin;
};

// Why a file did not become the sample.
enum class EchecEchantillon
{
    aucun,
    illisible,    // no regular file, or it cannot be opened or read to its end
    pasAudio,     // no reader takes it
    vide          // it holds no audio
};

// Reads a file as a sample: at most 4 s, channels averaged, non-finite
// samples as 0. Null, with the reason in echec when given, when the path does
// not lead to a regular file that opens, when no reader accepts the file,
// when it holds no frame or when reading fails.
std::unique_ptr<Echantillon> lireEchantillon (juce::AudioFormatManager& formats, const juce::File& fichier,
                                              EchecEchantillon* echec = nullptr);

// For the tests: when set, runs on the reading thread as each read begins.
extern std::atomic<void (*) (const juce::File&)> avantLectureEchantillon;

#include "engine/Echantillon.h"

#include "platform/Fichiers.h"

namespace
{
// No real audio file runs this fast; such a rate is a damaged header, and
// honouring it would make a load allocate gigabytes.
constexpr double frequenceMaximale = 1.0e6;
} // namespace

std::atomic<void (*) (const juce::File&)> avantLectureEchantillon { nullptr };

std::unique_ptr<Echantillon> lireEchantillon (juce::AudioFormatManager& formats, const juce::File& fichier,
                                              EchecEchantillon* echec)
{
    const auto refus = [echec] (EchecEchantillon raison) -> std::unique_ptr<Echantillon>
    {
        if (echec != nullptr)
            *echec = raison;

        return nullptr;
    };

    if (echec != nullptr)
        *echec = EchecEchantillon::aucun;

    if (auto* crochet = avantLectureEchantillon.load())
        crochet (fichier);

    // Checked before any open: a pipe would block the open, and a folder or a
    // device can keep a reader busy for ever.
    if (! plateforme::designeFichierOrdinaire (fichier))
        return refus (EchecEchantillon::illisible);

    // The reader finds no format as well when the file does not open.
    {
        juce::FileInputStream flux (fichier);
        if (! flux.openedOk())
            return refus (EchecEchantillon::illisible);
        if (flux.getTotalLength() <= 0)
            return refus (EchecEchantillon::vide);
    }

    std::unique_ptr<juce::AudioFormatReader> lecteur (formats.createReaderFor (fichier));
    if (lecteur == nullptr)
        return refus (EchecEchantillon::pasAudio);

    const int canaux = (int) lecteur->numChannels;
    const double frequence = lecteur->sampleRate;
    if (canaux <= 0 || ! (frequence > 0.0) || frequence > frequenceMaximale)
        return refus (EchecEchantillon::pasAudio);

    const juce::int64 images = std::max ((juce::int64) 0,
                                         std::min (lecteur->lengthInSamples, (juce::int64) (frequence * 4.0)));
    if (images == 0)
        return refus (EchecEchantillon::vide);

    auto nouveau = std::make_unique<Echantillon>();
    nouveau->frequence = frequence;
    nouveau->chemin = fichier.getFullPathName();
    nouveau->mono.assign ((size_t) images, 0.0f);

    // Read in slices, so that many channels never need one large buffer.
    const int parTranche = std::max (1, 65536 / canaux);
    juce::AudioBuffer<float> tranche (canaux, parTranche);

    for (juce::int64 debut = 0; debut < images; debut += parTranche)
    {
        const int n = (int) std::min ((juce::int64) parTranche, images - debut);
        if (! lecteur->read (&tranche, 0, n, debut, true, true))
            return refus (EchecEchantillon::illisible);

        float* mono = nouveau->mono.data() + debut;
        for (int c = 0; c < canaux; ++c)
        {
            const float* source = tranche.getReadPointer (c);
            for (int j = 0; j < n; ++j)
                if (std::isfinite (source[j]))
                    mono[j] += source[j] / (float) canaux;
        }
    }

    return nouveau;
}

#pragma once

#include <atomic>
#include <cstdint>

// Analysis ring written by the audio thread and read by the graphs without a
// lock: every word is a relaxed atomic, so a torn frame only affects a display.
struct TamponCirculaire
{
    static constexpr int taille = 4096;

    std::atomic<float> donnees[taille];
    int32_t indiceEcriture = 0;
    std::atomic<int32_t> indicePublie { 0 };

    TamponCirculaire() noexcept
    {
        for (auto& d : donnees)
            d.store (0.0f, std::memory_order_relaxed);
    }

    void ecrire (float x) noexcept
    {
        donnees[indiceEcriture].store (x, std::memory_order_relaxed);
        indiceEcriture = (indiceEcriture + 1) & (taille - 1);
    }

    void ecrireBloc (const float* x, int n) noexcept
    {
        int32_t indice = indiceEcriture;
        for (int i = 0; i < n; ++i)
        {
            donnees[indice].store (x[i], std::memory_order_relaxed);
            indice = (indice + 1) & (taille - 1);
        }
        indiceEcriture = indice;
    }

    void publier() noexcept { indicePublie.store (indiceEcriture, std::memory_order_relaxed); }

    float lire (int32_t indice) const noexcept
    {
        return donnees[((indice % taille) + taille) % taille].load (std::memory_order_relaxed);
    }
};

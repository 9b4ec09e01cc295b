#pragma once

// Holds every read of one sample file at its start, on the thread that reads
// it, until liberer(). A read still held after a minute goes on and marks the
// hold as expired: a test that waited for a lock held across the read then
// fails instead of hanging.
#include "engine/Echantillon.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

struct LectureRetenue
{
    explicit LectureRetenue (const juce::File& f) : fichier (f)
    {
        instance = this;
        avantLectureEchantillon = &retenir;
    }

    ~LectureRetenue()
    {
        liberer();
        avantLectureEchantillon = nullptr;
        instance = nullptr;
    }

    // Waits until a read of the file has begun; false after a minute.
    bool attendreDebut()
    {
        std::unique_lock<std::mutex> l (m);
        return cv.wait_for (l, std::chrono::minutes (1), [this] { return commencees > 0; });
    }

    void liberer()
    {
        const std::lock_guard<std::mutex> l (m);
        libre = true;
        cv.notify_all();
    }

    bool expiree()
    {
        const std::lock_guard<std::mutex> l (m);
        return expire;
    }

private:
    static void retenir (const juce::File& f)
    {
        if (instance != nullptr && f == instance->fichier)
            instance->attendre();
    }

    void attendre()
    {
        std::unique_lock<std::mutex> l (m);
        ++commencees;
        cv.notify_all();
        if (! cv.wait_for (l, std::chrono::minutes (1), [this] { return libre; }))
            expire = true;
    }

    const juce::File fichier;
    std::mutex m;
    std::condition_variable cv;
    int commencees = 0;
    bool libre = false, expire = false;
    static inline LectureRetenue* instance = nullptr;
};

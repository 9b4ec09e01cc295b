#pragma once

#include <juce_core/juce_core.h>
#include <memory>

namespace metal
{
    // One process-wide instance of T, alive while someone holds it: a
    // function-local spin lock and weak reference per type. The next request
    // after the last holder has gone builds a new one.
    template <typename T, typename Fabrique>
    std::shared_ptr<T> instancePartagee (Fabrique&& fabriquer)
    {
        static juce::SpinLock verrou;
        static std::weak_ptr<T> faible;

        const juce::SpinLock::ScopedLockType garde (verrou);

        if (auto vivante = faible.lock())
            return vivante;

        std::shared_ptr<T> nouvelle = fabriquer();
        faible = nouvelle;
        return nouvelle;
    }
}

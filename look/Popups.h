#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

namespace metal
{
    using MontreurPopup = std::function<void (juce::PopupMenu&, const juce::PopupMenu::Options&,
                                              std::function<void (int)>)>;

    // The one place every popup of the look opens through. Empty means the
    // framework's asynchronous menu; tests put their own function here.
    MontreurPopup& montreurPopup();

    void montrerPopup (juce::PopupMenu& menu, const juce::PopupMenu::Options& options,
                       std::function<void (int)> resultat = {});
}

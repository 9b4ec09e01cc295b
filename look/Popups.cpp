/*
 * Opens popup menus through one replaceable function, or through JUCE's asynchronous menu while
 * that function is empty, handing the result callback on either way.
 */
#include "look/Popups.h"

namespace metal
{
    MontreurPopup& montreurPopup()
    {
        static MontreurPopup montreur;
        return montreur;
    }

    void montrerPopup (juce::PopupMenu& menu, const juce::PopupMenu::Options& options,
                       std::function<void (int)> resultat)
    {
        if (auto& montreur = montreurPopup())
            montreur (menu, options, std::move (resultat));
        else
            menu.showMenuAsync (options, std::move (resultat));
    }
}

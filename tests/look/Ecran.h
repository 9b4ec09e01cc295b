#pragma once

// Helpers of the tests that need a display: a focused window on the desktop,
// message pumping and mouse events sent through the window's peer.
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace juce
{
    // The framework's own step of the message loop (the modal loop helpers are
    // compiled out of this build).
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace ecran
{
    inline void pomper (int ms)
    {
        const auto fin = juce::Time::getMillisecondCounter() + (juce::uint32) ms;

        do
        {
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);
        }
        while (juce::Time::getMillisecondCounter() < fin);

        // What is pending by now is handled even when a busy machine gave the
        // loop no time for it.
        for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
        {
        }
    }

    // Pumps until the condition holds or the time is up; whether it holds. The
    // default limit leaves room for a loaded machine under the sanitizers.
    template <typename Condition>
    bool pomperJusqua (Condition&& condition, int ms = 30000)
    {
        const auto fin = juce::Time::getMillisecondCounter() + (juce::uint32) ms;

        while (! condition())
        {
            if (juce::Time::getMillisecondCounter() >= fin)
                return false;

            pomper (10);
        }

        return true;
    }

    // A window holding the controls under test, shown and focused.
    class Fenetre : public juce::Component
    {
    public:
        Fenetre()
        {
            setOpaque (true);
            setBounds (100, 100, 500, 400);
            addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
            setVisible (true);
            toFront (true);
            pomper (50);
            grabKeyboardFocus();
            pomper (50);
        }

        ~Fenetre() override { removeFromDesktop(); }

        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }

        // One gesture of the left button; each gesture sits a second after the
        // last one so that presses never count as double clicks.
        void presser (juce::Point<float> p, juce::ModifierKeys touches = {})
        {
            temps += 1000;
            envoyer (p, touches.withFlags (juce::ModifierKeys::leftButtonModifier));
        }

        void deplacer (juce::Point<float> p, juce::ModifierKeys touches = {})
        {
            temps += 10;
            envoyer (p, touches.withFlags (juce::ModifierKeys::leftButtonModifier));
        }

        void relacher (juce::Point<float> p, juce::ModifierKeys touches = {})
        {
            temps += 10;
            envoyer (p, touches);
        }

        void glisser (juce::Point<float> depuis, std::initializer_list<juce::Point<float>> moves,
                      juce::ModifierKeys touches = {})
        {
            presser (depuis, touches);
            auto p = depuis;

            for (auto m : moves)
                deplacer (p += m, touches);

            relacher (p, touches);
        }

    private:
        void envoyer (juce::Point<float> p, juce::ModifierKeys touches)
        {
            juce::ModifierKeys::currentModifiers = touches;
            auto* pair = getPeer();
            ASSERT_NE (pair, nullptr);
            pair->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, p, touches,
                                    juce::MouseInputSource::defaultPressure,
                                    juce::MouseInputSource::defaultOrientation, temps);
        }

        juce::int64 temps = juce::Time::currentTimeMillis();
    };

    inline int modales()
    {
        return juce::ModalComponentManager::getInstance()->getNumModalComponents();
    }

    // The first component of type T in c or below it that accepte takes, or null.
    template <typename T>
    T* chercher (juce::Component& c, const std::function<bool (T&)>& accepte = [] (T&) { return true; })
    {
        if (auto* t = dynamic_cast<T*> (&c); t != nullptr && accepte (*t))
            return t;

        for (auto* enfant : c.getChildren())
            if (auto* t = chercher<T> (*enfant, accepte))
                return t;

        return nullptr;
    }

    // The text button in c or below it that reads texte, or null.
    inline juce::TextButton* boutonNomme (juce::Component& c, const juce::String& texte)
    {
        return chercher<juce::TextButton> (c, [&] (juce::TextButton& b) { return b.getButtonText() == texte; });
    }

    // The T inside the first modal window (an open popup or alert) holding one, or null.
    template <typename T>
    T* ouvert()
    {
        auto* gestionnaire = juce::ModalComponentManager::getInstance();

        for (int i = 0; i < gestionnaire->getNumModalComponents(); ++i)
            if (auto* t = chercher<T> (*gestionnaire->getModalComponent (i)))
                return t;

        return nullptr;
    }

    // A click on a point of a component, sent through its window's own peer
    // (a popup's or an alert's window as well as a main window).
    inline void cliquer (juce::Component& dans, juce::Point<int> p)
    {
        auto* fenetre = dans.getTopLevelComponent();
        auto* pair = fenetre->getPeer();
        ASSERT_NE (pair, nullptr);

        static juce::int64 temps = juce::Time::currentTimeMillis();
        const auto position = fenetre->getLocalPoint (&dans, p).toFloat();
        const auto envoyer = [&] (juce::ModifierKeys touches, int ecart)
        {
            temps += ecart;
            juce::ModifierKeys::currentModifiers = touches;
            pair->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, touches,
                                    juce::MouseInputSource::defaultPressure,
                                    juce::MouseInputSource::defaultOrientation, temps);
        };

        envoyer ({}, 1000);
        envoyer (juce::ModifierKeys::leftButtonModifier, 10);
        envoyer ({}, 10);
    }
}

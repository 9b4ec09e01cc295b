#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// The desktop's services: opening a folder or a document, and the trash.
namespace plateforme
{
    // Opens a folder or document with the desktop's default application, through GIO (a file:// URI): never a shell, never run as a program. False when nothing could be started.
    bool ouvrir (const juce::File&);

    // The same for a URI (file://, http://, https://).
    bool ouvrirUri (const juce::String& uri);

    // The launcher behind both; empty means GIO's g_app_info_launch_default_for_uri. Tests put their own function here so that no browser or file manager ever starts.
    std::function<bool (const juce::String& uri)>& lanceurUri();

    // Moves a file or folder to the desktop's trash with GIO's g_file_trash (freedesktop rules, with its .trashinfo); a link goes itself, not what it leads to. False when it could not; *raison, when given, then holds the desktop's cause as a phrase that completes "... because ", such as "this disk has no Trash".
    bool mettreALaCorbeille (const juce::File&, juce::String* raison = nullptr);
}

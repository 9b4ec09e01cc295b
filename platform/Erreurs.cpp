/*
 * Turns an errno into the end of a sentence: common file errors have their own wording and the
 * rest fall back on the C library's text. It reads its argument and not errno, so the caller must
 * save the code before another call changes it.
 */
#include "platform/Erreurs.h"

#include <cerrno>
#include <cstring>

namespace plateforme
{
    juce::String texteErreur (int code)
    {
        switch (code)
        {
            case ENOSPC:        return "no space is left on the disk";
            case EDQUOT:        return "the disk quota is used up";
            case EROFS:         return "the disk is read-only";
            case EACCES:
            case EPERM:         return "permission is denied";
            case ENOENT:        return "a folder or file on the way does not exist";
            case ENOTDIR:       return "a part of the path is not a folder";
            case EISDIR:        return "it is a folder";
            case EINVAL:        return "it is not a regular file";
            case ELOOP:         return "links on the way lead in a loop";
            case ENAMETOOLONG:  return "the name is too long";
            case EEXIST:        return "something of that name is already there";
            case ENOTEMPTY:     return "the folder is not empty";
            case EXDEV:         return "it lies on another disk";
            case EIO:           return "the disk reported an input/output error";
            case EBUSY:         return "it is in use";
            case EMFILE:
            case ENFILE:        return "too many files are open";
            case EFBIG:         return "the file would be too large";
            // A failure that left no errno; strerror would describe 0 as a success.
            case 0:             return "of an unknown error";
            default:            break;
        }

        // Lower case because the phrase continues a sentence: "No child processes" becomes "no
        // child processes".
        return juce::String (std::strerror (code)).toLowerCase();
    }
}

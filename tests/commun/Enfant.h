#pragma once

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs f in a forked child and gives its exit code (-1 when it did not exit).
// Its files cannot grow past limite bytes: a write beyond it fails with EFBIG,
// as on a full disk. f may leave through _exit at any point, as a process
// killed there would.
inline int dansUnEnfant (const std::function<int()>& f, rlim_t limite = RLIM_INFINITY)
{
    const pid_t pid = ::fork();

    if (pid == 0)
    {
        ::signal (SIGXFSZ, SIG_IGN);
        const rlimit r { limite, limite };
        ::setrlimit (RLIMIT_FSIZE, &r);
        ::_exit (f());
    }

    int etat = 0;
    ::waitpid (pid, &etat, 0);
    return WIFEXITED (etat) ? WEXITSTATUS (etat) : -1;
}

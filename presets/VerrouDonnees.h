#pragma once

// Holds, for its lifetime, the lock that every process of the same user takes
// before it moves or rewrites the files of the data folder or of the banks.
// Another thread of the same process waits for it as another process does; the
// thread that holds it may take it again. When the lock is not free within
// attenteMs, tenu() is false. Made and destroyed on the same thread.
class VerrouDonnees
{
public:
    explicit VerrouDonnees (int attenteMs);
    ~VerrouDonnees();

    VerrouDonnees (const VerrouDonnees&) = delete;
    VerrouDonnees& operator= (const VerrouDonnees&) = delete;

    bool tenu() const noexcept { return pris; }

private:
    bool pris = false;
};

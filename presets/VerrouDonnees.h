#pragma once

// Holds, for its lifetime, the lock that every process of the same user takes
// before it moves or rewrites the files of the data folder. Re-entrant within a
// process. When the lock is not free within attenteMs, tenu() is false.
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

#pragma once
// A GnuPG home of the test's own that the program finds in GNUPGHOME while the object lives: the
// user's key and a correspondent's, whose public key the user's home holds.
#include <cstdlib>
#include <string>

#include "support/GnuPgHome.h"

namespace program_test {

class CScopedGnuPgHome
{
public:
    CScopedGnuPgHome(const std::string& ownUserId, const std::string& otherUserId)
    {
        own.Make(ownUserId, "");
        other.Make(otherUserId, "");
        own.ImportFrom(other);
        const char* previous = std::getenv("GNUPGHOME");
        m_previous = previous ? previous : "";
        m_hadPrevious = previous != nullptr;
        setenv("GNUPGHOME", own.folder.c_str(), 1);
    }
    ~CScopedGnuPgHome()
    {
        if (m_hadPrevious)
            setenv("GNUPGHOME", m_previous.c_str(), 1);
        else
            unsetenv("GNUPGHOME");
        own.Remove();
        other.Remove();
    }
    CScopedGnuPgHome(const CScopedGnuPgHome&) = delete;
    CScopedGnuPgHome& operator=(const CScopedGnuPgHome&) = delete;
    gnupg_test::CGnuPgHome own, other;

private:
    std::string m_previous;
    bool m_hadPrevious = false;
};

} // namespace program_test

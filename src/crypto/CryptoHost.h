#pragma once
// What the ciphers ask of the windows above them: the note password dialog and the PGP
// dialogs. Every method is MAY: until the windows install theirs, every question is cancelled.

#include "crypto/NoteArmour.h"
#include "crypto/Pgp.h"
#include "platform/HostSlot.h"

struct CCryptoHost {
    CHostSlot<INotePasswordHost> notePassword{"crypto: note password"};
    CHostSlot<IPgpHost> pgp{"crypto: PGP dialogs"};
};

CCryptoHost& CryptoHost();

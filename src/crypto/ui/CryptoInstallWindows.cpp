#include "crypto/CryptoInstall.h"

#include "crypto/ui/EncryptorDlg.h"
#include "crypto/ui/NoteEncDecrDlg.h"
#include "crypto/ui/SmimeUi.h"

void InstallCryptoWindows()
{
    InstallNoteCipherUi();
    InstallSmimeUi();
    InstallEncryptorUi(); // after the commands' one-line inputs, which it replaces for Encrypt
}

/*
 * Registers the body and note ciphers, loads the PGP libraries and installs the privacy settings
 * exchange.
 */
#include "crypto/CryptoInstall.h"

#include "app/AppHost.h"
#include "crypto/Des.h"
#include "crypto/NoteArmour.h"
#include "crypto/Pgp.h"
#include "crypto/PrivacySettings.h"
#include "foundation/IniFile.h"

namespace {

class CCryptoPrivacySettings final : public IPrivacySettings
{
public:
    // The leading :: picks the free function; without it the call would find this method again and
    // recurse without end.
    void ExchangePrivacySettings(CSettingsIniFile& file) override
    {
        ::ExchangePrivacySettings(file);
        ExchangePgpSettings(file);
    }
};

} // namespace

void InstallCrypto()
{
    static CCryptoPrivacySettings privacySettings;
    RegisterDesBodyCipher();
    RegisterNoteCipher();
    LoadPgpLibraries();
    AppHost().privacySettings.Install(&privacySettings);
}

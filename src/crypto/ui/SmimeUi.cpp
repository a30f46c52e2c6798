/*
 * Asks for the password of a certificate file and reports a wrong one, through a host object
 * installed for the S/MIME code.
 */
#include "crypto/ui/SmimeUi.h"

#include <wx/app.h>

#include "crypto/Smime.h"
#include "foundation/Messages.h"
#include "foundation/ui/dString.h"

namespace {

class CWxSmimeHost : public ISmimeHost
{
public:
    bool AskCertificatePassword(const std::string& path, std::string& password) override
    {
        const std::string prompt = path + "\nEnter the password of your certificate file:";
        // The lambda writes password by reference and returns the answer, so Cancel leaves
        // password unchanged.
        const int answer = AskOnUiThread(prompt, [&] {
            CdString input(prompt, std::string(), "Korvane", true, wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
            if (input.DoModal() != CdString::IDC_OK)
                return Msg::IdCancel;
            password = input.GetString();
            // The input's own copy is wiped only after its value has been taken.
            input.WipeValues();
            return Msg::IdOk;
        });
        return answer == Msg::IdOk;
    }
    void ShowWrongCertificatePassword(const std::string& path) override
    {
        SafeMessageBox(path + "\nThe password is wrong: the certificate file stays closed.", Msg::IconStop);
    }
};

} // namespace

void InstallSmimeUi()
{
    static CWxSmimeHost host;
    SmimeHost().Install(&host);
}

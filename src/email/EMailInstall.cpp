#include "email/EMailInstall.h"

#include "email/EMailData.h"
#include "email/HeaderVisibility.h"
#include "topics/TopicsHost.h"

namespace {

class CEMailHeaderAnswers final : public ITopicEMailHeaders
{
public:
    bool IsHeaderShown(CElementData& field) override { return IsEMailHeaderShown(field); }
};

} // namespace

void InstallEMail()
{
    static CEMailHeaderAnswers headers;
    TopicsHost().emailHeaders.Install(&headers);
    RegisterEMail();
}

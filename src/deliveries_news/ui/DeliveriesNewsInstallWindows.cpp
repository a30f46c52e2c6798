#include "deliveries_news/DeliveriesNewsInstall.h"

#include "deliveries_news/MailSorterParts.h"
#include "deliveries_news/ui/DeliveriesOptionsPages.h"
#include "deliveries_news/ui/DeliveryView.h"
#include "deliveries_news/ui/EMailFilterView.h"
#include "deliveries_news/ui/GroupDeliveryView.h"
#include "elements/ElemData.h"
#include "email/ui/EMailView.h"
#include "views/ui/ElemView.h"

namespace {

class CHeaderWindows final : public IDeliveryHeaderWindows
{
public:
    void RefreshHeader(CElementData& item) override
    {
        if (auto* view = dynamic_cast<CHeaderTopicView*>(item.GetView()))
            view->RefreshHeader();
    }
};

} // namespace

void InstallDeliveriesNewsWindows()
{
    static CHeaderWindows headers;
    DeliveriesNewsHost().headers.Install(&headers);
    InstallHeaderFindWindows();
    RegisterDeliveryViews();
    RegisterGroupDeliveryViews();
    RegisterEMailFilterViews();
    // A news article opens as an e-mail does.
    RegisterElementViewMaker(ET_NEWS_ARTICLE, []() -> CElementView* { return new CEMailView; });
    RegisterDeliveriesOptionsPages();
}

// What the pin-up frames ask of the main window: the item toolbar, the command routing and
// the taskbar setting.
#include <wx/app.h>

#include "app/AppSettings.h"
#include "app/ui/AppUiHosts.h"
#include "app/ui/ItemToolBarMgr.h"
#include "app/ui/MainFRM.h"
#include "elements/ElemData.h"
#include "views/ui/PinView.h"

namespace {

// Gives a pin-up frame an item toolbar of its own, with its own manager and current item.
class CPinItemToolbar final : public IPinToolbar
{
public:
    ~CPinItemToolbar() override { m_manager.DestroyAll(); }
    bool Shows(int typeCode, int parts) const override
    {
        const CItemToolbarShown& shown = m_manager.GetShown();
        // A matching type and parts are not enough: without a rebar nothing is on display, and the
        // answer is false.
        return shown.typeCode == typeCode && shown.parts == parts && m_manager.GetRebar();
    }
    void Update(CElementData* item, wxWindow* owner, int left, int top, int right) override
    {
        // The null test comes before Shows, which needs the item's type and flags. The same item
        // still asks for an update when its toolbar flags have changed.
        if (item != m_item || !item || !Shows(item->GetTypeCode(), item->GetItemToolbarFlags()))
            m_manager.RequestUpdate();
        // Set before m_manager.Update, because the manager gets the item through the callback that
        // returns m_item.
        m_item = item;
        m_manager.Update(owner, left, top, right);
    }
    wxRect GetRect() const override { return m_manager.GetItemRebarRect(); }
    wxWindow* FindBox(int id) const override { return m_manager.GetBox(id); }

private:
    CElementData* m_item = nullptr;
    // The callback captures this, so the object must stay at one address; CreateItemToolbar makes
    // it on the heap.
    CItemToolBarMgr m_manager{[this] { return m_item; }};
};

class CPinWindowHost final : public IPinWindowHost
{
public:
    std::unique_ptr<IPinToolbar> CreateItemToolbar() override { return std::make_unique<CPinItemToolbar>(); }
    bool RouteToMainWindow(wxEvent& event) override
    {
        // With no application object, or a top window that is not a CMainFrame, the event is
        // reported as not handled.
        auto* frame = wxTheApp ? dynamic_cast<CMainFrame*>(wxTheApp->GetTopWindow()) : nullptr;
        return frame && frame->RouteCommandEvent(event);
    }
    bool ShowsPinUpsInTaskbar() override { return theAppSettings.showPinUpInTaskbar != 0; }
    CElementData* SelectorLineItem() override
    {
        auto* frame = wxTheApp ? dynamic_cast<CMainFrame*>(wxTheApp->GetTopWindow()) : nullptr;
        return frame ? frame->GetSelectorLineItem() : nullptr;
    }
};

} // namespace

void InstallPinWindowHost()
{
    // Static because Install receives its address, which has to stay valid after this function
    // returns.
    static CPinWindowHost host;
    PinWindowHost().Install(&host);
}

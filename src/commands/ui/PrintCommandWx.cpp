// The item windows around a print run: the hidden window of the printed items' topic and the
// topic views' view-sync lock.
#include "commands/ui/PrintCommandWx.h"

#include "commands/CommandsHost.h"
#include "elements/ElemData.h"
#include "views/ui/CollView.h"
#include "views/ui/ElemView.h"

namespace {

class CWxCommandPrinting : public ICommandPrinting
{
public:
    bool HideWindowForPrint(CElementData* item) override
    {
        CElementView* view = item ? item->GetView() : nullptr;
        if (!view || !view->IsShown())
            return false;
        view->Hide();
        view->CloseChildViews(0);
        return true;
    }
    void ShowWindowAfterPrint(CElementData* item) override
    {
        if (CElementView* view = item ? item->GetView() : nullptr)
            view->Show();
    }
    void LockViewSync(bool lock) override
    {
        if (lock)
            CCollectionView::LockViewSync();
        else
            CCollectionView::UnlockViewSync();
    }
};

} // namespace

ICommandPrinting& CommandsUiPrinting()
{
    static CWxCommandPrinting printing;
    return printing;
}

void InstallPrintCommandUi() { CommandsHost().printing.Install(&CommandsUiPrinting()); }

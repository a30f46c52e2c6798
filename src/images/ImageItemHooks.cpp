// The image item's toolbar, its item menu and its printing.
#include "elements/ContextMenu.h"
#include "elements/ElementsHost.h"
#include "elements/PrintContext.h"
#include "images/ImageData.h"
#include "images/ImageMenus.h"
#include "images/ImagePrint.h"
#include "images/ImageViewState.h"

namespace {

constexpr int kItemWindowPane = 2;

// The state of the image's view while the user works on it: the image is the active item, the
// item window the active pane and the view has a window.
CImageViewState* WorkedOnView(CImageData* image)
{
    if (CElementData::CurrentElement != image || ElementsHost().application.Get().GetActivePane() != kItemWindowPane)
        return nullptr;
    return CImageViewState::FindShown(image);
}

} // namespace

void CImageData::SetBackgroundColor(int index)
{
    CImageViewState* view = WorkedOnView(this);
    if (!view) {
        CElementData::SetBackgroundColor(index);
        return;
    }
    if (!view->History().Push(IHK_BACKGROUND_COLOR))
        return; // "Memory error" was shown; nothing changes
    CElementData::SetBackgroundColor(index);
    view->Current().backgroundIndex = GetBackgroundColorIndex();
    if (IImageViewWindow* window = view->GetWindow())
        window->Redraw();
}

void CImageData::SetCaptionColor(int index)
{
    if (CImageViewState* view = WorkedOnView(this))
        view->SetPenColorIndex(index);
    else
        SetCaptionColorIndex(index);
}

void CImageData::SetCollapsed(bool on)
{
    CElementData::SetCollapsed(on);
    if (CImageViewState* view = CImageViewState::FindShown(this))
        view->RecalcDisplaySize();
}

int CImageData::GetItemToolbarFlags() { return kImageToolbarParts; }

int CImageData::GetItemToolbarButtonCount() { return kImageToolbarButtonCount; }

const CItemToolbarButton* CImageData::GetItemToolbarButton(int index) { return GetImageToolbarButton(index); }

int CImageData::GetItemToolbarBitmap() { return kImageToolbarBitmap; }

bool CImageData::BuildContextMenu(CKorvaneMenu* menu)
{
    if (!CElementData::BuildContextMenu(menu))
        return false;
    if (IsInForm())
        if (std::shared_ptr<CKorvaneMenu> fields = MakeImageInsertFieldMenu())
            menu->InsertPopup(0, "&Insert Field", std::move(fields));
    return true;
}

int CImageData::PrintItem(CPrintContext& context)
{
    if (!context.EnsureSpace())
        return 0;
    if (!PrintCaption(context, nullptr))
        return 0;
    if (IsEmptyImage())
        return context.AdvanceParagraph(false) ? 1 : 0;
    // A view of its own that never gets a window: printing leaves the open one as it is.
    CImageViewState view;
    view.AttachItem(this);
    view.LoadFromItem();
    return PrintImage(view, context, nullptr) ? 1 : 0;
}

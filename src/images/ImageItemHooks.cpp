// The image item's toolbar, its item menu and its printing.
#include "elements/ContextMenu.h"
#include "elements/PrintContext.h"
#include "images/ImageData.h"
#include "images/ImageMenus.h"
#include "images/ImagePrint.h"
#include "images/ImageViewState.h"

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

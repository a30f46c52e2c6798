#include "images/ImageText.h"

#include "attachments/RecycleBin.h"
#include "foundation/AppUtil.h"
#include "topics/Undo.h"

bool CImageText::s_transparent = false;

CImageText::CImageText(CImageData* owner) : m_owner(owner)
{
    uint32_t layout = GetLayoutFlags();
    layout |= LayoutFlag::FilterMark;
    layout &= ~LayoutFlag::Maximized;
    SetLayoutFlagsRaw(layout);
    // No caption.
    SetAttributesRaw(GetAttributes() & ~Attr::CaptionPosMask);
}

bool CImageText::EnterEditMode()
{
    CUndoSuspender suspended;
    ASSERT(UndoSuspendCount > 0);
    return CDocData::EnterEditMode();
}

CImageText* ParkNewImageText(CImageData* owner)
{
    CRecycleBin* bin = GetRecycleBin(true);
    if (!bin)
        return nullptr;
    // The bin takes no child of a kind without a factory entry: the text holds it as its
    // parent, as the bin holds Overview, without being one of its children.
    auto* text = new CImageText(owner);
    text->SetParentElement(bin);
    return text;
}

void DiscardImageText(CImageText* text)
{
    if (!text)
        return;
    if (CRecycleBin* bin = GetRecycleBin(false); bin && bin->IndexOfChild(text) >= 0) {
        bin->RemoveChildWithClones(text, true);
        return;
    }
    text->SetParentElement(nullptr);
    delete text;
}

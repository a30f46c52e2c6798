#pragma once
// Clipboard, drag and drop of an item: the formats it renders, the drops and pastes it
// takes.

#include "elements/ElemSelectorOps.h"

class CElemClipboardOps : public CElemSelectorOps
{
public:
    // ---- Drag and drop ------------------------------------------------------------------------
    // Places a dropped item where the code names (a level code climbs to the parents), with the
    // effect (copy, move or link); answers the item placed (it may be a copy), null when refused.
    virtual CElementData* AcceptDrop(CElementData* dropped, int dropCode, int effect);
    virtual bool CanAcceptMovedChild(CElementData* child) { (void)child; return false; }
    // Why the item refuses the dropped item at the code; empty when it takes it.
    virtual std::string GetDropRefusal(CElementData* dropped, int dropCode);
    // A topic's placement of a dropped item directly below anchor (null: as the topmost child).
    virtual CElementData* AcceptElement(CElementData* anchor, CElementData* dropped, int effect)
    {
        (void)anchor;
        (void)dropped;
        (void)effect;
        return nullptr;
    }
    virtual void OnDropped() {}
    // The drop code for a point on the item's selector line.
    virtual int GetDropPosition(const CDropPoint& point);
    // A kind's own drag of the item (the drag has begun); -1 lets the program's item drag run.
    virtual int DoDragDrop(int allowedEffects);

    // ---- Clipboard ----------------------------------------------------------------------------
    // Puts the item on the source in one format: CF_TEXT its caption, "Korvane Element" its
    // clipboard block (with the archive version and type code); false on failure. Other formats
    // are the kinds' and answer true.
    virtual bool RenderClipboardData(COleDataSource& source, UINT format);
    // Kinds whose text carries in-text commands also render "Korvane Formatted Text".
    virtual bool HasFormattedText() const { return false; }
    // Kinds copied and dragged as a file, with a file descriptor and its contents.
    virtual bool CanRenderAsFile() const { return false; }
    // Fills the 332-byte file descriptor entry and offers the file's bytes as "FileContents" at
    // index; false when there is no file or a step fails.
    virtual bool RenderAsVirtualFile(COleDataSource& source, BYTE* entry, int index)
    {
        (void)source, (void)entry, (void)index;
        return false;
    }
    // Puts the item on the clipboard; false when it could not ("Data is too large!" was shown
    // for a rendering that failed) and the clipboard keeps what it had.
    virtual bool Copy();
    // Copies the item and, when that succeeded, deletes it without a question and without the
    // Recycle Bin (undo code 2). Answers whether the copy succeeded.
    virtual bool Cut();
    virtual bool RendersOwnFormats() const { return false; }
    virtual bool IsClipboardContainer() const { return false; }
    virtual void* GetOleObject() { return nullptr; }

    // ---- Paste --------------------------------------------------------------------------------
    // Why data from elsewhere may not go in at the drop code on the item's line (empty: it
    // may); a level code climbs to the parents as a drop does.
    virtual std::string GetPasteRefusal(const COleDataSource& data, int dropCode);
    // Makes items from the data at the drop code's place (the format requested, 0 for the
    // data's own choice); answers the first item made, null when none was.
    virtual CElementData* FindPasteTarget(const COleDataSource& data, int dropCode, UINT format, int mode);
    // A topic's making of items from the data directly below its child (none: at its top);
    // other items make none.
    virtual CElementData* CreateItemsAtChild(const COleDataSource& data, CElementData* child, UINT format, int mode)
    {
        (void)data, (void)child, (void)format, (void)mode;
        return nullptr;
    }
    virtual int GetPasteMode() { return 0; }
    virtual void OnPasted() {}
};

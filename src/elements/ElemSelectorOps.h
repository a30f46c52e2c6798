#pragma once
// Selector presentation of an item: its line, captions and columns, icons, the item
// toolbar, the keys and the current element.

#include "elements/ElemWindowOps.h"

class CElemSelectorOps : public CElemWindowOps
{
public:
    // ---- Selector presentation and captions ---------------------------------------------------
    // The icons the line's layout counts: the kind's own and one for each status mark.
    virtual int GetIconCount();
    virtual bool ShowsIcon() const { return true; }
    // The caption's text style bits (DLF_*) and colour codes on its selector line; none while
    // the item's external file is not available.
    virtual int GetTextStyleMask();
    // The item's selector line, a display line (foundation/DisplayLine.h).
    virtual std::string GetIndentedText(const CSelectorLineContext& context);
    // Marks of the kind that stand before the item's own status marks (topics: special topics and
    // what lies below a collapsed topic).
    virtual void AppendKindStatusIcons(std::string& /*line*/) {}
    virtual void OnIndentChanged() {}
    // The caption's column count; with widths, also each column's width in pixels in the
    // Selector's font (the number or bullet first when the parent numbers its children).
    virtual int MeasureSelectorColumns(std::vector<int>* widths);
    // The parent's width of a shown column in pixels (0 without a parent).
    virtual int GetSelectorColumnWidth(int column);
    // A topic's column widths of its shown children, measured when asked first after a
    // change, its largest child icon count the same way; other items have neither.
    virtual int GetChildColumnWidth(int column) { (void)column; return 0; }
    virtual int GetMaxChildIconCount() { return 0; }
    virtual std::string GetDisplayCaption(int maxLength, bool decorated);
    virtual std::string GetDisplayCaptionDefault();
    virtual void GetCaptionPrefix(std::string& out);
    virtual void GetCaptionText(std::string& out, int maxLength, bool decorated);
    virtual void GetCaptionWithPath(std::string& out, int maxLength);
    virtual std::string GetCaptionCopy();
    // The kind's content-based text for an empty or bracketed caption, appended up to maxLength.
    virtual void AppendContentCaption(std::string& out, int maxLength) { (void)out; (void)maxLength; }
    // The outline numbering put before the caption (at most 255 characters).
    virtual std::string GetOutlinePrefix();
    // Caption columns: the caption split at Tab characters (elements/ElemDataColumns.cpp).
    virtual int GetCaptionColumnCount();
    virtual CElementData* AsSelf();
    // A topic's numbering of its children: the type (0 none, 1-9 numbers, 17-23 bullets) and
    // whether its own number comes first.
    virtual int GetChildNumbering() const { return 0; }
    virtual bool HasOutlineNumbering() const { return false; }
    virtual int GetStatusIcons() { return 0; }
    // A note kept in the list of form replies; other items are never listed.
    virtual bool IsListed() const { return false; }
    virtual void SetListed(bool /*listed*/) {}
    virtual std::string GetSelectorLineCodes();
    // The caption text the item's selector line shows (records and databases compose theirs).
    virtual std::string GetSelectorCaption();
    virtual int CopyCaptionText(char* buffer, int maxLength);
    virtual int BuildSelectorLine(char* buffer, int room);
    virtual void OnSelectorLineBuilt() {}
    virtual int GetKindIcon() { return 0; }

    // ---- Item toolbar: the parts wanted (ITB_*), the buttons, their strip and picture width.
    virtual int GetItemToolbarFlags() { return 0; }
    virtual int GetItemToolbarButtonCount() { return 0; }
    virtual const CItemToolbarButton* GetItemToolbarButton(int index)
    {
        (void)index;
        return nullptr;
    }
    virtual int GetItemToolbarBitmap() { return 14; }
    virtual int GetItemToolbarPictureWidth() { return 16; }
    virtual bool OnSelectorKey(int key);
    // The open operation of a double click or Enter on the item's selector line; false when the
    // kind has none (topics open in the selector itself).
    virtual bool OpenItem() { return false; }
    // The selector's plus and minus keys (databases choose the record or field listed).
    virtual void OnPlusKey(bool ctrl) { (void)ctrl; }
    virtual void OnMinusKey(bool ctrl) { (void)ctrl; }
    virtual void OnSelectorDrawn() {}
    virtual int FindLinks();
    virtual CElementData* GetNextInSelector() { return nullptr; }
    virtual CElementData* AsSelfForSelector();
    virtual void RemoveFromSelector();
    virtual void ForgetSelectorLine();
    virtual void AddToSelector(int line);
    virtual bool IsInSelector() const;
    virtual bool IsShownInSelector();
    virtual bool ShowItem();
    virtual bool MoveUpLevel();
    virtual bool MoveIntoAdjacentTopic(bool next) { (void)next; return false; }
    virtual bool CanMoveOut() const { return true; }
    virtual int GetCaptionStart() { return 0; }
    virtual int GetCaptionLengthForMode(int mode) { (void)mode; return 0; }
    virtual int GetCaptionDisplayLength();
    virtual std::string GetIconTip(int icon);
    virtual std::string GetLinkTip();
    virtual bool IsFolderLinkContent() const;
    virtual bool IsAttachmentPreview() const;
    virtual void RecordVisit();

    // ---- Current element and drawing ------------------------------------------------------------
    virtual bool IsCurrentForSave();
    virtual bool IsCurrent() const;
    virtual void MakeCurrent(bool force, bool keepPrevious, int mainWindowValue);
    virtual void OnSelected() {}
    virtual void UpdateCollapse() {}
    virtual void FillStampMarkers(const CStampValues& values);
    virtual void DrawCaption(void* dc) { (void)dc; }
    virtual void DrawEmptyText(void* dc) { (void)dc; }
    virtual void ClearFilterMark();
    virtual void OnDrawn() {}
};

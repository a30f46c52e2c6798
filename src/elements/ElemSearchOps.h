#pragma once
// Search and replace over an item: matches, filter marks, search hits and scope.

#include <string_view>

#include "elements/ElemClipboardOps.h"

class CElemSearchOps : public CElemClipboardOps
{
public:
    // ---- Text and search marks ----------------------------------------------------------------
    virtual int GetTextLength() { return 0; }
    virtual void EnsureTextLoaded() {}
    virtual std::string GetText() { return std::string(); }
    virtual std::string GetEmptyText() { return std::string(); }
    virtual bool CanBeSpellChecked() const { return true; }
    virtual int CheckSpelling();
    virtual bool AlwaysInScope() { return false; }
    // Whether the item's folder list holds the name (never inside a foreign Recycle Bin); unless
    // noMark, the filter mark and the last filter result take the answer.
    virtual bool IsInFolderNamed(const std::string& name, bool noMark = false);
    // Search hooks: the number of matches in the caption and the text (MatchSearch), in the
    // caption alone (MatchCaption); the text the kind offers the search.
    virtual int MatchSearch(CSearchQuery* search);
    virtual int MatchCaption(CSearchQuery* search);
    virtual void GetSearchText(std::string& out) { out.clear(); }
    virtual std::string GetSearchCaption();
    // The same caption and text read in place: a view of the item's own bytes, valid until the
    // item changes. Kinds that hold them whole answer true; the others answer false and the
    // search copies them (GetSearchCaption, GetSearchText). A kind that builds either answers
    // false for it, also where the kind it is built on answers true.
    virtual bool GetSearchCaptionView(std::string_view& out)
    {
        (void)out;
        return false;
    }
    virtual bool GetSearchTextView(std::string_view& out)
    {
        (void)out;
        return false;
    }
    // A walk's hint that it asks the item soon, given twice: step 0 for the item's own fields
    // (its object in memory), then step 1 for the bytes they hold (caption, text). Kinds with more
    // than the element's fields or with a text held whole add theirs; the hint changes nothing.
    virtual void PrefetchSearchData(int step) const;
    // Apply: the filter mark takes the search-hit bit (items out of scope keep their marks
    // when the search adds); the hit bits are set again at the end. Remove: marks stay.
    virtual bool ApplyFilter(bool apply, CSearchQuery* search);
    virtual bool HasFilterOfItsOwn() const { return false; }
    virtual void LeaveFilterMode() {}
    virtual bool IsFilterContainer() const { return false; }
    virtual bool IsFilterMarked() const;
    virtual void SetFilterMark(bool on);
    virtual void SetFilterMarkRaw(bool on);
    virtual bool GetAltMark() const;
    virtual void SetAltMark(bool on);
    virtual void SetFilterMarkForward(bool on);
    virtual void OnFilterMarkChanged() {}
    virtual void OnFilterApplied() {}

    // ---- Search -----------------------------------------------------------------------------------
    virtual bool MatchSize(CSearchQuery* search);
    virtual bool MatchCaptionDate(CSearchQuery* search, CCalDate from, CCalDate to);
    virtual bool MatchModifiedDate(CCalDate first, CCalDate last);
    // The preparation walk's step: 1 go on, 0 skip, -1 abort (Escape).
    virtual int SearchStep(CSearchQuery* search, bool markedOnly);
    // The search that runs over the item as its base (attach) or stops doing so.
    virtual void AttachSearch(CSearchQuery* search, bool attach) { (void)search, (void)attach; }
    // The search report's count of the folders and files below a folder link that the search
    // leaves out (limitToMarked: only entries marked by the filter); false for other kinds.
    virtual bool CountUnsearchedEntries(CSearchQuery& search, bool limitToMarked, int& folders, int& files)
    {
        (void)search, (void)limitToMarked, (void)folders, (void)files;
        return false;
    }
    // Lists built for a search are dropped when it ends.
    virtual void ReleaseSearchData() {}
    // Items that report their hits one per external file (folder links, file managers).
    virtual bool ReportsHitsPerFile() const { return false; }
    virtual bool SkipCaptionInEMail() const { return false; }
    // Whether the Search Barrier attribute stops a search at this kind.
    virtual bool BarrierApplies() const { return true; }
    // The search key's style test over the item's styled text (style bits, face, colour 0-17);
    // kinds without styled text answer false.
    virtual bool MatchStyleAt(uint32_t styles, const std::string& face, int32_t color, int32_t pos, int32_t length)
    {
        (void)styles, (void)face, (void)color, (void)pos, (void)length;
        return false;
    }
    // Length of the styled text whose tail a searched range is; -1 for kinds without one.
    virtual int32_t GetStyledTextLength() { return -1; }
    // The file name of the file attachment that the text's marker number (1-99) names; false
    // when there is none (the list is not made for asking).
    virtual bool GetAttachmentFileName(int number, std::string& name)
    {
        (void)number, (void)name;
        return false;
    }
    // Shows the Find dialog with the selected text, else the Find key; true after OK with Text
    // or Caption checked.
    virtual bool ShowFindDialog();
    // The editor's Find Next over the item's text; true when the caller should stop.
    virtual bool FindNextInText(CSearchKey& key)
    {
        (void)key;
        return false;
    }
    // The caption's share of a replace run; replacement and the flags word as the note's.
    virtual int FindReplace(CSearchQuery* search, std::string& replacement, uint32_t& flags);
    virtual bool IsInSearchScope(CSearchQuery* search);
    virtual int GetSearchHitCount() { return 0; }
    virtual int GetSearchOffset() { return 0; }
    virtual int GetSearchType() const { return GetTypeCode(); }
    virtual int GetSearchKind() const { return GetSearchType(); }
    virtual bool IsInSearchScopeTest(CSearchQuery* search);
    virtual void SetSearchHitBits(uint32_t bits);
    virtual int GetSearchWeight() { return 1; }
    virtual bool SkipCaptionInSearch() const { return false; }
    virtual uint32_t GetSearchHit() const;
    // Text ticklers due by the date (the marker twice, a blank, a date) set the search-hit bit
    // and answer it; the element looks at its caption, the kinds at their texts too.
    virtual bool MarkDueTextTicklers(CCalDate date);
};

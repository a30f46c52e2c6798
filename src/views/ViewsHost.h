#pragma once
// What the views ask of the windows and dialogs above them: one slot a concern, installed by the
// program (InstallProgramHosts) or by the Selector's window while it exists. Every method is a
// MAY: its stated default holds until a provider is installed, the least behaviour that works
// without a display.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/HostSlot.h"

class CDocData;
class CElementData;
class CSearchKey;

// The dialogs of the Colorize Keywords command.
class IKeywordColoringHost
{
public:
    virtual ~IKeywordColoringHost() = default;
    // MAY: the keyword dialog over the remembered keywords, their history and the counting
    // switch; on OK the settings keep the choice and keywords holds it. By default cancelled
    // (false).
    virtual bool AskKeywords(std::string& /*keywords*/, bool& /*countUnique*/) { return false; }
    // MAY: the cancel dialog "Colorizing keywords..." with the main window disabled; onCancel
    // runs when the user presses its Cancel. By default none is shown.
    virtual void ShowCancelDialog(std::function<void()> /*onCancel*/) {}
    // MAY: closes the cancel dialog; by default there is none.
    virtual void EndCancelDialog() {}
};

// The Selector's in-place editor as a caption check uses it.
class ICaptionSpellEditor
{
public:
    virtual ~ICaptionSpellEditor() = default;
    // MAY: opens the editor on the item's line at the caption column and selects the word's
    // bytes [start, start + length) of that column's text; false when no editor could be
    // opened. By default there is none (false).
    virtual bool ShowWord(CElementData* /*item*/, int /*column*/, int32_t /*start*/, int32_t /*length*/)
    {
        return false;
    }
    // MAY: replaces the word's bytes [start, start + length) of the shown column's text; by
    // default there is no editor.
    virtual void ReplaceWord(int32_t /*start*/, int32_t /*length*/, const std::string& /*text*/) {}
    // MAY: closes the editor, its text becoming the caption (column) with keep; by default
    // there is no editor.
    virtual void Close(bool /*keep*/) {}
};

// The Insert Special Symbol dialog of the note editors.
class INoteSymbolPicker
{
public:
    virtual ~INoteSymbolPicker() = default;
    // MAY: the characters chosen, false when cancelled; by default nothing is chosen (false).
    virtual bool PickSymbols(std::string& /*text*/) { return false; }
};

// The dialer and the Item Info dialog of the item views.
class IItemViewTools
{
public:
    virtual ~IItemViewTools() = default;
    // MAY: whether the dialer is on (the Dial command is enabled only then); by default off.
    virtual bool IsDialerEnabled() { return false; }
    // MAY: dials the number at caret (-1 for none) in text; by default nothing is dialled.
    virtual void DialPhoneNumberInText(const std::string& /*text*/, int /*caret*/) {}
    // MAY: shows the item's information text; by default nothing is shown.
    virtual void ShowItemInfo(CElementData* /*item*/) {}
};

// Quick-text completion in the note editors.
class INoteQuickText
{
public:
    virtual ~INoteQuickText() = default;
    // MAY: character 0 completes the word before the caret (Alt+Shift+End); another one was
    // typed with Alt+Shift and starts the completion. By default nothing happens.
    virtual void RunQuickText(CDocData* /*doc*/, int /*character*/) {}
};

// The Selector's part in the views' global update while its size follows the active item.
class ISelectorFit
{
public:
    virtual ~ISelectorFit() = default;
    // MAY: whether the Selector's size must change (checkOnly), or makes the change; by
    // default there is no Selector to fit (false).
    virtual bool FitSelector(bool /*checkOnly*/) { return false; }
};

// The applied search filter's hits as the note editors mark them.
class ISearchHitMarks
{
public:
    virtual ~ISearchHitMarks() = default;
    // MAY: whether a search filter is on and asks for its hits to be marked in the items it
    // shows; by default not.
    virtual bool AreHitsMarked() { return false; }
    // MAY: (start, end) pairs of the places where the filter's keys occur in the text; by
    // default none.
    virtual void FindHitRanges(std::vector<int>& out, const char* /*text*/, int /*length*/, CElementData* /*item*/)
    {
        out.clear();
    }
};

// What the item views' Find and Find Next read of the search options and the windows.
class IItemFindHost
{
public:
    virtual ~IItemFindHost() = default;
    // MAY: whether captions and texts are searched, and whether search barriers are ignored;
    // by default both are searched and barriers hold.
    virtual void GetFindOptions(bool& captions, bool& texts, bool& ignoreBarriers)
    {
        captions = texts = true;
        ignoreBarriers = false;
    }
    // MAY: whether the item views (the workspace) have the keyboard focus; by default not.
    virtual bool AreItemViewsActive() { return false; }
    // MAY: whether Escape was pressed; by default not.
    virtual bool IsEscapePending() { return false; }
};

// The cells of a database's records as Find searches them, answered by the databases.
class IRecordCellFind
{
public:
    virtual ~IRecordCellFind() = default;
    // MAY: searches the record's cells for the key in grid order from the column from (from
    // its next one unless includeFrom; every cell when from is null); a hit is shown (the
    // record and its column current, the hit selected) and answers true. By default no cell is
    // searched (false): the walk still searches the records' captions.
    virtual bool FindInRecordCells(CElementData* /*record*/, CElementData* /*from*/, bool /*includeFrom*/,
                                   CSearchKey& /*key*/)
    {
        return false;
    }
};

// The commands of a note's own right-click entries (the recipients of an e-mail's address fields),
// answered by the folder that adds the entries.
class IFieldMenuCommands
{
public:
    virtual ~IFieldMenuCommands() = default;
    // MAY: whether the command is one of the note's own entries; when it is, enabled and checked
    // give its state. Default: none is (false).
    virtual bool UpdateFieldCommand(CDocData& /*doc*/, int /*command*/, bool& /*enabled*/, bool& /*checked*/)
    {
        return false;
    }
    // MAY: runs the entry; false when the command is none of them. Default: false.
    virtual bool RunFieldCommand(CDocData& /*doc*/, int /*command*/) { return false; }
};

struct CViewsHost {
    CHostSlot<IKeywordColoringHost> keywordColoring{"views: keyword colouring"};
    CHostSlot<ICaptionSpellEditor> captionSpelling{"views: caption spelling"};
    CHostSlot<INoteSymbolPicker> symbols{"views: symbols"};
    CHostSlot<IItemViewTools> tools{"views: item tools"};
    CHostSlot<INoteQuickText> quickText{"views: quick text"};
    CHostSlot<ISelectorFit> selectorFit{"views: selector fit"};
    CHostSlot<ISearchHitMarks> searchHits{"views: search hit marks"};
    CHostSlot<IItemFindHost> itemFind{"views: item find"};
    CHostSlot<IRecordCellFind> recordCells{"views: record cells find"};
    CHostSlot<IFieldMenuCommands> fieldMenu{"views: field menu commands"};
};

CViewsHost& ViewsHost();

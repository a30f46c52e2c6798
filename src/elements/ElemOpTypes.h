#pragma once
// The small types the element operations take and answer, the forward declarations of the
// kinds, and the root of the element classes.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/CalDate.h"
#include "foundation/LogFont.h"
#include "elements/ElemTypes.h"
#include "elements/RegularExpression.h"
#include "platform/Archive.h"
#include "platform/Types.h"
#include "platform/Guid.h"
#include "platform/Time.h"

class CArchive;
class CCollectionData;
class CFileData;
class CElementView;
class CPrintContext;
class CPalmGate;
class IDrawContext;
class CShortcutData;
class CFormData;
class CEMailData;
class CDocData;
class CCalendarData;
class CRecordData;
class CColumnData;
class CFieldData;
class CComboBoxField;
class CCheckBoxField;
class CDatabaseData;
class CSortingBin;
class COleData;
class CDeliveryData;
class CRecycleBin;
class CEMailFilterData;
class CReportData;
class CNewsgroupData;
class CNewsArticleData;
class CAttachmentData;
class CHtmlData;
class CImageData;
class CCalTaskData;
class COleDataSource;
class CFolderLinkData;
class CSyncPrefs;
class CSyncItem;
class CElemTickler;
class CKorvaneMenu;
class CSearchQuery;
class CSearchKey;
class CElementData;
class CElementRef;
class COleDataSource;

// What the selector tells an item composing its line: the byte budget of the line, whether the
// caption is highlighted (current or multi-selected) and whether a caption is being edited.
struct CSelectorLineContext {
    int room = 255;
    bool highlighted = false;
    bool editing = false;
    int currentColumn = 0; // the caption column highlighted when the caption has columns
};

// Drop codes: where a drop on a selector line puts an item, relative to the line's item. The
// low 24 bits count levels (or name a HotSpot child of an into-code).
namespace DropCode {
constexpr uint32_t After = 0x1000000;      // below the item, in its topic
constexpr uint32_t Above = 0x2000000;      // the upper part of the line: the line above decides
constexpr uint32_t Out = 0x4000000;        // below the item, n levels further out (1: its topic)
constexpr uint32_t IntoBottom = 0x8000000; // into the item, a topic, at its bottom
constexpr uint32_t Into = 0x80000000;      // into the item, a topic, as its topmost child
constexpr uint32_t IntoExpanded = 0x81000000;
constexpr uint32_t Levels = 0xFFFFFF;
constexpr int Refused = -1;
inline int LevelsOf(int code) { return int(uint32_t(code) & Levels); }
inline bool Has(int code, uint32_t bits) { return (uint32_t(code) & bits) != 0; }
} // namespace DropCode

// Drop effects, as the drag sources and drop targets answer them.
namespace DropEffect {
constexpr int None = 0;
constexpr int Copy = 1;
constexpr int Move = 2;
constexpr int Link = 4;
} // namespace DropEffect

// A point over a selector line, with what the line's item needs to place a drop there.
struct CDropPoint {
    POINT point{0, 0};
    RECT line{0, 0, 0, 0};
    int indentX = 0;    // where the item's own part of the line begins (its depth's indentation)
    int indentStep = 1; // one level of indentation
    int iconX = 0;      // where the line's icons begin
};
// The levels out a point left of the item's indentation names (1: the item's own topic).
int DropOutLevel(const CDropPoint& drop);

// An object that can hand out a reference to itself.
class CReferableElement : public CObject
{
public:
    virtual CElementRef* CreateReference() { return nullptr; }
};

// A permission query: the action kind, an item argument (kind 15) and an integer argument (the
// target type code of kinds 4 and 8).
struct COperationQuery {
    int action = 0;
    CElementData* item = nullptr;
    int arg = 0;
};

// The answered flag of an IsOperationAllowed override: the caller's, or one of its own when the
// caller passed none. A kind asks its base first and stops where the base refused for good.
class COperationAnswer
{
public:
    explicit COperationAnswer(bool* answered, bool ownInitial = false)
        : m_own(ownInitial), m_flag(answered ? *answered : m_own) {}
    COperationAnswer(const COperationAnswer&) = delete;
    COperationAnswer& operator=(const COperationAnswer&) = delete;

    bool* Flag() { return &m_flag; }
    // Whether the base's answer is a final refusal.
    bool RefusedBy(bool baseAnswer) const { return !baseAnswer && m_flag; }
    // A final answer of the kind.
    bool operator()(bool value)
    {
        m_flag = true;
        return value;
    }

private:
    bool m_own;
    bool& m_flag;
};

// Text-export flags; bits 8-11 hold the indent level of captions.
namespace ExportFlag {
constexpr uint32_t NoteDelimiter = 1u << 0; // the note delimiter after each child of a topic
constexpr uint32_t Captions = 1u << 1;      // each caption on a line of its own, indented
constexpr uint32_t TopicCaptions = 1u << 2;
constexpr uint32_t FilteredOnly = 1u << 3;  // only the children the Selector filter shows
constexpr int LevelShift = 8;
constexpr uint32_t LevelMask = 0xFu << LevelShift;
constexpr int Level(uint32_t flags) { return int((flags & LevelMask) >> LevelShift); }
constexpr uint32_t WithLevel(uint32_t flags, int level)
{
    return (flags & ~LevelMask) | ((uint32_t(level) << LevelShift) & LevelMask);
}
} // namespace ExportFlag

// Appends the text and CR LF, unless the text ends with a line end (a lone LF gets CR LF too).
void WriteTextBlock(std::string& out, std::string_view text);

// Permission kinds asked through IsOperationAllowed.
namespace Op {
constexpr int Always = 0;
constexpr int RestoreBackup = 1;
constexpr int Change = 2;
constexpr int ChildChangeType = 3;
constexpr int ChangeInto = 4;
constexpr int ClearSync = 5;
constexpr int Close = 6;
constexpr int HasParent = 7;
constexpr int HoldChildType = 8;
constexpr int Cut = 9;
constexpr int Remove = 10;
constexpr int MoveCheck = 11;
constexpr int Export = 12;
constexpr int HandheldSync = 13;
constexpr int Join = 15;
constexpr int MaximizedFrame = 16;
constexpr int MaximizedFrame2 = 17;
constexpr int Move = 18;
constexpr int MoveCheck2 = 19;
constexpr int MoveToFile = 20;
constexpr int OpenFile = 21;
constexpr int Insert = 22;
constexpr int InsertFromClipboard = 23;
constexpr int PasteCheck = 24;
constexpr int PasteCheck2 = 25;
constexpr int PasteCheckItem = 26;
constexpr int Print = 27;
constexpr int Replace = 29;
constexpr int EditPosition = 30;
constexpr int HandheldTarget = 31; // may become the handheld's database or calendar
constexpr int Split = 32;
constexpr int HandheldSync2 = 36;
constexpr int SendAsLocalMail = 37;
} // namespace Op

// The texts a stamp fills into a caption made from a template.
struct CStampValues {
    CElementData* item = nullptr;
    std::string date;
    std::string time;
};

// One button of an item's item toolbar: its command (0 a separator), the picture in the item's
// strip, the name, a reserved 0 and the kind of button.
struct CItemToolbarButton {
    int command;
    int image;
    const char* name;
    int reserved;
    int kind;
};

// The parts of the item toolbar an item asks for.
enum : int {
    ITB_TOOLBAR = 0x07, // any of the three bits: the buttons
    ITB_FONT_NAME = 0x08,
    ITB_FONT_SIZE = 0x10,
    ITB_PALETTE = 0x20,
    ITB_INFO_TEXT = 0x40,
};

// One level of an item's recycle information.
struct CRecycleEntry {
    int32_t position = 0;
    uint32_t parentStamp = 0;
    std::string caption;

    // The archive form, the same in both directions: position, stamp, caption.
    void Serialize(CArchive& ar);
};

// A caption cut into the lines that fit width on the context's selected font (words, else
// characters); every line after the first starts with indent.
std::vector<std::string> FitCaptionLines(IDrawContext& dc, const std::string& caption, int width,
                                         const std::string& indent);

// The print dialog's range buttons as the printed item sets them up (InitPrintScope).
struct CPrintScope
{
    bool selectionEnabled = false;    // "Se&lection" (619)
    bool selectionChecked = false;
    bool selectedItemsChecked = true; // "Selected &Item(s)" (621)
    bool outlineEnabled = false;      // "Outline" (1109)
};

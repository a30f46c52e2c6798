#pragma once
// Type codes, groups, default-template indexes and the bit layout of an element's words.

#include <cstdint>

enum ElementType : int {
    ET_NOTE = 1,
    ET_TOPIC = 2,
    ET_CALENDAR = 3,
    ET_FILE = 4,
    ET_FORM = 5,
    ET_EMAIL = 6,
    ET_SHORTCUT = 7,
    ET_DATABASE = 8,
    ET_RECORD = 9,
    ET_TEXT_FIELD = 10,
    ET_NUMERIC_FIELD = 11,
    ET_DATE_FIELD = 12,
    ET_WEB_PAGE = 18,
    ET_REPORT = 19,
    ET_DELIVERY = 20,
    ET_EMAIL_FILTER = 21,
    ET_IMAGE = 22,
    ET_OLE_OBJECT = 23,
    ET_FILE_LINK = 24,
    ET_CURRENCY_FIELD = 25,
    ET_LIST_FIELD = 26,
    ET_CHECKBOX_FIELD = 27,
    ET_NEWSGROUP = 28,
    ET_NEWS_ARTICLE = 29,
    ET_ATTACHMENT = 30,
    ET_GROUP_DELIVERY = 31,
    ET_TIME_FIELD = 41,
    ET_RECYCLE_BIN = 43,
    ET_HTML_FIELD = 44,
    ET_DIVIDER = 45,
    ET_WORKGROUP_SYNCBASE = 46,
    ET_EMAIL_GRID_HEADER = 47,
    ET_GRID = 48, // settings type only
    ET_IMAGE_TEXT = 52,
    ET_COLUMN = 53,
    ET_CALENDAR_TASK = 54,
    ET_CALENDAR_TOPIC = 55,
    ET_DATA_SOURCE = 56,
    ET_SORTING_BIN = 59,
    ET_FOLDER_LINK = 60,  // creation code; the kind answers type code 24
    ET_FILE_MANAGER = 61, // creation code; the kind answers type code 24
    ET_PALM_FILE = 62,
};

enum ElementGroup : int {
    EG_TEXT = 0,
    EG_CONTAINER = 1,
    EG_FILE = 2,
    EG_MESSAGE = 3,
    EG_FORM = 4,
    EG_ITEM = 5,
};

enum DefaultTemplateIndex : int {
    DEFTPL_TOPIC = 0,
    DEFTPL_NOTE = 1,
    DEFTPL_CALENDAR = 2,
    DEFTPL_DATABASE = 3,
    DEFTPL_EMAIL = 4,
    DEFTPL_FORM = 5,
    DEFTPL_SHORTCUT = 6,
    DEFTPL_NEWS_ARTICLE = 7,
    DEFTPL_DELIVERY = 8,
    DEFTPL_GROUP_DELIVERY = 9,
    DEFTPL_DIVIDER = 10,
    DEFTPL_EMAIL_GRID_HEADER = 11,
    DEFTPL_NEWSGROUP = 12,
    DEFTPL_EMAIL_FILTER = 13,
    DEFTPL_NONE = 14,
};
constexpr int DEFTPL_COUNT = 14;

// One row of the kind table: what a kind answers about itself.
struct ElementKindInfo {
    const char* className;
    const char* typeName; // the plain name; kinds with computed names answer their own
    int typeCode;
    int typeGroup;
    int templateIndex;
    bool takesPartInTemplates;
    int settingsType;
};

// The row of a kind by class name, null when unknown.
const ElementKindInfo* FindElementKind(const char* className);
// All rows in table order; count receives their number.
const ElementKindInfo* GetElementKindTable(int& count);

// Layout flags.
namespace LayoutFlag {
constexpr uint32_t PinnedUp = 1u << 0;
constexpr uint32_t Maximized = 1u << 1;
constexpr uint32_t RoundUnits = 1u << 2;
constexpr uint32_t RolledUp = 1u << 3;
constexpr uint32_t FilterMark = 1u << 4;
constexpr uint32_t MoveResizes = 1u << 5;
constexpr uint32_t Flag6 = 1u << 6;
constexpr uint32_t LastFilterResult = 1u << 7;
constexpr uint32_t RectPlaced = 1u << 8;
constexpr uint32_t PinnedMaximized = 1u << 9;
constexpr uint32_t LowHalf = 0xFFFFu;
} // namespace LayoutFlag

// Attribute word.
namespace Attr {
constexpr uint32_t BackgroundMask = 0x1Fu; // bits 0-4
constexpr int CaptionPosShift = 5;         // bits 5-6
constexpr uint32_t CaptionPosMask = 0x3u << CaptionPosShift;
constexpr uint32_t Bookmark = 1u << 7;
constexpr int CaptionColorShift = 8; // bits 8-12
constexpr uint32_t CaptionColorMask = 0x1Fu << CaptionColorShift;
constexpr uint32_t RetainEditState = 1u << 13;
constexpr uint32_t Linked = 1u << 14;
constexpr uint32_t HotSpot = 1u << 15;
constexpr uint32_t Bold = 1u << 16;
constexpr uint32_t Italic = 1u << 17;
constexpr uint32_t Underline = 1u << 18;
constexpr uint32_t Strikeout = 1u << 19;
constexpr uint32_t Subscript = 1u << 20;
constexpr uint32_t Superscript = 1u << 21;
constexpr uint32_t SearchBarrier = 1u << 22;
constexpr uint32_t Template = 1u << 23;
constexpr uint32_t Changed = 1u << 24;
constexpr uint32_t ShowChanges = 1u << 25;
constexpr uint32_t CheckmarkShown = 1u << 26;
constexpr uint32_t CheckmarkChecked = 1u << 27;
constexpr uint32_t Todo = 1u << 28;
constexpr uint32_t Bit29 = 1u << 29;
constexpr uint32_t ReadOnly = 1u << 30;
constexpr uint32_t DeleteLocked = 1u << 31;
} // namespace Attr

// Record flags (stored with the record).
namespace RecFlag {
constexpr uint8_t ExternalBound = 1u << 0;
constexpr uint8_t Sync = 1u << 1;
constexpr uint8_t CloneMember = 1u << 2;
constexpr uint8_t ExternalPath = 1u << 3;
constexpr uint8_t HasLinkId = 1u << 4;
constexpr uint8_t ForeignBin = 1u << 5;
} // namespace RecFlag

// Run-time state word (never stored).
namespace State {
constexpr uint32_t HoldsLockSlot = 1u << 0;
constexpr int LockSlotShift = 1; // bits 1-7
constexpr uint32_t LockSlotMask = 0x7Fu << LockSlotShift;
constexpr uint32_t InSelector = 1u << 8;
constexpr uint32_t LinkDropped = 1u << 9;
constexpr uint32_t Bit10 = 1u << 10;
constexpr uint32_t Modified = 1u << 11;
constexpr uint32_t ContentChanged = 1u << 12;
constexpr uint32_t HorzScrollBar = 1u << 13;
constexpr uint32_t VertScrollBar = 1u << 14;
constexpr uint32_t OperationsAllowed = 1u << 15;
constexpr uint32_t SearchHit1 = 1u << 16;
constexpr uint32_t SearchHit2 = 1u << 17;
constexpr uint32_t MayBeHotSpot = 1u << 18;
constexpr uint32_t MayBeTodo = 1u << 19;
constexpr uint32_t CanPinUp = 1u << 20;
constexpr uint32_t ExternalInForce = 1u << 21;
constexpr uint32_t ExternalOpen = 1u << 22;
constexpr uint32_t ExternalState23 = 1u << 23;
constexpr uint32_t ExternalState24 = 1u << 24;
constexpr uint32_t ExternalWriteBack = 1u << 25;
constexpr uint32_t ExternalBodyPending = 1u << 26;
constexpr uint32_t FilterState = 1u << 27;
constexpr uint32_t AttachmentContent = 1u << 28;
constexpr uint32_t Collapsed = 1u << 29;
constexpr uint32_t ChangedSinceActivation = 1u << 30;
constexpr uint32_t Bit31 = 1u << 31;
} // namespace State

// Option word of the current and 'Z' record layouts.
namespace RecOpt {
constexpr uint16_t SavedPos = 1u << 0;
constexpr uint16_t Contexts = 1u << 1;
constexpr uint16_t ContextIds = 1u << 2;
constexpr uint16_t SelectorFile = 1u << 3;
constexpr uint16_t DefaultTemplate = 1u << 4;
constexpr uint16_t RecycleInfo = 1u << 5;
constexpr uint16_t SyncPrefs = 1u << 6;
constexpr uint16_t SyncFlag = 1u << 7;
constexpr uint16_t AttachedObject = 1u << 8;
constexpr uint16_t Tickler = 1u << 9;
constexpr uint16_t ShortcutId = 1u << 10;
constexpr uint16_t SyncRecord = 1u << 11;
constexpr uint16_t ClipboardValue = 1u << 12;
constexpr uint16_t FilterMode = 1u << 13;
constexpr uint16_t Current = 1u << 14;
constexpr uint16_t Stamp = 1u << 15;
} // namespace RecOpt

// Read-only code of a data file that regained write access by reloading itself from disk.
constexpr int RO_FILE_RELOADED = 0x1F0002;

constexpr int NO_SAVED_POS = -22222;
constexpr uint8_t EXTERNAL_FILE_NONE = 254;
constexpr int DEFAULT_COLOR_INDEX = 16;

#pragma once
// Program-wide undo and redo of item-level edits. Records find their items again by stamp;
// only the user-interface thread records, undoes and redoes.

#include <cstdint>
#include <string>
#include <vector>

class CCollectionData;
class CElementData;
class CElementRef;

class CUndo
{
public:
    CUndo(CElementData* keptItem, bool ownsKept, uint32_t parentStamp, int32_t index, int32_t code,
          bool restoredCaption, uint32_t binStamp, uint32_t itemStamp);
    CUndo(const CUndo&) = delete;
    CUndo& operator=(const CUndo&) = delete;
    virtual ~CUndo();

    bool ApplyUndo(CCollectionData*& searchStart);
    bool ApplyRedo(CCollectionData*& searchStart);

    bool RestoreRemoved(CCollectionData*& searchStart);
    bool RemoveInserted(CCollectionData*& searchStart);
    bool SwapChildOrder(CCollectionData*& searchStart);
    bool MoveBack(CCollectionData*& searchStart);
    bool RestoreFromBin(CCollectionData*& searchStart);
    bool SwapCaption(CCollectionData*& searchStart);
    bool SwapAttributes(CCollectionData*& searchStart);
    bool SwapFilterMembership(CCollectionData*& searchStart, bool redo);

    // The kept item: owned while it has no parent and the record says so; otherwise only a
    // weak reference (it becomes null when the item is destroyed elsewhere).
    CElementData* GetKept() const;
    void SetKept(CElementData* item, bool owns);
    CElementData* ReleaseKept(); // the record forgets the item without deleting it
    bool OwnsKept() const { return m_bOwnsKept; }

    CUndo* next = nullptr;
    uint32_t parentStamp;
    int32_t index;
    uint8_t restoredCaption;
    uint8_t continuesStep = 0;
    int32_t code;
    uint32_t binStamp;
    uint32_t itemStamp;
    uint32_t state = 0; // bit 0: in the redo list
    std::string caption;
    uint32_t attributes = 0;
    uint32_t recordFlags = 0;
    uint32_t linkId = 0;
    uint32_t changeTime = 0;
    std::vector<CElementData*> childOrder;

private:
    void ApplySelectionFlags(CElementData* item);
    void ApplyRestoredCaption(CElementData* item);
    void DeleteKeptIfOwned();

    CElementRef* m_pKept; // registered weak pointer to the kept item
    bool m_bOwnsKept;
};

// Record flag bits.
enum : uint32_t {
    UNDO_FLAG_READ = 1u << 0,
    UNDO_FLAG_SELECTED = 1u << 1,
    UNDO_FLAG_CURRENT = 1u << 2,
    UNDO_FLAG_FORM_REPLY = 1u << 3,
};

constexpr int kMaxUndoSteps = 100;

CUndo* RecordUndo(CElementData* item, int code, bool restoredCaption = false, CElementData* recycleBin = nullptr);
CUndo* RecordUndoSnapshot(CElementData* item, int code, bool restoredCaption = false,
                          CElementData* recycleBin = nullptr);
CUndo* CreateUndoRecord(CElementData* item, CCollectionData* parent, int index, int code, bool restoredCaption,
                        CElementData* recycleBin);
// The made item takes item's place in its topic and its stamp (first its user attributes and
// caption when copyAttributes), made current when makeCurrent; item goes into an undo record of
// the code, or is deleted when none could be made. False, with made deleted and nothing changed,
// when item stands in no topic or the insertion is refused. item may be gone afterwards.
bool ReplaceRecorded(CElementData& item, CElementData* made, int undoCode, bool makeCurrent, bool copyAttributes);
// Whether an undo or redo step is being replayed now.
bool IsUndoReplaying();
void BeginUndoStep();
// Whether a step opened by BeginUndoStep or ContinueUndoStep takes the records made now.
bool IsUndoStepOpen();
void EndUndoStep();
// Opens a step whose records join the step at the head of the undo list.
void ContinueUndoStep();
bool DoUndo();
bool DoRedo();
std::string GetUndoStepName();
std::string GetRedoStepName();
void TrimUndoList();
void RemoveUndoRecord(CUndo* record, bool deleteKept);
void RemoveRedoRecord(CUndo* record, bool deleteKept);
void DropLastUndoStep(bool deleteKept);
void RemoveUndoRecordsOf(uint32_t itemStamp, uint32_t binStamp);
void ForgetUndoRecordsOfElement(CElementData* item);
void ClearUndoList();
void ClearRedoList();
int InsertionCodeForMove(int code);
void RemoveFolderInUndoRecords(const std::string& folder);
void RenameFolderInUndoRecords(const std::string& newName, const std::string& oldName);
const char* GetUndoActionName(int code);

// Process-wide state (user-interface thread only).
int GetUndoStepCount();
int GetUndoRecordCount();
int GetRedoRecordCount();
CUndo* GetUndoListHead();
CUndo* GetRedoListHead();
extern uint16_t UndoSuspendCount;
extern uint16_t KeepRedoCount;
extern uint16_t ShallowCopyCount;
extern uint8_t UndoSnapshotFlag;
extern std::vector<CElementData*> UndoSelection;
extern CElementData* UndoFocusItem;
extern CCollectionData* UndoTouchedTopic;

// The action code a topic records for the next element it inserts (and 110 for the next child it
// removes); 0 when none. Callers that move items set it around the move.
void SetPendingUndoCode(int code);
int GetPendingUndoCode();

// Raises UndoSuspendCount (and with keepRedo also KeepRedoCount) for its lifetime.
class CUndoSuspender
{
public:
    explicit CUndoSuspender(bool keepRedo = false);
    ~CUndoSuspender();
    CUndoSuspender(const CUndoSuspender&) = delete;
    CUndoSuspender& operator=(const CUndoSuspender&) = delete;

private:
    bool m_bKeepRedo;
};

// One undo step for the records made while it lives, unless a step is open already.
class CUndoStepUnlessOpen
{
public:
    CUndoStepUnlessOpen() : m_own(!IsUndoStepOpen())
    {
        if (m_own)
            BeginUndoStep();
    }
    ~CUndoStepUnlessOpen()
    {
        if (m_own)
            EndUndoStep();
    }
    // Whether this guard opened the step (none was open before).
    bool OwnsStep() const { return m_own; }
    CUndoStepUnlessOpen(const CUndoStepUnlessOpen&) = delete;
    CUndoStepUnlessOpen& operator=(const CUndoStepUnlessOpen&) = delete;

private:
    bool m_own;
};

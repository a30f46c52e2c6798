#pragma once
// The Recycle Bin item, the program's list of bins, the holding bin (a bin outside the tree that
// parks items under edit), the current bin deletions go to, restoring to the former place, and
// the expiry of old items.

#include <cstdint>
#include <string>
#include <vector>

#include "elements/ElementsHost.h"
#include "topics/CollData.h"

class CSettingsIniFile;

inline constexpr const char* kRecycleBinName = "Recycle Bin";
inline constexpr const char* kCreateRecycleBinLine = "Create new Recycle Bin under Overview";
inline constexpr int kRecycleBinIcon = 38;

class CRecycleBin : public CCollectionData
{
    KV_DECLARE_SERIAL(CRecycleBin)
public:
    CRecycleBin();
    CRecycleBin(const CRecycleBin& source);
    // A bin made from a topic, with copies of its children.
    explicit CRecycleBin(const CCollectionData& topic);
    ~CRecycleBin() override;

    void Serialize(CArchive& ar) override;
    CElementData* Clone() const override;
    CElementData* CreateSameType() const override;
    CRecycleBin* AsRecycleBin() override { return this; }
    std::string GetTypeName() const override { return kRecycleBinName; }
    int GetTypeCode() const override { return ET_RECYCLE_BIN; }
    int GetTypeGroup() const override { return EG_CONTAINER; }
    int GetSearchType() const override { return int(0x80080000u); }
    void AppendKindStatusIcons(std::string& line) override;
    std::string GetDropRefusal(CElementData* dropped, int dropCode) override;
    int32_t GetArchiveSize() override;
    bool IsOperationAllowed(const COperationQuery& query, bool* answered) override;
    // Every child that enters is stamped with its time of deletion.
    int InsertChild(int index, CElementData* element, bool makeCurrent = false, uint8_t notifyMap = 1,
                    uint8_t markChanged = 1, int* outIndex = nullptr) override;
    void RemoveChildAt(int index, bool deleteIt, uint8_t notifyMap = 1) override;

    // Moves item into this bin at its end, noting its former place (fromParent null: its parent;
    // index -1: its index there). A bin that refuses it leaves it where it was: false.
    bool AddDeletedItem(CElementData* item, CCollectionData* fromParent = nullptr, int index = -1);
    // "Recycle Bin", or "Recycle Bin N" when N bins of the tree exist (this one counted).
    void SetDefaultCaption();
    // Deletes the expired items of every bin in the tree.
    static void PurgeExpired();
};

// The holding bin; made (its parent link Overview, never inserted) when asked and Overview exists.
CRecycleBin* GetRecycleBin(bool create);
void ReleaseRecycleBin();
// The current Recycle Bin; with create, made as Overview's first child when there is none. Null
// while a bypass is held.
CRecycleBin* CreateRecycleBin(bool create);
CRecycleBin* GetCurrentRecycleBin();
void SetCurrentRecycleBin(CRecycleBin* bin);
// Whether a deletion of item (null: of anything) may go to a bin.
bool CanUseRecycleBin(CElementData* item);
// Restores item, which lies in bin, to its former place: 1 restored, 2 stop, 7 skipped.
int RestoreFromRecycleBin(CRecycleBin* bin, CElementData* item, bool several, bool insertFlag = false);
// The "Yes To All" answer of a run of restores; the restore commands clear it first.
void ClearRestoreYesToAll();
// A bin of the tree (not the holding bin) by its stamp; null for 0 or none.
CRecycleBin* FindRecycleBinByStamp(uint32_t stamp);
// The bins registered now, the holding bin excepted, in order of registration.
std::vector<CRecycleBin*> GetRecycleBins();

// The automatic deletion after "AutoDeleteItems" days (0: never).
unsigned GetAutoDeleteDays();
void SetAutoDeleteDays(unsigned days);
bool IsRecycleBinItemExpired(CElementData* item);
void ExchangeRecycleBinSettings(CSettingsIniFile& file);

// The lines of the delete confirmation's list of bins.
class IRecycleBinCombo
{
public:
    virtual ~IRecycleBinCombo() = default;
    // The line's index, or -1 when the list refuses it.
    virtual int AddLine(const std::string& text, CRecycleBin* bin) = 0;
    virtual void Select(int index) = 0;
    virtual int GetCount() const = 0;
};
// Every bin that may take a deletion now (none inside excludedTopic, or without one inside a
// topic selected in the Selector); the current one selected; "Create new Recycle Bin under
// Overview" when none is usable. False only when that line was refused.
bool FillRecycleBinCombo(IRecycleBinCombo& combo, CElementData* excludedTopic);

// While one lives, deletions never go to a bin.
class CRecycleBinBypass
{
public:
    CRecycleBinBypass();
    ~CRecycleBinBypass();
    CRecycleBinBypass(const CRecycleBinBypass&) = delete;
    CRecycleBinBypass& operator=(const CRecycleBinBypass&) = delete;
};

// The element factory's maker of kind 43.
void RegisterRecycleBins();

// Installs the bins' answers to the element model's Recycle Bin questions.
void InstallRecycleBinConcern();

bool RecycleBinSendsDeletions();
void TakeIntoRecycleBin(CElementData* bin, CElementData* item, CElementData* formerParent, int index);

#pragma once
// CShortcutData: an item that stands for another item anywhere in the tree, also in a data file
// that is not open. It shows the target's icon with the shortcut overlay, makes the target
// current when opened and passes drops into a target topic on to it.

#include <cstdint>
#include <string>

#include "attachments/Shortcut.h"
#include "elements/ElemData.h"

class COleDataSource;

inline constexpr int kShortcutOverlayIcon = 32;
inline constexpr int kFindTargetCommand = 916;
inline constexpr const char* kTargetNotFoundMessage = "\n\nCould not find this shortcut's target.";

class CShortcutData : public CElementData
{
    KV_DECLARE_SERIAL(CShortcutData)

public:
    CShortcutData();
    CShortcutData(const CShortcutData& source);

    void Serialize(CArchive& ar) override;
    CElementData* Clone() const override;
    CElementData* CreateSameType() const override { return new CShortcutData; }
    CShortcutData* AsShortcut() override { return this; }
    std::string GetTypeName() const override { return "Shortcut"; }
    int GetTypeCode() const override { return ET_SHORTCUT; }
    int GetTypeGroup() const override { return EG_ITEM; }
    int GetSettingsType() const override { return ET_SHORTCUT; }
    int GetSearchType() const override { return 0x40000000; }
    uint32_t GetCustomColor() const override;
    int GetDefaultTemplateIndex() const override { return DEFTPL_SHORTCUT; }
    bool HasDefaultTemplate() const override { return true; }
    int GetKindIcon() override { return m_nTargetIcon; }
    void AppendKindStatusIcons(std::string& line) override;
    int32_t GetArchiveSize() override;
    bool IsSameAs(CElementData* other) override;
    bool BuildContextMenu(CKorvaneMenu* menu) override;
    // A path never leads through or to a shortcut.
    bool MatchPathComponent(std::string_view& rest, CElementData*& item) override;

    // Drops on the shortcut's selector line: into the target when it is a topic, else beside it.
    int GetDropPosition(const CDropPoint& point) override;
    std::string GetDropRefusal(CElementData* dropped, int dropCode) override;
    CElementData* AcceptDrop(CElementData* dropped, int dropCode, int effect) override;
    // Move for the program's items, copy for data from outside.
    int GetDropEffect() const;
    // The first format of the outside data a shortcut takes; false when it takes none.
    static bool GetAcceptedDataFormat(const COleDataSource& data, UINT& format);

    // Makes the shortcut stand for the item; false when no reference to it can be built.
    bool SetTarget(CElementData* item);
    // Makes the target current; true when it is the current item now.
    bool FindTarget();
    // A double click or Enter on the selector line finds the target.
    bool OpenItem() override { return FindTarget(); }
    bool OnSelectorKey(int key) override;
    // Carries a drop on the shortcut over to its target (result: the item placed; the shortcut
    // itself when the item was written into a closed data file).
    bool DropOnTarget(CElementData* dragged, int effect, CElementData*& result);
    // A new copy of the target reference, owned by the caller.
    CElementPath* GetTargetReference() const { return new CElementPath(m_target); }
    const CElementPath& GetTarget() const { return m_target; }
    CElementPath& GetTargetForUpdate() { return m_target; }
    bool IsTargetTopic() const { return m_bTargetIsTopic != 0; }
    uint8_t GetTargetIcon() const { return m_nTargetIcon; }

private:
    void ApplyNewShortcutLayout();
    bool WriteIntoClosedFile(CElementData* dragged, int effect);

    CElementPath m_target;
    int32_t m_bTargetIsTopic = 0;
    uint8_t m_nTargetIcon = 1;
};

// A new shortcut (owned by the caller): a writable copy of the user's default template for
// shortcuts, or an empty one.
CShortcutData* NewShortcut();

// Registers the kind with the element factory and the topics' link drops.
void RegisterShortcuts();

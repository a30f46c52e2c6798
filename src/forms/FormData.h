#pragma once
// CFormData: a topic whose children are typed fields, never sorted, with a record tag, two form
// flags, a caption computed from its fields' values, and the list of plain forms (theFormList).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "topics/CollData.h"

struct CDocKeyState;

class CFormData : public CCollectionData
{
    KV_DECLARE_SERIAL(CFormData)

public:
    enum : uint32_t {
        FF_PRINT_AS_BOXES = 1u << 0,
        FF_FIELD_MOVING = 1u << 2,
    };

    CFormData();
    explicit CFormData(const CCollectionData& topic);
    CFormData(const CFormData& source);
    ~CFormData() override;

    void Serialize(CArchive& ar) override;
    CElementData* Clone() const override;
    CElementData* CreateSameType() const override;
    CFormData* AsForm() override { return this; }

    std::string GetTypeName() const override;
    int GetTypeCode() const override { return ET_FORM; }
    int GetTypeGroup() const override { return EG_FORM; }
    int GetDefaultTemplateIndex() const override { return DEFTPL_FORM; }
    int GetSettingsType() const override { return ET_FORM; }
    int GetSearchType() const override { return 64; }
    bool IsArchivingVisibleOnly() const override { return false; }
    void GetCaptionText(std::string& out, int maxLength, bool decorated) override;
    int32_t GetArchiveSize() override;

    bool CanAcceptChild(CElementData* element) override;
    bool CanContainType(int typeCode) override { (void)typeCode; return true; }
    bool PrepareForDeletion(bool reentering = false) override;
    void OnMovedToRecycleBin() override;

    // Tab and Enter typed into a field of this form; true when the form took the key.
    virtual bool OnChildKey(int key, const CDocKeyState& keys, CElementData* child);
    bool BuildContextMenu(CKorvaneMenu* menu) override;
    int ConvertInto(int typeCode, int arg) override;
    int ConvertToTopic();
    bool IsOperationAllowed(const COperationQuery& query, bool* answered) override;
    bool CanJoinWith(CElementData* other) override;
    // Without print-as-boxes: the heading, then every shown field's label and value.
    int PrintItem(CPrintContext& context) override;
    int CountPrintItems(bool all) override;
    // The topic's merge, then each new text field folded into the first older one of its name.
    bool MergeFrom(CElementData* other) override;
    // A form's own attributes only: its fields are compared as items of their own. Other kinds
    // of the family compare as a whole.
    int CompareForSync(CElementData* other) override;

    // Search and filter marks treat the fields as the form's content.
    int MatchSearch(CSearchQuery* search) override;
    // The caption and every field; the form's own mark is the combined result.
    bool MarkDueTextTicklers(CCalDate date) override;
    bool MatchCaptionDate(CSearchQuery* search, CCalDate from, CCalDate to) override;
    void SetFilterMark(bool on) override;
    bool MarkVisitor(void* arg) override;
    bool ApplyFilter(bool apply, CSearchQuery* filter) override;
    // The fields, which MatchSearch meets as the form's text (a database searches its own way).
    bool SearchesChildAsOwnText(CElementData* child) override { return !AsDatabase() && IsFormField(child); }
    int CountInFolderNamed(const std::string& name, bool countOnly) override;
    // A form shown collapsed: making a field current activates the form's parent only.
    bool ActivateTopic() override;
    CElementData* ResolveGridChild(CElementData* child) override;

    CElementData* NewStringField(bool show, const std::string& caption) override;
    CElementData* NewNumericField(bool show, const std::string& caption) override;
    CElementData* NewDateField(bool show, const std::string& caption) override;
    CElementData* NewCurrencyField(bool show, const std::string& caption) override;
    CElementData* NewComboBoxField(bool show, const std::string& caption) override;
    CElementData* NewCheckBoxField(bool show, const std::string& caption) override;

    virtual int32_t GetRecordTag() const { return m_nRecordTag; }
    virtual void SetRecordTag(int32_t tag) { m_nRecordTag = tag; }
    virtual bool GetFieldMoving() const { return (m_dwFormFlags & FF_FIELD_MOVING) != 0; }
    void SetFieldMoving(bool on);
    bool GetPrintAsBoxes() const { return (m_dwFormFlags & FF_PRINT_AS_BOXES) != 0; }
    void SetPrintAsBoxes(bool on);
    uint32_t GetFormFlags() const { return m_dwFormFlags; }

    // Copies another form's topic state; field moving cleared, print-as-boxes taken over.
    void CopyFrom(const CFormData& source, bool copyContexts);
    // Exactly the source's children, each an empty field of the same kind and attributes.
    void CopyFields(const CFormData& source);
    bool IsFormField(CElementData* item);
    bool HasOnlyFields();

    // theFormList: every plain form (type code 5) that exists, not owned.
    static bool AddToFormList(CFormData* form);
    static bool RemoveFromFormList(CFormData* form);

private:
    void ApplyFormDefaults();
    CElementData* PlaceNewField(CElementData* field, bool show, const std::string& caption);

    int32_t m_nRecordTag = -1;
    uint32_t m_dwFormFlags = 0;
    bool m_bApplyingFilter = false;
};

extern std::vector<CFormData*> theFormList;
int GetFormListCount();
CFormData* GetFormFromList(int index);

// The caption pattern after "::": every <Name> becomes the value of the field of that name and
// every <Name<format> the format with "_^_" replaced by that value (or the value followed by the
// format); an unknown or empty field yields nothing. Control characters other than tab and CR
// in values become blanks.
std::string ExpandCaptionPattern(const std::string& pattern,
                                 const std::function<std::string(const std::string&)>& valueOf);

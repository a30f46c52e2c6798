#pragma once
// The divider: an item without content that the Selector draws as a rule across the list, with
// its caption in the middle.

#include <string>

#include "elements/ElemData.h"

inline constexpr int kDividerIcon = 87;

class CDividerData : public CElementData
{
    KV_DECLARE_SERIAL(CDividerData)
public:
    CDividerData();
    CDividerData(const CDividerData& source) : CElementData(source) {}

    void Serialize(CArchive& ar) override;
    CElementData* Clone() const override;
    CElementData* CreateSameType() const override;
    std::string GetTypeName() const override { return "Divider"; }
    int GetTypeCode() const override { return ET_DIVIDER; }
    int GetTypeGroup() const override { return EG_ITEM; }
    int GetSettingsType() const override { return ET_DIVIDER; }
    int GetSearchType() const override { return 0x8000; }
    int GetKindIcon() override { return kDividerIcon; }
    int GetDefaultTemplateIndex() const override { return 10; }
    std::string GetIndentedText(const CSelectorLineContext& context) override;
    int32_t GetArchiveSize() override;
    bool IsOperationAllowed(const COperationQuery& query, bool* answered) override;
    int ConvertInto(int typeCode, int arg) override;

    // The selector line in a line of the width: rules left and right of the status marks and
    // the caption.
    std::string BuildDividerLine(int lineWidth, int maxCaption);
    // The widths of the two rules, from the caption's width and the status mark count.
    static void SplitRules(int lineWidth, int captionWidth, int statusIcons, int& left, int& right);
};

void RegisterDividers();

#pragma once
// The e-mail grid header: the special last child of a topic whose messages the Selector shows as
// a grid. It keeps the column list ("+" shown, "-" hidden, entries joined by "|") and the widest
// a column may be drawn; its caption names the shown columns, separated by tabs.

#include <string>
#include <vector>

#include "topics/CollData.h"

class CSettingsIniFile;

inline constexpr const char* kDefaultGridColumns = "+Subject|+From|+To|-Cc|-Bcc|-Reply To|+Time|+Sent";
inline constexpr int kDefaultMaxColumnLen = 25;
inline constexpr int kGridHeaderIcon = 89;

class CGridHeaderData : public CCollectionData
{
    KV_DECLARE_SERIAL(CGridHeaderData)
public:
    CGridHeaderData();
    CGridHeaderData(const std::string& columns, int maxWidth);
    CGridHeaderData(const CGridHeaderData& source);

    void Serialize(CArchive& ar) override;
    CElementData* Clone() const override;
    CElementData* CreateSameType() const override;
    std::string GetTypeName() const override { return "E-mail Grid Header"; }
    int GetTypeCode() const override { return ET_EMAIL_GRID_HEADER; }
    int GetTypeGroup() const override { return EG_CONTAINER; }
    int GetSearchType() const override { return 4; }
    int GetKindIcon() override { return kGridHeaderIcon; }
    int GetDefaultTemplateIndex() const override { return 11; }
    bool HasDefaultTemplate() const override { return false; }
    bool CanUseRecycleBin() override { return false; }
    int GetIconCount() override { return CCollectionData::GetIconCount() + 1; }
    void AppendKindStatusIcons(std::string& line) override;
    void GetCaptionText(std::string& out, int maxLength, bool decorated) override;
    int DeleteWithConfirm(bool silent) override;

    // Keeps both and names the shown columns in the caption.
    void SetColumns(const std::string& columns, int maxWidth);
    const std::string& GetColumns() const { return m_columns; }
    int GetMaxColumnWidth() const { return m_maxWidth; }
    // The shown columns and the further columns of the parent's other items (at least 1).
    int CountVisibleColumns();
    int GetExtraColumns() const { return m_extraColumns; }
    // Hides the entry named like the caption's column; false when no entry has that name.
    bool HideColumn(int column);

private:
    int32_t m_extraColumns = 1;
    std::string m_columns;
    int32_t m_maxWidth = kDefaultMaxColumnLen;
};

// One entry of a column list.
struct CGridColumn {
    std::string name;
    bool shown = true;
};
std::vector<CGridColumn> ParseGridColumns(const std::string& columns);
std::string JoinGridColumns(const std::vector<CGridColumn>& columns);

// What the "E-mail Selector Grid" dialog shows and answers.
struct CGridChoice {
    bool showAsGrid = false;
    std::string columns;
    int maxWidth = kDefaultMaxColumnLen;
};
// The topic's choice as the dialog starts with it (its copies refreshed from its header).
CGridChoice GetGridChoice(CCollectionData& topic);
// The answer taken over: the topic's copies, then the grid switched on or off.
void ApplyGridChoice(CCollectionData& topic, const CGridChoice& choice);

// The caption of a column list: the shown names joined by tabs.
std::string GridCaptionOf(const std::string& columns);
// The topic's header, searched from its last child; null when it has none.
CGridHeaderData* FindGridHeader(CCollectionData& topic);
// Switch the topic's grid on (a header made from the topic's copies when there is none) and off.
CGridHeaderData* EnsureGridHeader(CCollectionData& topic);
void RemoveGridHeader(CCollectionData& topic);

// "EMailGridHeader" and "MaxColumnLen" of the section "EMail".
const std::string& GetDefaultGridColumns();
int GetDefaultMaxColumnLen();
void SetDefaultGridColumns(const std::string& columns, int maxColumnLen);
void ExchangeGridHeaderSettings(CSettingsIniFile& file);

void RegisterGridHeaders();

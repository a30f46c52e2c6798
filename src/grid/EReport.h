#pragma once
// CReportData: a form that describes how records of a data source become documents: its pattern
// ("Report Text"), destination and note marker fields, the e-mail header fields kept aside while
// the destination is not "E-Mail", and the program's list of reports.

#include <array>
#include <cstdint>
#include <string>

#include "forms/FormData.h"

class CDatabaseData;
class CDocData;

class CReportData : public CFormData
{
    KV_DECLARE_SERIAL(CReportData)

public:
    // GetDestination's codes.
    enum Destination { kSelector = 0, kPrinter = 1, kClipboard = 2, kEMail = 3 };
    // The slots of the kept-aside fields, in record order.
    enum AsideSlot { kTo = 0, kCC, kBCC, kSubject, kAsideCount };

    CReportData();
    CReportData(const CReportData& source);
    ~CReportData() override;

    void Serialize(CArchive& ar) override;
    CElementData* Clone() const override { return new CReportData(*this); }
    CElementData* CreateSameType() const override;
    CReportData* AsReport() override { return this; }
    std::string GetTypeName() const override { return "Report"; }
    int GetTypeCode() const override { return ET_REPORT; }
    int GetTypeGroup() const override { return EG_FORM; }
    int GetSearchType() const override { return 16; }
    int GetKindIcon() override { return 24; }
    int32_t GetArchiveSize() override;
    void CopyAttributes(CElementData* other) override;
    int CompareForSync(CElementData* other) override;
    std::string GetDropRefusal(CElementData* dropped, int dropCode) override;

    bool PrepareForDeletion(bool reentering = false) override;
    void OnMovedToRecycleBin() override;
    void OnRestoredFromRecycleBin() override;
    bool CanJoinWith(CElementData* other) override;
    // Appends the other report's pattern after a line break and empties it; false without two
    // patterns.
    bool MergeFrom(CElementData* other) override;
    bool IsOperationAllowed(const COperationQuery& query, bool* answered) override;
    void OnListFieldChanged(CElementData* field, int entry) override;

    // The children of a new report: "Report Text", "Destination", "Marker"; lists the report.
    void CreateReportFields();
    // One line "{caption}" per column of the database, in grid order.
    void BuildPatternFromDatabase(CDatabaseData& database);
    // The document's text appended to the pattern; the report takes its caption.
    void TakeDocument(CDocData& document);

    CElementData* GetReportTextField();
    std::string GetMarker();
    void SetMarker(const std::string& text);
    void SetReportText(const std::string& text);
    int GetDestination();
    // The child field of that caption (first match ignoring case); null when none or no field.
    CElementData* GetField(const std::string& caption);
    void ShowEMailFields();
    void HideEMailFields();
    CElementData* GetAsideField(int slot) const { return m_aside[size_t(slot)]; }

private:
    // The text field of that caption among the children, searched from the last child down.
    CElementData* FindTextField(const std::string& caption);
    void DeleteAsideFields();

    std::array<CElementData*, kAsideCount> m_aside{};
};

// The program's reports, not owned: listed from creation or loading until deleted or recycled.
bool AddReport(CReportData* report);
void RemoveReport(CReportData* report);
CReportData* GetReportAt(int index);
int GetReportCount();

// A new report with its standard fields; with a database its pattern lists the columns. Null
// when none can be made.
CReportData* NewReportElement(CDatabaseData* database);

// The plain text of a field or note: no commands, no end marker.
std::string PlainFieldText(CElementData* field);

// Registers the report kind with the element factory.
void RegisterReports();

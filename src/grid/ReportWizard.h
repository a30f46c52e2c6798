#pragma once
// The report wizard's state and its page rules, without windows: which page follows which (by
// dialog number), the sources offered, the fields offered for insertion, the marker texts
// inserted into the pattern, and the report made at Finish.

#include <functional>
#include <string>
#include <vector>

class CDatabaseData;
class CElementData;
class CFormData;
class CReportData;

class CReportWizardModel
{
public:
    enum Page {
        kSelectPage = 1329,
        kSourcePage = 23056,
        kPatternPage = 23058,
        kDataPage = 23052,
        kEMailDataPage = 23077,
    };
    enum Source { kNoteSource = 0, kDatabaseSource = 1, kFormSource = 2 };
    // 0 "Printer", 1 "Selector", 2 "Clipboard", 3 "E-Mail": the first page's list order.
    enum { kEMailDestination = 3 };
    // The pattern page's item data of a note marker.
    static constexpr int kNoteMarkerData = 1000;

    struct CFieldOfPattern {
        std::string name;
        int type = 0; // 0 text, 1 numeric, 2 currency, 3 date, 4 combo; 0 for note markers
        bool operator==(const CFieldOfPattern&) const = default;
    };

    CDatabaseData* database = nullptr;
    CFormData* form = nullptr;
    int destination = 0;
    std::string marker;
    int sourceKind = kNoteSource;
    std::vector<CFieldOfPattern> patternFields;
    std::string patternText;
    std::string to, cc, bcc, subject;

    // With a database or form preset the report data page, else the select page.
    int StartPage() const;
    // Next on the select page: keeps the choices and answers the next page; askForPattern is
    // asked "Do you want to select a pattern for the Report?" where the rules ask it.
    int NextFromSelect(int kind, int chosenDestination, const std::string& chosenMarker,
                       const std::function<bool()>& askForPattern);
    // The databases or forms the source page lists, with their shown captions.
    std::vector<CElementData*> SourceItems() const;
    static std::string SourceCaption(CElementData* item);
    // Back or Next on the source page with the entry selected (-1 none).
    int LeaveSource(const std::vector<CElementData*>& items, int selected, bool forward);
    // Back or Next on the pattern page: the pattern fields from the list's entries and data.
    int LeavePattern(const std::vector<std::pair<std::string, int>>& entries, bool forward);
    // Showing a report data page: the fields from the chosen database or form.
    void PrepareDataPage();
    int DataPage() const { return destination == kEMailDestination ? kEMailDataPage : kDataPage; }
    // Back on a report data page.
    int BackFromData() const { return database || form ? kSourcePage : kPatternPage; }
    // The text "Insert Marker" inserts for the pattern field at entry (0-based).
    std::string MarkerFor(int entry) const;
    // Inserts at the selection's start without replacing it; the selection moves with the text.
    static void InsertIntoSelection(std::string& text, long& from, long& to, const std::string& inserted);
    // Where the pattern page's Insert puts a new entry among count entries with one selected.
    int InsertPosition(int selected, int count) const;
};

// The report the wizard describes; null when none can be made. The caller inserts it.
CReportData* CreateReportFromWizard(const CReportWizardModel& wizard);

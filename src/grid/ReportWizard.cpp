/*
 * Works through a wizard's steps as plain state: each Next or Back passes the user's choices in
 * and gets back the number of the page to show. The select page sets the source kind, destination
 * and marker; after it either an item pointer or a list of typed-in fields is filled, and the data
 * page works from whichever is there. CreateReportFromWizard reads the final state and changes
 * nothing in it.
 */
#include "grid/ReportWizard.h"

#include <algorithm>

#include "database/ColumnData.h"
#include "database/DatabaseData.h"
#include "elements/ElementsHost.h"
#include "forms/FormData.h"
#include "forms/ListField.h"
#include "grid/EReport.h"

namespace {

bool FilterModeOn() { return ElementsHost().application.Get().IsFilterModeOn(); }

} // namespace

int CReportWizardModel::StartPage() const { return database || form ? kDataPage : kSelectPage; }

int CReportWizardModel::NextFromSelect(int kind, int chosenDestination, const std::string& chosenMarker,
                                       const std::function<bool()>& askForPattern)
{
    // Choices are stored before the page is picked, and fields collected for an earlier source are
    // dropped.
    sourceKind = kind;
    destination = chosenDestination;
    marker = chosenMarker;
    patternFields.clear();
    // With nothing to choose from, the user is sent to the pattern page without being asked. An
    // empty callback counts as "no"; it is tested first because calling an empty std::function
    // throws.
    auto askOr = [&](int count) {
        if (count <= 0)
            return int(kPatternPage);
        return askForPattern && askForPattern() ? int(kSourcePage) : int(kPatternPage);
    };
    switch (kind) {
    case kDatabaseSource:
        return database ? int(kSourcePage) : askOr(CountDatabases());
    case kFormSource:
        return form ? int(kSourcePage) : askOr(GetFormListCount());
    default:
        // Both pointers must go for a note source: BackFromData and PrepareDataPage look at them,
        // not at sourceKind.
        database = nullptr;
        form = nullptr;
        return kPatternPage;
    }
}

std::vector<CElementData*> CReportWizardModel::SourceItems() const
{
    std::vector<CElementData*> items;
    const bool filtered = FilterModeOn();
    if (sourceKind == kDatabaseSource) {
        // The loop ends at the first null. Filtered-out items leave no gap, so a line number is
        // valid only with the vector returned here.
        for (int i = 0; CDatabaseData* d = GetDatabaseAt(i); ++i)
            if (!filtered || d->IsFilterMarked())
                items.push_back(d);
    } else if (sourceKind == kFormSource) {
        for (int i = 0; CFormData* f = GetFormFromList(i); ++i)
            if (!filtered || f->IsFilterMarked())
                items.push_back(f);
    }
    return items;
}

std::string CReportWizardModel::SourceCaption(CElementData* item)
{
    const std::string caption = item ? item->GetCaption() : std::string();
    return caption.empty() ? "Untitled" : caption;
}

int CReportWizardModel::LeaveSource(const std::vector<CElementData*>& items, int selected, bool forward)
{
    // With -1 the earlier database or form stays chosen. Back stores the selection too.
    if (selected >= 0 && selected < int(items.size())) {
        CElementData* item = items[size_t(selected)];
        if (sourceKind == kDatabaseSource)
            database = item->AsDatabase();
        else if (sourceKind == kFormSource)
            form = item->AsForm();
    }
    return forward ? DataPage() : int(kSelectPage);
}

int CReportWizardModel::LeavePattern(const std::vector<std::pair<std::string, int>>& entries, bool forward)
{
    patternFields.clear();
    // Only the note marker value is changed: data 1000 becomes type 0, while data 2 stays type 2.
    for (const auto& [name, data] : entries)
        patternFields.push_back({name, data == kNoteMarkerData ? 0 : data});
    return forward ? DataPage() : int(kSelectPage);
}

void CReportWizardModel::PrepareDataPage()
{
    // The database wins over the form. With neither, the fields kept by LeavePattern stay as they
    // are. Grid columns count from 1 and are mapped to column indexes before the lookup.
    if (database) {
        patternFields.clear();
        for (int gridColumn = 1; gridColumn <= database->GetColumnCount(); ++gridColumn)
            if (CColumnData* column = database->GetColumn(database->ColumnIndexFromGridColumn(gridColumn)))
                patternFields.push_back({column->GetCaption(), 0});
    } else if (form) {
        patternFields.clear();
        for (int i = 0; i < form->GetChildCount(); ++i)
            if (CElementData* child = form->GetChildAt(i))
                patternFields.push_back({child->GetCaption(), 0});
    }
}

std::string CReportWizardModel::MarkerFor(int entry) const
{
    if (entry < 0 || entry >= int(patternFields.size()))
        return std::string();
    // Note markers go by position, so entry 0 gives "@1"; other sources go by name, so a field
    // "Price" gives "{Price}".
    if (sourceKind == kNoteSource)
        return "@" + std::to_string(entry + 1);
    return "{" + patternFields[size_t(entry)].name + "}";
}

void CReportWizardModel::InsertIntoSelection(std::string& text, long& from, long& to, const std::string& inserted)
{
    // Clamping from first lets it be the lower bound of to, so a reversed selection shrinks to an
    // empty one. In "abcdef" with 2 to 4, inserting "{X}" gives "ab{X}cdef" and 5 to 7.
    const long size = long(text.size());
    from = std::clamp(from, 0L, size);
    to = std::clamp(to, from, size);
    text.insert(size_t(from), inserted);
    from += long(inserted.size());
    to += long(inserted.size());
}

int CReportWizardModel::InsertPosition(int selected, int count) const
{
    if (sourceKind == kNoteSource)
        return selected >= 0 && selected < count ? selected + 1 : 0;
    return selected >= 0 && selected < count ? selected : count;
}

CReportData* CreateReportFromWizard(const CReportWizardModel& wizard)
{
    CReportData* report = NewReportElement(nullptr);
    if (!report)
        return nullptr;
    report->SetCaption("Generated with Report Wizard");
    report->SetMarker(wizard.marker);
    report->SetReportText(wizard.patternText);
    // The list field is found by its caption; the search stops at the first match that really is a
    // list field.
    for (int i = 0; i < report->GetChildCount(); ++i) {
        CElementData* child = report->GetChildAt(i);
        if (child && child->GetCaption() == "Destination" && child->AsListField()) {
            child->AsListField()->SetListIndex(wizard.destination);
            break;
        }
    }
    // This asks the report, not the wizard, so it has to follow the loop that sets the list.
    if (report->GetDestination() == CReportData::kEMail) {
        // The table points at the wizard's own strings; a header the report lacks, or one that is
        // no document, is passed over.
        const std::pair<const char*, const std::string*> headers[] = {
            {"To", &wizard.to}, {"CC", &wizard.cc}, {"BCC", &wizard.bcc}, {"Subject", &wizard.subject}};
        for (const auto& [caption, text] : headers)
            if (CElementData* field = report->GetField(caption); field && field->AsDocument())
                field->AsDocument()->SetText(*text, true);
    }
    return report;
}

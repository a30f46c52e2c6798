// A topic of 10,000 forms of 10 text fields exported as the records of a new database (target:
// under 300 ms). Prints the fastest and the median of five exports. Run it on one core:
// taskset -c 0 ./topic_export_bench

#include <cstdio>
#include <memory>
#include <string>

#include "BenchDatabase.h"
#include "BestOfRuns.h"
#include "database/DatabaseConvert.h"
#include "forms/FormData.h"

namespace {

constexpr int kForms = 10000, kFields = 10;

CFormData* NewForm(int number)
{
    auto* form = static_cast<CFormData*>(CreateElementOfType(ET_FORM));
    form->SetCaption("Form " + std::to_string(number));
    for (int f = 0; f < kFields; ++f) {
        CElementData* field = CreateElementOfType(ET_TEXT_FIELD);
        field->AsField()->InsertIntoForm(form, "Field " + std::to_string(f), 20, 2, -2);
        field->AsDocument()->SetText(BenchCellText(FK_TEXT, number, f), false);
    }
    return form;
}

} // namespace

int main()
{
    CBenchModel model;
    auto topic = std::unique_ptr<CCollectionData>(static_cast<CCollectionData*>(CreateElementOfType(ET_TOPIC)));
    topic->SetCaption("Forms");
    for (int i = 0; i < kForms; ++i)
        topic->AppendChild(NewForm(i));
    int records = -1;
    const CRunTimes times = TimesOfRuns(
        5,
        [&] {
            bool lost = false;
            std::unique_ptr<CDatabaseData> database(ExportChildrenAsFields(*topic, lost, false));
            records = database ? database->GetRecordCount() : -1;
            return records == kForms;
        },
        [] {}, [] {});
    std::printf("export of %d forms of %d fields: %d records, fastest %.1f ms, median %.1f ms (target 300 ms)\n",
                kForms, kFields, records, times.best, times.median);
    return records == kForms && times.best < 300.0 ? 0 : 1;
}

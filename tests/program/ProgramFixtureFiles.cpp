#include "html/HtmlData.h"
#include "ProgramFixtureFiles.h"

#include <cstdio>
#include <functional>
#include <memory>

#include "datafiles/FileData.h"
#include "attachments/Attachment.h"
#include "attachments/AttachmentData.h"
#include "attachments/FileLinkData.h"
#include "cells/CellsHost.h"
#include "database/ColumnIdMap.h"
#include "calendar/CalData.h"
#include "database/ColumnData.h"
#include "database/DatabaseData.h"
#include "cells/CellProperty.h"
#include "grid/Diagram.h"
#include "grid/FormulaSheet.h"
#include "document/DocData.h"
#include "forms/CheckBoxField.h"
#include "forms/FieldData.h"
#include "forms/FormData.h"
#include "forms/HtmlField.h"
#include "attachments/HtmlFieldImages.h"
#include "forms/ListField.h"
#include "foundation/DateUtil.h"
#include "foundation/Threads.h"
#include "topics/CollData.h"
#include "attachments/RecycleBin.h"
#include "topics/ElementFactory.h"
#include "images/Dib.h"
#include "images/ImageCodecs.h"
#include "images/ImageData.h"

namespace program_test {

void PrepareModel()
{
    static CGlobalData context;
    SetThreadContext(&context);
    static const bool registered = [] {
        RegisterDataFileKinds();
        RegisterDocumentModel();
        RegisterAttachments();
        RegisterAttachmentItems();
        RegisterRecycleBins();
        RegisterFileLinks();
        RegisterForms();
        RegisterDatabases();
        // Lookup lists resolve through the columns' unique-id map, as in the program.
        CellsHost().lookups.Install(&GetColumnLookups());
        RegisterCalendars();
        RegisterWebPages();
        RegisterImageItems();
        return true;
    }();
    (void)registered;
}

namespace {

// Loads the data file at path and hands it to use; false when it cannot be read.
bool WithLoadedFile(const std::string& path, const std::function<void(CFileData&)>& use)
{
    PrepareModel();
    CFileData file;
    file.SetPath(path);
    if (file.LoadWithProgress(OF_NO_CREATE) != 0)
        return false;
    use(file);
    file.Close(false);
    return true;
}

}  // namespace

bool AppendNoteToFile(const std::string& path, const std::string& caption, const std::string& text)
{
    PrepareModel();
    CDocData note;
    note.SetCaption(caption);
    note.InsertTextAt(0, text);
    return AppendElementToFile(path, &note) == 0;
}

bool AppendTopicToFile(const std::string& path, const std::string& caption,
                       const std::vector<std::pair<std::string, std::string>>& notes)
{
    PrepareModel();
    CCollectionData topic;
    topic.SetCaption(caption);
    // Index 0 is the bottom line of the selector.
    for (auto note = notes.rbegin(); note != notes.rend(); ++note) {
        auto* child = new CDocData;
        child->SetCaption(note->first);
        child->SetLayoutFlagsRaw(0);
        child->InsertTextAt(0, note->second);
        if (topic.AppendChild(child) != 0) {
            delete child;
            return false;
        }
    }
    return AppendElementToFile(path, &topic) == 0;
}

bool AppendFramesTopicToFile(const std::string& path, const std::string& caption,
                             const std::vector<std::pair<std::string, RECT>>& frames)
{
    PrepareModel();
    CCollectionData topic;
    topic.SetCaption(caption);
    topic.SetDesktopPublishing(true);
    for (auto frame = frames.rbegin(); frame != frames.rend(); ++frame) {
        auto* child = new CDocData;
        child->SetCaption(frame->first);
        child->SetLayoutFlagsRaw(LayoutFlag::RectPlaced);
        child->SetRectRaw(frame->second);
        child->InsertTextAt(0, frame->first + " text");
        if (topic.AppendChild(child) != 0) {
            delete child;
            return false;
        }
    }
    return AppendElementToFile(path, &topic) == 0;
}

namespace {

// Loads the data file at path and hands its first top-level note with the caption to use;
// false when the file cannot be read or holds no such note.
bool WithTopLevelNote(const std::string& path, const std::string& caption, const std::function<void(CDocData&)>& use)
{
    bool found = false;
    WithLoadedFile(path, [&](CFileData& file) {
        for (CElementData* child : file.GetChildArray())
            if (child && child->AsDocument() && child->GetCaption() == caption) {
                use(*child->AsDocument());
                found = true;
                break;
            }
    });
    return found;
}

}  // namespace

std::string ReadNoteText(const std::string& path, const std::string& caption)
{
    std::string text;
    WithTopLevelNote(path, caption, [&](CDocData& note) { text = note.GetText(); });
    return text;
}

std::string ReadTopicNoteText(const std::string& path, const std::string& topic, const std::string& caption)
{
    std::string text;
    WithLoadedFile(path, [&](CFileData& file) {
        for (CElementData* child : file.GetChildArray())
            if (CCollectionData* folder = child ? child->AsCollection() : nullptr; folder && child->GetCaption() == topic)
                for (CElementData* note : folder->GetChildArray())
                    if (CDocData* doc = note ? note->AsDocument() : nullptr; doc && text.empty() && note->GetCaption() == caption)
                        text = doc->GetText();
    });
    return text;
}

bool ReadNoteMaximized(const std::string& path, const std::string& caption, bool& maximized)
{
    return WithTopLevelNote(path, caption, [&](CDocData& note) { maximized = note.IsFrameMaximized(); });
}

bool ReadTopLevelItems(const std::string& path, std::vector<CTopLevelItem>& items)
{
    items.clear();
    return WithLoadedFile(path, [&](CFileData& file) {
        for (CElementData* child : file.GetChildArray())
            if (child) {
                CTime due;
                items.push_back({child->GetCaption(), child->AsCollection() != nullptr, child->GetAttributes(),
                                 child->GetLayoutFlags(), child->GetTypeName(), child->GetFolders(),
                                 child->GetTicklerTime(due) ? due.GetTime() : 0u, child->GetLinkId()});
            }
    });
}

bool ReadContextNames(const std::string& path, std::vector<std::string>& names)
{
    names.clear();
    return WithLoadedFile(path, [&](CFileData& file) {
        for (int i = 0; i < file.GetContextCount(); ++i)
            names.push_back(file.GetContext(i)->name);
    });
}

bool ReadNoteRect(const std::string& path, const std::string& topic, const std::string& caption, RECT& rect)
{
    PrepareModel();
    CFileData file;
    file.SetPath(path);
    if (file.LoadWithProgress(OF_NO_CREATE) != 0)
        return false;
    bool found = false;
    for (CElementData* child : file.GetChildArray())
        if (CCollectionData* folder = child ? child->AsCollection() : nullptr; folder && child->GetCaption() == topic)
            for (CElementData* note : folder->GetChildArray())
                if (note && !found && note->GetCaption() == caption) {
                    rect = note->GetRect();
                    found = true;
                }
    file.Close(false);
    return found;
}

bool AppendNoteWithAttachmentToFile(const std::string& path, const std::string& caption, const std::string& before,
                                    const std::string& name, const std::string& bytes, const std::string& after)
{
    PrepareModel();
    CDocData note;
    note.SetCaption(caption);
    auto* list = dynamic_cast<CAttachmentList*>(note.EnsureAttachments());
    if (!list)
        return false;
    auto attachment = std::make_unique<CFileAttachment>();
    attachment->SetFileName(name);
    attachment->SetBytes(bytes);
    const int number = list->AddAttachment(std::move(attachment));
    note.InsertTextAt(0, before + FormatAttachmentCommand(number) + after);
    return AppendElementToFile(path, &note) == 0;
}

bool AppendNoteWithPictureToFile(const std::string& path, const std::string& caption, const std::string& name,
                                 const std::string& bytes)
{
    PrepareModel();
    CDocData note;
    note.SetCaption(caption);
    auto* list = dynamic_cast<CAttachmentList*>(note.EnsureAttachments());
    if (!list)
        return false;
    auto attachment = std::make_unique<CFileAttachment>();
    attachment->SetFileName(name);
    attachment->SetBytes(bytes);
    attachment->SetShowAsImage(true, true);
    const int number = list->AddAttachment(std::move(attachment));
    note.InsertTextAt(0, FormatAttachmentCommand(number));
    return AppendElementToFile(path, &note) == 0;
}

bool AppendNoteWithItemAttachmentToFile(const std::string& path, const std::string& caption,
                                        const std::string& itemCaption, const std::string& itemText)
{
    PrepareModel();
    CDocData note;
    note.SetCaption(caption);
    auto* list = dynamic_cast<CAttachmentList*>(note.EnsureAttachments());
    if (!list)
        return false;
    auto* item = new CDocData;
    item->SetCaption(itemCaption);
    item->InsertTextAt(0, itemText);
    auto attachment = std::make_unique<CElemAttachment>();
    attachment->SetItem(item);
    const int number = list->AddAttachment(std::move(attachment));
    note.InsertTextAt(0, FormatAttachmentCommand(number));
    return AppendElementToFile(path, &note) == 0;
}

bool ReadNoteItemAttachment(const std::string& path, const std::string& caption, std::string& itemCaption,
                            std::string& itemText)
{
    bool found = false;
    WithTopLevelNote(path, caption, [&](CDocData& note) {
        auto* list = dynamic_cast<CAttachmentList*>(note.GetAttachments());
        for (int id : list ? list->GetIds() : std::vector<int>{}) {
            CAttachment* any = list->FindAttachment(id);
            CElemAttachment* attachment = any ? any->AsElemAttachment() : nullptr;
            if (attachment && attachment->GetItem()) {
                itemCaption = attachment->GetItem()->GetCaption();
                itemText = attachment->GetItem()->GetText();
                found = true;
                return;
            }
        }
    });
    return found;
}

bool ReadNoteAttachment(const std::string& path, const std::string& caption, int number, std::string& name,
                        std::string& bytes)
{
    bool found = false;
    WithTopLevelNote(path, caption, [&](CDocData& note) {
        auto* list = dynamic_cast<CAttachmentList*>(note.GetAttachments());
        const CFileAttachment* attachment = list ? list->FindFile(number) : nullptr;
        if (const std::string* data = attachment ? attachment->GetBytes() : nullptr) {
            name = attachment->GetFileName();
            bytes = *data;
            found = true;
        }
    });
    return found;
}

bool ReadNoteAttachmentFlags(const std::string& path, const std::string& caption, int number, uint32_t& flags)
{
    bool found = false;
    WithTopLevelNote(path, caption, [&](CDocData& note) {
        auto* list = dynamic_cast<CAttachmentList*>(note.GetAttachments());
        if (const CFileAttachment* attachment = list ? list->FindFile(number) : nullptr) {
            flags = attachment->GetFlags();
            found = true;
        }
    });
    return found;
}

bool WritePngFile(const std::string& path, int width, int height, uint32_t color)
{
    CDIBitmap bitmap;
    std::vector<BYTE> png;
    if (!bitmap.Create(width, height, 24))
        return false;
    bitmap.FillRect(RECT{0, 0, width, height}, color);
    if (!WriteDibAsPng(bitmap, png))
        return false;
    FILE* out = fopen(path.c_str(), "wb");
    if (!out)
        return false;
    const bool written = fwrite(png.data(), 1, png.size(), out) == png.size();
    return fclose(out) == 0 && written;
}

bool ReadPngSize(const std::string& bytes, int& width, int& height)
{
    SIZE size{0, 0};
    if (!ReadPngPixelSize(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size(), size))
        return false;
    width = int(size.cx);
    height = int(size.cy);
    return true;
}

bool ReadTopLevelImages(const std::string& path, std::vector<CImageItemFile>& images)
{
    images.clear();
    return WithLoadedFile(path, [&](CFileData& file) {
        for (CElementData* child : file.GetChildArray())
            if (CImageData* image = child ? child->AsImage() : nullptr) {
                const CCompressedImage& picture = image->GetCompressedImage();
                const SIZE size = picture.GetPixelSize();
                images.push_back({image->GetCaption(), int(picture.GetKind()), int(size.cx), int(size.cy)});
            }
    });
}

bool AppendFormToFile(const std::string& path, const std::string& caption,
                      const std::vector<std::pair<std::string, std::string>>& fields)
{
    PrepareModel();
    CFormData form;
    form.SetCaption(caption);
    // The highest index is shown first: the last field goes in first.
    for (auto field = fields.rbegin(); field != fields.rend(); ++field) {
        CElementData* made = CreateElementOfType(ET_TEXT_FIELD);
        if (!made || !made->AsField() || made->AsField()->InsertIntoForm(&form, field->first, 20, 2, -2) < 0) {
            delete made;
            return false;
        }
        made->AsDocument()->SetText(field->second, false);
    }
    return AppendElementToFile(path, &form) == 0;
}

bool AppendFormWithHtmlFieldToFile(const std::string& path, const std::string& caption,
                                   const std::string& fieldCaption, const std::string& html,
                                   const std::string& imageName, const std::string& imageBytes)
{
    PrepareModel();
    CFormData form;
    form.SetCaption(caption);
    auto* field = static_cast<CHTMLField*>(CreateElementOfType(ET_HTML_FIELD));
    if (!field)
        return false;
    field->SetLayoutFlagsRaw(0);
    field->SetCaption(fieldCaption);
    field->SetCaptionPosition(1);
    field->SetRectRaw(RECT{2, 2, 70, 40});
    field->SetHtml(html);
    if (form.AppendChild(field) < 0) {
        delete field;
        return false;
    }
    auto* image = new CAttachmentData;
    if (!image->AttachFileFromPath(imageName, imageBytes.data(), imageBytes.size())) {
        delete image;
        return false;
    }
    image->GetAttachment()->SetFileName(imageName);
    GetHtmlFieldImages().SetImageContentId(*image, "<" + imageName + ">");
    if (field->GetImageTopic().AppendChild(image) < 0) {
        delete image;
        return false;
    }
    return AppendElementToFile(path, &form) == 0;
}

}  // namespace program_test

namespace program_test {

bool AppendAttachmentItemToFile(const std::string& path, const std::string& caption, const std::string& name,
                                const std::string& bytes)
{
    PrepareModel();
    CAttachmentData item;
    item.SetCaption(caption);
    return item.AttachFileFromPath(name, bytes.data(), bytes.size()) && AppendElementToFile(path, &item) == 0;
}

bool ReadTopLevelAttachmentItems(const std::string& path, std::vector<CAttachmentItemFile>& items)
{
    items.clear();
    return WithLoadedFile(path, [&](CFileData& file) {
        for (CElementData* child : file.GetChildArray()) {
            CAttachmentData* item = child ? child->AsAttachment() : nullptr;
            if (!item)
                continue;
            CAttachmentItemFile entry;
            entry.caption = item->GetCaption();
            if (const CSelectorFileAttachment* attached = item->GetAttachment()) {
                entry.fileName = attached->GetFileName();
                if (const std::string* bytes = attached->GetBytes())
                    entry.bytes = *bytes;
            }
            items.push_back(entry);
        }
    });
}

bool ReadFormFields(const std::string& path, const std::string& caption, std::vector<CFormFieldValue>& fields)
{
    PrepareModel();
    fields.clear();
    CFileData file;
    file.SetPath(path);
    if (file.LoadWithProgress(OF_NO_CREATE) != 0)
        return false;
    bool found = false;
    for (CElementData* child : file.GetChildArray()) {
        CFormData* form = child ? child->AsForm() : nullptr;
        if (!form || form->GetCaption() != caption)
            continue;
        for (int i = form->GetChildCount() - 1; i >= 0; --i) {
            CElementData* field = form->GetChildAt(i);
            // The field's value brings its text in from the file's body.
            if (CFieldData* typed = field->AsField())
                typed->GetProperty();
            std::string text = field->AsDocument() ? field->AsDocument()->GetTextRef() : std::string();
            if (!text.empty() && text.back() == '\x17')
                text.pop_back();
            fields.push_back({field->GetCaption(), field->GetTypeCode(), text, field->GetLayoutFlags()});
        }
        found = true;
        break;
    }
    file.Close(false);
    return found;
}

}  // namespace program_test

namespace program_test {

bool AppendDatabaseToFile(const std::string& path, const CDatabaseFile& database)
{
    PrepareModel();
    CDatabaseData db;
    db.UnregisterDatabase();
    db.SetCaption(database.caption);
    for (const std::string& caption : database.columns)
        if (!db.AddColumn(FK_TEXT, caption, false))
            return false;
    for (const std::vector<std::string>& row : database.rows) {
        if (!db.InsertRecordsAtEnd(1, false))
            return false;
        const int cell = db.GetRecordCellIndex(0);
        for (size_t g = 0; g < row.size() && int(g) < db.GetColumnCount(); ++g)
            db.GetColumn(db.ColumnIndexFromGridColumn(int(g) + 1))->SetCellText(cell, row[g]);
    }
    db.SetRecordView(true);
    db.SetExpanded(true);
    return AppendElementToFile(path, &db) == 0;
}

bool ReadTopLevelDatabases(const std::string& path, std::vector<CDatabaseFile>& databases)
{
    databases.clear();
    return WithLoadedFile(path, [&](CFileData& file) {
        for (CElementData* child : file.GetChildArray()) {
            CDatabaseData* db = child ? child->AsDatabase() : nullptr;
            if (!db)
                continue;
            CDatabaseFile entry{db->GetCaption(), {}, {}, 0};
            for (int g = 1; g <= db->GetColumnCount(); ++g)
                entry.columns.push_back(db->GetColumn(db->ColumnIndexFromGridColumn(g))->GetCaption());
            for (int row = 1; row <= db->GetRecordCount(); ++row) {
                std::vector<std::string> cells;
                const int cell = db->GetRecordCellIndex(db->RecordIndexFromGridRow(row, true));
                for (int g = 1; g <= db->GetColumnCount(); ++g)
                    cells.push_back(db->GetColumn(db->ColumnIndexFromGridColumn(g))->GetCellText(cell));
                entry.rows.push_back(cells);
            }
            if (db->GetCurrentRecordIndex() >= 0)
                entry.currentRow = db->GridRowFromRecordIndex(db->GetCurrentRecordIndex(), true);
            databases.push_back(entry);
        }
    });
}

bool ReadTopLevelGrids(const std::string& path, std::vector<CGridFile>& grids)
{
    grids.clear();
    return WithLoadedFile(path, [&](CFileData& file) {
        for (CElementData* child : file.GetChildArray()) {
            CDatabaseData* db = child ? child->AsDatabase() : nullptr;
            if (!db)
                continue;
            CGridFile entry;
            entry.caption = db->GetCaption();
            entry.grid = db->IsGrid();
            const CDiagramList* charts = GetDiagramList(db, false);
            entry.charts = charts ? charts->GetCount() : 0;
            const int rows = db->GetRecordCount(), columns = db->GetColumnCount();
            CGridFormulaSheet sheet(db, [rows, columns] { return std::pair{rows, columns}; });
            sheet.LoadFormulaSheet();
            for (int g = 1; g <= columns; ++g)
                entry.columns.push_back(db->GetColumn(db->ColumnIndexFromGridColumn(g))->GetCaption());
            for (int row = 1; row <= rows; ++row) {
                std::vector<std::string> cells;
                const int cell = db->GetRecordCellIndex(db->RecordIndexFromGridRow(row, true));
                for (int g = 1; g <= columns; ++g) {
                    CColumnData* column = db->GetColumn(db->ColumnIndexFromGridColumn(g));
                    double number = 0;
                    char text[32] = "";
                    if (column->GetCellConst(cell).IsFormula() && sheet.GetResultNumber(row, g, number))
                        std::snprintf(text, sizeof text, "%g", number);
                    cells.push_back(column->GetCellConst(cell).IsFormula() ? text : column->GetCellText(cell));
                }
                entry.shown.push_back(cells);
            }
            grids.push_back(entry);
        }
    });
}

bool ReadTopLevelDatabaseKinds(const std::string& path, std::map<std::string, std::vector<int>>& kinds)
{
    kinds.clear();
    return WithLoadedFile(path, [&](CFileData& file) {
        for (CElementData* child : file.GetChildArray()) {
            CDatabaseData* db = child ? child->AsDatabase() : nullptr;
            if (!db)
                continue;
            std::vector<int>& list = kinds[db->GetCaption()];
            for (int g = 1; g <= db->GetColumnCount(); ++g)
                list.push_back(db->GetColumn(db->ColumnIndexFromGridColumn(g))->GetKind());
        }
    });
}

bool AppendCalendarToFile(const std::string& path, const std::string& caption,
                          const std::vector<CCalendarTaskFile>& tasks, const RECT* pinnedAt)
{
    PrepareModel();
    CCalendarData calendar;
    calendar.SetCaption(caption);
    if (pinnedAt) {
        calendar.SetLayoutFlagsRaw(calendar.GetLayoutFlags() | LayoutFlag::PinnedUp | LayoutFlag::RectPlaced);
        calendar.SetRectRaw(*pinnedAt);
    }
    for (const CCalendarTaskFile& entry : tasks) {
        const CTime start(entry.year, entry.month, entry.day, entry.hour, 0, 0);
        auto* task = new CTask(start, start + 3600);
        task->SetText(entry.text);
        if (entry.alarm) task->SetFlags(task->GetFlags() | TF_ALARM);
        calendar.AddTask(task, false);
    }
    return AppendElementToFile(path, &calendar) == 0;
}

bool ReadTopLevelCalendars(const std::string& path, std::vector<CCalendarFile>& calendars)
{
    calendars.clear();
    return WithLoadedFile(path, [&](CFileData& file) {
        for (CElementData* child : file.GetChildArray()) {
            CCalendarData* calendar = child ? child->AsCalendar() : nullptr;
            if (!calendar)
                continue;
            CCalendarFile entry{calendar->GetCaption(), {}, {}, {}};
            for (const CTask* task : calendar->GetTaskList().Tasks()) {
                entry.tasks.push_back(task->GetText() + "@" + task->GetStartDate().Format("%D.%m.%Y") + " " +
                                      FormatTimeOfDay(task->GetStart().GetTime()));
                entry.intervals.push_back(task->GetRecurrence() ? task->GetRecurrence()->Interval() : 0);
                entry.linkIds.push_back(task->GetLinkId());
            }
            calendars.push_back(entry);
        }
    });
}

}  // namespace program_test

namespace program_test {

bool AppendDatabaseToFile(const std::string& path, const std::string& caption, const std::string& column,
                          const std::vector<std::string>& values)
{
    PrepareModel();
    CDatabaseData database;
    database.SetCaption(caption);
    CColumnData* made = database.AddColumn(FK_TEXT, column, false);
    if (!made || !database.AddRecords(int(values.size()), false))
        return false;
    for (size_t i = 0; i < values.size(); ++i)
        made->SetCellTextValue(database.GetRecordCellIndex(database.RecordIndexFromGridRow(int(i) + 1, true)), values[i]);
    return AppendElementToFile(path, &database) == 0;
}

bool AppendListDatabaseToFile(const std::string& path, const std::string& caption, const std::string& column,
                              const std::vector<std::string>& values, int records)
{
    PrepareModel();
    CDatabaseData database;
    database.UnregisterDatabase();
    database.SetCaption(caption);
    CElementData* made = database.NewComboBoxField(false, column);
    CColumnData* list = made ? made->AsColumn() : nullptr;
    if (!list || !database.AddRecords(records, false))
        return false;
    for (int i = 0; i < list->GetCellCount(); ++i) {
        CCellProperty cell(list->GetCellConst(i));
        cell.SetListValues(values, true);
        list->SetCellValue(i, cell);
    }
    database.SetRecordView(true);
    database.SetExpanded(true);
    return AppendElementToFile(path, &database) == 0;
}

bool ReadFormCellFields(const std::string& path, const std::string& form, std::vector<CCellFieldFile>& fields)
{
    fields.clear();
    bool found = false;
    WithLoadedFile(path, [&](CFileData& file) {
        for (CElementData* child : file.GetChildArray()) {
            if (!child || !child->AsForm() || child->GetCaption() != form || found)
                continue;
            found = true;
            CCollectionData* topic = child->AsCollection();
            for (int i = topic->GetChildCount() - 1; i >= 0; --i) {
                CElementData* item = topic->GetChildAt(i);
                CCellFieldFile entry;
                entry.typeName = item->GetTypeName();
                entry.caption = item->GetCaption();
                if (CComboBoxField* list = item->AsListField()) {
                    for (int v = 0; v < list->GetListCount(); ++v)
                        entry.values.push_back(list->GetListItem(v));
                    entry.chosen = list->GetListIndex();
                    entry.face = list->GetProperty().GetFontStruct().lfFaceName;
                    entry.fontHeight = list->GetProperty().GetFontStruct().lfHeight;
                    entry.textColor = uint32_t(list->GetProperty().GetTextColor());
                } else if (CCheckBoxField* box = item->AsCheckBoxField()) {
                    entry.checked = box->GetCheck();
                    entry.textColor = uint32_t(box->GetProperty().GetTextColor());
                }
                fields.push_back(entry);
            }
        }
    });
    return found;
}

bool AppendFormOfListsAndNotesToFile(const std::string& path, const std::string& caption,
                                     const std::vector<std::pair<std::string, std::vector<std::string>>>& lists,
                                     const std::vector<std::pair<std::string, std::string>>& notes)
{
    PrepareModel();
    CFormData form;
    form.SetCaption(caption);
    // The highest index is shown first: the last note goes in first.
    for (auto note = notes.rbegin(); note != notes.rend(); ++note) {
        auto* made = new CDocData;
        made->SetCaption(note->first);
        made->InsertTextAt(0, note->second);
        if (form.AppendChild(made) < 0) {
            delete made;
            return false;
        }
    }
    for (auto list = lists.rbegin(); list != lists.rend(); ++list) {
        auto* made = new CComboBoxField;
        if (made->InsertIntoForm(&form, list->first, 20, 2, -2) < 0) {
            delete made;
            return false;
        }
        made->SetSorted(false);
        made->SetListValues(CStringList(list->second.begin(), list->second.end()));
    }
    return AppendElementToFile(path, &form) == 0;
}

}  // namespace program_test

namespace program_test {

bool AppendWebPageToFile(const std::string& path, const std::string& address, const std::string& title)
{
    PrepareModel();
    CHtmlData page(address, title);
    return AppendElementToFile(path, &page) == 0;
}

bool ReadWebPage(const std::string& path, const std::string& caption, CWebPageFacts& facts)
{
    PrepareModel();
    CFileData file;
    file.SetPath(path);
    if (file.LoadWithProgress(OF_NO_CREATE) != 0)
        return false;
    bool found = false;
    for (CElementData* child : file.GetChildArray())
        if (CHtmlData* page = child ? child->AsHtml() : nullptr; page && page->GetCaption() == caption) {
            facts.history = page->GetHistory();
            facts.offline = page->GetOfflineContents().GetAddresses();
            for (const std::string& address : facts.offline)
                if (COfflineContent* copy = page->GetOfflineContents().Lookup(address)) {
                    facts.offlineHtml.push_back(copy->GetHtml());
                    facts.offlinePictures.push_back(copy->GetResources().GetChildCount());
                }
            found = true;
            break;
        }
    file.Close(false);
    return found;
}

} // namespace program_test

#include "images/ImageData.h"

namespace program_test {

namespace {

void PrepareImages()
{
    PrepareModel();
    static const bool registered = [] {
        RegisterImageItems();
        return true;
    }();
    (void)registered;
}

}  // namespace

bool AppendImageToFile(const std::string& path, const std::string& caption, const std::vector<unsigned char>& bytes,
                       int kind)
{
    PrepareImages();
    CImageData image;
    image.SetCaption(caption);
    CCompressedImage picture;
    picture.SetBytes(bytes, CCompressedImage::Kind(kind));
    image.SetCompressedImage(picture, false);
    return AppendElementToFile(path, &image) == 0;
}

bool ReadTopLevelImage(const std::string& path, const std::string& caption, std::vector<unsigned char>& bytes,
                       int& zoom)
{
    PrepareImages();
    bool found = false;
    const bool read = WithLoadedFile(path, [&](CFileData& file) {
        for (CElementData* child : file.GetChildArray()) {
            CImageData* image = child ? child->AsImage() : nullptr;
            if (!image || found || image->GetCaption() != caption)
                continue;
            bytes = image->GetCompressedImage().GetBytes();
            zoom = image->GetImageProperty().GetImageZoom();
            found = true;
        }
    });
    return read && found;
}

bool AppendImageDatabaseToFile(const std::string& path, const std::string& caption, const std::string& column,
                               const std::vector<std::vector<unsigned char>>& pngs)
{
    PrepareImages();
    CDatabaseData database;
    database.SetCaption(caption);
    CColumnData* made = database.AddColumn(FK_IMAGE, column, false);
    if (!made || !database.AddRecords(int(pngs.size()), false))
        return false;
    for (size_t i = 0; i < pngs.size(); ++i) {
        const int index = database.GetRecordCellIndex(database.RecordIndexFromGridRow(int(i) + 1, true));
        CCellProperty cell(made->GetCellConst(index));
        CCompressedImage picture;
        picture.SetBytes(pngs[i], CCompressedImage::Kind(2));
        cell.SetImage(picture, true);
        made->SetCellValue(index, cell);
    }
    database.SetRecordView(true);
    database.SetExpanded(true);
    return AppendElementToFile(path, &database) == 0;
}

bool ReadDatabaseImageCells(const std::string& path, const std::string& caption,
                            std::vector<std::vector<unsigned char>>& pictures)
{
    PrepareImages();
    pictures.clear();
    bool found = false;
    const bool read = WithLoadedFile(path, [&](CFileData& file) {
        for (CElementData* child : file.GetChildArray()) {
            CDatabaseData* database = child ? child->AsDatabase() : nullptr;
            if (!database || found || database->GetCaption() != caption || database->GetColumnCount() < 1)
                continue;
            found = true;
            CColumnData* column = database->GetColumn(0);
            for (int row = 1; row <= database->GetRecordCount(); ++row) {
                const int index = database->GetRecordCellIndex(database->RecordIndexFromGridRow(row, true));
                pictures.push_back(column->GetCellConst(index).GetImage().GetBytes());
            }
        }
    });
    return read && found;
}

}  // namespace program_test

#pragma once
// Data files made and read for the program tests by the model code itself (kept apart from
// X11's macros).

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/Types.h"

namespace program_test {

// This thread's model context with every item kind registered, made once a process.
void PrepareModel();

// Appends a note with caption and text to the data file at path, as another program would.
bool AppendNoteToFile(const std::string& path, const std::string& caption, const std::string& text);

// Appends a topic holding notes (caption, text pairs, the first one shown at the top) to the
// data file at path.
bool AppendTopicToFile(const std::string& path, const std::string& caption,
                       const std::vector<std::pair<std::string, std::string>>& notes);

// Appends a desktop-publishing topic holding notes placed at the rectangles given (the first one
// shown at the top) to the data file at path.
bool AppendFramesTopicToFile(const std::string& path, const std::string& caption,
                             const std::vector<std::pair<std::string, RECT>>& frames);

// The text of the first top-level note with the caption in the data file at path; empty when
// the file cannot be read or holds no such note.
std::string ReadNoteText(const std::string& path, const std::string& caption);

// The text of the first note with the caption inside the first top-level topic with that
// caption; empty when there is none.
std::string ReadTopicNoteText(const std::string& path, const std::string& topic, const std::string& caption);

// Whether the first top-level note with the caption is stored maximised in the root's view;
// false when there is no such note.
bool ReadNoteMaximized(const std::string& path, const std::string& caption, bool& maximized);

struct CTopLevelItem
{
    std::string caption;
    bool topic = false;
    uint32_t attributes = 0;
    uint32_t layoutFlags = 0;
    std::string typeName;
    std::string folders;  // the smart-folder names, each ended by 0x01
    uint32_t tickler = 0; // the tickler's due time, 0 without one
    uint32_t linkId = 0;
};

// The items directly inside the root of the data file at path; false when it cannot be read.
bool ReadTopLevelItems(const std::string& path, std::vector<CTopLevelItem>& items);

// The names of the root data file's contexts at path, in order; false when it cannot be read.
bool ReadContextNames(const std::string& path, std::vector<std::string>& names);

// The stored rectangle (in its topic's units) of a note in a top-level topic of the data file.
bool ReadNoteRect(const std::string& path, const std::string& topic, const std::string& caption, RECT& rect);

// Appends a note whose text is before, the command of one file attachment (name, bytes), then
// after.
bool AppendNoteWithAttachmentToFile(const std::string& path, const std::string& caption, const std::string& before,
                                    const std::string& name, const std::string& bytes, const std::string& after);
// The name and bytes of attachment number of the first top-level note with the caption; false
// when there is none.
bool ReadNoteAttachment(const std::string& path, const std::string& caption, int number, std::string& name,
                        std::string& bytes);

// The same with the file shown as its picture.
bool AppendNoteWithPictureToFile(const std::string& path, const std::string& caption, const std::string& name,
                                 const std::string& bytes);
// Appends a note whose text is one item attachment: a note with itemCaption and itemText.
bool AppendNoteWithItemAttachmentToFile(const std::string& path, const std::string& caption,
                                        const std::string& itemCaption, const std::string& itemText);
// The caption and text of the note inside the first item attachment of the top-level note with
// the caption; false when there is none.
bool ReadNoteItemAttachment(const std::string& path, const std::string& caption, std::string& itemCaption,
                            std::string& itemText);

// The flags (sized 1, thumbnail 2) of attachment number of the first top-level note with the
// caption; false when there is none.
bool ReadNoteAttachmentFlags(const std::string& path, const std::string& caption, int number, uint32_t& flags);

// A PNG file of one colour (0x00BBGGRR) written by the program's own coder.
bool WritePngFile(const std::string& path, int width, int height, uint32_t color);
// The size in a PNG file's header; false when the bytes are no PNG.
bool ReadPngSize(const std::string& bytes, int& width, int& height);

struct CImageItemFile
{
    std::string caption;
    int kind = 0; // 1 JPEG, 2 PNG
    int width = 0, height = 0;
};
// The image items directly inside the root of the data file at path.
bool ReadTopLevelImages(const std::string& path, std::vector<CImageItemFile>& images);

struct CAttachmentItemFile
{
    std::string caption;
    std::string fileName;
    std::string bytes;
};
// Appends an Attachment item holding the file (name, bytes).
bool AppendAttachmentItemToFile(const std::string& path, const std::string& caption, const std::string& name,
                                const std::string& bytes);
// The Attachment items directly inside the root of the data file at path, with their files.
bool ReadTopLevelAttachmentItems(const std::string& path, std::vector<CAttachmentItemFile>& items);

struct CDatabaseFile
{
    std::string caption;
    std::vector<std::string> columns;            // captions, leftmost grid column first
    std::vector<std::vector<std::string>> rows;  // cell texts, top row first
    int currentRow = 0;                          // the current record's row, 1 on top; 0: none
};
// Appends a database of text columns (leftmost grid column first) and rows (top row first),
// shown in record view and expanded in the Selector.
bool AppendDatabaseToFile(const std::string& path, const CDatabaseFile& database);
// The databases directly inside the root of the data file at path; false when it cannot be read.
bool ReadTopLevelDatabases(const std::string& path, std::vector<CDatabaseFile>& databases);
// A top-level database as a grid shows it: shown as a grid, its charts, and per cell the text
// the grid shows (a formula cell's result, "%g" of its number; any other cell its text).
struct CGridFile
{
    std::string caption;
    bool grid = false;
    int charts = 0;
    std::vector<std::string> columns;          // leftmost first
    std::vector<std::vector<std::string>> shown; // top row first
};
bool ReadTopLevelGrids(const std::string& path, std::vector<CGridFile>& grids);
// The field kinds of each top-level database's columns, leftmost first, by caption.
bool ReadTopLevelDatabaseKinds(const std::string& path, std::map<std::string, std::vector<int>>& kinds);

struct CFormFieldValue
{
    std::string caption;
    int typeCode = 0;
    std::string text; // without the end marker
    uint32_t layoutFlags = 0;
};
// The fields of the first top-level form with the caption, first shown first; false when the
// file cannot be read or holds no such form.
bool ReadFormFields(const std::string& path, const std::string& caption, std::vector<CFormFieldValue>& fields);
// Appends a form holding one HTML field with that caption and HTML text, and with one image of
// the field (a file of that name and bytes, its content id the name).
bool AppendFormWithHtmlFieldToFile(const std::string& path, const std::string& caption,
                                   const std::string& fieldCaption, const std::string& html,
                                   const std::string& imageName, const std::string& imageBytes);
// Appends a form of text fields (caption, text), the first one shown first.
bool AppendFormToFile(const std::string& path, const std::string& caption,
                      const std::vector<std::pair<std::string, std::string>>& fields);

struct CCellFieldFile {
    std::string typeName;
    std::string caption;
    std::vector<std::string> values; // list fields
    int chosen = -1;
    bool checked = false; // check-box fields
    std::string face;     // the field's font
    int32_t fontHeight = 0;
    uint32_t textColor = 0; // list and check-box fields: the cell's text colour
};
// Appends a database in record view with one list column whose cells offer the values, none
// chosen, and the number of records.
bool AppendListDatabaseToFile(const std::string& path, const std::string& caption, const std::string& column,
                              const std::vector<std::string>& values, int records);
// Appends a database with one text column holding the values (grid rows top down).
bool AppendDatabaseToFile(const std::string& path, const std::string& caption, const std::string& column,
                          const std::vector<std::string>& values);
// The fields of the first top-level form with the caption, first shown first; false when there
// is none.
bool ReadFormCellFields(const std::string& path, const std::string& form, std::vector<CCellFieldFile>& fields);
// Appends a form holding, first shown first, list fields (caption, values, none chosen) and then
// notes (caption, text).
bool AppendFormOfListsAndNotesToFile(const std::string& path, const std::string& caption,
                                     const std::vector<std::pair<std::string, std::vector<std::string>>>& lists,
                                     const std::vector<std::pair<std::string, std::string>>& notes);
struct CCalendarTaskFile
{
    std::string text;
    int day, month, year, hour; // an hour long
    bool alarm = false;         // with the alarm at its start
};
// Appends a calendar holding the tasks; pinned, it opens in a window of its own at the rectangle.
bool AppendCalendarToFile(const std::string& path, const std::string& caption,
                          const std::vector<CCalendarTaskFile>& tasks, const RECT* pinnedAt = nullptr);

struct CCalendarFile
{
    std::string caption;
    std::vector<std::string> tasks; // "text@day.month.year time", in calendar order
    std::vector<int> intervals;     // each task's recurrence interval, 0 without recurrence
    std::vector<uint32_t> linkIds;  // each task's link id, 0 without a link
};
// The calendars directly inside the root of the data file at path; false when it cannot be read.
bool ReadTopLevelCalendars(const std::string& path, std::vector<CCalendarFile>& calendars);

// Appends a Web Page item for the address with its title (its caption).
bool AppendWebPageToFile(const std::string& path, const std::string& address, const std::string& title);
struct CWebPageFacts
{
    std::vector<std::string> history;
    std::vector<std::string> offline; // the addresses with offline copies
    std::vector<std::string> offlineHtml;
    std::vector<int> offlinePictures;
};
// What the first top-level web page with the caption holds; false when there is none.
bool ReadWebPage(const std::string& path, const std::string& caption, CWebPageFacts& facts);

}  // namespace program_test

namespace program_test {

// Appends an image item holding the bytes of a JPEG (kind 1) or PNG (kind 2) file.
bool AppendImageToFile(const std::string& path, const std::string& caption, const std::vector<unsigned char>& bytes,
                       int kind);
// The stored picture of the first top-level image item with the caption and its zoom setting;
// false when there is none.
bool ReadTopLevelImage(const std::string& path, const std::string& caption, std::vector<unsigned char>& bytes,
                       int& zoom);
// Appends a database in record view, expanded in the Selector, with one image column whose cells
// hold the PNG files (grid rows top down).
bool AppendImageDatabaseToFile(const std::string& path, const std::string& caption, const std::string& column,
                               const std::vector<std::vector<unsigned char>>& pngs);
// The stored pictures of the first column of the first top-level database with the caption,
// grid rows top down; false when there is none.
bool ReadDatabaseImageCells(const std::string& path, const std::string& caption,
                            std::vector<std::vector<unsigned char>>& pictures);

}  // namespace program_test

#pragma once
// The program's registered clipboard formats, and the small formats every copy puts beside its
// data: plain text, the archive version and the item's type code.

#include <cstdint>
#include <string_view>

#include "platform/DataSource.h"

// The program's own formats, registered once at start-up. The names of other programs' and the
// shell's formats are registered with them and found through RegisterClipboardFormat(name).
struct CClipFormats {
    uint16_t element;
    UINT type;
    UINT archiveVersion;
    uint16_t elementList;
    UINT formattedText;
    UINT attachments;
    UINT dragInfo;
    UINT image;
    UINT gridCells;
    UINT multiSelection;
    UINT selectorColumn;
    UINT selectorCell;
    UINT event;                // one calendar task
    UINT events;               // the tasks and diary of a date range
};

// Registers every format (once; later calls answer the same numbers).
const CClipFormats& RegisterClipboardFormats();
inline const CClipFormats& ClipFormats() { return RegisterClipboardFormats(); }

// The text and a terminating zero byte as plain text (CF_TEXT); false when it could not be put.
bool PutTextOnDataSource(COleDataSource& source, std::string_view text);
// "Korvane Archive Version": the format version as 32 bits, little-endian; -1 stands for the
// calling thread's write version, the one its element blocks are written in.
bool PutArchiveVersionOnSource(COleDataSource& source, int32_t version);
// "Korvane Type": the type code of the item on the clipboard, 32 bits, little-endian.
bool PutItemTypeOnDataSource(COleDataSource& source, int32_t typeCode);
// Reads a 32-bit value of those formats back; false when the bytes are not one.
bool ReadDataSourceInt(const std::vector<BYTE>& bytes, int32_t& value);

// Cleared when the program's items were cut to the clipboard, set again when they were copied
// or pasted: cut items that were never pasted are lost by the next cut or copy.
void SetClipboardItemsPasted(bool pasted);
bool AreClipboardItemsPasted();
// Whether the clipboard holds one of the program's own item formats ("Korvane Element" and the
// selector's three).
bool HasOwnItemsOnClipboard();

// The format a paste takes from the data: the program's own first, then pictures, then the
// data's offered order. plainTextOnly stands for the setting that pastes HTML and rich text as
// plain text. False when nothing in the data can be pasted.
bool GetPreferredPasteFormat(const COleDataSource& data, UINT& format, bool plainTextOnly = false);
// The clipboard's content as a data object: every registered or standard format it offers, in
// the order of registration.
COleDataSource ReadClipboardDataObject();
// The text of a format up to its first zero byte; false when the format is absent or empty.
bool GetDataObjectText(const COleDataSource& data, UINT format, std::string& text);

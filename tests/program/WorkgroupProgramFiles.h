#pragma once
// The data files of the workgroup window test (no X11 here: the model's names would clash).

#include <string>

namespace program_test {

// Appends a note (caption, text) to the first top-level Syncbase of the caption in the file.
bool AddNoteToSyncbase(const std::string& path, const std::string& syncbase, const std::string& caption,
                       const std::string& text);

// Appends a Workgroup Syncbase (caption) that synchronises (on closing unless told) with the master (a path,
// or an FTP address, taken passive), holding one note, to the data file at path.
bool AppendWorkgroupSyncbase(const std::string& path, const std::string& caption, const std::string& master,
                             const std::string& note, bool syncOnExit = true);
// The captions of the notes inside the top-level Syncbase of the caption in the file (a Workgroup
// Syncbase too), sorted and joined by ","; "<unreadable>" when the file cannot be read.
std::string ReadSyncbaseNotes(const std::string& path, const std::string& caption);
// A new empty data file at path.
bool NewDataFile(const std::string& path);
// The caption of the item the file keeps as current: "<root>" for the file itself, "<none>" when
// none is marked, "<unreadable>" when the file cannot be read.
std::string SavedCurrentCaption(const std::string& path);

} // namespace program_test

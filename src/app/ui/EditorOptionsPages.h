#pragma once
// The note editor's pages of the Options dialog: "Editor" (delimiter, field marker, tab key,
// encrypted text, pasting, ruler), "Quick Text" (the phrases that complete typed words) and "Stamping" (the stamps' texts and the template markers),
// with command 716 that opens the dialog at the Stamping page.

class CMainFrame;

namespace EditorPageId {
constexpr int Page = 23103;
constexpr int Delimiter = 97;
constexpr int FieldMarker = 436;
constexpr int Distance = 365;
constexpr int Spaces = 370;
constexpr int TabWidth = 282;
constexpr int LockEncrypted = 1340;
constexpr int PasteAsNote = 1556;
constexpr int Ruler = 1705;
} // namespace EditorPageId

namespace QuickTextPageId {
constexpr int Page = 23151;
constexpr int Text = 1613;
} // namespace QuickTextPageId

namespace StampPageId {
constexpr int Page = 125;
constexpr int Date = 901;
constexpr int Time = 904;
constexpr int Count = 906;
constexpr int Duration = 908;
constexpr int Address = 942;
constexpr int Caret = 943;
constexpr int Marker = 910;
constexpr int Prefix = 914;
constexpr int Suffix = 918;
constexpr int Counter = 921;
constexpr int CounterLabel = 924;
constexpr int Switch = 927; // "Long date" or "Show Seconds"
constexpr int ReplaceNote = 941;
constexpr int CaretNote = 945;
} // namespace StampPageId

void RegisterEditorOptionsPages();
// 716: the Options dialog at the Stamping page.
void AddStampOptionsCommand(CMainFrame& frame);

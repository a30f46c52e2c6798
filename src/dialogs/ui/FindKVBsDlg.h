#pragma once
// "Find .KVB data files": the home folder is searched for data files outside the data folder,
// each offered for moving into it, before the dialog shows what was scanned, found and moved.

#include <wx/dialog.h>

#include "dialogs/FindDataFiles.h"
#include "foundation/CommandIds.h"

class CFindKVBsDlg : public wxDialog
{
public:
    enum { IDD = 1585, IDC_FOUND = 1606, IDC_SCANNED = 1607, IDC_MOVED = 1608 };

    CFindKVBsDlg(wxWindow* parent, const CDataFileSearchCounters& counters);
};

// The search over the folder (the home folder when empty), then the dialog with its counters.
CDataFileSearchCounters RunFindDataFiles(const std::string& folder = {});

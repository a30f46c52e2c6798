#pragma once
// Which topics lay their children out as free frames. The topic record has no field for it (its
// flag byte C keeps bit 6 as 0 for other readers of the format), so the program keeps the ids of
// those topics in its own registry store, one list for every data file.

struct GUID;

bool IsDesktopPublishingId(const GUID& id);
// False when the store could not be written (the list is unchanged then).
bool SetDesktopPublishingId(const GUID& id, bool on);

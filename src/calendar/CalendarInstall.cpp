#include "calendar/CalendarInstall.h"

#include "calendar/CalData.h"
#include "calendar/CalendarDataFileHost.h"
#include "calendar/CalendarHost.h"
#include "datafiles/DataFilesHost.h"
#include "document/DocData.h"

CElementData* CCalendarDataFileHost::ImportPreviousFormatCard(const std::string& text, const uint8_t attributes[3],
                                                              const std::string& path, int buffer)
{
    CElementData* note = CAppDataFileHost::ImportPreviousFormatCard(text, attributes, path, buffer);
    if (note && m_importOldTicklers)
        if (CDocData* document = note->AsDocument()) ConvertOldTicklers(document->GetTextRef(), document->GetCaption());
    return note;
}

void InstallCalendar()
{
    static CCalendarDataFileHost dataFileHost;
    DataFilesHost().application.Install(&dataFileHost);
    RegisterCalendars();
    InstallCalendarElementConcern();
}

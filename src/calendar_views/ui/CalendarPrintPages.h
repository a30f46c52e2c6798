#pragma once
// The calendar's printing through its views: the daily list's order of a printed day and a
// wall-calendar page drawn by an off-screen monthly view.

#include "platform/Types.h"

class CCalDate;
class CCalendarData;
class CPrintContext;
class CTask;

int CompareTasksOnPrintedDay(const CTask& a, const CTask& b, const CCalDate& day);
// False when the job has no wx context to draw on.
bool PrintMonthlyPage(CCalendarData& calendar, CPrintContext& context, const CCalDate& date, bool weekMode,
                      const RECT& rect);

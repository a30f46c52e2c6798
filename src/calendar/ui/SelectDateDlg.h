#pragma once
// The "Select date" dialog: a modal calendar opened on a date (today when empty), with "For
// &Ever" for no date at all.

class CCalDate;
class wxWindow;

// True on OK (the chosen date) and on "For &Ever" (the empty date); false on Cancel.
bool SelectDate(CCalDate& date, wxWindow* parent = nullptr);

#pragma once
// Command numbers that the model posts to the main window; the window code uses them as its ids.

constexpr int ID_NEXT_FORM_FIELD = 661;
constexpr int ID_PREVIOUS_FORM_FIELD = 662;
constexpr int ID_INSERT_PAGE_BREAK = 707;
constexpr int ID_SUM_NUMBERS = 711;
constexpr int ID_STAMP_DATE = 713;
constexpr int ID_STAMP_TIME = 714;
constexpr int ID_STAMP_COUNT = 715;
constexpr int ID_REMOVE_PREVIOUS_WORD = 814;
constexpr int ID_REMOVE_LINK = 852;
constexpr int ID_AUTO_INDENT = 44000;
constexpr int ID_AUTO_UNINDENT = 44001;
constexpr int ID_FILE_SAVE = 57603;
constexpr int ID_EDIT_FIND = 57636;
constexpr int ID_EDIT_PASTE = 57637;

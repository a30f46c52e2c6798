#pragma once
// The program's command numbers and the main window's own window ids, one home for each: the
// model posts the commands to the main window and the window code uses them as its wx ids.
// Each block is sorted by number; add a block of your own rather than spreading one.

// Commands the model posts.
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

// Main window, menus and bars.
constexpr int ID_FILE_REVERT = 660;
constexpr int ID_APP_EXIT = 692;
constexpr int ID_RESERVED_COMMAND = 769;
constexpr int ID_SEND_OUTGOING_MAIL = 911;
constexpr int ID_SORTING_BIN_PINUP = 912;
constexpr int ID_TIP_OF_THE_DAY = 1098;
constexpr int ID_REPEAT_RESERVED_COMMAND = 1187;
constexpr int ID_SHOW_TOOLBAR = 1565;
constexpr int ID_SHOW_SMART_FOLDERS = 1566;
constexpr int ID_SHOW_PALETTE = 1567;
constexpr int ID_SHOW_TICKLER_BAR = 1568;
constexpr int ID_CUSTOMIZE_TOOLBAR = 1569;
constexpr int ID_EDIT_UNDO = 57643;
constexpr int ID_EDIT_REDO = 57644;
constexpr int ID_FILE_MRU_FIRST = 57872; // the recent-file entries, 16 of them
constexpr int ID_FILE_MRU_LAST = 57887;
constexpr int ID_MORE_MENU_ITEMS = 61496;
constexpr int ID_REMOVE_BUTTON = 61674;
constexpr int ID_MOVE_BUTTON_LEFT = 61675;
constexpr int ID_MOVE_BUTTON_RIGHT = 61676;
constexpr int ID_INSERT_BUTTON = 61677;
constexpr int ID_INSERT_SEPARATOR = 61678;

// Templates: the Template menu's entries are 4097 + their position in the menu.
constexpr int ID_SHOW_TEMPLATES = 120;
constexpr int ID_TEMPLATE_FIRST = 4097;
constexpr int ID_TEMPLATE_LAST = 6144;

// Help, the maker's site, the Options dialog and the presentation.
constexpr int ID_OPTIONS = 756;
constexpr int ID_MAKER_WEB_SITE = 1024;
constexpr int ID_HELP_WHATS_NEW = 1280;
constexpr int ID_HELP_CONTENTS = 1302;
constexpr int ID_HELP_TROUBLESHOOTING = 1409;
constexpr int ID_UPDATE_HELP_FILE = 1556;
constexpr int ID_START_PRESENTATION = 1561;
constexpr int ID_HELP = 57670;
constexpr int ID_DEFAULT_HELP = 57671;
constexpr int ID_CHECK_FOR_UPDATES = 61513;

// The About box, the technical information, the start-up guide and the password generator.
constexpr int ID_TECHNICAL_INFO = 758;
constexpr int ID_APP_ABOUT = 766;
constexpr int ID_STARTUP_GUIDE = 1056;
constexpr int ID_PASSWORD_GENERATOR = 61661;

// The stopwatch and count-down timer, the skill level setup and the change-link wizard.
constexpr int ID_LEVEL_SETUP = 1264;
constexpr int ID_CHANGE_LINK_WIZARD = 1498;
constexpr int ID_SHOW_TIMER = 61531;
constexpr int ID_SWITCH_TIMER = 61701;
constexpr int ID_INSERT_TIMER = 61702;

// The contexts pane.
constexpr int ID_HIDE_CONTEXT_PANE = 61681;
constexpr int ID_SHOW_CONTEXT_PANE = 61682;

// Status-bar indicators.
constexpr int ID_INDICATOR_POSITION = 874;
constexpr int ID_INDICATOR_SIZE = 875;
constexpr int ID_INDICATOR_STATE = 876;
constexpr int ID_INDICATOR_CLOCK = 877;
constexpr int ID_INDICATOR_MAIL = 878;
constexpr int ID_INDICATOR_ALARM = 994;
constexpr int ID_INDICATOR_SPECIAL = 61555;

// Window ids of the main window's parts.
constexpr int kHousekeepingTimerId = 48;
constexpr int kMainProgressId = 122;
constexpr int ID_MAIN_SPLITTER = 303;
constexpr int kMainToolbarBandId = 1162;
constexpr int kFirstOverflowBandId = 1200;

// Colour commands: a range holds the 16 palette colours (first + index) and then the item
// kind's own or the default colour (first + 16); some ranges have an 18th entry.
constexpr int kColorRangeLength = 17;
constexpr int ID_CAPTION_COLOR_FIRST = 12288; // an item's caption colour
constexpr int ID_CAPTION_COLOR_LAST = 12304;
constexpr int ID_COLOR_FIRST = 12320; // an item's background, a note's text colour
constexpr int ID_COLOR_LAST = 12336;
constexpr int ID_IMAGE_BACKGROUND = 12337; // "Image" in an item's menu; mixed text colours
constexpr int ID_MIXED_COLOR = 12337;
constexpr int ID_CAPTION_LOCATION_FIRST = 12338; // none, top, side
constexpr int ID_CAPTION_LOCATION_LAST = 12340;
constexpr int ID_ANY_COLOR_FIRST = 12352;
constexpr int ID_ANY_COLOR_LAST = 12368;
constexpr int ID_ANY_COLOR = 12369;
constexpr int ID_TEXT_BACKGROUND_FIRST = 12384; // a note's text background
constexpr int ID_TEXT_BACKGROUND_LAST = 12400;
constexpr int ID_MIXED_TEXT_BACKGROUND = 12401;

// The note editor's commands.
constexpr int ID_FONT_DIALOG = 697;
constexpr int ID_ITALIC = 698;
constexpr int ID_STRIKEOUT = 699;
constexpr int ID_REMOVE_FORMATTING = 700;
constexpr int ID_UNDERLINE = 701;
constexpr int ID_BOLD = 702;
constexpr int ID_PARAGRAPH_DIALOG = 703;
constexpr int ID_CENTER = 704;
constexpr int ID_PRINT_ON = 705;
constexpr int ID_PRINT_OFF = 706;
constexpr int ID_MAKE_UPPER_CASE = 708;
constexpr int ID_MAKE_LOWER_CASE = 709;
constexpr int ID_LEFT_JUSTIFY = 712;
constexpr int ID_JOIN_LINES = 738;
constexpr int ID_CONVERT_LINE_DRAW = 842;
constexpr int ID_INCREASE_FONT_SIZE = 1145;
constexpr int ID_DECREASE_FONT_SIZE = 1147;
constexpr int ID_SUPERSCRIPT = 1443;
constexpr int ID_SUBSCRIPT = 1444;
constexpr int ID_TABS_DIALOG = 1481;
constexpr int ID_BULLETS_AND_NUMBERING = 1337;
constexpr int ID_SET_NUMBERING = 61544;
constexpr int ID_SET_MULTI_LEVEL_NUMBERING = 61545;
constexpr int ID_SET_BULLETING = 61546;

// File and selector size commands.
constexpr int ID_FILE_SAVE_AS = 659;
constexpr int ID_FILE_REOPEN = 803;
constexpr int ID_SELECTOR_MAXIMIZE = 828;
constexpr int ID_SELECTOR_NORMAL = 829;
constexpr int ID_SELECTOR_OFF = 830;
constexpr int ID_SELECTOR_WIDEN = 831;
constexpr int ID_SELECTOR_SHORTEN = 832;
constexpr int ID_LAYOUT_RESET = 1051;
constexpr int ID_RECOVER_FILE = 1455;
constexpr int ID_FILE_OPEN = 57601;

// Link commands of the note editor.
constexpr int ID_EDIT_HYPERTEXT = 1172;
constexpr int ID_CONVERT_TO_HYPERLINK = 1452;
constexpr int ID_OPEN_LINK_IN_NEW_WINDOW = 1488;
// Attachment and dictionary commands of the note editor.
constexpr int ID_OPEN_ATTACHMENT = 1360;
constexpr int ID_ADD_TO_DICTIONARY = 1467;
constexpr int ID_INSERT_SYMBOL = 61529;
constexpr int ID_SHOW_PARAGRAPH_MARKS = 61548;

// Posted to the focused note view when the main window is activated: show the caret locator.
constexpr int ID_LOCATE_CARET = 1103;

// The main window's messages: brought forward, the notification-area icon's menu, the
// synchronisation record of the current item.
constexpr int ID_BRING_TO_TOP = 1078;
constexpr int ID_SYNC_ITEM_INFO = 1196;

// Commands of a note's text and of the edit menu that the model and the windows both handle.
constexpr int ID_DELETE_WORD = 575;
constexpr int ID_FIX_LINE_ENDS = 734;
constexpr int ID_DELETE_SELECTION = 737;
constexpr int ID_WRAP_TO_SCREEN = 819;
constexpr int ID_PASTE_PLAIN_TEXT = 1426;
constexpr int ID_EDIT_COPY = 57634;
constexpr int ID_EDIT_CUT = 57635;
constexpr int ID_EDIT_SELECT_ALL = 57642;

// The Options dialog opened at the stamping page.
constexpr int ID_STAMP_OPTIONS = 716;

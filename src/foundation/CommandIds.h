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
constexpr int ID_MAKE_DEFAULT_MODEL = 833;
constexpr int ID_AUTO_INDENT = 44000;
constexpr int ID_AUTO_UNINDENT = 44001;
constexpr int ID_FILE_SAVE = 57603;
constexpr int ID_EDIT_FIND = 57636;
constexpr int ID_EDIT_REPLACE = 57641;
constexpr int ID_EDIT_PASTE = 57637;

// Main window, menus and bars.
constexpr int ID_FILE_REVERT = 660;
constexpr int ID_DIAL = 740;
constexpr int ID_ITEM_INFO = 767;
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
constexpr int ID_FILE_PRINT = 57607;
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

// Links: the "Link to" popup's entries after "Last started" are 45000 + their position, one for
// each item of the tree with a link of its own.
constexpr int ID_CREATE_LINK = 925;
constexpr int ID_LINK_TO_FIRST = 45000;
constexpr int ID_LINK_TO_LAST = 46000;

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
constexpr int ID_CONTEXT_NEW = 61663;
constexpr int ID_CONTEXT_DELETE = 61664;
constexpr int ID_CONTEXT_SELECT = 61665;
constexpr int ID_CONTEXT_PROPERTIES = 61666;
constexpr int ID_CONTEXT_SAVE = 61667;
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
constexpr int ID_FILE_CLOSE = 57602;

// Link commands of the note editor.
constexpr int ID_EDIT_HYPERTEXT = 1172;
constexpr int ID_CONVERT_TO_HYPERLINK = 1452;
constexpr int ID_OPEN_LINK_IN_NEW_WINDOW = 1488;
// Attachment and dictionary commands of the note editor.
constexpr int ID_OPEN_ATTACHMENT = 1360;
constexpr int ID_SAVE_ATTACHMENT_TO_DISK = 1506;
constexpr int ID_RESET_ATTACHMENT_SIZE = 1044;
constexpr int ID_PGP_ENCRYPT_ATTACHMENT = 1516;
constexpr int ID_PGP_DECRYPT_ATTACHMENT = 1517;
constexpr int ID_VIEW_AS_IMAGE = 1518;
constexpr int ID_VIEW_AS_THUMBNAIL = 61556;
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

// The Search dialog (F5).
constexpr int ID_SEARCH_COMMAND = 741;

// Promote and demote.
constexpr int ID_PROMOTE = 104;
constexpr int ID_DEMOTE = 105;

// Attribute toggles of the current item.
constexpr int ID_RETAIN_EDIT_POSITION = 140;
constexpr int ID_SEARCH_BARRIER = 247;
constexpr int ID_SUPPORT_TEXT_FORMS = 388;
constexpr int ID_MAXIMIZED_FRAME = 980;
constexpr int ID_TODO = 1262;
constexpr int ID_HOTSPOT = 1107;
constexpr int ID_REMOVE_TODO_MARKS = 61695;
constexpr int ID_DATABASE_TOTALS = 844;
constexpr int ID_GRID_TOTALS = 1470;
// The toolbar's colour palette and tickler box give the current or the selected items their
// value.
constexpr int ID_SET_SELECTION_COLOR = 1526;
constexpr int ID_SET_SELECTION_TICKLER = 1548;
constexpr int ID_AUTOSORT = 1335;
constexpr int ID_CHECKMARK = 1345;

// Going to the mail topics and the next unread message.
constexpr int ID_FIND_NEXT_UNREAD_EMAIL = 1429;
constexpr int ID_FIND_TICKLERS = 1102;
constexpr int ID_GOTO_INBOX = 61696;
constexpr int ID_TOGGLE_CHILDREN = 836;
constexpr int ID_EXPAND_COLLAPSE_ALL = 1464;
constexpr int ID_BROWSE_PAGE_DOWN = 719;
constexpr int ID_BROWSE_PAGE_UP = 720;
constexpr int ID_BROWSE_UP = 717;
constexpr int ID_BROWSE_DOWN = 718;
constexpr int ID_NEXT_FIELD = 735;
constexpr int ID_PREVIOUS_FIELD = 736;
constexpr int ID_INDENT_PARAGRAPH = 1473;
constexpr int ID_UNINDENT_PARAGRAPH = 1474;
constexpr int ID_SET_BOOKMARK = 61549;
constexpr int ID_NEXT_BOOKMARK = 61550;
constexpr int ID_PREVIOUS_BOOKMARK = 61662;
constexpr int ID_GOTO_OUTBOX = 61697;
constexpr int ID_GOTO_SENT_ITEMS = 61698;
constexpr int ID_GOTO_TICKLER_ITEMS = 61699;
constexpr int ID_GOTO_TRANSPORTED_DATA = 61700;

// Filter mode commands.
constexpr int ID_TOGGLE_FILTER = 63;
constexpr int ID_FILTER_OFF_STAY = 724;
constexpr int ID_FILTER_OFF_KEEP_CURRENT = 725;
constexpr int ID_FILTER_ON = 726;
constexpr int ID_FILTER_FORWARD = 732; // "-> Filter"
constexpr int ID_FILTER_BACK = 733;    // "<- Filter"
constexpr int ID_VIEW_BY_TYPE = 61692;

// Tiling the item windows.
constexpr int ID_RETILE = 775;
constexpr int ID_AUTO_ARRANGE = 1000;

// Desktop publishing: the switch of a topic and the alignment of its selected frames.
constexpr int ID_DESKTOP_PUBLISHING = 666;
constexpr int ID_ALIGN_LEFT = 667;
constexpr int ID_ALIGN_HORZ_CENTER = 668;
constexpr int ID_ALIGN_RIGHT = 669;
constexpr int ID_ALIGN_TOP = 670;
constexpr int ID_ALIGN_VERT_CENTER = 671;
constexpr int ID_ALIGN_BOTTOM = 672;

// The arrange family: placing, hoisting, moving into the next or prior topic.
constexpr int ID_PLACE_TO_TOP = 728;
constexpr int ID_PLACE_TO_BOTTOM = 729;
constexpr int ID_HOIST = 730;
constexpr int ID_LOWER = 731;
constexpr int ID_MOVE_INTO_NEXT_TOPIC = 1193;
constexpr int ID_MOVE_INTO_PRIOR_TOPIC = 1194;

// Column commands of a note.
constexpr int ID_INSERT_COLUMN = 1347;
constexpr int ID_DELETE_COLUMN = 1446;
constexpr int ID_CLEAR_COLUMN = 1447;
constexpr int ID_MOVE_COLUMN_RIGHT = 1448;
constexpr int ID_MOVE_COLUMN_LEFT = 1449;
constexpr int ID_JOIN_COLUMNS = 1450;
constexpr int ID_SORT_COLUMN = 1451;
constexpr int ID_ADD_COLUMN = 1479;

// Joining and splitting: one join command for the selected items or a note's lines.
constexpr int ID_JOIN = ID_JOIN_LINES;
constexpr int ID_SPLIT = 739;

// The summary of the current topic.
constexpr int ID_SUMMARY = 783;

// The properties of the current item.
constexpr int ID_ITEM_PROPERTIES = 61559;
// The correspondents listed in an address field's menu, one command each from here.
constexpr int ID_RECIPIENT_FIRST = 61560;

// Control ids of the selector box and its list.
constexpr int ID_SELECTOR_BOX = 12;
constexpr int ID_SELECTOR_LIST = 755;

// Importing the browser favourites.
constexpr int ID_IMPORT_FAVORITES = 1246;
// Insert | Database / Grid | Report.
constexpr int ID_INSERT_REPORT = 1252;
constexpr int ID_EXPORT_FILE = 663;
constexpr int ID_IMPORT_FILE = 807;
// The file tree's context menu and refresh.
constexpr int ID_FILE_TREE_PROPERTIES = 1575;
constexpr int ID_FILE_TREE_RENAME = 1576;
constexpr int ID_FILE_TREE_OPEN = 1577;
constexpr int ID_FILE_TREE_DELETE = 1578;
constexpr int ID_FILE_TREE_REFRESH = 1579;
// Source export: every file, or only the changed ones.
constexpr int ID_SOURCE_EXPORT_ALL = 1166;
constexpr int ID_SOURCE_EXPORT_PARTIAL = 1170;

// Making a report with the report wizard from the current database or form.
constexpr int ID_REPORT_FROM_DATABASE = 1358;
constexpr int ID_REPORT_FROM_FORM = 1380;
constexpr int ID_DATABASE_WIZARD = 1466;

// The command that starts a check of the current view's item (sent on Resume).
constexpr int ID_SPELL_CHECK_DIALOG = 61672;

// Commands of the note view.
constexpr int ID_DELETE_LINE = 574;
constexpr int ID_APPEND_TO_CLIPBOARD = 695;
constexpr int ID_SORT_LINES = 800;
constexpr int ID_INSERT_OBJECT = 855;
constexpr int ID_INSERT_ATTACHMENT = 1042;
constexpr int ID_INSERT_IMAGE_FROM_FILE = 1406;
constexpr int ID_SAVE_ALL_ATTACHMENTS = 1478;

// The font name and size boxes of the format bar.
constexpr int ID_FONT_NAME_BOX = 1510;
constexpr int ID_FONT_SIZE_BOX = 1511;

// Showing and hiding the item window's context bar (both switch it).
constexpr int ID_HIDE_CONTEXT_TOOLBAR = 61679;
constexpr int ID_SHOW_CONTEXT_TOOLBAR = 61680;

// The mark window's menu: hiding its labels.
constexpr int ID_HIDE_LABELS = 1;

// Stamping the call duration and resetting its timer.
constexpr int ID_STAMP_CALL_DURATION = 61509;
constexpr int ID_RESET_CALL_TIMER = 61510;

// Finding data files.
constexpr int ID_FIND_DATA_FILES = 61540;

// Sending to the HotSpots.
constexpr int ID_SEND_TO_HOTSPOTS = 1527;

// Sending or moving items to a data file.
constexpr int ID_SEND_TO_FILE = 664;
constexpr int ID_MOVE_TO_FILE = 665;

// Backing up the current data file.
constexpr int ID_FILE_BACKUP = 1301;

// Encrypting, decrypting and compressing data files.
constexpr int ID_FILE_ENCRYPT = 1160;
constexpr int ID_FILE_DECRYPT = 1203;
constexpr int ID_FILE_COMPRESS = 1344;

// Markup mode and automatic spelling check of a note.
constexpr int ID_MARKUP_MODE = 1229;
constexpr int ID_AUTO_SPELL_CHECK = 61539;

// The map of the current topic.
constexpr int ID_MAP = 169;

// Where attachments are kept, and revealing a note's codes.
constexpr int ID_REVEAL_CODES = 837;
constexpr int ID_ATTACHMENTS_TO_DISK = 1507;
constexpr int ID_ATTACHMENTS_INTO_FILE = 1508;

// New data files, and data files on web sites and the transfers.
constexpr int ID_INSERT_FILE = 774;
constexpr int ID_FILE_NEW_DATA_FILE = 1245;
constexpr int ID_INSERT_SHARED_FILE = 1281;
constexpr int ID_INSERT_FILE_ON_WEB = 1405;
constexpr int ID_INSERT_SHARED_FILE_ON_WEB = 1445;
constexpr int ID_CANCEL_REMOTE_TRANSFER = 1505;

// Archiving.
constexpr int ID_AUTO_ARCHIVE_OPTIONS = 61543;
constexpr int ID_ARCHIVE_DATA = 61673;

// The view-filter commands (the main window's view-by-type commands) and the views' notices.
enum ViewFilterCommand : int {
    ID_VIEW_UNREAD_EMAIL = 859,
    ID_VIEW_LEAVE_FILTER_MODE = 1143,
    ID_VIEW_ENTER_FILTER_MODE = 1144,
    ID_VIEW_DELIVERIES = 1200,
    ID_VIEW_FILES = 1211,
    ID_VIEW_OPEN_FILES = 1212,
    ID_VIEW_PINUPS = 1213,
    ID_VIEW_CALENDARS = 1214,
    ID_VIEW_DATABASES = 1215,
    ID_VIEW_OLE_OBJECTS = 1216,
    ID_VIEW_RECYCLE_BINS = 1217,
    ID_VIEW_ATTACHMENTS = 1218,
    ID_VIEW_WORKSPACE_GRIDS = 1219,
    ID_VIEW_REPORTS = 1220,
    ID_VIEW_AMBIGUOUS = 1235,
    ID_VIEW_SYNCBASES = 1237,
    ID_VIEW_NOT_AMBIGUOUS = 1241,
    ID_VIEW_EMAIL_FILTERS = 1261,
    ID_VIEW_TEMPLATES = 1291,
    ID_VIEW_TODO = 1294,
    ID_VIEW_FORM_REPLIES = 1296,
    ID_VIEW_DATA_SOURCES = 1297,
    ID_VIEW_READ_ONLY = 1298,
    ID_VIEW_IMAGES = 1299,
    ID_VIEW_FILE_LINKS = 1300,
    ID_VIEW_NEWSGROUPS = 1327,
    ID_VIEW_TICKLERS = 1379,
    ID_VIEW_LOCAL_MAIL = 1416,
    ID_VIEW_DEFAULT_TEMPLATES = 1420,
    ID_VIEW_CHECKMARKS = 1422,
    ID_VIEW_SEARCH_BARRIERS = 1423,
    ID_VIEW_WEB_PAGES = 1461,
    ID_VIEW_SELECTOR_GRIDS = 61495,
    ID_VIEW_RECEIVED_EMAIL = 61521,
    ID_VIEW_SENT_EMAIL = 61522,
    ID_VIEW_READY_EMAIL = 61523,
    ID_VIEW_SPAM_FILTERS = 61535,
    ID_VIEW_UNSENT_EMAIL = 61538,
    ID_VIEW_ALL_EMAIL = 61541,
    ID_VIEW_BOOKMARKS = 61551,
    ID_VIEW_CLONES = 61683,
    ID_VIEW_DELETE_LOCKED = 61703,
};

// The News menu's transfer commands; News | Get holds one entry an account from the first
// account command on (at most 101 accounts).
constexpr int ID_NEWS_GET_HEADERS = 1311;
constexpr int ID_NEWS_GET_ARTICLES = 1312;
constexpr int ID_NEWS_GET_BODY = 1313;
constexpr int ID_NEWS_ABORT = 1318;
constexpr int ID_NEWS_GET_ALL = 1322;
constexpr int ID_NEWS_SETUP = 1403;
// The article commands of the News menu.
constexpr int ID_NEWS_NEW_ARTICLE = 1303;
constexpr int ID_NEWS_POST = 1319;
constexpr int ID_NEWS_POST_AND_STAY = 1320;
constexpr int ID_NEWS_REPLY = 1321;
constexpr int ID_NEWS_EDIT_NEWSGROUPS = 1326;
constexpr int ID_NEWS_FIRST_ACCOUNT = 24576;
constexpr int ID_NEWS_LAST_ACCOUNT = 24676;

// The image view's commands (its menus and its item toolbar).
constexpr int ID_IMAGE_ZOOM_FIT_OR_ACTUAL = 1310;
constexpr int ID_IMAGE_ADJUST_STORAGE = 1392;
constexpr int ID_IMAGE_BLACK_AND_WHITE = 1393;
constexpr int ID_IMAGE_MIRROR = 1410;
constexpr int ID_IMAGE_ADD_BORDERS = 1459;
constexpr int ID_IMAGE_PASTE_INTO_SELECTION = 1462;
constexpr int ID_IMAGE_CANVAS_SIZE = 1463;
constexpr int ID_IMAGE_INSERT_TEXT = 1492;
constexpr int ID_IMAGE_IMPORT = 1494;
constexpr int ID_IMAGE_PAINTING_MODE = 1496;
constexpr int ID_IMAGE_JPG_FORMAT = 1714;
constexpr int ID_IMAGE_PNG_FORMAT = 1715;
constexpr int ID_IMAGE_RESIZE = 32724;
constexpr int ID_IMAGE_SCROLLING_MODE = 32788;
constexpr int ID_IMAGE_SELECTING_MODE = 32789;
constexpr int ID_IMAGE_CROP = 32791;
constexpr int ID_IMAGE_ZOOM_OUT = 32794;
constexpr int ID_IMAGE_ZOOM_IN = 32795;
constexpr int ID_IMAGE_ROTATE = 32845;
constexpr int ID_IMAGE_ADJUST = 32849;
constexpr int ID_IMAGE_RED_GREEN_BLUE = 61530;

// Scanning (main window).
constexpr int ID_SCAN_SELECT_SOURCE = 106;
constexpr int ID_SCAN_FROM_SCANNER = 107;

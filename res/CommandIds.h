#pragma once
// Every id of the player's windows, in one place: the commands that menus, buttons and keys
// send, the controls of the window templates (a control's id is also its object name, so
// commands and tests find it), the menu and dialog resources, and the window timers. Menus,
// dispatchers, text tables and tests name an id only through these constants; a new command,
// control or timer gets its line here first.
namespace korvex::cmd {

// ---- Menu resources and dialog templates --------------------------------------------------

inline constexpr int IDR_MAIN_MENU = 142;      // one pop-up: File, Play, Tool, Setting, Help
inline constexpr int IDR_TOOLBOX_MENU = 278;
inline constexpr int IDR_PLAYMODE_MENU = 294;
inline constexpr int IDR_CONTEXT_MENU = 308;

inline constexpr int IDD_ABOUTBOX = 100;
inline constexpr int IDD_MAIN = 102;           // the main window
inline constexpr int IDD_FLOAT_BAR = 276;      // the floating control bar
inline constexpr int IDD_RANGE = 297;          // the partial zoom window

// ---- Menu commands ------------------------------------------------------------------------
// Every menu item arrives through the main window's one dispatcher with its id; ids between
// kFirstMenuCommand and kLastMenuCommand that no item below names do nothing.

inline constexpr int kFirstMenuCommand = 32101;
inline constexpr int kLastMenuCommand = 33053;

// File > Language: the twelve languages (their numbers are in LanguageList.h).
inline constexpr int ID_LANG_CHINESE_SI = 32778;
inline constexpr int ID_LANG_ENGLISH = 32779;
inline constexpr int ID_LANG_FRENCH = 32101;
inline constexpr int ID_LANG_TURKISH = 32102;
inline constexpr int ID_LANG_RUSSIAN = 32103;
inline constexpr int ID_LANG_PORTUGUESE = 32104;
inline constexpr int ID_LANG_POLISH = 32105;
inline constexpr int ID_LANG_DUTCH = 32106;
inline constexpr int ID_LANG_ITALIAN = 32107;
inline constexpr int ID_LANG_SPANISH = 32108;
inline constexpr int ID_LANG_GERMAN = 33050;
inline constexpr int ID_LANG_FINNISH = 33052;

// File.
inline constexpr int ID_FILE_OPEN = 32780;
inline constexpr int ID_RECENT_AUTO_CLEAR = 32781;   // "Automatically Cleared on Exit"
inline constexpr int ID_RECENT_CLEAR = 32782;        // "Clear the Following Played Files"
inline constexpr int ID_RECENT_PLACEHOLDER = 32979;  // removed at start; the files go after 32782
inline constexpr int ID_RECENT_FILE_FIRST = 32980;   // recent file 0 ...
inline constexpr int ID_RECENT_FILE_LAST = 32984;    // ... recent file 4
inline constexpr int ID_FILE_INFO = 32783;
inline constexpr int ID_FILE_CLOSE = 32784;
inline constexpr int ID_FILE_EXIT = 32785;

// Play.
inline constexpr int ID_PLAY_PAUSE = 32786;
inline constexpr int ID_PLAY_STOP = 32787;
inline constexpr int ID_TOP_ALWAYS = 32788;
inline constexpr int ID_TOP_NEVER = 32789;
inline constexpr int ID_TOP_WHEN_PLAYING = 32790;
inline constexpr int ID_PLAY_REVERSE = 32791;
inline constexpr int ID_PLAY_LOCATE = 32792;
inline constexpr int ID_STEP_FORWARD = 32793;
inline constexpr int ID_STEP_BACKWARD = 32794;
inline constexpr int ID_SPEED_UP = 32795;
inline constexpr int ID_SPEED_DOWN = 32796;
inline constexpr int ID_MODE_SINGLE_PLAY = 32797;
inline constexpr int ID_MODE_LIST_PLAY = 32798;
inline constexpr int ID_MODE_LIST_REPEAT = 32799;
inline constexpr int ID_MODE_SINGLE_REPEAT = 32820;

// Play > View.
inline constexpr int ID_VIEW_FULL_SCREEN = 32800;
inline constexpr int ID_VIEW_NORMAL_SIZE = 32801;
inline constexpr int ID_VIEW_DOUBLE_SIZE = 32802;
inline constexpr int ID_VIEW_HALF_SIZE = 33031;
inline constexpr int ID_VIEW_QUARTER_SIZE = 33032;
inline constexpr int ID_VIEW_FIXED_SIZE = 33023;
inline constexpr int ID_VIEW_HIGH_QUALITY = 32803;
inline constexpr int ID_VIEW_WATERMARK = 32804;
inline constexpr int ID_VIEW_IMAGE_CONTROL = 32805;
inline constexpr int ID_VIEW_COLOR_ADJUST = 32806;
inline constexpr int ID_VIEW_IVS_INFO = 33018;     // relabelled in the context menu when present
inline constexpr int ID_VIEW_TEXT_IN = 33048;
inline constexpr int ID_VIEW_MOVE_DETECT = 33053;

// Play > Sound.
inline constexpr int ID_SOUND_UP = 32807;
inline constexpr int ID_SOUND_DOWN = 32808;
inline constexpr int ID_SOUND_MUTE = 32809;

// Tool (and the toolbox menu).
inline constexpr int ID_TOOL_CAPTURE = 32810;
inline constexpr int ID_TOOL_CONTINUOUS_CAPTURE = 32811;
inline constexpr int ID_TOOL_CUT = 32812;
inline constexpr int ID_TOOL_MERGE = 32813;        // removed from every menu at start
inline constexpr int ID_TOOL_CONVERT = 32814;      // removed from every menu at start
inline constexpr int ID_TOOL_PARTIAL_ZOOM = 32815;
inline constexpr int ID_TOOL_WAV2G722 = 32821;

// Setting and Help.
inline constexpr int ID_SETTING_PLAYER = 32816;
inline constexpr int ID_HELP_HOT_KEYS = 32818;
inline constexpr int ID_HELP_ABOUT = 32819;

// Context menu > high-speed play.
inline constexpr int ID_HIGH_SPEED_32 = 33045;
inline constexpr int ID_HIGH_SPEED_100 = 33046;
inline constexpr int ID_HIGH_SPEED_300 = 33047;

// ---- Controls of the main window (template IDD_MAIN) --------------------------------------
// A button's click arrives as a command with the button's id.

inline constexpr int IDC_VIDEO = 1062;             // the picture area the engine draws into
inline constexpr int IDC_TITLE_TEXT = 1063;        // title strip over the picture (hidden)
// The floating bar's five buttons (the main window's copies stay hidden).
inline constexpr int IDC_BTN_FULL_SCREEN = 1064;
inline constexpr int IDC_BTN_NORMAL_SIZE = 1065;
inline constexpr int IDC_BTN_DOUBLE_SIZE = 1066;
inline constexpr int IDC_BTN_ON_TOP = 1067;
inline constexpr int IDC_BTN_PLAYER_SETTING = 1068;
inline constexpr int IDC_PLAYLIST_HEADER = 1069;
inline constexpr int IDC_PLAYLIST_TITLE = 1070;
inline constexpr int IDC_PLAYLIST = 1071;
inline constexpr int IDC_BTN_PLAYLIST_ADD = 1072;
inline constexpr int IDC_BTN_PLAYLIST_DELETE = 1073;
inline constexpr int IDC_BTN_PLAYLIST_CLEAR = 1074;
inline constexpr int IDC_BTN_PLAY_MODE = 1075;
inline constexpr int IDC_BTN_HIDE_PLAYLIST = 1076;
inline constexpr int IDC_BOTTOM_PANEL = 1077;
inline constexpr int IDC_BTN_STOP = 1078;
inline constexpr int IDC_BTN_GOTO_START = 1079;
inline constexpr int IDC_BTN_GOTO_END = 1080;
inline constexpr int IDC_BTN_NEXT_FRAME = 1081;
inline constexpr int IDC_BTN_LAST_FRAME = 1082;
inline constexpr int IDC_BTN_FASTER = 1083;
inline constexpr int IDC_BTN_SLOWER = 1084;
inline constexpr int IDC_BTN_REVERSE = 1085;
inline constexpr int IDC_BTN_SOUND = 1086;
inline constexpr int IDC_BTN_LANGUAGE = 1087;      // kept hidden
inline constexpr int IDC_BTN_OPEN = 1088;
inline constexpr int IDC_BTN_PLAYLIST = 1089;      // show / hide the playlist
inline constexpr int IDC_BTN_TOOLBOX = 1090;
inline constexpr int IDC_VOLUME_SLIDER = 1091;
inline constexpr int IDC_STATE_TEXT = 1092;
inline constexpr int IDC_PROGRESS_SLIDER = 1093;
inline constexpr int IDC_BTN_PLAY = 1094;          // play / pause
inline constexpr int IDC_FILE_NAME = 1095;
inline constexpr int IDC_FRAME_TIME = 1096;
inline constexpr int IDC_PICTURE_FRAME = 1099;     // the panel behind the picture area
inline constexpr int IDC_FLOAT_BAR_BACKGROUND = 1101;
inline constexpr int IDC_LOGO = 1103;
inline constexpr int IDC_DIVIDER = 1180;           // the playlist divider while it is dragged

// ---- Controls of the about box (template IDD_ABOUTBOX) ------------------------------------

inline constexpr int IDOK = 1;
inline constexpr int IDC_ABOUT_ICON = 128;
inline constexpr int IDC_LIBRARY_VERSION = 1181;

// ---- Controls of the partial zoom window (template IDD_RANGE) ----------------------------

inline constexpr int IDC_RANGE_PART_LABEL = 1127;  // the vertical "P A R T" label
inline constexpr int IDC_RANGE_SLIDER = 1128;      // magnification in percent, less 100
inline constexpr int IDC_RANGE_CLOSE = 1129;
inline constexpr int IDC_RANGE_THUMBNAIL = 1130;   // the whole picture, with the frame
inline constexpr int IDC_RANGE_PLAY_SET = 1152;    // "Play" while the frame is active, else "Set"
inline constexpr int IDC_RANGE_PERCENT = 1153;     // the magnification, read-only

// ---- Merge dialog (template 304) -------------------------------------------------------------
inline constexpr int IDD_FILE_MERGE = 304;
inline constexpr int IDC_MERGE_ADD_FILE = 1159;
inline constexpr int IDC_MERGE_DEL_FILE = 1160;
inline constexpr int IDC_MERGE_FILE_LIST = 1161;
inline constexpr int IDC_MERGE_UNUSED = 1162;        // hidden and disabled
inline constexpr int IDC_MERGE_OUTPUT_SETTING = 1163;
inline constexpr int IDC_MERGE_TAR_FILE = 1165;
inline constexpr int IDC_MERGE_OUTPUT_PATH = 1167;
inline constexpr int IDC_MERGE_BROWSE = 1173;
inline constexpr int IDC_MERGE_OK = 1186;
inline constexpr int IDC_MERGE_CANCEL = 1187;
inline constexpr int IDC_MERGE_PROGRESS = 1188;      // the merge's percentage (not in the template)

// ---- AVI conversion dialog (template 307) -----------------------------------------------------
inline constexpr int IDD_AVI_CONVERT = 307;
inline constexpr int IDC_CONVERT_RES_LABEL = 1001;
inline constexpr int IDC_CONVERT_TAR_LABEL = 1002;
inline constexpr int IDC_CONVERT_RES_PATH = 1174;
inline constexpr int IDC_CONVERT_TAR_PATH = 1175;
inline constexpr int IDC_CONVERT_BROWSE_RES = 1176;
inline constexpr int IDC_CONVERT_BROWSE_TAR = 1177;
inline constexpr int IDC_CONVERT_START = 1178;
inline constexpr int IDC_CONVERT_PROGRESS = 1179;
inline constexpr int IDC_CONVERT_CANCEL = 1185;

// ---- Player settings dialog (template IDD_PLAYER_SET) ----------------------------------------
inline constexpr int IDD_PLAYER_SET = 292;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDC_SET_HEADING = 1014;            // the current page's title
inline constexpr int IDC_SET_HIGH_QUALITY = 1018;
inline constexpr int IDC_SET_DEFLASH = 1019;
inline constexpr int IDC_SET_EFFICIENCY_PRIORITY = 1020;
inline constexpr int IDC_SET_EFFECT_PRIORITY = 1021;
inline constexpr int IDC_SET_THROW_B0 = 1022;
inline constexpr int IDC_SET_THROW_B1 = 1023;
inline constexpr int IDC_SET_THROW_B2 = 1024;
inline constexpr int IDC_SET_HIGH_PRECISION_TIMER = 1025;
inline constexpr int IDC_SET_LOW_PRECISION_TIMER = 1026;
inline constexpr int IDC_SET_NORMAL_RESOLUTION = 1030;
inline constexpr int IDC_SET_LOW_RESOLUTION = 1031;
inline constexpr int IDC_SET_BRIGHTNESS = 1032;
inline constexpr int IDC_SET_HUE = 1033;
inline constexpr int IDC_SET_CONTRAST = 1034;
inline constexpr int IDC_SET_SATURATION = 1035;
inline constexpr int IDC_SET_COLOUR_RESET = 1040;
inline constexpr int IDC_SET_CAPTURE_FOLDER = 1043;
inline constexpr int IDC_SET_CAPTURE_TYPE = 1044;
inline constexpr int IDC_SET_BROWSE = 1045;
inline constexpr int IDC_SET_CONTINUOUS_FOLDER = 1046;
inline constexpr int IDC_SET_CONTINUOUS_TYPE = 1047;
inline constexpr int IDC_SET_LOCATE_TIME = 1050;        // seconds
inline constexpr int IDC_SET_LOCATE_FRAME = 1051;       // frame number
inline constexpr int IDC_SET_LOCATE_TIME_GO = 1052;
inline constexpr int IDC_SET_LOCATE_FRAME_GO = 1053;
inline constexpr int IDC_SET_SPEED_UP = 1054;
inline constexpr int IDC_SET_SPEED_DOWN = 1055;
inline constexpr int IDC_SET_SPEED_SLIDER = 1056;
inline constexpr int IDC_SET_HOT_KEY_LIST = 1057;

// ---- Window timers --------------------------------------------------------------------------
// Each window's timers are its own; the ids of different windows never meet.

inline constexpr unsigned TIMER_BUTTON_HOVER = 1;              // a skinned button, 100 ms
inline constexpr unsigned TIMER_BUTTON_TIP = 2;                // a skinned button's tooltip delay
inline constexpr unsigned TIMER_STATUS = 2;                    // main window, 500 ms
inline constexpr unsigned TIMER_HIGH_SPEED = 5;                // main window, 1000 ms
inline constexpr unsigned TIMER_WATERMARK = 10;                // watermark window, 100 ms
inline constexpr unsigned TIMER_CONVERT_PROGRESS = 11;         // conversion, 10 ms
inline constexpr unsigned TIMER_CUT_PREVIEW = 12;              // clip-cut panel, 1000 ms
inline constexpr unsigned TIMER_CUT_PROGRESS = 13;             // clip-cut panel while it copies, 100 ms
inline constexpr unsigned TIMER_MERGE_PROGRESS = 14;           // merge dialog while it merges, 100 ms
inline constexpr unsigned TIMER_PIC_TEXT = 15;                 // main window, 3000 ms, one shot
inline constexpr unsigned TIMER_CONTINUOUS_CAPTURE = 9527;     // main window, 1000 ms
inline constexpr unsigned TIMER_WAV_PROGRESS = 20121221;       // WAV conversion, 100 ms

}  // namespace korvex::cmd

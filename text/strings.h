// The program's string table: every caption, tooltip and message in German and in English, as
// UTF-8, read by name: Entry(Text::SaveItem) is "&Speichern" while the language base is German
// (kGermanBase) and "&Save" while it is English (kEnglishBase); Entry(Text::SaveItem,
// kGermanBase) is the German text whatever the current language. Each entry is named after its
// use: menu captions end in Menu (FileMenu), menu items in Item after the command they caption
// (LiftItem), toolbar tooltips in Tip after their command (LiftTip), titles of windows and
// message boxes in Title (SaveFailedTitle), the change-level dialog's controls in Label, Frame,
// Option or Button; messages are named by what they say (SaveChangesQuestion). A name's value is
// the entry's number in the table (1-98), where German entry n is number n and English
// entry n is number 100 + n. RelaunchNotice and ChangeLanguageTitle hold the other language on
// purpose: the notice after a language switch is shown in the language the user switches to.
// Number 79 is a gap and reads as an empty text, as does a value outside 1-98 and the added
// blocks (saving from 201, the Tools menu from 301), so a lookup never fails. The added blocks
// lie apart from both bases: their numbers name an entry in either language, never one of the
// classic numbers.
#pragma once

#include <string>

namespace tiefbild::text {

inline constexpr int kGermanBase = 0;
inline constexpr int kEnglishBase = 100;

enum class Text : int {
    FileMenu = 1,
    NewItem = 2,
    OpenItem = 3,
    SaveItem = 4,
    SaveAsItem = 5,
    PrintSetupItem = 6,
    PrintStepsItem = 7,
    PrintTiefbildItem = 8,
    PrintItem = 9,
    ExitItem = 10,
    EditMenu = 11,
    UndoItem = 12,
    CutItem = 13,
    CopyItem = 14,
    PasteItem = 15,
    DeleteItem = 16,
    SelectAllItem = 17,
    OptionsMenu = 18,
    LiftItem = 19,
    DeepenItem = 20,
    ChangeLevelItem = 21,
    RepeatItem = 22,
    CodeWithWordItem = 23,
    SuperscribeItem = 24,
    HelpMenu = 25,
    HelpItem = 26,
    UseHelpItem = 27,
    InfoItem = 28,
    CourierNewMissing = 29,
    ExitTitle = 30,
    NewTitle = 31,
    OpenTitle = 32,
    SaveAsTitle = 33,
    FileFilter = 34,
    SaveChangesQuestion = 35,
    WordPrompt = 36,
    WordTitle = 37,
    WordLengthWrong = 38,
    WordLengthPrefix = 39,
    WordLengthWrongTitle = 40,
    MakeTiefbild = 41,
    NewTip = 42,
    OpenTip = 43,
    SaveTip = 44,
    PrintStepsTip = 45,
    PrintTiefbildTip = 46,
    PrintTip = 47,
    PrintSetupTip = 48,
    CutTip = 49,
    CopyTip = 50,
    PasteTip = 51,
    UndoTip = 52,
    ChangeLevelTip = 53,
    RepeatTip = 54,
    LiftTip = 55,
    DeepenTip = 56,
    CodeWithWordTip = 57,
    SuperscribeTip = 58,
    HelpTip = 59,
    InfoTip = 60,
    InBoxTip = 61,
    OutBoxTip = 62,
    ChangeLevelTitle = 63,
    LevelToChangeLabel = 64,
    NewLevelLabel = 65,
    DirectionFrame = 66,
    LiftOption = 67,
    DeepenOption = 68,
    WhereFrame = 69,
    AboveOption = 70,
    BelowOption = 71,
    AndWithLabel = 72,
    WhereLevelLabel = 73,
    OkButton = 74,
    CancelButton = 75,
    LevelMissing = 76,
    AboutTitle = 77,
    AboutDescription = 78,
    FreeSoftware = 80,  // the About box's note on the program's free distribution
    PrintTitle = 81,
    LanguageMenu = 82,
    RelaunchNotice = 83,
    ChangeLanguageTitle = 84,
    WordNotShowable = 85,  // a code word holds a character outside Windows-1252
    SaveFailed = 86,       // "%1" the file's path, "%2" the reason
    SaveFailedTitle = 87,
    HelpFileMissing = 88,    // "%1" the help file's path
    SettingsNotStored = 89,  // "%1" the settings file, "%2" the reason
    SettingsNotStoredTitle = 90,
    SettingsLocked = 91,     // the reason when another copy of the program holds the file
    TooManyCharacters = 92,  // a depth map over the window's limit "%1" of characters
    TooManyRows = 93,        // ... of stereogram lines
    LineTooLong = 94,        // ... of characters in one line
    WordNotPrintable = 95,   // "%1" the position of a code word's character that does not print
    // What a screen reader calls the two boxes and the change-level dialog's second option.
    DepthMapName = 96,
    StereogramName = 97,
    ShiftLevelsOption = 98,
    // Asked before Save replaces a file that changed since it was opened or saved here: "%1"
    // the file; and told after a save that found the old content of an earlier one kept (a
    // save in place cut off by a crash): "%1" the file, "%2" where that content is.
    FileChangedQuestion = 201,
    InterruptedSaveNotice = 202,

    // The texts of the Tools menu and its dialogs, numbered from kFirstToolsText so the classic
    // numbering and its gaps stay as they are.
    ToolsMenu = 301,
    ExportItem = 302,
    MapFromWordsItem = 303,
    MapFromPictureItem = 304,
    RevealFileItem = 305,
    RevealBoxItem = 306,
    ViewingItem = 307,
    GuideDotsItem = 308,
    ViewingTitle = 309,
    ViewingFrame = 310,
    ParallelOption = 311,
    CrossedOption = 312,
    PeriodLabel = 313,
    AlphabetFrame = 314,
    Windows1252Option = 315,
    AsciiOption = 316,
    NotOpenable = 317,    // "%1" the file: neither text nor a picture
    GuideDotsName = 318,  // what a screen reader calls the strip of guide dots
    ExportTitle = 319,
    ExportFilter = 320,  // the five types, in the order of document::ExportType
    ExportOptionsTitle = 321,
    ExportGuidesOption = 322,
    ExportDarkOption = 323,
    CellHeightLabel = 324,
    PageTitleLabel = 325,
    WordsTitle = 326,
    WordsLabel = 327,
    WordsLevelLabel = 328,
    WordsMarginLabel = 329,
    NoLetters = 330,
    PictureTitle = 331,
    PictureFilter = 332,
    PictureRowsLabel = 333,  // 0 works the rows out from the picture's shape
    PictureNearLabel = 334,
    PictureFarLabel = 335,
    NearLightOption = 336,
    NearDarkOption = 337,
    PictureNotRead = 338,  // "%1" the file, "%2" why
    NotAPicture = 339,
    PictureTooLarge = 340,
    PictureTooTall = 341,  // "%1" the most rows
    RevealTitle = 342,
    RevealFilter = 343,
    RevealFound = 344,  // "%1" period, "%2" viewing, "%3" side, "%4" share of columns that fit
    RevealParallel = 345,
    RevealCrossed = 346,
    RevealFromLeft = 347,
    RevealFromRight = 348,
    RevealNothing = 349,
    RevealLineTooLong = 350,  // "%1" the line, "%2" the most characters
    PictureFileLabel = 351,   // "%1" the file's name
};

// Number of the last text in each language.
inline constexpr int kLastText = static_cast<int>(Text::ShiftLevelsOption);
inline constexpr int kFirstSavingText = static_cast<int>(Text::FileChangedQuestion);
inline constexpr int kLastSavingText = static_cast<int>(Text::InterruptedSaveNotice);
// The first and last text of the Tools menu's block.
inline constexpr int kFirstToolsText = static_cast<int>(Text::ToolsMenu);
inline constexpr int kLastToolsText = static_cast<int>(Text::PictureFileLabel);

// The base used by Entry(Text). 0 selects German; any other value selects English (stored as
// 100). English until set.
void SetLanguageBase(int base);
int LanguageBase();

// The text in the current language.
const std::string& Entry(Text text);

// The text in the language of `base` (0 German, anything else English), whatever the current one.
const std::string& Entry(Text text, int base);

}  // namespace tiefbild::text

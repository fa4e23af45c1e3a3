// Names for the IDs of the resources in Resource.so (see platform/resource_module.h for
// the lookups). The recipes in this folder define what each ID holds.
#pragma once

#include <cstdint>

namespace fl::res {

// ---- Strings ----------------------------------------------------------------------------
inline constexpr uint32_t kStrAppTitle = 0xE000;
// The strings from here to 6068 take consecutive IDs with none skipped, so the next string in this
// run would be 6069. The other string groups begin at 6100, 6200, 6400, 6500 and 6600.
inline constexpr uint32_t kStrTextTooLong = 6000;        // %d: the byte limit
inline constexpr uint32_t kStrTextSizeTooLarge = 6001;
inline constexpr uint32_t kStrTextDoesNotFit = 6002;
inline constexpr uint32_t kStrCaptionPhotoBrowser = 6003;
inline constexpr uint32_t kStrNameEmpty = 6004;
inline constexpr uint32_t kStrNameBadCharacters = 6005;
inline constexpr uint32_t kStrNameExists = 6006;          // asked with OK / Cancel
inline constexpr uint32_t kStrNameTooLong = 6007;
inline constexpr uint32_t kStrOutOfMemory = 6008;
inline constexpr uint32_t kStrLoadFailed = 6009;
inline constexpr uint32_t kStrSaveFailed = 6010;
inline constexpr uint32_t kStrBookListFont = 6011;        // face name
inline constexpr uint32_t kStrProjectExtension = 6012;    // ".flp"
inline constexpr uint32_t kStrCoverTabFont = 6013;        // face name
inline constexpr uint32_t kStrCaptionText = 6014;
inline constexpr uint32_t kStrTabNoPage = 6015;
inline constexpr uint32_t kStrSpine = 6016;
inline constexpr uint32_t kStrFrontCover = 6017;          // right tab of the cover view
inline constexpr uint32_t kStrBackCover = 6018;           // left tab of the cover view
// The tab text colour is held as three separate strings, one per component, at 6019, 6020 and
// 6021. Each holds a decimal number in 0..255.
inline constexpr uint32_t kStrTabTextRed = 6019;          // decimal 0..255
inline constexpr uint32_t kStrTabTextGreen = 6020;
inline constexpr uint32_t kStrTabTextBlue = 6021;
inline constexpr uint32_t kStrLeaveCoverUnsaved = 6022;
inline constexpr uint32_t kStrConfirmDelete = 6023;
inline constexpr uint32_t kStrHelpMissing = 6024;
inline constexpr uint32_t kStrCaptionOptions = 6025;
inline constexpr uint32_t kStrProxyAddressEmpty = 6026;
inline constexpr uint32_t kStrProxyPortEmpty = 6027;
inline constexpr uint32_t kStrProxyPortNotNumber = 6028;
inline constexpr uint32_t kStrProxyPortTooLarge = 6029;
inline constexpr uint32_t kStrAngleMissing = 6030;
inline constexpr uint32_t kStrCaptionRotate = 6031;
inline constexpr uint32_t kStrCaptionTrim = 6032;
inline constexpr uint32_t kStrCaptionColour = 6033;
inline constexpr uint32_t kStrNoBackgroundPicture = 6034;
inline constexpr uint32_t kStrPackageImported = 6035;
inline constexpr uint32_t kStrPackageUnreadable = 6036;
inline constexpr uint32_t kStrPackageWrongMagic = 6037;
inline constexpr uint32_t kStrPackageUnknownType = 6038;
inline constexpr uint32_t kStrPackageInstalled = 6039;
inline constexpr uint32_t kStrCaptionRendering = 6040;
inline constexpr uint32_t kStrSocketsFailed = 6041;
inline constexpr uint32_t kStrOfferDialUp = 6042;
inline constexpr uint32_t kStrOfferReconnect = 6043;
inline constexpr uint32_t kStrServerSettingsMissing = 6044;
inline constexpr uint32_t kStrRenderingStopped = 6045;
inline constexpr uint32_t kStrUploadFailed = 6046;
inline constexpr uint32_t kStrNoOrderPage = 6047;
inline constexpr uint32_t kStrCaptionUploading = 6048;
inline constexpr uint32_t kStrQuitUnsaved = 6049;
inline constexpr uint32_t kStrPageCountChanged = 6050;
inline constexpr uint32_t kStrFewerPages = 6051;
inline constexpr uint32_t kStrMorePages = 6052;
inline constexpr uint32_t kStrCaptionNewBook = 6053;
inline constexpr uint32_t kStrCaptionOpenBook = 6054;
inline constexpr uint32_t kStrCaptionSaveBook = 6055;
inline constexpr uint32_t kStrCaptionPageCount = 6056;
inline constexpr uint32_t kStrCaptionBackground = 6057;
inline constexpr uint32_t kStrCaptionInsertSpread = 6058;
inline constexpr uint32_t kStrSaveBeforeOrder = 6059;
inline constexpr uint32_t kStrCaptionBackgroundPictures = 6060;
inline constexpr uint32_t kStrConfirmDeleteSpread = 6061;
inline constexpr uint32_t kStrInsertAtMaximum = 6062;
inline constexpr uint32_t kStrCoverImageWrong = 6063;
inline constexpr uint32_t kStrOldFormatOpened = 6064;
// The left and right page tabs are separate strings, and each takes the page number as its one
// integer.
inline constexpr uint32_t kStrLeftPageTab = 6065;         // %d: the page number
inline constexpr uint32_t kStrRightPageTab = 6066;        // %d: the page number
inline constexpr uint32_t kStrPageTabFont = 6067;         // face name
inline constexpr uint32_t kStrNoPhotoToOrder = 6068;
// ---- The editing views (6400-6499) ----
inline constexpr uint32_t kStrCaptionDialUpEntry = 6400;
// So far this group uses only 6400 to 6402 of its range.
inline constexpr uint32_t kStrDialUpEntryHeading = 6401;
inline constexpr uint32_t kStrPreviewFailed = 6402;

// PDF export, books filled from a folder (6600-6699).
inline constexpr uint32_t kStrCaptionExportPdf = 6600;
// The PDF strings run from 6600 to 6604, the folder-filling strings start at 6610 and the
// start-screen string is at 6620. The IDs left between them stay free within 6600-6699.
inline constexpr uint32_t kStrCaptionExportingPdf = 6601;
inline constexpr uint32_t kStrPdfFilter = 6602;
inline constexpr uint32_t kStrPdfNotWritten = 6603;
inline constexpr uint32_t kStrCommandExportPdf = 6604;
inline constexpr uint32_t kStrCommandFillFromFolder = 6610;
inline constexpr uint32_t kStrCaptionFilling = 6611;
// The three %d strings that follow report separate counts after a fill: photos placed, photos left
// without a frame, and files that could not be read.
inline constexpr uint32_t kStrPhotosPlaced = 6612;      // %d: the photos placed
inline constexpr uint32_t kStrPhotosLeftOut = 6613;     // %d: the photos without a frame
inline constexpr uint32_t kStrPhotosUnreadable = 6614;  // %d: the files that could not be read
inline constexpr uint32_t kStrNothingFilled = 6615;
inline constexpr uint32_t kStrOpenFromStartScreen = 6620;

// Dialog captions and control labels.
inline constexpr uint32_t kStrButtonOk = 6200;
inline constexpr uint32_t kStrButtonCancel = 6201;
inline constexpr uint32_t kStrButtonYes = 6202;
inline constexpr uint32_t kStrButtonNo = 6203;
inline constexpr uint32_t kStrOpenHeading = 6204;
inline constexpr uint32_t kStrOpenUnavailable = 6205;
inline constexpr uint32_t kStrOpenBookFolder = 6206;
inline constexpr uint32_t kStrOpenButton = 6207;
inline constexpr uint32_t kStrSaveHeading = 6208;
inline constexpr uint32_t kStrSaveListLabel = 6209;
inline constexpr uint32_t kStrSaveButton = 6210;
inline constexpr uint32_t kStrSaveNameLabel = 6211;
inline constexpr uint32_t kStrRotateHeading = 6212;
inline constexpr uint32_t kStrRotate90 = 6213;
inline constexpr uint32_t kStrRotate180 = 6214;
inline constexpr uint32_t kStrRotateOther = 6215;
inline constexpr uint32_t kStrRotateUnit = 6216;
inline constexpr uint32_t kStrOptionsAnimation = 6217;
inline constexpr uint32_t kStrOptionsGrid = 6218;
inline constexpr uint32_t kStrOptionsGridInterval = 6219;
inline constexpr uint32_t kStrOptionsUseProxy = 6220;
inline constexpr uint32_t kStrOptionsProxyAddress = 6221;
inline constexpr uint32_t kStrOptionsProxyPort = 6222;
inline constexpr uint32_t kStrOptionsEditingGroup = 6223;
inline constexpr uint32_t kStrOptionsNetworkGroup = 6224;
// The IDs between 6224 and 6228, and between 6228 and 6232, have no names here. A new label may
// take one of them only if nothing else in the catalogue uses it.
inline constexpr uint32_t kStrPagesLabel = 6228;          // %d: the page count
inline constexpr uint32_t kStrInsertHeading = 6232;
inline constexpr uint32_t kStrInsertAddPages = 6233;
inline constexpr uint32_t kStrInsertKeepPages = 6234;
inline constexpr uint32_t kStrInsertNothing = 6235;
inline constexpr uint32_t kStrBackgroundColour = 6236;
inline constexpr uint32_t kStrBackgroundPictures = 6237;
inline constexpr uint32_t kStrBackgroundLayout = 6238;
inline constexpr uint32_t kStrBackgroundClose = 6239;
inline constexpr uint32_t kStrPicturesSetList = 6240;
inline constexpr uint32_t kStrPicturesPictures = 6241;
inline constexpr uint32_t kStrPicturesFindSets = 6242;
inline constexpr uint32_t kStrPicturesDropHint = 6243;
inline constexpr uint32_t kStrCaptionAutoLayout = 6244;
inline constexpr uint32_t kStrAutoLayoutHeading = 6245;
inline constexpr uint32_t kStrColourPalette = 6246;
inline constexpr uint32_t kStrTextFace = 6247;
inline constexpr uint32_t kStrTextStyle = 6248;
inline constexpr uint32_t kStrTextSize = 6249;
inline constexpr uint32_t kStrTextEffects = 6250;
inline constexpr uint32_t kStrTextStrikeOut = 6251;
inline constexpr uint32_t kStrTextUnderline = 6252;
inline constexpr uint32_t kStrTextColour = 6253;
inline constexpr uint32_t kStrTextAlignment = 6254;
// Only the first alignment string has a name. Centre and right are reached by offset from it:
// centre is kStrAlignLeft + 1 = 6256 and right is kStrAlignLeft + 2 = 6257.
inline constexpr uint32_t kStrAlignLeft = 6255;           // 6255-6257: left, centre, right
// 6258 is the first ID after the alignment run that ends at 6257.
inline constexpr uint32_t kStrTextDirection = 6258;
inline constexpr uint32_t kStrTextHorizontal = 6259;
inline constexpr uint32_t kStrTextVertical = 6260;
inline constexpr uint32_t kStrTextText = 6261;
inline constexpr uint32_t kStrTextSample = 6262;
inline constexpr uint32_t kStrTextSampleText = 6263;
inline constexpr uint32_t kStrTextHint = 6264;
inline constexpr uint32_t kStrTextSpineLabel = 6265;
inline constexpr uint32_t kStrTextSizeRange = 6266;
inline constexpr uint32_t kStrTextUnusableCharacters = 6267;
// The four styles are reached by offset in the order given: bold is 6268 + 1 = 6269, italic 6270,
// and bold with italic 6271.
inline constexpr uint32_t kStrStyleRegular = 6268;        // 6268-6271: regular, bold, italic, both
// The sixteen colours take 6272 + 0 through 6272 + 15 = 6287. The string for any other colour sits
// right after them at 6288.
inline constexpr uint32_t kStrFirstTextColour = 6272;     // 6272-6287: the sixteen text colours
inline constexpr uint32_t kStrOtherTextColour = 6288;
inline constexpr uint32_t kStrCaptionSpineTitle = 6289;
inline constexpr uint32_t kStrTrimHint = 6290;
inline constexpr uint32_t kStrTrimView = 6291;
inline constexpr uint32_t kStrBookList = 6292;
inline constexpr uint32_t kStrPictureList = 6293;
inline constexpr uint32_t kStrLayoutList = 6294;
inline constexpr uint32_t kStrRotateAngle = 6295;
inline constexpr uint32_t kStrOptionsAnimationValue = 6296;
inline constexpr uint32_t kStrSplash = 6297;
inline constexpr uint32_t kStrNewBookHeading = 6298;
// Image browser: labels of its panes and the names of the tree's top folders.
inline constexpr uint32_t kStrBrowserFolders = 6100;
// This group, 6100 to 6103, comes after the 6200 group in the file although its values are lower.
// Groups are not sorted by ID, so check a new ID against the whole file.
inline constexpr uint32_t kStrBrowserPictures = 6101;
inline constexpr uint32_t kStrBrowserHome = 6102;
inline constexpr uint32_t kStrBrowserFileSystem = 6103;

// The check before ordering, autosave and recovery.
inline constexpr uint32_t kStrCaptionPreflight = 6500;
inline constexpr uint32_t kStrPreflightHeading = 6501;
inline constexpr uint32_t kStrPreflightSend = 6502;      // button: order anyway
inline constexpr uint32_t kStrPreflightFix = 6503;       // button: go back and fix
inline constexpr uint32_t kStrPreflightList = 6504;      // label of the findings list
inline constexpr uint32_t kStrPreflightError = 6505;
inline constexpr uint32_t kStrPreflightWarning = 6506;
inline constexpr uint32_t kStrPreflightCover = 6507;
inline constexpr uint32_t kStrPreflightSpread = 6508;    // %d: the spread number from 1
inline constexpr uint32_t kStrPreflightPage = 6509;      // %d: the page number
inline constexpr uint32_t kStrPreflightItem = 6510;      // %d: the item number from 1
inline constexpr uint32_t kStrFindingNotLoaded = 6511;
inline constexpr uint32_t kStrFindingTooLow = 6512;      // %d: pixels per inch
inline constexpr uint32_t kStrFindingLow = 6513;         // %d: pixels per inch
inline constexpr uint32_t kStrFindingEmptyPage = 6514;
inline constexpr uint32_t kStrFindingOutside = 6515;
inline constexpr uint32_t kStrFindingNoCoverPhoto = 6516;
// Unlike the %d strings, this string marks its two values by number, %1 and %2, rather than by
// order of appearance.
inline constexpr uint32_t kStrRecoveryOffer = 6520;      // %1: the book's name, %2: when it was saved
inline constexpr uint32_t kStrRecoveryUnnamed = 6521;
inline constexpr uint32_t kStrRecoveryRecover = 6522;
inline constexpr uint32_t kStrRecoveryDiscard = 6523;
inline constexpr uint32_t kStrRecoveryLater = 6524;
inline constexpr uint32_t kStrRecoveryFailed = 6525;
// The autosave option strings sit with recovery at 6526 and 6527, not with the other option labels
// at 6217 to 6224.
inline constexpr uint32_t kStrOptionsAutosave = 6526;
inline constexpr uint32_t kStrOptionsAutosaveUnit = 6527;
inline constexpr uint32_t kStrCaptionRecovery = 6528;

// ---- Menus, keyboard, cursors, icon ---------------------------------------------------------
inline constexpr uint32_t kMenuContext = 130;             // the views show its first submenu
// Menus, accelerators and the icon use 128 to 130, cursors use 2060 and 2061, bitmaps start at
// 5001 and strings at 6000, so the numbers of these kinds do not overlap.
inline constexpr uint32_t kAcceleratorsScreens = 129;
inline constexpr uint32_t kCursorPreviousSpread = 2060;
inline constexpr uint32_t kCursorNextSpread = 2061;
inline constexpr uint32_t kIconApplication = 128;         // 16, 32, 48 and 128 pixels

// ---- Bitmaps ----------------------------------------------------------------------------------
inline constexpr uint32_t kBmpDisabled = 5001;            // 256 x 96, covers every button
inline constexpr uint32_t kBmpScreenBackground = 5002;    // 800 x 579, stretched
// The title strip has three pieces with consecutive IDs: middle 5092, left 5093, right 5094.
inline constexpr uint32_t kBmpTitleMiddle = 5092;         // the title strip, 21 high
inline constexpr uint32_t kBmpTitleLeft = 5093;
inline constexpr uint32_t kBmpTitleRight = 5094;          // lies under the title buttons
// Work frame, 10 pixels thick, drawn inside its rectangle.
inline constexpr uint32_t kBmpFrameBottom = 5095;
// The eight frame pieces, 5095 to 5102, are not numbered in order of position around the frame, so
// take each piece by its name and not by an offset from the first.
inline constexpr uint32_t kBmpFrameLeft = 5096;
inline constexpr uint32_t kBmpFrameBottomLeft = 5097;
inline constexpr uint32_t kBmpFrameTopLeft = 5098;
inline constexpr uint32_t kBmpFrameRight = 5099;
inline constexpr uint32_t kBmpFrameBottomRight = 5100;
inline constexpr uint32_t kBmpFrameTopRight = 5101;
inline constexpr uint32_t kBmpFrameTop = 5102;
inline constexpr uint32_t kBmpTabPlate = 5103;
inline constexpr uint32_t kBmpLogoLeft = 5104;
inline constexpr uint32_t kBmpLogoRight = 5105;
// Page-turn corners of the canvas, 36 x 36: bottom left (previous), bottom right (next).
inline constexpr uint32_t kBmpCornerPrevious = 5106;
// The corner pair takes 5106 and 5107, right after the logo halves at 5104 and 5105.
inline constexpr uint32_t kBmpCornerNext = 5107;
// 5133 can also be reached by the name kJpegIntro below.
inline constexpr uint32_t kBmpStill = 5133;               // 640 x 480, in place of the intro
inline constexpr uint32_t kBmpSplash = 5134;
// 5082 is out of sequence here. It precedes the format buttons, which run from 5083 to 5091.
inline constexpr uint32_t kBmpNewBookDialog = 5082;
inline constexpr uint32_t kBmpPageCountA4S = 5108;
inline constexpr uint32_t kBmpPageCountA5W = 5109;
inline constexpr uint32_t kBmpPageCountB5Q = 5110;
// The buttons of this dialog take the twelve IDs after it, 5121 to 5132.
inline constexpr uint32_t kBmpBackgroundDialog = 5120;

// The four images of an image button.
struct ButtonImages {
    // The fields are in the order normal, pressed, hover, disabled, but each button's own bitmaps
    // have consecutive IDs in the order normal, hover, pressed. That is why pressed is written as
    // the normal ID + 2 and hover as the normal ID + 1.
    uint32_t normal, pressed, hover, disabled;
};

// Worked case: normal 5012, hover 5013, pressed 5014, and the shared disabled image 5001.
inline constexpr ButtonImages kBtnAnnounce{5012, 5014, 5013, 5001};
inline constexpr ButtonImages kBtnHelp{5006, 5008, 5007, 5001};
inline constexpr ButtonImages kBtnMinimize{5009, 5011, 5010, 5001};
inline constexpr ButtonImages kBtnMaximize{5136, 5138, 5137, 5001};
inline constexpr ButtonImages kBtnRestore{5139, 5141, 5140, 5001};
inline constexpr ButtonImages kBtnClose{5003, 5005, 5004, 5001};

inline constexpr ButtonImages kBtnStartLoad{5018, 5020, 5019, 5001};
inline constexpr ButtonImages kBtnStartNew{5015, 5017, 5016, 5001};

inline constexpr ButtonImages kBtnPageRead{5022, 5024, 5023, 5001};
// The disabled field repeats the normal ID 5028, so the button shows its normal image when
// disabled rather than 5001.
inline constexpr ButtonImages kBtnPageClear{5028, 5030, 5029, 5028};
inline constexpr ButtonImages kBtnPageRotate{5034, 5036, 5035, 5034};
inline constexpr ButtonImages kBtnPageTrim{5040, 5042, 5041, 5040};
inline constexpr ButtonImages kBtnPageUndo{5046, 5048, 5047, 5046};
inline constexpr ButtonImages kBtnPageInputText{5052, 5054, 5053, 5001};
inline constexpr ButtonImages kBtnSelectBk{5058, 5060, 5059, 5001};
inline constexpr ButtonImages kBtnSave{5061, 5063, 5062, 5001};
inline constexpr ButtonImages kBtnEditCover{5064, 5066, 5065, 5001};
inline constexpr ButtonImages kBtnSendData{5070, 5072, 5071, 5001};

inline constexpr ButtonImages kBtnCoverRead{5025, 5027, 5026, 5001};
inline constexpr ButtonImages kBtnCoverClear{5031, 5033, 5032, 5031};
inline constexpr ButtonImages kBtnCoverRotate{5037, 5039, 5038, 5037};
inline constexpr ButtonImages kBtnCoverTrim{5043, 5045, 5044, 5043};
inline constexpr ButtonImages kBtnCoverUndo{5049, 5051, 5050, 5049};
inline constexpr ButtonImages kBtnCoverInputText{5055, 5057, 5056, 5001};
// kBtnStart (5079 to 5081) is listed before kBtnEditPage (5076 to 5078), which is not ID order.
inline constexpr ButtonImages kBtnCoverScroop{5073, 5075, 5074, 5001};
inline constexpr ButtonImages kBtnStart{5079, 5081, 5080, 5001};
inline constexpr ButtonImages kBtnEditPage{5076, 5078, 5077, 5001};

// The format buttons take 5083 to 5091, three IDs each. The page-count buttons take 5111 to 5119,
// right after the three page-count pictures at 5108 to 5110.
inline constexpr ButtonImages kBtnFormat12{5083, 5085, 5084, 5001};
inline constexpr ButtonImages kBtnFormat20{5086, 5088, 5087, 5001};
inline constexpr ButtonImages kBtnFormat28{5089, 5091, 5090, 5001};
inline constexpr ButtonImages kBtnPageCount12{5111, 5113, 5112, 5001};
inline constexpr ButtonImages kBtnPageCount20{5114, 5116, 5115, 5001};
inline constexpr ButtonImages kBtnPageCount28{5117, 5119, 5118, 5001};
inline constexpr ButtonImages kBtnBackgroundColour{5121, 5123, 5122, 5001};
inline constexpr ButtonImages kBtnBackgroundPictures{5124, 5126, 5125, 5001};
inline constexpr ButtonImages kBtnBackgroundLayout{5130, 5132, 5131, 5001};
// Close is listed last but uses 5127 to 5129, below the layout button's 5130 to 5132.
inline constexpr ButtonImages kBtnBackgroundClose{5127, 5129, 5128, 5001};

// ---- JPEG images of type 5000, by name ---------------------------------------------------
inline constexpr const char* kJpegScreenBackground = "BACKGROUND";  // as bitmap 5002
// These are looked up by name, not by number. The resource test loads "background" and gets this
// picture, so the name lookup ignores case.
inline constexpr const char* kJpegIntro = "INTRO";                  // as bitmap 5133

}  // namespace fl::res

// The built Resource.so: every resource the screens and dialogs ask for is there and usable.
#include "platform/resource_module.h"
#include "platform/version_info.h"
#include "resources/resource_ids.h"
#include "tests/resources/resource_test_util.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>

namespace fl::platform {
namespace {

using test::ResourceModulePath;

// The module is loaded once for the whole suite and kept in a static raw pointer, freed in
// TearDownTestSuite. M() relies on the load having succeeded.
class ResourceModuleTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        // release() hands the loaded module to the static pointer, which TearDownTestSuite
        // deletes.
        module_ = ResourceModule::Load(ResourceModulePath(), &error).release();
        ASSERT_NE(module_, nullptr) << error;
    }
    static void TearDownTestSuite() {
        delete module_;
        // The pointer is reset after deletion so nothing refers to the freed module.
        module_ = nullptr;
    }
    static const ResourceModule& M() { return *module_; }

private:
    static ResourceModule* module_;
};

ResourceModule* ResourceModuleTest::module_ = nullptr;

// ---- The bitmaps the screens and dialogs name -------------------------------------------

// A button: its four images, and the largest size its place on the screen leaves it.
struct ButtonCase {
    const char* name;
    uint32_t normal, pressed, hover, disabled;
    // A maxWidth of 17 marks a title button, which is then checked to be exactly 17 x 17. A width
    // of 1000 leaves dialog rows limited in height only.
    int maxWidth, maxHeight;
};

// Title buttons are 17 x 17 exactly; the columns step by 89 (page) and 76 (cover) pixels
// from x = 10 to the work frame at 199; the bottom row steps by 145 and ends at the frame
// bottom 46 pixels below; New sits at x = 689 of 800; dialog rows step by 28 and 53.
const ButtonCase kButtons[] = {
    {"Announce", 5012, 5014, 5013, 5001, 17, 17},
    {"Help", 5006, 5008, 5007, 5001, 17, 17},
    {"Min", 5009, 5011, 5010, 5001, 17, 17},
    {"Max", 5136, 5138, 5137, 5001, 17, 17},
    {"Maxret", 5139, 5141, 5140, 5001, 17, 17},
    {"Close", 5003, 5005, 5004, 5001, 17, 17},
    {"Start Load", 5018, 5020, 5019, 5001, 111, 48},
    {"Start New", 5015, 5017, 5016, 5001, 111, 48},
    {"Page Read", 5022, 5024, 5023, 5001, 189, 89},
    {"Page Clear", 5028, 5030, 5029, 5028, 189, 89},
    {"Page Rotate", 5034, 5036, 5035, 5034, 189, 89},
    {"Page Trim", 5040, 5042, 5041, 5040, 189, 89},
    {"Page Undo", 5046, 5048, 5047, 5046, 189, 89},
    {"Page InputText", 5052, 5054, 5053, 5001, 189, 89},
    {"Cover Read", 5025, 5027, 5026, 5001, 189, 76},
    {"Cover Clear", 5031, 5033, 5032, 5031, 189, 76},
    {"Cover Rotate", 5037, 5039, 5038, 5037, 189, 76},
    {"Cover Trim", 5043, 5045, 5044, 5043, 189, 76},
    {"Cover Undo", 5049, 5051, 5050, 5049, 189, 76},
    {"Cover InputText", 5055, 5057, 5056, 5001, 189, 76},
    {"Cover Scroop", 5073, 5075, 5074, 5001, 189, 76},
    {"SelectBk", 5058, 5060, 5059, 5001, 145, 46},
    {"Save", 5061, 5063, 5062, 5001, 145, 46},
    {"EditCover", 5064, 5066, 5065, 5001, 145, 46},
    {"SendData", 5070, 5072, 5071, 5001, 145, 46},
    {"Start", 5079, 5081, 5080, 5001, 145, 46},
    {"EditPage", 5076, 5078, 5077, 5001, 145, 46},
    {"New 12 pages", 5083, 5085, 5084, 5001, 1000, 28},
    {"New 20 pages", 5086, 5088, 5087, 5001, 1000, 28},
    {"New 28 pages", 5089, 5091, 5090, 5001, 1000, 28},
    {"Count 12 pages", 5111, 5113, 5112, 5001, 1000, 28},
    {"Count 20 pages", 5114, 5116, 5115, 5001, 1000, 28},
    {"Count 28 pages", 5117, 5119, 5118, 5001, 1000, 28},
    {"Background colour", 5121, 5123, 5122, 5001, 1000, 53},
    {"Background pictures", 5124, 5126, 5125, 5001, 1000, 53},
    {"Background layout", 5130, 5132, 5131, 5001, 1000, 53},
    {"Background close", 5127, 5129, 5128, 5001, 1000, 53},
};

// Bitmaps that are not buttons: title strip, screen background, logos, work frame, tab
// plate, still picture, splash and dialog backgrounds.
const uint32_t kPictures[] = {5001, 5002, 5092, 5093, 5094, 5095, 5096, 5097, 5098, 5099, 5100,
                              5101, 5102, 5103, 5104, 5105, 5133, 5134, 5082, 5108, 5109, 5110, 5120};

// Where the dialogs place their bitmap buttons on their backgrounds.
struct Placement {
    // The top-left corner of the button on the background, in pixels.
    uint32_t button, background;
    int x, y;
};
// Each placement must keep the whole button inside its background bitmap.
const Placement kDialogPlacements[] = {
    {5083, 5082, 381, 63},  {5086, 5082, 381, 91},  {5089, 5082, 381, 119},
    {5083, 5082, 381, 184}, {5086, 5082, 381, 212}, {5089, 5082, 381, 240},
    {5083, 5082, 381, 305}, {5086, 5082, 381, 333}, {5089, 5082, 381, 361},
    {5111, 5108, 381, 63},  {5114, 5109, 381, 91},  {5117, 5110, 381, 119},
    {5121, 5120, 9, 7},     {5124, 5120, 9, 60},    {5130, 5120, 9, 113}, {5127, 5120, 9, 166},
};

// The set drops repeated ids such as 5001, which is the disabled image of many buttons and also
// appears in kPictures. The ids come back in ascending order.
std::vector<uint32_t> AllBitmapIds() {
    std::set<uint32_t> ids(std::begin(kPictures), std::end(kPictures));
    for (const auto& b : kButtons) ids.insert({b.normal, b.pressed, b.hover, b.disabled});
    return {ids.begin(), ids.end()};
}

struct Size {
    // Zero sizes are what operator[] inserts for an id the reader did not report, and the tests
    // treat them as failures.
    int w = 0, h = 0;
};

// Sizes of all bitmaps as the independent reader (check_bmp.py) sees them.
// Every bitmap the module holds is checked, the required ones and any others.
std::map<uint32_t, Size> BitmapSizesByOutsideReader(const ResourceModule& m) {
    test::TempDir dir;
    std::string files;
    std::set<uint32_t> ids;
    for (uint32_t id : AllBitmapIds()) ids.insert(id);
    for (uint32_t id : m.Ids(ResourceKind::Bitmap)) ids.insert(id);
    // The union covers ids the screens require and ids the module holds. A required id with no
    // bitmap is still written, from empty bytes.
    for (uint32_t id : ids) {
        auto bytes = m.Bitmap(id);
        std::string path = dir / (std::to_string(id) + ".bmp");
        test::WriteAll(path, std::string(bytes.begin(), bytes.end()));
        files += " " + test::ShellQuote(path);
    }
    std::string out;
    int rc = test::RunCommand("python3 " + test::ShellQuote(FL_RESOURCE_TEST_DIR "/check_bmp.py") +
                                  files,
                              &out);
    // EXPECT rather than ASSERT: whatever sizes were printed are still returned when the script
    // fails.
    EXPECT_EQ(rc, 0) << out;
    std::map<uint32_t, Size> sizes;
    std::istringstream lines(out);
    uint32_t id;
    Size s;
    while (lines >> id >> s.w >> s.h) sizes[id] = s;
    return sizes;
}

TEST_F(ResourceModuleTest, EveryBitmapIsA24BitBmpOfSaneSize) {
    auto sizes = BitmapSizesByOutsideReader(M());
    std::vector<uint32_t> ids = AllBitmapIds();
    for (uint32_t id : M().Ids(ResourceKind::Bitmap)) ids.push_back(id);
    for (uint32_t id : ids) {
        SCOPED_TRACE(id);
        // ASSERT stops at the first id the reader did not report, since its zero size would only
        // add more failures.
        ASSERT_TRUE(sizes.count(id)) << "missing or unreadable";
        EXPECT_GE(sizes[id].w, 1);
        EXPECT_GE(sizes[id].h, 1);
        EXPECT_LE(sizes[id].w, 1024);
        EXPECT_LE(sizes[id].h, 1024);
    }
}

TEST_F(ResourceModuleTest, ButtonsFitTheirPlacesAndTheirImagesAgree) {
    auto sizes = BitmapSizesByOutsideReader(M());
    for (const auto& b : kButtons) {
        SCOPED_TRACE(b.name);
        // operator[] gives a zero Size for an id the reader did not report, so a missing normal
        // image fails EXPECT_GT below.
        Size n = sizes[b.normal];
        EXPECT_GT(n.w, 0);
        EXPECT_LE(n.w, b.maxWidth);
        EXPECT_LE(n.h, b.maxHeight);
        if (b.maxWidth == 17) {
            EXPECT_EQ(n.w, 17) << "title buttons are 17 x 17";
            EXPECT_EQ(n.h, 17);
        }
        for (uint32_t other : {b.pressed, b.hover}) {
            EXPECT_EQ(sizes[other].w, n.w) << other;
            EXPECT_EQ(sizes[other].h, n.h) << other;
        }
        // The disabled image is copied 1:1 over the whole button.
        EXPECT_GE(sizes[b.disabled].w, n.w);
        EXPECT_GE(sizes[b.disabled].h, n.h);
    }
    for (const auto& p : kDialogPlacements) {
        SCOPED_TRACE(testing::Message() << p.button << " on " << p.background);
        // For example, button 5083 at x = 381 on background 5082 fits only if 381 plus the
        // button's width is at most the background's width.
        EXPECT_LE(p.x + sizes[p.button].w, sizes[p.background].w);
        EXPECT_LE(p.y + sizes[p.button].h, sizes[p.background].h);
    }
}

TEST(ResourceIds, ButtonNamesMatchTheScreens) {
    // The names must match kButtons one for one: at() throws for any name that is missing from the
    // map, which fails the test.
    const std::map<std::string, res::ButtonImages> named = {
        {"Announce", res::kBtnAnnounce}, {"Help", res::kBtnHelp}, {"Min", res::kBtnMinimize},
        {"Max", res::kBtnMaximize}, {"Maxret", res::kBtnRestore}, {"Close", res::kBtnClose},
        {"Start Load", res::kBtnStartLoad}, {"Start New", res::kBtnStartNew},
        {"Page Read", res::kBtnPageRead}, {"Page Clear", res::kBtnPageClear},
        {"Page Rotate", res::kBtnPageRotate}, {"Page Trim", res::kBtnPageTrim},
        {"Page Undo", res::kBtnPageUndo}, {"Page InputText", res::kBtnPageInputText},
        {"Cover Read", res::kBtnCoverRead}, {"Cover Clear", res::kBtnCoverClear},
        {"Cover Rotate", res::kBtnCoverRotate}, {"Cover Trim", res::kBtnCoverTrim},
        {"Cover Undo", res::kBtnCoverUndo}, {"Cover InputText", res::kBtnCoverInputText},
        {"Cover Scroop", res::kBtnCoverScroop}, {"SelectBk", res::kBtnSelectBk}, {"Save", res::kBtnSave},
        {"EditCover", res::kBtnEditCover}, {"SendData", res::kBtnSendData}, {"Start", res::kBtnStart},
        {"EditPage", res::kBtnEditPage}, {"New 12 pages", res::kBtnFormat12},
        {"New 20 pages", res::kBtnFormat20}, {"New 28 pages", res::kBtnFormat28},
        {"Count 12 pages", res::kBtnPageCount12}, {"Count 20 pages", res::kBtnPageCount20},
        {"Count 28 pages", res::kBtnPageCount28}, {"Background colour", res::kBtnBackgroundColour},
        {"Background pictures", res::kBtnBackgroundPictures}, {"Background layout", res::kBtnBackgroundLayout},
        {"Background close", res::kBtnBackgroundClose},
    };
    ASSERT_EQ(named.size(), std::size(kButtons));
    for (const auto& b : kButtons) {
        SCOPED_TRACE(b.name);
        const auto& n = named.at(b.name);
        EXPECT_EQ(n.normal, b.normal);
        EXPECT_EQ(n.pressed, b.pressed);
        EXPECT_EQ(n.hover, b.hover);
        EXPECT_EQ(n.disabled, b.disabled);
    }
}

TEST_F(ResourceModuleTest, EveryButtonLooksDifferentInEachState) {
    for (const auto& b : kButtons) {
        SCOPED_TRACE(b.name);
        auto normal = M().Bitmap(b.normal), pressed = M().Bitmap(b.pressed), hover = M().Bitmap(b.hover);
        // The four-iterator std::equal also compares lengths, and it compares the encoded BMP
        // bytes, not decoded pixels.
        auto same = [](std::span<const uint8_t> x, std::span<const uint8_t> y) {
            return std::equal(x.begin(), x.end(), y.begin(), y.end());
        };
        EXPECT_FALSE(same(normal, pressed));
        EXPECT_FALSE(same(normal, hover));
        EXPECT_FALSE(same(pressed, hover));
        // Buttons whose disabled image is their own normal image are not checked against it.
        if (b.disabled != b.normal) {
            EXPECT_FALSE(same(normal, M().Bitmap(b.disabled)));
        }
    }
}

TEST_F(ResourceModuleTest, PiecesFitTheScreenGeometry) {
    auto sizes = BitmapSizesByOutsideReader(M());
    for (uint32_t strip : {5092u, 5093u, 5094u}) EXPECT_EQ(sizes[strip].h, 21) << strip;
    EXPECT_GE(sizes[5094].w, 95) << "the right end lies under the title buttons";
    EXPECT_LE(657 + sizes[5105].w, 800) << "LogoR";
    // Width to height must be 4:3; for example 640 x 480 gives 1920 = 1920.
    EXPECT_EQ(sizes[5133].w * 3, sizes[5133].h * 4) << "still picture in the 640 x 480 movie area";
    EXPECT_GT(sizes[5103].h, 6) << "tab text height is the plate height less 6";
    // Work frame: square corners; edge tiles as thick as the corners.
    const Size corner = sizes[5098];
    // The corners must be square, and the horizontal and vertical edge tiles must match the corner
    // size in height and width respectively.
    EXPECT_EQ(corner.w, corner.h);
    for (uint32_t c : {5097u, 5100u, 5101u}) {
        EXPECT_EQ(sizes[c].w, corner.w) << c;
        EXPECT_EQ(sizes[c].h, corner.h) << c;
    }
    for (uint32_t edge : {5095u, 5102u}) EXPECT_EQ(sizes[edge].h, corner.h) << edge;
    for (uint32_t edge : {5096u, 5099u}) EXPECT_EQ(sizes[edge].w, corner.w) << edge;
}

// ---- Strings --------------------------------------------------------------------------------

std::vector<uint32_t> RequiredStringIds() {
    // 0xE000 plus 6000 to 6068 inclusive gives 70 ids.
    std::vector<uint32_t> ids = {0xE000};
    for (uint32_t id = 6000; id <= 6068; ++id) ids.push_back(id);
    return ids;
}

// The conversions of a printf format ("%%" is not one).
std::vector<std::string> Conversions(const std::string& s) {
    // Each conversion is recorded without its '%' but with its flags, width and length letters up
    // to the first conversion letter. For example "%5.2f%%" gives {"5.2f"} and "%ld" gives {"ld"}.
    // Without a conversion letter, the rest of the string is recorded, '%' included.
    std::vector<std::string> found;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%') continue;
        if (i + 1 < s.size() && s[i + 1] == '%') {
            ++i;
            continue;
        }
        size_t j = s.find_first_of("diouxXeEfgGcsp", i + 1);
        found.push_back(j == std::string::npos ? s.substr(i) : s.substr(i + 1, j - i));
        i = j == std::string::npos ? s.size() : j;
    }
    return found;
}

bool ConvertsToCp932(const std::string& s) {
    iconv_t cd = iconv_open("CP932", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    std::string in = s;
    // UTF-8 uses at least one byte per character and code page 932 at most two, so twice the input
    // length plus 8 always holds the result.
    std::string out(in.size() * 2 + 8, '\0');
    char* ip = in.data();
    char* op = out.data();
    size_t il = in.size(), ol = out.size();
    size_t r = iconv(cd, &ip, &il, &op, &ol);
    iconv_close(cd);
    // Success requires iconv to report no error and to have consumed every input byte.
    return r != static_cast<size_t>(-1) && il == 0;
}

TEST_F(ResourceModuleTest, EveryStringIsPresentAndFitsCodePage932) {
    for (uint32_t id : RequiredStringIds()) {
        SCOPED_TRACE(id);
        std::string s = M().String(id);
        // An empty string counts as missing.
        EXPECT_FALSE(s.empty());
        // The editor keeps its texts in code page 932.
        EXPECT_TRUE(ConvertsToCp932(s)) << s;
    }
}

TEST_F(ResourceModuleTest, FormatStringsTakeTheirDocumentedArguments) {
    // The text dialog formats 6000 with the byte limit; the page tabs format 6065 and 6066
    // with a page number. No other string is a format.
    const std::map<uint32_t, std::vector<std::string>> formats = {
        {6000, {"d"}}, {6065, {"d"}}, {6066, {"d"}}};
    for (uint32_t id : RequiredStringIds()) {
        SCOPED_TRACE(id);
        auto it = formats.find(id);
        // Each string must match its list exactly, so a stray conversion in any other string fails
        // as well.
        EXPECT_EQ(Conversions(M().String(id)), it == formats.end() ? std::vector<std::string>{} : it->second);
    }
}

TEST_F(ResourceModuleTest, ValueStringsHoldUsableValues) {
    for (uint32_t id : {6019u, 6020u, 6021u}) {
        SCOPED_TRACE(id);
        std::string s = M().String(id);
        // Emptiness is asserted first, because std::stoi throws on an empty string.
        ASSERT_FALSE(s.empty());
        EXPECT_EQ(s.find_first_not_of("0123456789"), std::string::npos);
        EXPECT_LE(std::stoi(s), 255);
    }
    std::string ext = M().String(6012);
    EXPECT_EQ(ext.front(), '.');
    // The extension must start with a dot and contain no path separator, space or wildcard
    // character.
    EXPECT_EQ(ext.find_first_of("/\\ *?"), std::string::npos);
}

TEST_F(ResourceModuleTest, FontNamesResolveToAJapaneseFace) {
    for (uint32_t id : {6011u, 6013u, 6067u}) {
        SCOPED_TRACE(id);
        std::string family;
        ASSERT_EQ(test::RunCommand("fc-match -f '%{family}' " + test::ShellQuote(M().String(id)), &family), 0);
        // fc-match always reports some family, falling back when the name is unknown, so the check
        // is that the face it picks has "IPA" in its family name.
        EXPECT_NE(family.find("IPA"), std::string::npos) << family;
    }
}

// ---- Menu, accelerators, cursors, icon, JPEG images -------------------------------------

TEST_F(ResourceModuleTest, ContextMenuOffersEachCommandOnce) {
    auto menu = M().LoadMenu(130);
    ASSERT_TRUE(menu);
    // The screens show the first submenu.
    auto popup = std::find_if(menu->items.begin(), menu->items.end(),
                              [](const MenuItem& i) { return i.type == MenuItem::Type::Popup; });
    ASSERT_NE(popup, menu->items.end());
    // A multiset keeps repeats, so a command offered twice adds an extra element and the equality
    // below fails.
    std::multiset<uint32_t> commands;
    for (const auto& item : popup->items) {
        if (item.type == MenuItem::Type::Separator) continue;
        EXPECT_EQ(item.type, MenuItem::Type::Command);
        EXPECT_FALSE(item.label.empty()) << item.command;
        commands.insert(item.command);
    }
    std::multiset<uint32_t> expected;
    // Commands 40000 to 40008 plus 2011 and 2016 give 11 expected commands.
    for (uint32_t id = 40000; id <= 40008; ++id) expected.insert(id);
    // Undo (2011) and redo (2016) lead the menu.
    expected.insert(2011);
    expected.insert(2016);
    EXPECT_EQ(commands, expected);
}

TEST_F(ResourceModuleTest, AcceleratorsMapDistinctKeysToScreenCommands) {
    auto table = M().LoadAccelerators(129);
    ASSERT_TRUE(table);
    // 2016 redo; 2039 and 2040 the previous and next spread.
    const std::set<uint16_t> screenCommands = {2002, 2004, 2005, 2007, 2008, 2009, 2010, 2011,
                                               2012, 2013, 2014, 2015, 2016, 2017, 2032, 2039, 2040};
    std::set<std::pair<uint16_t, uint16_t>> keys;
    bool selectAll = false;
    for (const auto& e : *table) {
        EXPECT_TRUE(screenCommands.count(e.command)) << e.command;
        // Keys are told apart by flags and key together, so one key may appear with different
        // modifiers.
        EXPECT_TRUE(keys.insert({e.flags, e.key}).second) << "key " << e.key << " bound twice";
        selectAll |= e.command == 2032 && e.key == 'A' && e.flags == (kAccelVirtKey | kAccelControl);
    }
    EXPECT_TRUE(selectAll) << "Ctrl+A selects all";
}

TEST_F(ResourceModuleTest, PageTurnCursorsArePointersWithHotspots) {
    auto prev = M().LoadCursor(2060), next = M().LoadCursor(2061);
    ASSERT_TRUE(prev);
    ASSERT_TRUE(next);
    for (const auto* c : {&*prev, &*next}) {
        EXPECT_GE(c->image.width, 16);
        EXPECT_LT(c->hotspotX, c->image.width);
        EXPECT_LT(c->hotspotY, c->image.height);
        // The alpha value is the top byte. Each cursor needs both fully transparent and fully
        // opaque pixels.
        auto alpha = [](uint32_t px) { return px >> 24; };
        EXPECT_TRUE(std::any_of(c->image.pixels.begin(), c->image.pixels.end(), [&](uint32_t p) { return alpha(p) == 0; }));
        EXPECT_TRUE(std::any_of(c->image.pixels.begin(), c->image.pixels.end(), [&](uint32_t p) { return alpha(p) == 255; }));
    }
    EXPECT_NE(prev->image.pixels, next->image.pixels);
    // Different hotspot x values tell apart cursors that point in opposite directions.
    EXPECT_NE(prev->hotspotX, next->hotspotX) << "the arrows point opposite ways";
}

TEST_F(ResourceModuleTest, IconHasTheSmallAndLargeSizes) {
    auto images = M().LoadIcon(128);
    std::set<int> sizes;
    for (const auto& img : images) {
        // Every image must be square; 16 and 32 must be among the sizes, and other sizes are
        // allowed.
        EXPECT_EQ(img.width, img.height);
        sizes.insert(img.width);
    }
    EXPECT_TRUE(sizes.count(16));
    EXPECT_TRUE(sizes.count(32));
}

TEST_F(ResourceModuleTest, NamedJpegImagesDecode) {
    auto names = M().Names(kJpegResourceType);
    ASSERT_FALSE(names.empty());
    test::TempDir dir;
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        std::string lower = name;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return static_cast<char>(std::tolower(c)); });
        // The lookup uses the lowercased name, so it succeeds only if names are compared without
        // regard to case.
        auto bytes = M().FindNamed(kJpegResourceType, lower);
        ASSERT_FALSE(bytes.empty()) << "names compare without regard to case";
        std::string path = dir / (name + ".jpg");
        test::WriteAll(path, std::string(bytes.begin(), bytes.end()));
        std::string out;
        // The %m format escape prints the format that ImageMagick detects from the bytes
        // themselves.
        ASSERT_EQ(test::RunCommand("/usr/bin/identify -format '%m' " + test::ShellQuote(path), &out), 0);
        EXPECT_EQ(out, "JPEG");
    }
    // An unknown name gives empty bytes, not an error.
    EXPECT_TRUE(M().FindNamed(kJpegResourceType, "NO SUCH IMAGE").empty());
}

TEST_F(ResourceModuleTest, MissingResourcesAreEmpty) {
    // Each id sits right next to one that exists, such as 5999 just below the first required
    // string, 6000.
    EXPECT_EQ(M().String(5999), "");
    EXPECT_TRUE(M().Bitmap(4999).empty());
    EXPECT_FALSE(M().LoadMenu(131));
    EXPECT_FALSE(M().LoadCursor(2059));
    EXPECT_TRUE(M().LoadIcon(129).empty());
}

TEST(ResourceModuleFile, CarriesAVersionBlock) {
    auto block = VersionBlock::ReadFromFile(ResourceModulePath());
    ASSERT_TRUE(block);
    EXPECT_EQ(block->Query("\\StringFileInfo\\041103a4\\OriginalFilename"), "Resource.so");
}

TEST(CurrentResourceModule, IsTheModuleLastSet) {
    std::string error;
    auto module = ResourceModule::Load(ResourceModulePath(), &error);
    ASSERT_TRUE(module) << error;
    // The raw pointer is kept before the module is moved into the setter.
    const ResourceModule* raw = module.get();
    SetCurrentResourceModule(std::move(module));
    EXPECT_EQ(CurrentResourceModule(), raw);
    EXPECT_FALSE(CurrentResourceModule()->String(0xE000).empty());
    // Resetting to nullptr leaves no current module for other tests.
    SetCurrentResourceModule(nullptr);
    EXPECT_EQ(CurrentResourceModule(), nullptr);
}

}  // namespace
}  // namespace fl::platform

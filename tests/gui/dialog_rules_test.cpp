// The dialogs' rules without windows: save names, angles, the options' stored values, the
// page-count choice, trim sizes, number texts, the palette's layout and keys, and the faces
// of the text dialog.
#include "tests/gui/GuiTestSupport.h"

#include "app/AppSettings.h"
#include "resources/resource_ids.h"
#include "ui/GridInterval.h"
#include "ui/DialogRules.h"
#include "ui/FontFaceList.h"
#include "ui/NumberEdit.h"
#include "ui/SelectColorCtrl.h"
#include "upload/ProxySettings.h"

#include <QTest>

using namespace fl;
using namespace fl::ui;

// Registers NumberFormat with Qt's meta-type system, which QTest::addColumn and QFETCH need before
// NumberTexts_data can carry it as a column.
Q_DECLARE_METATYPE(fl::ui::NumberFormat)

class DialogRulesTest : public QObject {
    Q_OBJECT
private slots:
    void SaveNames_data();
    void SaveNames();
    void SaveNameLength_data();
    void SaveNameLength();
    void RotateAngles_data();
    void RotateAngles();
    void OptionsShowStoredValuesInRange();
    void GridIntervalFromTheSettings_data();
    void GridIntervalFromTheSettings();
    void ProxyChecks_data();
    void ProxyChecks();
    void PageCountKeepsTheSize();
    void TrimSizes();
    void NumberTexts_data();
    void NumberTexts();
    void PaletteLayout();
    void PaletteKeys_data();
    void PaletteKeys();
    void PaletteColours();
    void FaceListOrderAndFilters();
    void FaceAliasesFromTheProgramFile();
};

// Each row gives the typed text, the message id CheckSaveName must return (0 when the name is
// taken) and the name it must write out; every refused row expects the output left empty.
void DialogRulesTest::SaveNames_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<uint>("message");
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << "book" << 0u << "book.flp";
    // Blanks go only from the two ends; the inner blank survives, so "旅行 2024" keeps its space
    // before ".flp" is added.
    QTest::newRow("blanks at both ends") << "  旅行 2024  " << 0u << "旅行 2024.flp";
    QTest::newRow("ideographic blanks") << "\u3000夏\u3000" << 0u << "夏.flp";
    QTest::newRow("has the extension") << "book.flp" << 0u << "book.flp";
    // The extension check is case-sensitive: ".FLP" is not taken for ".flp", so the extension is
    // added a second time.
    QTest::newRow("extension in capitals") << "book.FLP" << 0u << "book.FLP.flp";
    // Expected to pass with message 0 and gain the extension like any plain name, so these
    // characters must not be refused as holding a backslash.
    QTest::newRow("trail byte 0x5C in code page 932") << "表紙" << 0u << "表紙.flp";
    QTest::newRow("empty") << "" << uint(res::kStrNameEmpty) << "";
    QTest::newRow("blanks only") << "   " << uint(res::kStrNameEmpty) << "";
    // Each forbidden character sits between two letters; the lone "/" row shows that a name made
    // only of a forbidden character gets the bad-characters message, not the empty-name one.
    for (const char* bad : {"a/b", "a\\b", "a:b", "a*b", "a?b", "a\"b", "a<b", "a>b", "a|b", "/"})
        QTest::addRow("forbidden %s", bad) << QString::fromLatin1(bad) << uint(res::kStrNameBadCharacters) << "";
}

void DialogRulesTest::SaveNames() {
    QFETCH(QString, typed);
    QFETCH(uint, message);
    QFETCH(QString, name);
    QString out;
    QCOMPARE(CheckSaveName(typed, QStringLiteral(".flp"), out), uint32_t(message));
    QCOMPARE(out, name);
}

// The rows put the limit where the folder length plus the name's byte count reaches 255: 250 + 4 =
// 254 fits, 250 + 5 = 255 is refused and 249 + 5 = 254 fits again.
void DialogRulesTest::SaveNameLength_data() {
    QTest::addColumn<int>("folderLength");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("tooLong");
    QTest::newRow("250: four characters") << 250 << ".flp" << false;
    QTest::newRow("250: five characters") << 250 << "a.flp" << true;
    QTest::newRow("249: five characters") << 249 << "a.flp" << false;
    // 20 + 234 = 254 fits and 20 + 235 = 255 does not, as with the long folders, so only the sum
    // decides.
    QTest::newRow("short folder, long name") << 20 << QString(234, QLatin1Char('n')) << false;
    QTest::newRow("short folder, one more") << 20 << QString(235, QLatin1Char('n')) << true;
    // Counted in bytes of the file system: 3 per Japanese character.
    QTest::newRow("24 bytes fit") << 230 << "abcdefghijklmnopqrst.flp" << false;
    // Seven Japanese characters at 3 bytes plus ".flp" make 25 bytes; with the folder of 230 that
    // is 255, one over, while the 24-byte name above stops at 254.
    QTest::newRow("japanese: 11 characters, 25 bytes") << 230 << "あいうえおかき.flp" << true;
    // A folder of 254 leaves no room even for a one-byte name, and a folder already past the limit
    // is refused as well.
    QTest::newRow("folder at the limit") << 254 << "a" << true;
    QTest::newRow("folder beyond the limit") << 300 << "a" << true;
}

void DialogRulesTest::SaveNameLength() {
    QFETCH(int, folderLength);
    QFETCH(QString, name);
    QFETCH(bool, tooLong);
    // The folder is folderLength copies of 'd', so only its length matters to SaveNameTooLong.
    QCOMPARE(SaveNameTooLong(name, std::string(size_t(folderLength), 'd')), tooLong);
}

// Rows give the text, whether ParseRotateAngle accepts it and the angle it yields; the angle of a
// refused row is not compared.
void DialogRulesTest::RotateAngles_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("angle");
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("lone minus") << "-" << false << 0;
    QTest::newRow("-90") << "-90" << true << -90;
    QTest::newRow("359") << "359" << true << 359;
    QTest::newRow("-359") << "-359" << true << -359;
    QTest::newRow("0") << "0" << true << 0;
    // "-0" parses as 0 and leading zeros are dropped, so neither the sign nor the padding changes
    // the value.
    QTest::newRow("-0") << "-0" << true << 0;
    QTest::newRow("leading zeros") << "007" << true << 7;
}

void DialogRulesTest::RotateAngles() {
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(int, angle);
    int out = 0;
    QCOMPARE(ParseRotateAngle(text, out), ok);
    if (ok) QCOMPARE(out, angle);
}

void DialogRulesTest::OptionsShowStoredValuesInRange() {
    // Pairs of stored and shown values: grid intervals from 1 to 400 show as stored, and anything
    // outside, whether 0, 401 or negative, shows as 1.
    const std::pair<int, int> intervals[] = {{1, 1}, {400, 400}, {250, 250}, {0, 1}, {401, 1}, {-1, 1}, {-400, 1}};
    for (auto [stored, shown] : intervals) QCOMPARE(GridIntervalShown(stored), shown);
    // Animation counts are clamped instead: 150 shows as the top value 100, while 0 and -5 show as
    // 1.
    const std::pair<int, int> counts[] = {{150, 100}, {100, 100}, {99, 99}, {1, 1}, {0, 1}, {-5, 1}, {10, 10}};
    for (auto [stored, shown] : counts) QCOMPARE(AnimationCountShown(stored), shown);
}

// Rows give the grid type, the stored interval, what GridIntervalFromSettings must return and what
// the settings hold for the interval afterwards.
void DialogRulesTest::GridIntervalFromTheSettings_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("stored");  // -1: never written
    QTest::addColumn<int>("interval");
    QTest::addColumn<int>("storedAfter");
    // With the grid off the result is 0 whatever is stored, and the stored 200 is left alone.
    QTest::newRow("grid off") << 0 << 200 << 0 << 200;
    // An interval never written takes a default by type (1 gives 50, 2 gives 100, 3 gives 200, any
    // other 1), and that default is written back, as storedAfter shows.
    QTest::newRow("type 1, never written") << 1 << -1 << 50 << 50;
    QTest::newRow("type 2, never written") << 2 << -1 << 100 << 100;
    QTest::newRow("type 3, never written") << 3 << -1 << 200 << 200;
    QTest::newRow("other type, never written") << 7 << -1 << 1 << 1;
    QTest::newRow("written") << 1 << 250 << 250 << 250;
    // A written value outside 1..400 gives 1, as GridIntervalShown does, but the stored value
    // itself is not rewritten.
    QTest::newRow("written 0") << 1 << 0 << 1 << 0;
    QTest::newRow("written 401") << 2 << 401 << 1 << 401;
    // -5 tests a negative stored value without clashing with the column's never-written marker.
    QTest::newRow("written negative") << 1 << -5 << 1 << -5;
}

void DialogRulesTest::GridIntervalFromTheSettings() {
    QFETCH(int, type);
    QFETCH(int, stored);
    QFETCH(int, interval);
    QFETCH(int, storedAfter);
    test::TempDir dir;
    // Each row gets a fresh settings file in its own temporary folder, so no value carries over
    // between rows.
    CAppSettings settings(dir / "FLNT.INI");
    settings.WriteInt(kSetGridType, type);
    if (stored != -1) settings.WriteInt(kSetGridInterval, stored);
    QCOMPARE(GridIntervalFromSettings(settings), interval);
    // With the grid off and nothing stored the key must still be absent and read back as the -1
    // default; otherwise it must hold storedAfter.
    QCOMPARE(settings.GetInt(kSetGridInterval, -1), type == 0 && stored == -1 ? -1 : storedAfter);
}

void DialogRulesTest::ProxyChecks_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("port");
    QTest::addColumn<uint>("message");
    // Rows give the address, the port text and the expected message id, 0 meaning both pass.
    QTest::newRow("valid") << "proxy.example" << "8080" << 0u;
    QTest::newRow("empty address") << "" << "8080" << uint(res::kStrProxyAddressEmpty);
    // An address of blanks counts as empty, so the check trims it first.
    QTest::newRow("blank address") << "   " << "8080" << uint(res::kStrProxyAddressEmpty);
    QTest::newRow("empty port") << "p" << "" << uint(res::kStrProxyPortEmpty);
    QTest::newRow("port not a number") << "p" << "80a" << uint(res::kStrProxyPortNotNumber);
    // 65535 is the largest port taken and 65536 the first refused; "80a" is refused as not a
    // number rather than read up to the letter.
    QTest::newRow("port too large") << "p" << "65536" << uint(res::kStrProxyPortTooLarge);
    QTest::newRow("largest port") << "p" << "65535" << 0u;
}

void DialogRulesTest::ProxyChecks() {
    QFETCH(QString, address);
    QFETCH(QString, port);
    QFETCH(uint, message);
    // The address is checked before the port, as the dialog does.
    uint32_t got = ValidateProxyAddress(address) ? uint32_t(res::kStrProxyAddressEmpty) : 0;
    // A true result from ValidateProxyAddress is mapped to the empty-address message; ValidatePort
    // takes a std::string, and ProxyPortMessage turns its result into a message id, 0 for a good
    // port.
    if (!got) got = ProxyPortMessage(ProxyRules::ValidatePort(port.toStdString()));
    QCOMPARE(got, uint32_t(message));
}

void DialogRulesTest::PageCountKeepsTheSize() {
    // The nine formats fall into three groups of three; a button keeps the group and picks the
    // place in it, so format 4 with button 2 gives 4 / 3 * 3 + 2 = 5.
    for (int format = 0; format < 9; ++format) {
        for (int button = 0; button < 3; ++button) QCOMPARE(PageCountChoice(format, button), format / 3 * 3 + button);
    }
    // A format outside 0..8 or a button outside 0..2 gives -1.
    QCOMPARE(PageCountChoice(-1, 0), -1);
    QCOMPARE(PageCountChoice(9, 0), -1);
    QCOMPARE(PageCountChoice(4, 3), -1);
    // PageCountBitmap maps a choice to its bitmap resource; the three checks are taken from the
    // first, second and third groups.
    QCOMPARE(PageCountBitmap(2), res::kBmpPageCountA4S);
    QCOMPARE(PageCountBitmap(3), res::kBmpPageCountA5W);
    QCOMPARE(PageCountBitmap(8), res::kBmpPageCountB5Q);
    // SpreadPosition takes an index and a count: index 0 is the first, count - 1 is the last and
    // anything between is the middle.
    QCOMPARE(SpreadPosition(0, 7), int(kPositionFirst));
    QCOMPARE(SpreadPosition(3, 7), int(kPositionMiddle));
    QCOMPARE(SpreadPosition(6, 7), int(kPositionLast));
    // The cover gets a 400 by 400 picture cell and a middle spread a 65 by 65 one.
    QCOMPARE(PictureCellSize(kPositionCover), (Size{400, 400}));
    QCOMPARE(PictureCellSize(kPositionMiddle), (Size{65, 65}));
}

void DialogRulesTest::TrimSizes() {
    // Only the orientation decides the view size: landscape and square pictures both get 520 by
    // 390 whatever their pixel count, and portrait ones the swapped 390 by 520.
    QCOMPARE(TrimViewSize(4000, 3000), (Size{520, 390}));
    QCOMPARE(TrimViewSize(500, 500), (Size{520, 390}));
    QCOMPARE(TrimViewSize(3000, 4000), (Size{390, 520}));
    // A photo shown 1000 units wide on the page whose crop box is 400 pixels wide in the view:
    // its 100-unit minimum is 40 view pixels, rounded up.
    TrimSource source{{0, 0, 2000, 1000}, {0, 0, 1000, 500}, {100, 100}};
    // Width gives 100 × 400 / 1000 = 40 and height 100 × 200 / 500 = 40; the view rectangle's
    // offset of 8 has no effect, only its size counts.
    QCOMPARE(TrimMinimumInView(source, Rect{8, 8, 408, 208}), (Size{40, 40}));
    // Here 100 × 333 / 1000 = 33.3 and 100 × 167 / 500 = 33.4, both rounded up to 34.
    QCOMPARE(TrimMinimumInView(source, Rect{0, 0, 333, 167}), (Size{34, 34}));
    // A page rectangle of no size leaves the minimum as it is.
    source.visible = {};
    QCOMPARE(TrimMinimumInView(source, Rect{0, 0, 300, 200}), (Size{100, 100}));
}

void DialogRulesTest::NumberTexts_data() {
    // Rows give the text, the format, whether AcceptsNumberText takes it while typing and, when it
    // does, what NormaliseNumberText turns it into.
    QTest::addColumn<QString>("text");
    QTest::addColumn<NumberFormat>("format");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("normal");
    // As the rows show, a default NumberFormat takes neither a minus nor a point; each initialiser
    // below turns on only the fields it names.
    const NumberFormat plain;
    const NumberFormat signedInt{.negative = true};
    const NumberFormat decimal{.decimal = true, .decimals = 1};
    const NumberFormat twoPlaces{.negative = true, .decimal = true, .decimals = 2};
    // Empty text is accepted and stays empty, so a cleared edit is not refused.
    QTest::newRow("empty") << "" << plain << true << "";
    QTest::newRow("digits") << "123" << plain << true << "123";
    QTest::newRow("leading zeros") << "007" << plain << true << "7";
    QTest::newRow("minus without negatives") << "-12" << plain << false << "";
    QTest::newRow("-12") << "-12" << signedInt << true << "-12";
    QTest::newRow("1-2") << "1-2" << signedInt << false << "";
    QTest::newRow("two minus") << "--1" << signedInt << false << "";
    // A lone minus and a lone point are accepted as partial input and normalise to zero written in
    // the format: "0" and "0.0".
    QTest::newRow("lone minus") << "-" << signedInt << true << "0";
    QTest::newRow("letter") << "1a" << signedInt << false << "";
    QTest::newRow("point without decimals") << "1.5" << plain << false << "";
    QTest::newRow("one decimal") << "1.5" << decimal << true << "1.5";
    // decimals caps the digits after the point, so with one place "1.55" is refused outright, not
    // rounded.
    QTest::newRow("too many decimals") << "1.55" << decimal << false << "";
    QTest::newRow("two points") << "1.2.3" << decimal << false << "";
    QTest::newRow("point only") << "." << decimal << true << "0.0";
    // Normalising pads to the set number of places: "-3.1" with two becomes "-3.10".
    QTest::newRow("two places") << "-3.1" << twoPlaces << true << "-3.10";
    // Text past 32 bits is accepted and clamps to the largest value: 2147483647 when negatives are
    // allowed and 4294967295 when not.
    QTest::newRow("beyond 32 bits signed") << "99999999999" << signedInt << true << "2147483647";
    QTest::newRow("beyond 32 bits unsigned") << "99999999999" << plain << true << "4294967295";
}

void DialogRulesTest::NumberTexts() {
    QFETCH(QString, text);
    QFETCH(NumberFormat, format);
    QFETCH(bool, accepted);
    QFETCH(QString, normal);
    QCOMPARE(AcceptsNumberText(text, format), accepted);
    // Only accepted texts are normalised; the normal column of refused rows is not compared.
    if (accepted) QCOMPARE(NormaliseNumberText(text, format), normal);
}

void DialogRulesTest::PaletteLayout() {
    // The cells are laid out for the palette client's width: 80 of them, ten to a row over eight
    // rows.
    const std::vector<Rect> cells = PaletteCellRects(kPaletteClient.width);
    QCOMPARE(cells.size(), size_t(80));
    // Each cell is 30 wide and 21 tall but steps 29 across and 20 down, so neighbours share a
    // pixel: cell i starts at (i % 10 × 29, i / 10 × 20), which puts cell 79 at (261, 140).
    QCOMPARE(cells[0], (Rect{0, 0, 30, 21}));
    QCOMPARE(cells[1], (Rect{29, 0, 59, 21}));
    QCOMPARE(cells[9], (Rect{261, 0, 291, 21}));
    QCOMPARE(cells[10], (Rect{0, 20, 30, 41}));
    QCOMPARE(cells[79], (Rect{261, 140, 291, 161}));
    // A click counts inside a cell shrunk by 3 pixels; between two cells it counts for none.
    QCOMPARE(PaletteCellAt(cells, Point{15, 10}), 0);
    // With the 3-pixel margin cell 0 takes clicks from x = 3 up to 27; (2, 10) falls short, and
    // (29, 10) lies in the gap before cell 1's inner area, which starts at 32.
    QCOMPARE(PaletteCellAt(cells, Point{3, 3}), 0);
    QCOMPARE(PaletteCellAt(cells, Point{2, 10}), -1);
    QCOMPARE(PaletteCellAt(cells, Point{29, 10}), -1);
    QCOMPARE(PaletteCellAt(cells, Point{275, 150}), 79);
    // (290, 160) lies inside cell 79's outer rectangle but beyond its shrunk one, so it counts for
    // no cell.
    QCOMPARE(PaletteCellAt(cells, Point{290, 160}), -1);
}

void DialogRulesTest::PaletteKeys_data() {
    // Rows give the focused cell, a PaletteKey as int and the cell focused afterwards.
    QTest::addColumn<int>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("after");
    const int left = int(PaletteKey::Left), right = int(PaletteKey::Right), up = int(PaletteKey::Up),
              down = int(PaletteKey::Down);
    // Moves never wrap: left in column 0, right in column 9, up on row 0 and down on row 7 all
    // keep the focus where it is; otherwise left and right step by one and up and down by ten.
    QTest::newRow("left in column 0") << 0 << left << 0;
    QTest::newRow("left on row 1, column 0") << 10 << left << 10;
    QTest::newRow("left") << 11 << left << 10;
    QTest::newRow("right in column 9") << 9 << right << 9;
    QTest::newRow("right at the end of row 3") << 39 << right << 39;
    QTest::newRow("right") << 38 << right << 39;
    QTest::newRow("up on row 0") << 5 << up << 5;
    QTest::newRow("up") << 15 << up << 5;
    QTest::newRow("down on row 7") << 70 << down << 70;
    QTest::newRow("down on row 7, last cell") << 79 << down << 79;
    QTest::newRow("down") << 69 << down << 79;
}

void DialogRulesTest::PaletteKeys() {
    QFETCH(int, focus);
    QFETCH(int, key);
    QFETCH(int, after);
    QCOMPARE(PaletteMoveFocus(focus, PaletteKey(key)), after);
}

void DialogRulesTest::PaletteColours() {
    // Index 0 is also the colour the colour dialog falls back to for a colour no cell holds.
    QCOMPARE(kPaletteColours[0], 0xFEF4DDu);
    QCOMPARE(kPaletteColours[74], 0xFFFFFFu);
    QCOMPARE(kPaletteColours[79], 0x000000u);
    // PaletteIndexOf returns the cell that holds a colour, or -1 when no cell does.
    QCOMPARE(PaletteIndexOf(0x3A91C4), 56);
    QCOMPARE(PaletteIndexOf(0x123456), -1);
}

void DialogRulesTest::FaceListOrderAndFilters() {
    // Of these families the list keeps only IPAGothic, IPAMincho, Bitstream Charter and DejaVu
    // Sans; the entry with the second flag false, the name over thirty characters, the name with
    // no code page 932 form and the other-case repeat of IPAGothic are dropped.
    const std::vector<InstalledFamily> installed = {
        {"DejaVu Sans", true, false},
        {"IPAGothic", true, true},
        {"IPAMincho", true, true},
        {"Fixed", false, false},                          // a bitmap font
        {"A Very Long Family Name Beyond Thirty Bytes", true, false},
        {"Emoji \u2603 Sans", true, false},              // no code page 932 form
        {"Bitstream Charter", true, false},
        {"ipagothic", true, true},                        // a repeat in other case
    };
    // The last two aliases are dropped because their family is not installed or was itself
    // dropped, so an alias is offered only when its family is.
    const std::vector<FaceAlias> aliases = {
        {"ＭＳ ゴシック", "IPAGothic"},
        {"MS Serif", "Bitstream Charter"},
        {"ＭＳ 明朝", "IPAMincho"},
        {"Missing Face", "Not Installed"},
        {"Bitmap Alias", "Fixed"},
    };
    QStringList names;
    for (const FaceEntry& e : BuildFaceList(installed, aliases)) names << e.name;
    // Japanese entries come first; within each group aliases come in file order before families,
    // and families come in name order, so Bitstream Charter precedes DejaVu Sans although it was
    // installed after it.
    QCOMPARE(names, (QStringList{"ＭＳ ゴシック", "ＭＳ 明朝", "IPAGothic", "IPAMincho", "MS Serif",
                                 "Bitstream Charter", "DejaVu Sans"}));
    const std::vector<FaceEntry> list = BuildFaceList(installed, aliases);
    // An alias entry keeps the family it points to and takes that family's Japanese flag, so "ＭＳ
    // ゴシック" is Japanese and "MS Serif" is not.
    QCOMPARE(list[0].family, QStringLiteral("IPAGothic"));
    QVERIFY(list[0].japanese);
    QVERIFY(!list[4].japanese);
    // Thirty characters is the longest name taken and thirty-one the first refused; a leading "@",
    // which marks vertical writing in the text dialog, and an empty name are refused too.
    QVERIFY(UsableFaceName(QString(30, QLatin1Char('x'))));
    QVERIFY(!UsableFaceName(QString(31, QLatin1Char('x'))));
    QVERIFY(UsableFaceName(QStringLiteral("ＭＳ ゴシック")));
    QVERIFY(!UsableFaceName(QStringLiteral("@ＭＳ ゴシック")));
    QVERIFY(!UsableFaceName(QString()));
}

void DialogRulesTest::FaceAliasesFromTheProgramFile() {
    // Reads the fonts.conf in the program folder; at least four aliases are expected, the first
    // mapping "ＭＳ ゴシック" to IPAGothic.
    const std::vector<FaceAlias> aliases =
        ReadFaceAliases(QString::fromStdString(test::ProgramDir() + "/fonts.conf"));
    QVERIFY(aliases.size() >= 4);
    QCOMPARE(aliases[0], (FaceAlias{"ＭＳ ゴシック", "IPAGothic"}));
    QVERIFY(std::find(aliases.begin(), aliases.end(), FaceAlias{"ＭＳ 明朝", "IPAMincho"}) != aliases.end());
    // Files that are missing or not of that shape give no aliases.
    test::TempDir dir;
    // A missing file gives an empty list, not an error.
    QVERIFY(ReadFaceAliases(QString::fromStdString(dir / "none.conf")).empty());
    test::WriteAll(dir / "broken.conf", "<fontconfig><match><test name=\"family\"><string>A</string>");
    // The file stops inside an unclosed match and nothing comes back, so a file that does not
    // parse yields no aliases, not even from its earlier parts.
    QVERIFY(ReadFaceAliases(QString::fromStdString(dir / "broken.conf")).empty());
    test::WriteAll(dir / "other.conf", "<html><match/></html>");
    // A well-formed file whose root is not fontconfig gives nothing either, though it holds a
    // match element.
    QVERIFY(ReadFaceAliases(QString::fromStdString(dir / "other.conf")).empty());
}

QTEST_MAIN(DialogRulesTest)
#include "dialog_rules_test.moc"

// Runs the real flnt tool on project files and background-set packages: info, resave,
// import and sets, with the data folder in a temporary folder.
#include <gtest/gtest.h>

#include "model/Book.h"
#include "model/ProjectFile.h"
#include "tests/model/ProjectTestUtil.h"
#include "tests/support/test_support.h"

namespace fl {
namespace {

using test::Bytes;

// Fixture that runs the built flnt program through the shell, with XDG_DATA_HOME and TMPDIR set
// inside dir_ so that imported sets and the tool's temporary files stay in the test's own folder.
class FlntProjectTest : public ::testing::Test {
protected:
    // Runs flnt; returns the exit status, with standard output and error.
    int Flnt(const std::string& args, std::string* out = nullptr, std::string* err = nullptr) {
        // Each run sends its standard error to this one file and overwrites it, so err always
        // holds only the latest run. The file also stays in dir_ and counts as an entry there.
        const std::string errFile = dir_ / "stderr";
        // The program path and the folders are shell-quoted here, but args is spliced in as given,
        // so callers must quote their own paths, as Write and ShellQuote do.
        const std::string cmd = "XDG_DATA_HOME=" + test::ShellQuote(dir_ / "xdg") + " TMPDIR=" +
                                test::ShellQuote(dir_.path()) + " " + test::ShellQuote(test::ProgramDir() + "/flnt") +
                                " " + args + " 2>" + test::ShellQuote(errFile);
        std::string captured;
        // RunCommand gives back standard output in captured; the tests compare the returned status
        // with the tool's exit codes 0 to 5.
        const int status = test::RunCommand(cmd, &captured);
        if (out) *out = captured;
        if (err) *err = test::ReadAll(errFile);
        return status;
    }

    // Writes bytes under dir_ and returns the path already shell-quoted for use in args. Cases
    // reuse one name, so each write replaces the last case's file.
    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = dir_ / name;
        test::WriteAll(path, bytes);
        return test::ShellQuote(path);
    }

    // Builds a background-set package: the raw magic, the type, the set name, for type 1 one more
    // int (reported as "shared pages: yes"), then the given number of files. The tests treat 21
    // files as a full type 2 set and 36 as a full type 1 set.
    static std::string Package(int type, const std::string& name, int files) {
        Bytes b;
        b.Raw("FLBGFM").Int(type).Str(name);
        if (type == 1) b.Int(1);
        // Every file body differs ("jpeg 0", "jpeg 1", ...), so after an import a test can tell
        // which entry ended up in which file.
        for (int i = 0; i < files; ++i) b.PackageFile("jpeg " + std::to_string(i));
        return b.data;
    }

    test::TempDir dir_;
};

// Saves a full sample book through the library, then checks the tool's report of it and its exit
// codes for broken files and bad arguments.
TEST_F(FlntProjectTest, InfoOfAProject) {
    const std::string temp = dir_ / "photos";
    // The photos folder must be new; it is one of the three entries counted after the run.
    ASSERT_EQ(::mkdir(temp.c_str(), 0700), 0);
    const test::SamplePictures pictures = test::WriteSamplePictures(temp);
    const std::string path = dir_ / "book.flp";
    {
        CBook book;
        test::FillSampleBook(book, pictures, temp);
        CCustomColours colours;
        ASSERT_EQ(CProjectFile(colours).Save(path, book), kProjectOk);
    }
    // The picture size is read from the written file instead of being fixed, and the report must
    // print it for every spread that has a picture.
    const std::string pictureBytes = std::to_string(test::ReadAll(pictures.background).size());
    std::string out, err;
    ASSERT_EQ(Flnt("info " + test::ShellQuote(path), &out, &err), 0) << err;
    // Each expected line is searched for anywhere in the output, so the order of lines and any
    // extra lines are not checked. Singular and plural forms ("1 photo", "0 texts") are part of
    // what is checked.
    for (const std::string& line : {
             std::string("file type: 2, version 0\n"), std::string("legacy: no\n"), std::string("format: A4S20 (index 1)\n"),
             std::string("pages: 20\n"), std::string("spreads: 11\n"),
             "spread 0 (0001.jpg): 2 photos, 1 text; colour 0x00102030, set \"和紙\" version 2, picture " + pictureBytes + " bytes\n",
             std::string("spread 1 (0203.jpg): 0 photos, 0 texts; colour 0x00FFFFFF, no set, no picture\n"),
             std::string("spread 4 (0809.jpg): 1 photo, 0 texts; colour 0x00FFFFFF, set \"Set\" version 2, no picture\n"),
             "spread 10 (2000.jpg): 0 photos, 0 texts; colour 0x00FFFFFF, no set, picture " + pictureBytes + " bytes\n",
             "cover: 1 photo, 1 text; colour 0x00ABCDEF, set \"CoverSet\" version 2, picture " + pictureBytes + " bytes\n",
             std::string("spine title: \"背表紙\"\n"), std::string("text sizes brought into 9 to 400 points: no\n")})
        EXPECT_NE(out.find(line), std::string::npos) << line << "in\n" << out;
    // The tool cleans up after itself: photos, book.flp and stderr are all there is.
    EXPECT_EQ(test::CountEntries(dir_.path()), 3);

    struct Case { std::string bytes; int status; const char* message; };
    const std::string saved = test::ReadAll(path);
    // The first half of a saved file exits 2, a type 2 header with version 1 exits 1, bytes of
    // another kind of file exit 4, and an empty file exits 2.
    const Case cases[] = {
        {saved.substr(0, saved.size() / 2), 2, "cannot be opened, read"},
        {Bytes().ProjectHeader(2, 1, 0).data, 1, "not supported"},
        {"GIF89a", 4, "neither a project file"},
        {"", 2, "cannot read"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Flnt("info " + Write("case.flp", c.bytes), &out, &err), c.status);
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
    }
    // A missing file and a missing argument both exit 2; the usage text is checked on the last run
    // only.
    EXPECT_EQ(Flnt("info " + test::ShellQuote(dir_ / "missing.flp"), &out, &err), 2);
    EXPECT_EQ(Flnt("info", &out, &err), 2);
    EXPECT_NE(err.find("usage"), std::string::npos);
}

// A full type 2 set exits 0. Type 1 with 36 files also reports shared pages. A type 2 set of 5
// files still prints its count ("5 of 21") but exits 1, and an unknown type 3 exits 4.
TEST_F(FlntProjectTest, InfoOfPackages) {
    std::string out, err;
    ASSERT_EQ(Flnt("info " + Write("two.flb", Package(2, "\x98\x61\x8e\x86", 21)), &out, &err), 0) << err;
    EXPECT_NE(out.find("package type: 2\nset name: 和紙\nfiles: 21 of 21\n"), std::string::npos) << out;
    ASSERT_EQ(Flnt("info " + Write("one.flb", Package(1, "Old", 36)), &out, &err), 0) << err;
    EXPECT_NE(out.find("package type: 1\nset name: Old\nshared pages: yes\nfiles: 36 of 36\n"), std::string::npos) << out;
    EXPECT_EQ(Flnt("info " + Write("short.flb", Package(2, "Short", 5)), &out, &err), 1);
    EXPECT_NE(out.find("files: 5 of 21\n"), std::string::npos) << out;
    EXPECT_EQ(Flnt("info " + Write("three.flb", Package(3, "New", 0)), &out, &err), 4);
}

TEST_F(FlntProjectTest, ResaveWritesTheCurrentType) {
    Bytes legacy;
    // Type 1, version 1, format 2. The set name and version are given once for the whole book, and
    // the tool then reports them on every spread.
    legacy.ProjectHeader(1, 1, 2).Str("Old").Int(1);
    // Fifteen empty spreads (no items, white, no picture), which is how many spreads format 2 has:
    // the last one is reported as spread 14.
    for (int i = 0; i < 15; ++i) legacy.Int(0).Int(0x00FFFFFF).Int(0);
    legacy.Str("").Int(0).Int(0).Int(0x00EEEEEE).Int(0).Int(0);  // no colours: an older file
    const std::string in = Write("old.flp", legacy.data);
    const std::string outPath = dir_ / "new.flp";
    std::string out, err;
    ASSERT_EQ(Flnt("resave " + in + " " + test::ShellQuote(outPath), &out, &err), 0) << err;
    // The whole standard output is compared: the new type and version, then the type and version
    // that were read.
    EXPECT_EQ(out, "saved " + outPath + " (type 2, version 0) from type 1, version 1\n");
    // The first 18 bytes are the header: 6 bytes of magic and three ints. The resaved file must be
    // type 2, version 0, and keep format 2.
    EXPECT_EQ(test::ReadAll(outPath).substr(0, 18), Bytes().ProjectHeader(2, 0, 2).data);
    // Resaving never touches the input file.
    EXPECT_EQ(test::ReadAll(dir_ / "old.flp"), legacy.data);
    ASSERT_EQ(Flnt("info " + test::ShellQuote(outPath), &out, &err), 0) << err;
    EXPECT_NE(out.find("legacy: no\nformat: A4S28 (index 2)\n"), std::string::npos) << out;
    EXPECT_NE(out.find("spread 14 (2800.jpg): 0 photos, 0 texts; colour 0x00FFFFFF, set \"Old\" version 1"), std::string::npos)
        << out;

    // A file that cannot be read writes nothing.
    const std::string missing = dir_ / "never.flp";
    // Only the first 40 bytes of the file are given. It exits 2 with "cannot open", and the target
    // path must not exist afterwards.
    EXPECT_EQ(Flnt("resave " + Write("bad.flp", legacy.data.substr(0, 40)) + " " + test::ShellQuote(missing), &out, &err), 2);
    EXPECT_NE(err.find("cannot open"), std::string::npos) << err;
    // `test -e` exits with a nonzero status when the path does not exist.
    EXPECT_FALSE(test::RunCommand("test -e " + test::ShellQuote(missing)) == 0);
    // A resave with only one path is a usage error.
    EXPECT_EQ(Flnt("resave " + in, &out, &err), 2);
    EXPECT_NE(err.find("usage"), std::string::npos);
}

TEST_F(FlntProjectTest, ImportAndSets) {
    std::string out, err;
    // The first import goes into folder 0 under $XDG_DATA_HOME/FLNT/BkImage.
    ASSERT_EQ(Flnt("import " + Write("mine.flb", Package(2, "Mine", 21)), &out, &err), 0) << err;
    EXPECT_EQ(out, "背景セットを追加しました。\n" + dir_ / "xdg/FLNT/BkImage/0" + "\n");
    // The test fixes where each package entry ends up: entry 8 becomes A5W/0028.jpg.
    EXPECT_EQ(test::ReadAll(dir_ / "xdg/FLNT/BkImage/0/A5W/0028.jpg"), "jpeg 8");

    // The sets shipped with the program and the one imported, in byte order of their names.
    ASSERT_EQ(Flnt("sets --format A5W28 --kind 0", &out, &err), 0) << err;
    const std::string program = test::ProgramDir() + "/BkImage/";
    // Each line is name, tab, version, tab, picture path. "Mine" comes first because ASCII bytes
    // sort below the multi-byte UTF-8 names of the shipped sets.
    EXPECT_EQ(out, "Mine\t2\t" + dir_ / "xdg/FLNT/BkImage/0/A5W/0028.jpg\n" + "やわらかグラデーション\t2\t" + program +
                       "pastel/A5W/0028.jpg\n" + "和紙（生成り）\t2\t" + program + "washi/A5W/0028.jpg\n");
    // Options are accepted both as "--kind 2" and "--kind=2", in any order. The tab after the path
    // shows that more fields follow for this kind.
    ASSERT_EQ(Flnt("sets --kind=2 --format=B5Q12", &out, &err), 0) << err;
    EXPECT_NE(out.find("Mine\t2\t" + dir_ / "xdg/FLNT/BkImage/0/B5Q/middle1.jpg\t"), std::string::npos) << out;

    struct Case { std::string package; int status; const char* message; };
    // A second import of the same name exits 5, wrong magic exits 3, an unknown type exits 4, and
    // a type 2 set one file short (20 of 21) exits 1.
    const Case cases[] = {
        {Package(2, "Mine", 21), 5, "この背景セットはすでに追加されています。\n"},
        {"FLBGFX", 3, "このファイルは背景セットではありません。\n"},
        {Package(3, "New", 0), 4, "この形式の背景セットには対応していません。\n"},
        {Package(2, "Cut", 20), 1, "背景セットを追加できませんでした。\nファイルを読み込めないか、ディスクに書き込めませんでした。\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Flnt("import " + Write("case.flb", c.package), &out, &err), c.status);
        // Standard error must match exactly, and a failed import prints nothing on standard
        // output.
        EXPECT_EQ(err, c.message);
        EXPECT_EQ(out, "");
    }
    // After the four failed imports only folder 0 exists, so a failed import leaves no folder
    // behind.
    EXPECT_EQ(test::CountEntries(dir_ / "xdg/FLNT/BkImage"), 1);

    // In order: no options, no kind, an unknown format, kind 4 out of range, a kind that is not a
    // number, and an unknown option. Each exits 2 and prints usage.
    for (const char* bad : {"sets", "sets --format A4S12", "sets --format X --kind 0", "sets --format A4S12 --kind 4",
                            "sets --format A4S12 --kind x", "sets --colour red"}) {
        EXPECT_EQ(Flnt(bad, &out, &err), 2) << bad;
        EXPECT_NE(err.find("usage"), std::string::npos) << bad;
    }
}

}  // namespace
}  // namespace fl

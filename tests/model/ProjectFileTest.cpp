// Project files: exact round trips, the type 1 reader, header and record checks, damage at
// every byte, and saves that fail part-way.
#include "model/ProjectFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>

#include "editor/PhotoItem.h"
#include "model/Book.h"
#include "model/ProjectCodecV1.h"
#include "model/ProjectCodecV2.h"
#include "tests/editor/EditorTestUtil.h"
#include "tests/model/ProjectTestUtil.h"
#include "tests/support/test_support.h"

namespace fl {
namespace {

using test::Bytes;

// A write call that fails on its Nth use, optionally after writing part of that call.
class FailingSeam : public WriteSeam {
public:
    // With failAt 0 no call ever fails, since calls_ is raised before the comparison; the test
    // uses that to count the writes of a whole save.
    FailingSeam(int failAt, size_t bufferSize, bool partial = false)
        : failAt_(failAt), bufferSize_(bufferSize), partial_(partial) {}
    // Fails the failAt-th write with ENOSPC. In partial mode that call instead writes half the
    // bytes and returns the short count, and the next call fails, so the saver's retry after a
    // short write is also exercised.
    ssize_t Write(int fd, const void* data, size_t size) override {
        if (++calls_ == failAt_) {
            if (partial_ && size > 1) return WriteSeam::Write(fd, data, size / 2);
            errno = ENOSPC;
            return -1;
        }
        if (calls_ > failAt_ && partial_ && calls_ == failAt_ + 1) {
            errno = ENOSPC;
            return -1;
        }
        return WriteSeam::Write(fd, data, size);
    }
    // A small buffer splits a save into many write calls; at 256 bytes the sample book needs more
    // than 20.
    size_t BufferSize() const override { return bufferSize_; }
    int calls() const { return calls_; }

private:
    int failAt_;
    size_t bufferSize_;
    bool partial_;
    int calls_ = 0;
};

class ProjectFileTest : public ::testing::Test {
protected:
    // Temp receives the private photo copies and Extract the photos taken out of a loaded file.
    // The sample pictures go straight into dir_, and entry counts of dir_ later include all of
    // these.
    void SetUp() override {
        ASSERT_EQ(::mkdir(temp_.c_str(), 0700), 0);
        ASSERT_EQ(::mkdir(extract_.c_str(), 0700), 0);
        pictures_ = test::WriteSamplePictures(dir_.path());
    }

    // A book with everything in it, saved to path with the sample colours.
    void SaveSample(const std::string& path, CBook& book) {
        test::FillSampleBook(book, pictures_, temp_);
        colours_.SetAll(test::SampleColours(7));
        CProjectFile project(colours_);
        ASSERT_EQ(project.Save(path, book), kProjectOk);
    }

    // A book that a failed open must leave alone.
    void MakeMarkerBook(CBook& book) {
        // The marker book has a file name and one text on spread 2. Any change a failed Load made
        // to it shows up in its signature or its name.
        book.SetPhotoContext({temp_, 960});
        book.NewBook(6);
        book.SetFileName("mine.flp");
        book.Pages().SpreadAt(2)->AddText(test::SampleText("keep me"));
    }

    test::TempDir dir_;
    std::string temp_ = dir_ / "Temp";
    std::string extract_ = dir_ / "Extract";
    test::SamplePictures pictures_;
    CCustomColours colours_;
};

TEST_F(ProjectFileTest, FullBookRoundTripIsExact) {
    CBook book;
    const std::string path = dir_ / "book.flp";
    SaveSample(path, book);
    const std::string saved = test::ReadAll(path);
    // The signature must include a photo, so the round trip covers photo data.
    const std::string before = test::BookSignature(book, colours_);
    ASSERT_NE(before.find("photo"), std::string::npos);

    CBook loaded;
    loaded.SetPhotoContext({temp_, 960});
    // A separate colours object only gets the colours from the file, so equal signatures show that
    // the colours were loaded too.
    CCustomColours otherColours;
    CProjectFile project(otherColours);
    ASSERT_EQ(project.Load(path, loaded, extract_), kProjectOk);
    EXPECT_FALSE(project.IsLegacy());
    EXPECT_FALSE(project.FontAdjusted());
    // Only the file name is kept, not its folder.
    EXPECT_EQ(loaded.FileName(), "book.flp");
    EXPECT_EQ(test::BookSignature(loaded, otherColours), before);

    // Saving the opened book gives the same bytes.
    const std::string again = dir_ / "again.flp";
    ASSERT_EQ(project.Save(again, loaded), kProjectOk);
    // Saving a loaded book gives the same bytes as the first save.
    EXPECT_EQ(test::ReadAll(again), saved);

    int format = -1;
    // Peek reads only the header and reports the format index, 1 for the sample book.
    EXPECT_EQ(project.Peek(again, format), kProjectOk);
    EXPECT_EQ(format, 1);
    // Nothing but the finished files is left beside them.
    EXPECT_EQ(test::CountEntries(dir_.path()), 7);
}

TEST_F(ProjectFileTest, OpensAfterThePhotoFilesAreGone) {
    const std::string path = dir_ / "book.flp";
    std::string before;
    {
        CBook book;
        SaveSample(path, book);
        before = test::BookSignature(book, colours_);
    }
    // The book took its private copies along; now the user's own files go too.
    EXPECT_EQ(test::CountEntries(temp_), 0);
    // With the user's files deleted, the book can only open from the photo data stored in the
    // project file itself.
    for (const std::string& f : {pictures_.jpeg, pictures_.bmp, pictures_.background}) ::unlink(f.c_str());

    CBook loaded;
    loaded.SetPhotoContext({temp_, 960});
    CCustomColours colours;
    CProjectFile project(colours);
    ASSERT_EQ(project.Load(path, loaded, extract_), kProjectOk);
    EXPECT_EQ(test::BookSignature(loaded, colours), before);
    auto* photo = dynamic_cast<PhotoItem*>(loaded.Pages().SpreadAt(0)->ItemAt(0));
    ASSERT_NE(photo, nullptr);
    // rfind at position 0 tests for a prefix: the photo now comes from a file made under extract_.
    EXPECT_EQ(photo->Source().rfind(extract_ + "/fle", 0), 0u) << photo->Source();
    EXPECT_EQ(photo->ImageWidth(), 32);
    EXPECT_EQ(photo->Preview().Width(), 32);
}

TEST_F(ProjectFileTest, TypeOneFileOpensAsLegacyAndIsWrittenBackAsTypeTwo) {
    const std::string photo = test::ReadAll(pictures_.jpeg);
    const std::string picture = test::ReadAll(pictures_.background);
    const TextProperties text = test::SampleText("old\r\ntext", 16, 0x00112233, 0);
    const TextProperties spine = test::SampleText("title", 11, 0x00445566, 0);

    // Type 1 files of version 0 and version 1 are read the same way.
    for (int version : {0, 1}) {
        SCOPED_TRACE(version);
        Bytes b;
        // Format 3 has seven spreads, so seven spread records follow. The set name and version are
        // given once for the whole book.
        b.ProjectHeader(1, version, 3).Str("OldSet").Int(1);
        for (int i = 0; i < 7; ++i) {
            // Spread 2 holds two items, a colour and a picture. Before each item comes its kind: 1
            // for a photo, 0 for a text, with text records of version 1.
            if (i == 2) {
                b.Int(2).Int(0x00010203).Int(1).Str(picture);
                b.Int(1).PhotoRecord({10, 20, 330, 260}, {1, 2, 30, 22}, 180, photo);
                b.Int(0).TextRecord(1, {5, 6, 7, 8}, text);
            } else {
                // Every other spread: no items, white, no picture.
                b.Int(0).Int(0x00FFFFFF).Int(0);
            }
        }
        b.Str("CoverSet").Int(1);
        // Cover: one item, a colour, no picture, then a text item of kind 0.
        b.Int(1).Int(0x00FEDCBA).Int(0).Int(0).TextRecord(1, {0, 0, 10, 10}, text);
        // The 1 before the record marks that a spine title follows.
        b.Int(1).TextRecord(1, {0, 0, 1, 1}, spine);
        for (uint32_t c : test::SampleColours(3)) b.Int(c);
        const std::string path = dir_ / "old.flp";
        test::WriteAll(path, b.data);

        CBook book;
        book.SetPhotoContext({temp_, 960});
        CProjectFile project(colours_);
        int format = -1;
        // Peek alone already reports format 3 before the file is loaded.
        ASSERT_EQ(project.Peek(path, format), kProjectOk);
        EXPECT_EQ(format, 3);
        ASSERT_EQ(project.Load(path, book, extract_), kProjectOk);
        EXPECT_TRUE(project.IsLegacy());
        EXPECT_EQ(book.FormatIndex(), 3);
        ASSERT_EQ(book.Pages().SpreadCount(), 7);
        // The book's set applies to every spread; the spreads keep their own pictures.
        for (int i = 0; i < 7; ++i) {
            EXPECT_EQ(book.Pages().SpreadAt(i)->Background().setName, "OldSet");
            EXPECT_EQ(book.Pages().SpreadAt(i)->Background().setVersion, 1);
        }
        const CanvasPage& spread = *book.Pages().SpreadAt(2);
        EXPECT_EQ(spread.BackgroundColour(), 0x00010203u);
        // The background picture is written out to a file whose bytes equal the ones in the
        // record.
        EXPECT_EQ(test::ReadAll(spread.Background().imagePath), picture);
        ASSERT_EQ(spread.ItemCount(), 2u);
        auto* item = dynamic_cast<const PhotoItem*>(spread.ItemAt(0));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetCrop(), (Rect{1, 2, 30, 22}));
        EXPECT_EQ(item->GetAngle(), 180);
        auto* textItem = dynamic_cast<const TextItem*>(spread.ItemAt(1));
        ASSERT_NE(textItem, nullptr);
        EXPECT_EQ(textItem->Properties(), text);  // alignment 0: type 1 has none
        EXPECT_EQ(book.Cover().CoverPage().Background().setName, "CoverSet");
        EXPECT_EQ(book.Cover().CoverPage().BackgroundColour(), 0x00FEDCBAu);
        ASSERT_NE(book.Cover().SpineTitle(), nullptr);
        EXPECT_EQ(book.Cover().SpineTitle()->Properties(), spine);
        // The custom colours at the end of the file replace those in colours_.
        EXPECT_EQ(colours_.All(), test::SampleColours(3));

        // Written back as type 2, version 0, which opens to the same book.
        const std::string converted = dir_ / "new.flp";
        ASSERT_EQ(project.Save(converted, book), kProjectOk);
        const std::string bytes = test::ReadAll(converted);
        // The file is written back as type 2, version 0, and keeps format 3.
        EXPECT_EQ(bytes.substr(0, 18), Bytes().ProjectHeader(2, 0, 3).data);
        CBook reopened;
        reopened.SetPhotoContext({temp_, 960});
        CProjectFile second(colours_);
        ASSERT_EQ(second.Load(converted, reopened, extract_), kProjectOk);
        EXPECT_FALSE(second.IsLegacy());
        EXPECT_EQ(test::BookSignature(reopened, colours_), test::BookSignature(book, colours_));
    }
}

// A type 2 file of format 0 whose first spread the case writes; the rest is empty.
std::string TypeTwoFile(const std::function<void(Bytes&)>& firstSpread, int textSize = 12) {
    // Format 0 has seven spreads. The case writes spread 0, and the six others are written empty.
    Bytes b;
    b.ProjectHeader(2, 0, 0);
    firstSpread(b);
    // An empty type 2 spread has no items, an empty set name of version 0, white, and no picture.
    // Each spread carries its own set, unlike type 1.
    for (int i = 1; i < 7; ++i) b.Int(0).Str("").Int(0).Int(0x00FFFFFF).Int(0);
    b.Str("").Int(0);
    // A cover with one text item whose size the caller chooses; the nine-point test sets it to 9.
    b.Int(1).Str("").Int(0).Int(0x00FFFFFF).Int(0).Int(0).TextRecord(2, {0, 0, 10, 10}, test::SampleText("c", textSize));
    b.Int(0);
    for (uint32_t c : test::SampleColours(1)) b.Int(c);
    return b.data;
}

TEST_F(ProjectFileTest, HeadersAndCodecChoice) {
    const auto empty = [](Bytes& b) { b.Int(0).Str("").Int(0).Int(0xFFFFFF).Int(0); };
    // Everything after the 18-byte header, so each case puts its own header in front of a valid
    // body.
    const std::string body = TypeTwoFile(empty).substr(18);
    struct Case { std::string bytes; int result; };
    // Magic must match exactly, including case. Other types or versions and format indexes 9 and
    // -1 give kProjectBadStructure. Files too short to hold a header give kProjectFileError.
    const Case cases[] = {
        {Bytes().ProjectHeader(2, 0, 0).data + body, kProjectOk},
        {Bytes().Raw("FLEPRX").Int(2).Int(0).Int(0).data + body, kProjectWrongMagic},
        {Bytes().Raw("flepro").Int(2).Int(0).Int(0).data + body, kProjectWrongMagic},
        {Bytes().ProjectHeader(2, 1, 0).data + body, kProjectBadStructure},
        {Bytes().ProjectHeader(1, 2, 0).data + body, kProjectBadStructure},
        {Bytes().ProjectHeader(3, 0, 0).data + body, kProjectBadStructure},
        {Bytes().ProjectHeader(0, 0, 0).data + body, kProjectBadStructure},
        {Bytes().ProjectHeader(-1, 0, 0).data + body, kProjectBadStructure},
        {Bytes().ProjectHeader(2, 0, 9).data + body, kProjectBadStructure},
        {Bytes().ProjectHeader(2, 0, -1).data + body, kProjectBadStructure},
        {"", kProjectFileError},
        {"FLEPRO", kProjectFileError},
        {Bytes().Raw("FLEPRO").Int(2).Int(0).data, kProjectFileError},
    };
    const std::string path = dir_ / "case.flp";
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes.substr(0, 18)));
        test::WriteAll(path, c.bytes);
        CBook book;
        CProjectFile project(colours_);
        EXPECT_EQ(project.Load(path, book, extract_), c.result);
        int format = -1;
        // Peek gives the same result as Load for every header.
        EXPECT_EQ(project.Peek(path, format), c.result);
    }
    CBook book;
    CProjectFile project(colours_);
    EXPECT_EQ(project.Load(dir_ / "missing.flp", book, extract_), kProjectFileError);
    // A folder cannot be read as a file.
    EXPECT_EQ(project.Load(dir_.path(), book, extract_), kProjectFileError);  // a folder

    // Each codec checks the type and version itself.
    test::WriteAll(path, Bytes().ProjectHeader(1, 0, 0).data);
    int format = -1;
    // Used directly, each codec reports the type or version it rejects, where CProjectFile gave
    // kProjectBadStructure for both.
    EXPECT_EQ(CProjectCodecV2().Peek(path, format), kProjectWrongType);
    test::WriteAll(path, Bytes().ProjectHeader(2, 1, 0).data);
    EXPECT_EQ(CProjectCodecV2().Peek(path, format), kProjectWrongVersion);
    test::WriteAll(path, Bytes().ProjectHeader(1, 2, 0).data);
    EXPECT_EQ(CProjectCodecV1().Peek(path, format), kProjectWrongVersion);
    test::WriteAll(path, Bytes().ProjectHeader(1, 1, 8).data);
    // Peek reads only the header, so a file with nothing after it is enough to report format 8.
    EXPECT_EQ(CProjectCodecV1().Peek(path, format), kProjectOk);
    EXPECT_EQ(format, 8);
}

TEST_F(ProjectFileTest, DamagedRecordsGiveResultAndKeepTheBook) {
    const std::string photo = test::ReadAll(pictures_.jpeg);
    const TextProperties text = test::SampleText("abc");
    const Rect r{0, 0, 100, 100};
    struct Case {
        const char* what;
        std::function<void(Bytes&)> spread;
        int result;
    };
    // A length running past the end of the file gives kProjectFileError. A value that can never be
    // right (negative, over a limit, an unknown kind, a wrong trailer or record length, not a
    // picture) gives kProjectBadStructure. So 0x7FFFFFFF counts as impossible, while 900000 only
    // runs past the end.
    const Case cases[] = {
        {"negative item count", [](Bytes& b) { b.Int(-1).Str("").Int(0).Int(0).Int(0); }, kProjectBadStructure},
        {"negative name length", [](Bytes& b) { b.Int(0).Int(-5); }, kProjectBadStructure},
        {"huge name length", [](Bytes& b) { b.Int(0).Int(0x7FFFFFFF).Raw("abc"); }, kProjectBadStructure},
        {"name past the end", [](Bytes& b) { b.Int(0).Int(900000).Raw("abc"); }, kProjectFileError},
        {"picture past the end", [](Bytes& b) { b.Int(0).Str("").Int(0).Int(0).Int(1).Int(0x7FFFFFF0).Raw("x"); },
         kProjectFileError},
        {"negative picture length", [](Bytes& b) { b.Int(0).Str("").Int(0).Int(0).Int(1).Int(-1); }, kProjectBadStructure},
        {"unknown item kind", [](Bytes& b) { b.Int(1).Str("").Int(0).Int(0).Int(0).Int(7); }, kProjectBadStructure},
        {"photo past the end",
         [](Bytes& b) { b.Int(1).Str("").Int(0).Int(0).Int(0).Int(1).Int(100).RectOf({}).RectOf({}).Int(0).Int(0x40000000); },
         kProjectFileError},
        {"photo trailer", [&](Bytes& b) {
             // With 4-byte ints, photo size + 47 is the right length here, so only the trailer is
             // wrong. The next case keeps END but uses + 48, so only the length is wrong.
             b.Int(1).Str("").Int(0).Int(0).Int(0).Int(1);
             b.Int(int64_t(photo.size()) + 47).RectOf(r).RectOf(r).Int(0).Str(photo).Raw("ENX");
         }, kProjectBadStructure},
        {"photo record length", [&](Bytes& b) {
             b.Int(1).Str("").Int(0).Int(0).Int(0).Int(1);
             b.Int(int64_t(photo.size()) + 48).RectOf(r).RectOf(r).Int(0).Str(photo).Raw("END");
         }, kProjectBadStructure},
        {"photo that is no picture",
         [](Bytes& b) { b.Int(1).Str("").Int(0).Int(0).Int(0).Int(1).PhotoRecord({}, {}, 0, "not a picture"); },
         kProjectBadStructure},
        {"empty photo", [](Bytes& b) { b.Int(1).Str("").Int(0).Int(0).Int(0).Int(1).PhotoRecord({}, {}, 0, ""); },
         kProjectBadStructure},
        {"text record length", [&](Bytes& b) {
             Bytes t;
             t.TextRecord(2, r, text);
             // The first byte of the record, in its length field, is raised by one.
             t.data[0] = char(t.data[0] + 1);
             b.Int(1).Str("").Int(0).Int(0).Int(0).Int(0).Raw(t.data);
         }, kProjectBadStructure},
        {"text trailer", [&](Bytes& b) {
             Bytes t;
             t.TextRecord(2, r, text);
             // The last byte, which is in the trailer, is replaced.
             t.data.back() = 'X';
             b.Int(1).Str("").Int(0).Int(0).Int(0).Int(0).Raw(t.data);
         }, kProjectBadStructure},
        {"huge text length", [&](Bytes& b) {
             b.Int(1).Str("").Int(0).Int(0).Int(0).Int(0).Int(99).RectOf(r).Font(text.font).Int(12).Int(0).Int(0).Int(0x7FFFFFFF);
         }, kProjectBadStructure},
    };
    const std::string path = dir_ / "damaged.flp";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the marker book with its own colours and checks that a failed load
        // left book, name, colours and Extract as they were.
        test::WriteAll(path, TypeTwoFile(c.spread));
        CBook book;
        MakeMarkerBook(book);
        colours_.SetAll(test::SampleColours(42));
        const std::string before = test::BookSignature(book, colours_);
        CProjectFile project(colours_);
        EXPECT_EQ(project.Load(path, book, extract_), c.result);
        EXPECT_EQ(test::BookSignature(book, colours_), before);
        EXPECT_EQ(book.FileName(), "mine.flp");
        EXPECT_EQ(test::CountEntries(extract_), 0) << "extracted files left behind";
    }
}

TEST_F(ProjectFileTest, PhotosLoadTheSameOnOneThreadOrTwo) {
    // Photos are decoded on worker threads while the file is read: whatever the timing, every
    // photo gets the same preview, size, placement, crop and angle, and a bad photo anywhere
    // fails the whole load with nothing left behind.
    std::vector<std::string> photos;
    for (int i = 0; i < 7; ++i) {
        const std::string path = dir_ / ("p" + std::to_string(i) + ".jpg");
        ASSERT_TRUE(test::WriteJpeg(path, test::MakeImage(i % 2 ? 300 : 420, i % 2 ? 420 : 300, 10 + i)));
        photos.push_back(test::ReadAll(path));
    }
    // spread(bad) returns a writer that puts a broken JPEG at index bad, or at no index for -1.
    // bad is captured by value because the writer is used after spread returns.
    const auto spread = [&](int bad) {
        return [&, bad](Bytes& b) {
            // The count is one more than the photos, for the text record written after them.
            b.Int(int64_t(photos.size()) + 1).Str("").Int(0).Int(0x00FFFFFF).Int(0);
            for (int i = 0; i < int(photos.size()); ++i)
                b.Int(1).PhotoRecord({10 * i, 5 * i, 10 * i + 200, 5 * i + 150}, {i, 2 * i, 250 - i, 280 - i}, 15 * i,
                                     i == bad ? std::string("\xFF\xD8 broken") : photos[size_t(i)]);
            Bytes t;
            t.TextRecord(2, {0, 0, 100, 40}, test::SampleText("on top"));
            // The text comes last and must stay last, whatever order the photos are decoded in.
            b.Int(0).Raw(t.data);
        };
    };
    const std::string path = dir_ / "photos.flp";
    test::WriteAll(path, TypeTwoFile(spread(-1)));

    // One line per photo: everything the load set, the preview by its bytes.
    const auto describe = [](const CBook& book) {
        std::string out;
        const CanvasPage& page = *book.Pages().SpreadAt(0);
        for (int i = 0; i < page.PhotoCount(); ++i) {
            const auto* photo = dynamic_cast<const PhotoItem*>(page.Items()[size_t(i)].get());
            const Image24& p = photo->Preview();
            std::string pixels;
            // Only 3 × width bytes of each row go into the hash, so any row padding does not
            // count.
            for (int y = 0; y < p.Height(); ++y) pixels.append(reinterpret_cast<const char*>(p.Row(y)), 3 * size_t(p.Width()));
            const Rect& c = photo->GetCrop();
            const Rect& r = photo->PlacementRect();
            out += std::to_string(photo->ImageWidth()) + "x" + std::to_string(photo->ImageHeight()) + " " +
                   std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
                   std::to_string(r.bottom) + " " + std::to_string(c.left) + "," + std::to_string(c.top) + "," +
                   std::to_string(c.right) + "," + std::to_string(c.bottom) + " " + std::to_string(photo->GetAngle()) +
                   " " + std::to_string(p.Width()) + "x" + std::to_string(p.Height()) + " " +
                   std::to_string(std::hash<std::string>()(pixels)) + "\n";
        }
        return out;
    };
    std::string expected;
    // The first run sets the expected description. Two threads run three times, so that different
    // timings are compared too.
    for (const int threads : {1, 2, 2, 2, 4}) {
        SCOPED_TRACE(threads);
        CBook book;
        // A preview limit of 100: a 420 × 300 photo gets a 100 × 71 preview, since 300 × 100 / 420
        // = 71.4.
        PhotoContext context{temp_, 100};
        context.loadThreads = threads;
        book.SetPhotoContext(context);
        CCustomColours colours;
        CProjectFile project(colours);
        ASSERT_EQ(project.Load(path, book, extract_), kProjectOk);
        EXPECT_EQ(book.Pages().SpreadAt(0)->PhotoCount(), 7);
        EXPECT_EQ(book.Pages().SpreadAt(0)->Items().back()->IsText(), true);
        if (expected.empty()) expected = describe(book);
        else EXPECT_EQ(describe(book), expected);
    }
    // Photo 0 is landscape, with the rect, crop and angle it was written with and the scaled
    // preview.
    EXPECT_NE(expected.find("420x300 0,0,200,150 0,0,250,280 0 100x71 "), std::string::npos) << expected;

    // A bad photo first, in the middle and last: each fails the whole load, on one thread or two.
    for (const int bad : {0, 3, 6}) {
        test::WriteAll(path, TypeTwoFile(spread(bad)));
        for (const int threads : {1, 2}) {
            SCOPED_TRACE("bad photo " + std::to_string(bad) + ", threads " + std::to_string(threads));
            CBook book;
            MakeMarkerBook(book);
            PhotoContext context{temp_, 100};
            context.loadThreads = threads;
            book.SetPhotoContext(context);
            const std::string before = test::BookSignature(book, colours_);
            CProjectFile project(colours_);
            EXPECT_EQ(project.Load(path, book, extract_), kProjectBadStructure);
            EXPECT_EQ(test::BookSignature(book, colours_), before);
            EXPECT_EQ(test::CountEntries(extract_), 0) << "extracted files left behind";
        }
    }
}

TEST_F(ProjectFileTest, TruncationAtEveryByte) {
    // A small book keeps this quick: one tiny JPEG, one tiny BMP, text, a background picture.
    const test::SamplePictures tiny = test::WriteSamplePictures(dir_ / "Temp", 8);
    CBook book;
    book.SetPhotoContext({temp_, 960});
    book.NewBook(0);
    CanvasPage& first = *book.Pages().SpreadAt(0);
    first.AddPhotos({tiny.jpeg, tiny.bmp}, book.Pages().GetPhotoContext());
    first.AddText(test::SampleText("t"));
    first.SetBackground({"S", 2, tiny.background});
    book.Cover().SetSpineTitle(test::SampleText("s"));
    const std::string full = dir_ / "full.flp";
    ASSERT_EQ(CProjectFile(colours_).Save(full, book), kProjectOk);
    const std::string bytes = test::ReadAll(full);
    // The custom colours take the last 64 bytes of the file.
    const size_t coloursStart = bytes.size() - 64;
    ASSERT_LT(bytes.size(), 4000u);

    CBook target;
    MakeMarkerBook(target);
    const CCustomColours::Colours inMemory = test::SampleColours(99);
    colours_.SetAll(inMemory);
    const std::string marker = test::BookSignature(target, colours_);
    const std::string cut = dir_ / "cut.flp";
    for (size_t n = 0; n < bytes.size(); ++n) {
        // A new file each time: rewriting one in place makes the file system flush it.
        ::unlink(cut.c_str());
        test::WriteAll(cut, bytes.substr(0, n));
        CProjectFile project(colours_);
        const int result = project.Load(cut, target, extract_);
        // Any cut before the colours fails with kProjectFileError, extracts nothing and leaves the
        // marker book and colours untouched.
        if (n < coloursStart) {
            ASSERT_EQ(result, kProjectFileError) << "cut at " << n;
            ASSERT_EQ(test::CountEntries(extract_), 0) << "cut at " << n;
            ASSERT_EQ(test::BookSignature(target, colours_), marker) << "cut at " << n;
        } else {
            // Cut inside the colours: every page is there, the colours stay as they were.
            ASSERT_EQ(result, kProjectOk) << "cut at " << n;
            // The two photos and the text of spread 0 are all loaded.
            ASSERT_EQ(target.Pages().SpreadAt(0)->ItemCount(), 3u);
            ASSERT_EQ(colours_.All(), inMemory);
        }
    }
    CProjectFile project(colours_);
    ASSERT_EQ(project.Load(full, target, extract_), kProjectOk);
    // Only the whole file replaces the colours in memory.
    EXPECT_NE(colours_.All(), inMemory);
}

TEST_F(ProjectFileTest, SmallTextIsRaisedToNinePoints) {
    const std::string path = dir_ / "small.flp";
    const TextProperties small = test::SampleText("tiny", 5);
    // The spread text is 5 points and the cover text 9 points, so only the spread text falls below
    // nine points.
    test::WriteAll(path, TypeTwoFile([&](Bytes& b) {
        b.Int(1).Str("").Int(0).Int(0xFFFFFF).Int(0).Int(0).TextRecord(2, {1, 2, 3, 4}, small);
    }, 9));
    CBook book;
    CProjectFile project(colours_);
    ASSERT_EQ(project.Load(path, book, extract_), kProjectOk);
    // FontAdjusted reports that at least one text size was raised.
    EXPECT_TRUE(project.FontAdjusted());
    const auto* text = dynamic_cast<const TextItem*>(book.Pages().SpreadAt(0)->ItemAt(0));
    ASSERT_NE(text, nullptr);
    TextProperties expected = small;
    expected.size = 9;
    expected.font.height = -12;  // 9 points at 96 pixels per inch
    EXPECT_EQ(text->Properties(), expected);

    // Nine points and more are kept as they are.
    test::WriteAll(path, TypeTwoFile([](Bytes& b) { b.Int(0).Str("").Int(0).Int(0xFFFFFF).Int(0); }, 9));
    ASSERT_EQ(project.Load(path, book, extract_), kProjectOk);
    EXPECT_FALSE(project.FontAdjusted());
    // Loading into the same book replaces its cover instead of adding to it, so the cover still
    // has one item.
    EXPECT_EQ(book.Cover().CoverPage().Items().size(), 1u);
}

TEST_F(ProjectFileTest, FailedWritesLeaveTheOldFile) {
    const std::string path = dir_ / "book.flp";
    CBook book;
    SaveSample(path, book);
    const std::string old = test::ReadAll(path);
    book.Pages().SpreadAt(1)->AddText(test::SampleText("changed"));

    // Count the writes of a whole save with a small buffer, then fail each one in turn.
    FailingSeam counter(0, 256);
    CProjectFile project(colours_);
    project.SetWriteSeam(&counter);
    const std::string probe = dir_ / "probe.flp";
    ASSERT_EQ(project.Save(probe, book), kProjectOk);
    const std::string expected = test::ReadAll(probe);
    ::unlink(probe.c_str());
    ASSERT_GT(counter.calls(), 20);
    // Each write is failed in turn, first outright, then after a short write. Every such save must
    // return kProjectFileError and leave the old bytes and no temporary file.
    for (bool partial : {false, true}) {
        for (int n = 1; n <= counter.calls(); ++n) {
            FailingSeam failing(n, 256, partial);
            project.SetWriteSeam(&failing);
            ASSERT_EQ(project.Save(path, book), kProjectFileError) << n;
            ASSERT_EQ(test::ReadAll(path), old) << n;
            ASSERT_EQ(test::CountEntries(dir_.path()), 6) << "temporary file left after write " << n;
        }
    }
    // Without a seam the same book saves to exactly the bytes of the counted probe save, so the
    // seam did not change the contents.
    project.SetWriteSeam(nullptr);
    ASSERT_EQ(project.Save(path, book), kProjectOk);
    EXPECT_EQ(test::ReadAll(path), expected);
}

TEST_F(ProjectFileTest, UnreadablePhotoFailsTheSaveAndLeavesTheTarget) {
    const std::string path = dir_ / "book.flp";
    CBook book;
    SaveSample(path, book);
    const std::string old = test::ReadAll(path);
    struct Case { const char* what; std::function<void()> breakIt; };
    // The photo on spread 4 and its private copy, which the save must read again.
    auto* photo = dynamic_cast<PhotoItem*>(book.Pages().SpreadAt(4)->ItemAt(0));
    const std::string copy = photo->Source();
    const std::string savedCopy = test::ReadAll(copy);
    const Case cases[] = {
        {"photo copy deleted", [&] { ::unlink(copy.c_str()); }},
        {"background picture deleted", [&] {
             test::WriteAll(copy, savedCopy);
             ::unlink(pictures_.background.c_str());
         }},
    };
    CProjectFile project(colours_);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.breakIt();
        const int entries = test::CountEntries(dir_.path());
        // The save fails, the old file keeps its bytes, and no new entry appears in the folder.
        EXPECT_EQ(project.Save(path, book), kProjectFileError);
        EXPECT_EQ(test::ReadAll(path), old);
        EXPECT_EQ(test::CountEntries(dir_.path()), entries);
    }
    // A target in a folder that does not exist, and a folder as target, both give
    // kProjectFileError.
    EXPECT_EQ(project.Save(dir_ / "no/such/folder/book.flp", book), kProjectFileError);
    EXPECT_EQ(project.Save(temp_, book), kProjectFileError);  // a folder as target
}

TEST_F(ProjectFileTest, ReadOnlyTargetIsReplaced) {
    const std::string path = dir_ / "book.flp";
    CBook book;
    SaveSample(path, book);
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    book.Pages().SpreadAt(1)->AddText(test::SampleText("more"));
    CProjectFile project(colours_);
    ASSERT_EQ(project.Save(path, book), kProjectOk);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The saved file has mode 0644, not the 0444 of the file it replaced.
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    CBook loaded;
    loaded.SetPhotoContext({temp_, 960});
    ASSERT_EQ(project.Load(path, loaded, extract_), kProjectOk);
    // The one text added to spread 1 before saving is there after loading.
    EXPECT_EQ(loaded.Pages().SpreadAt(1)->ItemCount(), 1u);
}

}  // namespace
}  // namespace fl

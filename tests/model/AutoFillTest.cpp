// Books filled from a folder: the dates photos were taken, the order and the spreads they go
// to, the layouts chosen, one undo step in the editor; and flnt new, add and autofill.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>

#include "editor/PhotoItem.h"
#include "imaging/ExifDate.h"
#include "imaging/Image24.h"
#include "imaging/JpegImage.h"
#include "model/AutoFill.h"
#include "model/Book.h"
#include "model/CustomColours.h"
#include "model/ProjectFile.h"
#include "tests/support/test_support.h"
#include "tools/flnt/Commands.h"

namespace fl {
namespace {

// The body of an APP1 segment with an Exif block: IFD0 with DateTime (when given) and a
// pointer to an Exif IFD with DateTimeOriginal (when given). Little- or big-endian.
std::vector<uint8_t> ExifBlock(const std::string& original, const std::string& dateTime, bool bigEndian = false) {
    std::vector<uint8_t> t;
    auto u16 = [&](uint32_t v) {
        if (bigEndian) {
            t.push_back(uint8_t(v >> 8));
            t.push_back(uint8_t(v));
        } else {
            t.push_back(uint8_t(v));
            t.push_back(uint8_t(v >> 8));
        }
    };
    auto u32 = [&](uint32_t v) {
        if (bigEndian) {
            u16(v >> 16);
            u16(v & 0xFFFF);
        } else {
            u16(v & 0xFFFF);
            u16(v >> 16);
        }
    };
    const uint8_t order = bigEndian ? 'M' : 'I';
    t.push_back(order);
    t.push_back(order);
    u16(42);
    u32(8);
    // IFD0 at 8: up to two entries, then the next-IFD offset; strings after the IFDs.
    const uint32_t ifd0Entries = (dateTime.empty() ? 0 : 1) + (original.empty() ? 0 : 1);
    const uint32_t exifIfd = 8 + 2 + 12 * ifd0Entries + 4;
    const uint32_t exifEnd = exifIfd + (original.empty() ? 0 : 2 + 12 + 4);
    const uint32_t dateTimeAt = exifEnd;
    const uint32_t originalAt = exifEnd + 20;
    u16(ifd0Entries);
    if (!dateTime.empty()) {
        u16(0x0132), u16(2), u32(20), u32(dateTimeAt);
    }
    if (!original.empty()) {
        u16(0x8769), u16(4), u32(1), u32(exifIfd);
    }
    u32(0);
    if (!original.empty()) {
        u16(1);
        u16(0x9003), u16(2), u32(20), u32(originalAt);
        u32(0);
    }
    auto text = [&](const std::string& s) {
        std::string padded = s;
        padded.resize(20, '\0');
        t.insert(t.end(), padded.begin(), padded.end());
    };
    text(dateTime);
    text(original);
    std::string body("Exif\0\0", 6);
    body.append(t.begin(), t.end());
    return std::vector<uint8_t>(body.begin(), body.end());
}

// A small JPEG of one colour, with an Exif DateTimeOriginal when a date is given.
void WritePhoto(const std::string& path, int width, int height, const std::string& date = "") {
    Image24 image;
    ASSERT_TRUE(image.Create(width, -height));
    for (int y = 0; y < height; ++y) std::fill_n(image.Row(y), 3 * width, uint8_t(40 + (width * 7 + height) % 200));
    std::vector<uint8_t> jpeg;
    ASSERT_TRUE(CJpegImage::Encode(image, 80, 0, 0, jpeg));
    if (!date.empty()) {
        const std::vector<uint8_t> body = ExifBlock(date, "");
        std::vector<uint8_t> segment{0xFF, 0xE1, uint8_t((body.size() + 2) >> 8), uint8_t(body.size() + 2)};
        segment.insert(segment.end(), body.begin(), body.end());
        jpeg.insert(jpeg.begin() + 2, segment.begin(), segment.end());
    }
    test::WriteAll(path, std::string(jpeg.begin(), jpeg.end()));
}

void SetFileTime(const std::string& path, time_t when) {
    const struct utimbuf times{when, when};
    ASSERT_EQ(::utime(path.c_str(), &times), 0);
}

TEST(ExifDate, ReadsTheDateTakenOrTheFileDateOfTheBlock) {
    struct Case {
        const char* name;
        std::vector<uint8_t> block;
        std::optional<std::string> date;
    };
    std::vector<uint8_t> cut = ExifBlock("2021:05:06 07:08:09", "");
    cut.resize(cut.size() - 15);
    const Case cases[] = {
        {"original", ExifBlock("2021:05:06 07:08:09", ""), "2021:05:06 07:08:09"},
        {"original before file date", ExifBlock("2021:05:06 07:08:09", "2023:01:01 00:00:00"), "2021:05:06 07:08:09"},
        {"file date only", ExifBlock("", "2019:12:31 23:59:58"), "2019:12:31 23:59:58"},
        {"big-endian", ExifBlock("2020:02:29 12:00:00", "", true), "2020:02:29 12:00:00"},
        {"not set", ExifBlock("0000:00:00 00:00:00", ""), std::nullopt},
        {"not a date", ExifBlock("2021-05-06 07:08:09", ""), std::nullopt},
        {"string beyond the block", cut, std::nullopt},
        {"no Exif header", {'J', 'F', 'I', 'F', 0, 0, 'I', 'I', 42, 0}, std::nullopt},
        {"empty", {}, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadExifDate(c.block), c.date) << c.name;
}

class AutoFill : public ::testing::Test {
protected:
    // count photos, every third portrait; each of its own size, so that it can be told
    // apart on the page. Dates run backwards against the names; every fourth photo has no
    // Exif date and goes by its file time (set earlier than all Exif dates).
    void MakeFolder(int count) {
        for (int i = 0; i < count; ++i) {
            char name[32], date[32];
            std::snprintf(name, sizeof name, "p%02d.jpg", i);
            std::snprintf(date, sizeof date, "2024:03:%02d 10:00:00", 28 - i / 2 % 28);
            const bool portrait = i % 3 == 0;
            const Size size = portrait ? Size{60, 90 + i} : Size{90 + i, 60};
            const std::string path = folder_ / name;
            WritePhoto(path, size.width, size.height, i % 4 == 1 ? "" : date);
            SetFileTime(path, 1000000000 + i);  // 2001: before every Exif date
            sizes_.push_back(size);
        }
    }

    // The folder index of a placed photo, by its size.
    int IndexOf(const PhotoItem& photo) const {
        const auto it = std::find(sizes_.begin(), sizes_.end(), Size{photo.ImageWidth(), photo.ImageHeight()});
        return it == sizes_.end() ? -1 : static_cast<int>(it - sizes_.begin());
    }

    std::vector<const PhotoItem*> PhotosOn(const CanvasPage& page) const {
        std::vector<const PhotoItem*> photos;
        for (const auto& item : page.Items())
            if (const auto* photo = dynamic_cast<const PhotoItem*>(item.get())) photos.push_back(photo);
        return photos;
    }

    PhotoContext Context() const { return {temp_.path(), 64}; }

    test::TempDir folder_;
    test::TempDir temp_;
    std::vector<Size> sizes_;
};

TEST_F(AutoFill, PhotosGoInTheOrderTheyWereTaken) {
    MakeFolder(12);
    test::WriteAll(folder_ / "notes.txt", "not a picture");
    test::WriteAll(folder_ / "broken.jpg", std::string("\xFF\xD8\xFF", 3));
    const std::vector<FolderPhoto> photos = ListFolderPhotos(folder_.path());
    ASSERT_EQ(photos.size(), 12u);
    // The photos without Exif (1, 5, 9) go by their file times, older than every Exif date;
    // then the Exif dates, equal dates by name.
    std::vector<std::string> names;
    for (const FolderPhoto& p : photos) names.push_back(p.path.substr(p.path.rfind('/') + 1));
    const std::vector<std::string> expected{"p01.jpg", "p05.jpg", "p09.jpg", "p10.jpg", "p11.jpg", "p08.jpg",
                                            "p06.jpg", "p07.jpg", "p04.jpg", "p02.jpg", "p03.jpg", "p00.jpg"};
    EXPECT_EQ(names, expected);
    EXPECT_TRUE(photos[11].Portrait());
    EXPECT_EQ(photos[11].size, (Size{60, 90}));
}

TEST_F(AutoFill, FortyPhotosFillATwentyEightPageBook) {
    MakeFolder(40);
    CBook book;
    ASSERT_TRUE(book.SetFormat(2));  // A4S28
    const std::vector<FolderPhoto> photos = ListFolderPhotos(folder_.path());
    const AutoFillReport report = AutoFillBook(book, photos, test::ProgramDir(), Context());
    EXPECT_EQ(report.placed, 40);
    EXPECT_EQ(report.leftOut, 0);
    EXPECT_EQ(report.unreadable, 0);
    EXPECT_TRUE(report.cover);
    // Every portrait photo in a portrait frame: the catalogue has layouts enough for that.
    EXPECT_EQ(report.portraitInLandscape, 0);

    // The cover has the first photo taken.
    const auto cover = PhotosOn(book.Cover().CoverPage());
    ASSERT_EQ(cover.size(), 1u);
    EXPECT_EQ(cover[0]->Source().empty(), false);
    const std::string first = photos[0].path;
    EXPECT_EQ(IndexOf(*cover[0]), std::stoi(first.substr(first.size() - 6, 2)));

    // Every page has a photo of its own, no photo is placed twice, and spread by spread the
    // photos keep the order they were taken in.
    std::map<int, int> rank;  // folder index -> place in date order
    for (size_t k = 0; k < photos.size(); ++k) rank[std::stoi(photos[k].path.substr(photos[k].path.size() - 6, 2))] = int(k);
    std::set<int> seen{IndexOf(*cover[0])};
    int lastRank = 0;
    std::vector<int> photosOnPage(29, 0);
    const CPageSet& pages = book.Pages();
    for (int s = 0; s < pages.SpreadCount(); ++s) {
        const CanvasPage& spread = *pages.SpreadAt(s);
        const int middle = spread.PageRect().left + spread.PageRect().Width() / 2;
        int firstRank = INT32_MAX, maxRank = -1;
        for (const PhotoItem* photo : PhotosOn(spread)) {
            const int index = IndexOf(*photo);
            ASSERT_GE(index, 0);
            EXPECT_TRUE(seen.insert(index).second) << "photo " << index << " placed twice";
            firstRank = std::min(firstRank, rank[index]);
            maxRank = std::max(maxRank, rank[index]);
            const Rect r = photo->GetRect();
            EXPECT_EQ(IntersectRect(r, spread.PageRect()), r) << "spread " << s;
            const int centre = r.left + r.Width() / 2;
            const bool left = spread.HalfMode() == kHalfLeft || (spread.HalfMode() == kHalfBoth && centre < middle);
            const int page = left ? pages.LeftPageNumber(s) : pages.RightPageNumber(s);
            ++photosOnPage[size_t(page)];
        }
        EXPECT_GT(firstRank, lastRank) << "spread " << s;
        lastRank = maxRank;
    }
    EXPECT_EQ(seen.size(), 40u);
    for (int page = 1; page <= 28; ++page) EXPECT_GE(photosOnPage[size_t(page)], 1) << "page " << page;
}

TEST_F(AutoFill, MorePhotosThanFramesAreCountedAsLeftOut) {
    MakeFolder(60);
    CBook book;
    ASSERT_TRUE(book.SetFormat(0));  // A4S12: 1 cover + 7 spreads of at most 6 frames
    const AutoFillReport report =
        AutoFillBook(book, ListFolderPhotos(folder_.path()), test::ProgramDir(), Context());
    EXPECT_EQ(report.placed + report.leftOut, 60);
    EXPECT_GE(report.leftOut, 60 - (1 + 7 * 6));
    EXPECT_EQ(report.portraitInLandscape, 0);
    EXPECT_EQ(report.spreads.size(), 7u);
}

TEST_F(AutoFill, InTheEditorTheFillIsOneUndoStepAndPlacedPhotosStay) {
    MakeFolder(10);
    WritePhoto(folder_ / "mine.jpg", 50, 50, "2000:01:01 00:00:00");
    CBook book;
    ASSERT_TRUE(book.SetFormat(0));
    book.SetPhotoContext(Context());
    // The user's own photo on spread 2 stays where it is, and the spread is not filled.
    ASSERT_EQ(book.Pages().SpreadAt(2)->AddPhotos({folder_ / "mine.jpg"}, Context()), 1);
    const Rect mine = book.Pages().SpreadAt(2)->ItemAt(0)->PlacementRect();
    std::remove((folder_ / "mine.jpg").c_str());

    const AutoFillReport report = AutoFillBookAsOneStep(book, ListFolderPhotos(folder_.path()), test::ProgramDir());
    EXPECT_EQ(report.placed, 10);
    EXPECT_TRUE(std::find(report.spreads.begin(), report.spreads.end(), 2) == report.spreads.end());
    EXPECT_EQ(book.Pages().SpreadAt(2)->PhotoCount(), 1);
    EXPECT_TRUE(book.IsModified());
    auto count = [&] {
        int n = book.Cover().CoverPage().PhotoCount();
        for (int s = 0; s < book.Pages().SpreadCount(); ++s) n += book.Pages().SpreadAt(s)->PhotoCount();
        return n;
    };
    EXPECT_EQ(count(), 11);

    ASSERT_TRUE(book.Undo());
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(book.Pages().SpreadAt(2)->ItemAt(0)->PlacementRect(), mine);
    EXPECT_FALSE(book.CanUndo());  // the photo added before was not recorded by an editor
    ASSERT_TRUE(book.Redo());
    EXPECT_EQ(count(), 11);

    // A step whose pages changed since fails as a whole and changes nothing.
    CanvasPage& cover = book.Cover().CoverPage();
    cover.SelectAll();
    ASSERT_EQ(cover.DeleteSelected().size(), 1u);
    EXPECT_FALSE(book.Undo());
    EXPECT_EQ(count(), 10);
}

class FlntFill : public ::testing::Test {
protected:
    int Run(int (*command)(const std::vector<std::string>&, std::ostream&, std::ostream&),
            const std::vector<std::string>& args) {
        out_.str("");
        err_.str("");
        return command(args, out_, err_);
    }
    void Load(const std::string& path, CBook& book) {
        book.SetPhotoContext({dir_.path(), 64});
        CCustomColours colours;
        EXPECT_EQ(CProjectFile(colours).Load(path, book, dir_.path()), kProjectOk);
    }

    test::TempDir dir_;
    std::ostringstream out_, err_;
};

TEST_F(FlntFill, NewAddAndAutofillMakeABookFromTheCommandLine) {
    const std::string book = dir_ / "book.flp";
    ASSERT_EQ(Run(flnt::RunNew, {"--format", "A4S20", book}), 0) << err_.str();
    EXPECT_EQ(Run(flnt::RunNew, {"--format", "A4S20", book}), 1) << "an existing file is kept";
    EXPECT_EQ(Run(flnt::RunNew, {"--format", "A4S21", dir_ / "other.flp"}), 2);
    EXPECT_EQ(Run(flnt::RunNew, {dir_ / "other.flp"}), 2);

    WritePhoto(dir_ / "a.jpg", 120, 80);
    WritePhoto(dir_ / "b.jpg", 80, 120);
    ASSERT_EQ(Run(flnt::RunAdd, {book, "--page", "3", dir_ / "a.jpg", dir_ / "b.jpg"}), 0) << err_.str();
    {
        CBook loaded;
        Load(book, loaded);
        const CanvasPage& spread = *loaded.Pages().SpreadAt(1);
        ASSERT_EQ(spread.PhotoCount(), 2);
        // Page 3 is the right page of spread 1.
        const int middle = spread.PageRect().left + spread.PageRect().Width() / 2;
        for (int i = 0; i < 2; ++i) EXPECT_GE(spread.ItemAt(i)->GetRect().left, middle);
    }
    const std::string before = test::ReadAll(book);
    test::WriteAll(dir_ / "bad.jpg", "not a picture");
    EXPECT_EQ(Run(flnt::RunAdd, {book, "--page", "5", dir_ / "a.jpg", dir_ / "bad.jpg"}), 1);
    EXPECT_EQ(Run(flnt::RunAdd, {book, "--page", "21", dir_ / "a.jpg"}), 2);
    EXPECT_EQ(Run(flnt::RunAdd, {book, "--page", "x", dir_ / "a.jpg"}), 2);
    EXPECT_EQ(test::ReadAll(book), before) << "a refused add saves nothing";

    test::TempDir photos;
    for (int i = 0; i < 70; ++i) WritePhoto(photos / ("p" + std::to_string(i) + ".jpg"), 60 + i, 40);
    auto autofill = [&](const std::vector<std::string>& args) {
        out_.str("");
        err_.str("");
        return flnt::RunAutofill(args, out_, err_, test::ProgramDir());
    };
    ASSERT_EQ(autofill({book, photos.path()}), 0) << err_.str();
    // Spread 1 kept its two photos; the cover and the 10 other spreads took 1 + 10 * 6.
    EXPECT_NE(out_.str().find("61 photos placed on the cover and 10 spreads"), std::string::npos) << out_.str();
    EXPECT_NE(out_.str().find("9 photos were left out"), std::string::npos) << out_.str();
    CBook filled;
    Load(book, filled);
    EXPECT_EQ(filled.Pages().SpreadAt(1)->PhotoCount(), 2);

    EXPECT_EQ(autofill({book, photos.path()}), 1) << "nothing left to fill";
    test::TempDir empty;
    EXPECT_EQ(autofill({book, empty.path()}), 1);
    EXPECT_EQ(autofill({book, dir_ / "a.jpg"}), 2);
    EXPECT_EQ(autofill({dir_ / "missing.flp", photos.path()}), 1);
}

}  // namespace
}  // namespace fl

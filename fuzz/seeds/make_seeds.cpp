// Writes the seed files of the fuzz targets into a folder, one subfolder per target, made
// with the same helpers the tests use: a full sample project (type 2) and a type 1 file,
// background-set packages of both types, the sample pictures, and HTTP answers of the kinds
// the upload meets. fuzz/make-corpus.sh adds what outside tools make and files from data/.
#include <sys/stat.h>

#include <climits>
#include <cstdio>
#include <string>

#include "model/Book.h"
#include "model/ProjectFile.h"
#include "tests/model/ProjectTestUtil.h"
#include "tests/support/test_support.h"

namespace {

void Put(const std::string& folder, const std::string& name, const std::string& bytes) {
    ::mkdir(folder.c_str(), 0755);
    fl::test::WriteAll(folder + "/" + name, bytes);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seeds FOLDER\n");
        return 2;
    }
    const std::string out = argv[1];
    ::mkdir(out.c_str(), 0755);
    fl::test::TempDir temp;
    const fl::test::SamplePictures pictures = fl::test::WriteSamplePictures(temp.path(), 16);

    // Projects: the sample book as the editor saves it, and a type 1 file with one photo.
    {
        fl::CBook book;
        fl::test::FillSampleBook(book, pictures, temp.path());
        fl::CCustomColours colours;
        colours.SetAll(fl::test::SampleColours(3));
        const std::string path = temp / "book.flp";
        if (fl::CProjectFile(colours).Save(path, book) != fl::kProjectOk) return 1;
        Put(out + "/project_load_fuzz", "sample-type2.flp", fl::test::ReadAll(path));
    }
    {
        // A type 1 file of a 12-page book: one spread with a picture, a photo and text.
        const fl::TextProperties text = fl::test::SampleText("old\r\ntext", 16, 0x00112233, 0);
        fl::test::Bytes b;
        b.ProjectHeader(1, 1, 0).Str("OldSet").Int(1);
        for (int i = 0; i < 7; ++i) {
            if (i == 2) {
                b.Int(2).Int(0x00010203).Int(1).Str(fl::test::ReadAll(pictures.background));
                b.Int(1).PhotoRecord({10, 20, 330, 260}, {1, 2, 20, 15}, 180, fl::test::ReadAll(pictures.jpeg));
                b.Int(0).TextRecord(1, {5, 6, 7, 8}, text);
            } else {
                b.Int(0).Int(0x00FFFFFF).Int(0);
            }
        }
        b.Str("CoverSet").Int(1);
        b.Int(1).Int(0x00FEDCBA).Int(0).Int(0).TextRecord(1, {0, 0, 10, 10}, text);
        b.Int(1).TextRecord(1, {0, 0, 1, 1}, text);
        for (uint32_t c : fl::test::SampleColours(3)) b.Int(c);
        Put(out + "/project_load_fuzz", "sample-type1.flp", b.data);
    }

    {
        // Text no dialog makes: 2000 points, a text at the length limit, boxes at the ends of
        // the int range, and a spine title across the whole range.
        const fl::TextProperties big = fl::test::SampleText(std::string(4000, 'W'), 2000);
        const fl::TextProperties edge = fl::test::SampleText("edge", 400);
        fl::test::Bytes b;
        b.ProjectHeader(2, 0, 0);
        b.Int(3).Str("").Int(0).Int(0x00FFFFFF).Int(0);
        b.Int(0).TextRecord(2, {0, 0, 1, 1}, big);
        b.Int(0).TextRecord(2, {INT_MAX - 5, INT_MAX - 5, INT_MAX, INT_MAX}, edge);
        b.Int(0).TextRecord(2, {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, edge);
        for (int i = 1; i < 7; ++i) b.Int(0).Str("").Int(0).Int(0x00FFFFFF).Int(0);
        b.Str("").Int(0);
        b.Int(1).Str("").Int(0).Int(0x00FFFFFF).Int(0).Int(0).TextRecord(2, {INT_MIN, -1, INT_MIN + 1, 1}, edge);
        b.Int(1).TextRecord(2, {INT_MIN, 0, INT_MAX, 1}, big);
        for (uint32_t c : fl::test::SampleColours(5)) b.Int(c);
        Put(out + "/project_load_fuzz", "extreme-text.flp", b.data);
    }

    // Packages of both types with two pictures.
    for (int type : {1, 2}) {
        fl::test::Bytes b;
        b.Raw("FLBGFM").Int(type).Str("seed");
        if (type == 1) b.Int(1);
        b.PackageFile(fl::test::ReadAll(pictures.background)).PackageFile(fl::test::ReadAll(pictures.jpeg));
        Put(out + "/package_import_fuzz", "type" + std::to_string(type) + ".flb", b.data);
    }

    // Pictures.
    for (const char* target : {"imaging_jpeg_header_fuzz", "imaging_jpeg_decode_fuzz"}) {
        Put(out + "/" + target, "photo.jpg", fl::test::ReadAll(pictures.jpeg));
    }
    Put(out + "/imaging_bmp_fuzz", "photo.bmp", fl::test::ReadAll(pictures.bmp));

    // HTTP answers; the first byte is the piece size the target feeds them in.
    const char* answers[] = {
        "\x07HTTP/1.1 200 OK\r\nContent-Length: 44\r\n\r\n<ORDERURL>http://example.com/o/1</ORDERURL>",
        "\x01HTTP/1.0 302 Found\r\nLocation: /x\r\ncontent-length:0\r\n\r\n",
        "\x40HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nno length",
    };
    int n = 0;
    for (const char* a : answers) Put(out + "/upload_http_answer_fuzz", "answer" + std::to_string(++n), a);
    return 0;
}

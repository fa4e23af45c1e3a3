// The GIF writer of the intro movies, judged by Qt's GIF reader and by ImageMagick, and the
// two movies the build ships.
#include "tests/gui/GuiTestSupport.h"

#include "tools/introgen/GifWriter.h"

#include <QBuffer>
#include <QImageReader>
#include <QMovie>
#include <QTest>

#include <random>

using fl::introgen::GifColour;
using fl::introgen::GifWriter;

namespace {

// Red is the index, green its complement and blue the index times 37 modulo 256, so any two
// indices differ at least in red. For example, index 3 gives (3, 252, 111).
std::array<GifColour, 256> TestPalette() {
    std::array<GifColour, 256> palette{};
    for (int i = 0; i < 256; ++i) palette[size_t(i)] = {uint8_t(i), uint8_t(255 - i), uint8_t((i * 37) & 0xFF)};
    return palette;
}

// Every frame of a GIF as Qt's reader shows it.
QList<QImage> Decode(const std::vector<uint8_t>& bytes) {
    // The writer's bytes are read from memory, with no file involved. Reading stops at the first
    // failed read, so a broken stream shows up as too few frames rather than as an error.
    QByteArray data(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "gif");
    QList<QImage> frames;
    QImage frame;
    while (reader.read(&frame)) frames << frame.convertToFormat(QImage::Format_RGB32);
    return frames;
}

// Only the colour channels are compared; Decode has already turned every frame into RGB32.
bool Shows(const QImage& image, int x, int y, const GifColour& c) {
    const QRgb p = image.pixel(x, y);
    return qRed(p) == c.red && qGreen(p) == c.green && qBlue(p) == c.blue;
}

}  // namespace

class IntroMovieTest : public QObject {
    Q_OBJECT
private slots:
    void RoundTrip_data();
    void RoundTrip();
    void LaterFramesDrawOverTheEarlierOnes();
    void ShippedMovies();
};

// Each row gives the picture size, how many palette indices the pixels draw from, and how many
// neighbouring pixels share one index.
void IntroMovieTest::RoundTrip_data() {
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<int>("colours");  // indices drawn from 0..colours-1
    QTest::addColumn<int>("run");      // repeat each index this often
    QTest::newRow("one pixel") << 1 << 1 << 256 << 1;
    QTest::newRow("noise, the table fills and clears many times") << 300 << 200 << 256 << 1;
    QTest::newRow("few colours, long strings") << 257 << 129 << 3 << 1;
    QTest::newRow("runs, codes widen to 12 bits") << 640 << 48 << 16 << 9;
    QTest::newRow("one colour") << 640 << 480 << 1 << 1;
}

void IntroMovieTest::RoundTrip() {
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(int, colours);
    QFETCH(int, run);
    // The seed comes from the size, so each row draws the same pixels on every run. For example,
    // 300 x 200 seeds 9500.
    std::mt19937 random(uint32_t(w * 31 + h));
    std::vector<uint8_t> indices(size_t(w) * size_t(h));
    // Indices are written in blocks of `run` pixels that share one random index, and the last
    // block is cut at the end of the picture. For example, 640 x 48 = 30720 pixels with run 9
    // gives 3413 full blocks and a last block of 3.
    for (size_t i = 0; i < indices.size(); i += size_t(run)) {
        const uint8_t v = uint8_t(random() % uint32_t(colours));
        for (size_t k = i; k < std::min(indices.size(), i + size_t(run)); ++k) indices[k] = v;
    }
    const auto palette = TestPalette();
    GifWriter gif(w, h, palette);
    // The single frame covers the whole picture, so every pixel of the decoded image comes from
    // `indices`.
    QVERIFY(gif.AddFrame(0, 0, w, h, indices, 10));
    const QList<QImage> frames = Decode(gif.Finish());
    QCOMPARE(frames.size(), 1);
    QCOMPARE(frames[0].size(), QSize(w, h));
    // The pixel at column x, row y is index y * w + x, read row by row from the top.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (!Shows(frames[0], x, y, palette[indices[size_t(y) * w + x]])) QFAIL(qPrintable(QString("pixel %1,%2").arg(x).arg(y)));

    // ImageMagick reads the same file to the same pixels.
    fl::test::TempDir dir;
    QVERIFY(gif.Save(dir / "t.gif"));
    std::string out;
    // convert writes bare 8-bit RGB triples with no header. Byte 3 * i is therefore the red of
    // pixel i, and the size check below catches any extra frame or padding.
    QCOMPARE(fl::test::RunCommand("/usr/bin/convert " + fl::test::ShellQuote(dir / "t.gif") + " -depth 8 rgb:" +
                                      fl::test::ShellQuote(dir / "t.rgb")),
             0);
    const std::vector<uint8_t> rgb = fl::test::ReadBytes(dir / "t.rgb");
    QCOMPARE(rgb.size(), size_t(w) * size_t(h) * 3);
    for (size_t i = 0; i < indices.size(); ++i) {
        const GifColour& c = palette[indices[i]];
        if (rgb[3 * i] != c.red || rgb[3 * i + 1] != c.green || rgb[3 * i + 2] != c.blue) QFAIL("ImageMagick disagrees");
    }
}

void IntroMovieTest::LaterFramesDrawOverTheEarlierOnes() {
    const auto palette = TestPalette();
    GifWriter gif(20, 10, palette);
    // The first frame paints the whole 20 x 10 picture with index 7.
    QVERIFY(gif.AddFrame(0, 0, 20, 10, std::vector<uint8_t>(200, 7), 8));
    // A 4 x 2 patch at (5, 3): its first column stays as it was (transparent index 255).
    std::vector<uint8_t> patch = {255, 9, 9, 9, 255, 9, 9, 9};
    // The last argument names 255 as the transparent index of this frame.
    QVERIFY(gif.AddFrame(5, 3, 4, 2, patch, 8, 255));
    // 18 + 4 = 22 reaches past the width of 20, so the frame is refused and adds nothing; the
    // count of 2 below depends on that.
    QVERIFY(!gif.AddFrame(18, 0, 4, 2, patch, 8, 255));  // outside the picture
    const QList<QImage> frames = Decode(gif.Finish());
    QCOMPARE(frames.size(), 2);
    // (0,0) and (5,3) keep index 7: the first lies outside the patch, the second under its
    // transparent first column. (6,3) and (8,4) are inside the patch, and (9,4) is the first
    // column past it (5 + 4).
    QVERIFY(Shows(frames[1], 0, 0, palette[7]));
    QVERIFY(Shows(frames[1], 5, 3, palette[7]));
    QVERIFY(Shows(frames[1], 6, 3, palette[9]));
    QVERIFY(Shows(frames[1], 8, 4, palette[9]));
    QVERIFY(Shows(frames[1], 9, 4, palette[7]));
}

void IntroMovieTest::ShippedMovies() {
    int longFrames = 0;
    // The long intro must come first: its frame count becomes the bound the second movie has to
    // stay below.
    for (const char* name : {"Intro.gif", "IntroS.gif"}) {
        const QString path = QString::fromStdString(fl::test::ProgramDir() + "/" + name);
        QMovie movie(path);
        QVERIFY2(movie.isValid(), name);
        QVERIFY(movie.jumpToFrame(0));
        QCOMPARE(movie.currentImage().size(), QSize(640, 480));
        QVERIFY(movie.frameCount() > 10);
        QCOMPARE(movie.loopCount(), 0);  // plays once and stays on its last picture
        std::string out;
        // identify prints one line per frame, so wc -l counts frames with a reader independent of
        // Qt.
        QCOMPARE(fl::test::RunCommand("/usr/bin/identify " + fl::test::ShellQuote(path.toStdString()) + " | wc -l", &out), 0);
        QCOMPARE(std::stoi(out), movie.frameCount());
        if (longFrames == 0) {
            longFrames = movie.frameCount();
        } else {
            QVERIFY(movie.frameCount() < longFrames);  // the short intro is shorter
        }
    }
}

QTEST_MAIN(IntroMovieTest)
#include "intro_movie_test.moc"

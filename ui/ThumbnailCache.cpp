// The shared thumbnail cache.
#include "ui/ThumbnailCache.h"

#include <QBuffer>
#include <QByteArray>
#include <QCryptographicHash>
#include <QImageReader>
#include <QImageWriter>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fl::ui {

namespace {

bool IsUriSafe(unsigned char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    return std::strchr("-_.!~*'():@&=+$,/", c) != nullptr && c != 0;
}

// A regular file's bytes when it holds at most maxBytes; links, devices and pipes are refused
// without blocking.
bool ReadSmallFile(const std::string& path, int64_t maxBytes, QByteArray& out) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 && st.st_size <= maxBytes;
    if (ok) {
        out.resize(qsizetype(st.st_size));
        qsizetype done = 0;
        while (ok && done < out.size()) {
            const ssize_t n = ::read(fd, out.data() + done, size_t(out.size() - done));
            if (n < 0 && errno == EINTR) continue;
            ok = n > 0;
            if (ok) done += n;
        }
    }
    ::close(fd);
    return ok;
}

// Creates a folder (and the missing ones above it) with owner-only permissions.
bool MakeFolders(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    const size_t slash = path.find_last_of('/');
    if (slash != std::string::npos && slash > 0 && !MakeFolders(path.substr(0, slash))) return false;
    return ::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

bool WriteAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += n;
    }
    return true;
}

// A decimal number of digits only, as the cache's text fields hold them.
bool ParseDecimal(const QString& text, int64_t& value) {
    if (text.isEmpty() || text.size() > 19) return false;
    value = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9') return false;
        value = value * 10 + (c.unicode() - u'0');
    }
    return true;
}

}  // namespace

std::string ThumbnailCache::DefaultRoot() {
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/thumbnails";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.cache/thumbnails";
    return {};
}

std::string ThumbnailCache::FileUri(const std::string& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    uri.reserve(path.size() + 16);
    for (unsigned char c : path) {
        if (IsUriSafe(c)) {
            uri.push_back(char(c));
        } else {
            uri.push_back('%');
            uri.push_back(kHex[c >> 4]);
            uri.push_back(kHex[c & 15]);
        }
    }
    return uri;
}

std::string ThumbnailCache::EntryName(const std::string& uri) {
    const QByteArray md5 = QCryptographicHash::hash(QByteArray::fromStdString(uri), QCryptographicHash::Md5);
    return md5.toHex().toStdString() + ".png";
}

std::string ThumbnailCache::NormalEntryPath(const std::string& path) const {
    return root_ + "/normal/" + EntryName(FileUri(path));
}

QImage ThumbnailCache::Read(const std::string& path, int64_t mtime) const {
    if (root_.empty()) return {};
    const std::string uri = FileUri(path);
    const std::string name = EntryName(uri);
    QImage image = ReadEntry(root_ + "/normal/" + name, uri, mtime, kNormalSide);
    if (image.isNull()) image = ReadEntry(root_ + "/large/" + name, uri, mtime, kLargeSide);
    return image;
}

QImage ThumbnailCache::ReadEntry(const std::string& entryPath, const std::string& uri, int64_t mtime, int maxSide) {
    QByteArray bytes;
    if (!ReadSmallFile(entryPath, kMaxEntryBytes, bytes)) return {};
    return ParseEntry(bytes, uri, mtime, maxSide);
}

QImage ThumbnailCache::ParseEntry(const QByteArray& input, const std::string& uri, int64_t mtime, int maxSide) {
    if (input.size() > kMaxEntryBytes) return {};
    QByteArray bytes = input;
    // A whole PNG ends with its IEND chunk; an entry cut short (a writer that died, a full disk)
    // may still decode, but is not trusted.
    static const QByteArray kIend("\0\0\0\0IEND\xAE\x42\x60\x82", 12);
    if (!bytes.endsWith(kIend)) return {};
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    reader.setAutoTransform(false);
    reader.setAllocationLimit(4);  // megabytes; a genuine entry needs a quarter of one
    const QSize size = reader.size();
    if (!size.isValid() || size.width() < 1 || size.height() < 1 || size.width() > maxSide ||
        size.height() > maxSide) {
        return {};
    }
    QImage image;
    if (!reader.read(&image) || image.size() != size) return {};
    int64_t stored = 0;
    if (image.text(QStringLiteral("Thumb::URI")).toStdString() != uri ||
        !ParseDecimal(image.text(QStringLiteral("Thumb::MTime")), stored) || stored != mtime) {
        return {};
    }
    return image;
}

bool ThumbnailCache::Write(const std::string& path, int64_t mtime, const QImage& thumbnail) const {
    if (root_.empty() || thumbnail.isNull() || thumbnail.width() > kNormalSide || thumbnail.height() > kNormalSide)
        return false;
    if (path.compare(0, root_.size() + 1, root_ + "/") == 0) return false;
    const std::string folder = root_ + "/normal";
    if (!MakeFolders(folder)) return false;

    const std::string uri = FileUri(path);
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        // The text goes on the image: the writer's own text option would split keys at ':'.
        QImage entry = thumbnail;
        entry.setText(QStringLiteral("Thumb::URI"), QString::fromStdString(uri));
        entry.setText(QStringLiteral("Thumb::MTime"), QString::number(mtime));
        entry.setText(QStringLiteral("Software"), QStringLiteral("Foliant"));
        QImageWriter writer(&buffer, "png");
        if (!writer.write(entry)) return false;
    }
    // A private temporary beside the entry, renamed over it: readers see the old entry or the
    // new one, and a link planted at the entry's name is replaced, never followed.
    std::string tmp = folder + "/." + EntryName(uri) + ".XXXXXX";
    const int fd = ::mkstemp(tmp.data());
    if (fd < 0) return false;
    bool ok = ::fchmod(fd, 0600) == 0 && WriteAll(fd, png);
    ok = ::close(fd) == 0 && ok;
    if (ok) ok = ::rename(tmp.c_str(), (folder + "/" + EntryName(uri)).c_str()) == 0;
    if (!ok) ::unlink(tmp.c_str());
    return ok;
}

}  // namespace fl::ui

// The desktop's shared thumbnail cache: PNG files under $XDG_CACHE_HOME/thumbnails named after
// the MD5 of the file's URI, each carrying the URI and the file's modification time in text
// chunks. File managers and the image browser read and write the same entries, so a folder
// one of them has seen opens at once in the other.
//
// An entry is taken only when it is a small, sane PNG whose URI is the file's and whose
// modification time equals the file's; anything else (stale, foreign, broken, oversized, a
// link or a device) is ignored. Entries are written with owner-only permissions and put in
// place by renaming, so a reader never sees half an entry.
//
//   ThumbnailCache cache(ThumbnailCache::DefaultRoot());
//   QImage thumb = cache.Read(path, mtime);
//   if (thumb.isNull()) { ...make it...; cache.Write(path, mtime, made); }
#pragma once

#include <QImage>

#include <cstdint>
#include <string>

namespace fl::ui {

class ThumbnailCache {
public:
    // Entries in "normal" fit inside this square; "large" ones inside twice it.
    static constexpr int kNormalSide = 128;
    static constexpr int kLargeSide = 256;
    // Larger cache files are never read.
    static constexpr int64_t kMaxEntryBytes = 4 << 20;

    // $XDG_CACHE_HOME/thumbnails when that variable holds an absolute path, else
    // $HOME/.cache/thumbnails; empty when neither is known.
    static std::string DefaultRoot();

    // The file URI of an absolute path: "file://" and the path with every byte outside
    // letters, digits and -_.!~*'():@&=+$,/ written as %XX.
    static std::string FileUri(const std::string& path);
    // The entry's file name: the lower-case hex MD5 of the URI and ".png".
    static std::string EntryName(const std::string& uri);

    // An empty root disables the cache.
    explicit ThumbnailCache(std::string root) : root_(std::move(root)) {}
    const std::string& Root() const { return root_; }

    // The entry for a file (full path) modified at `mtime` (seconds), from "normal" or
    // "large"; a null image when there is none that can be trusted.
    QImage Read(const std::string& path, int64_t mtime) const;
    // Stores a thumbnail (at most kNormalSide on either side) in "normal". False when it
    // could not be stored; files inside the cache itself are never stored.
    bool Write(const std::string& path, int64_t mtime, const QImage& thumbnail) const;

    // Where the entry of a file in "normal" lives.
    std::string NormalEntryPath(const std::string& path) const;

    // The picture of an entry's bytes when they are a whole PNG of at most maxSide on either
    // side whose URI and modification time are the ones given; else a null image.
    static QImage ParseEntry(const QByteArray& bytes, const std::string& uri, int64_t mtime, int maxSide);

private:
    static QImage ReadEntry(const std::string& entryPath, const std::string& uri, int64_t mtime, int maxSide);

    std::string root_;
};

}  // namespace fl::ui

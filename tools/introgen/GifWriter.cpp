// GIF89a writing with an LZW encoder of our own.
#include "tools/introgen/GifWriter.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace fl::introgen {

namespace {

constexpr int kMinCodeSize = 8;
constexpr int kClearCode = 1 << kMinCodeSize;  // 256
constexpr int kEndCode = kClearCode + 1;       // 257
constexpr int kFirstCode = kClearCode + 2;     // 258
constexpr int kMaxCodeSize = 12;
constexpr int kTableSize = 1 << kMaxCodeSize;  // 4096

// Codes go out least significant bit first.
class BitSink {
public:
    explicit BitSink(std::vector<uint8_t>& out) : out_(out) {}
    void Put(int code, int size) {
        acc_ |= uint32_t(code) << bits_;
        bits_ += size;
        while (bits_ >= 8) {
            out_.push_back(uint8_t(acc_ & 0xFF));
            acc_ >>= 8;
            bits_ -= 8;
        }
    }
    void Flush() {
        if (bits_ > 0) out_.push_back(uint8_t(acc_ & 0xFF));
        acc_ = 0;
        bits_ = 0;
    }

private:
    std::vector<uint8_t>& out_;
    uint32_t acc_ = 0;
    int bits_ = 0;
};

}  // namespace

std::vector<uint8_t> GifWriter::Compress(std::span<const uint8_t> indices) {
    std::vector<uint8_t> out;
    BitSink sink(out);
    // next[prefix * 256 + byte]: the code of prefix followed by byte, 0 when not yet known.
    auto next = std::make_unique<uint16_t[]>(size_t(kTableSize) * 256);
    auto reset = [&] { std::fill_n(next.get(), size_t(kTableSize) * 256, uint16_t(0)); };
    reset();
    int codeSize = kMinCodeSize + 1;
    int free = kFirstCode;
    sink.Put(kClearCode, codeSize);
    if (indices.empty()) {
        sink.Put(kEndCode, codeSize);
        sink.Flush();
        return out;
    }
    int prefix = indices[0];
    for (size_t i = 1; i < indices.size(); ++i) {
        const int c = indices[i];
        const uint16_t known = next[size_t(prefix) * 256 + size_t(c)];
        if (known != 0) {
            prefix = known;
            continue;
        }
        sink.Put(prefix, codeSize);
        if (free < kTableSize) {
            // The reader widens its codes once it has as many entries as the width can hold.
            if (free == (1 << codeSize) && codeSize < kMaxCodeSize) ++codeSize;
            next[size_t(prefix) * 256 + size_t(c)] = uint16_t(free++);
        } else {
            sink.Put(kClearCode, codeSize);
            reset();
            codeSize = kMinCodeSize + 1;
            free = kFirstCode;
        }
        prefix = c;
    }
    sink.Put(prefix, codeSize);
    // The reader adds an entry for the last code too, and may widen before the end code.
    if (free == (1 << codeSize) && codeSize < kMaxCodeSize) ++codeSize;
    sink.Put(kEndCode, codeSize);
    sink.Flush();
    return out;
}

GifWriter::GifWriter(int width, int height, const std::array<GifColour, 256>& palette)
    : width_(width), height_(height) {
    for (char c : std::string("GIF89a")) bytes_.push_back(uint8_t(c));
    Put16(width);
    Put16(height);
    bytes_.push_back(0xF7);  // global table of 256 entries, 8 bits per primary
    bytes_.push_back(0);     // background index
    bytes_.push_back(0);     // square pixels
    for (const GifColour& c : palette) {
        bytes_.push_back(c.red);
        bytes_.push_back(c.green);
        bytes_.push_back(c.blue);
    }
}

void GifWriter::Put16(int v) {
    bytes_.push_back(uint8_t(v & 0xFF));
    bytes_.push_back(uint8_t((v >> 8) & 0xFF));
}

bool GifWriter::AddFrame(int x, int y, int w, int h, std::span<const uint8_t> indices, int delayCs,
                         int transparent) {
    if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > width_ || y + h > height_) return false;
    if (indices.size() != size_t(w) * size_t(h)) return false;
    // Graphic control: keep the frame in place for the next one (disposal 1), the delay and
    // the transparent index.
    bytes_.push_back(0x21);
    bytes_.push_back(0xF9);
    bytes_.push_back(4);
    bytes_.push_back(uint8_t((1 << 2) | (transparent >= 0 ? 1 : 0)));
    Put16(delayCs);
    bytes_.push_back(uint8_t(transparent >= 0 ? transparent : 0));
    bytes_.push_back(0);
    // Image descriptor without a local table.
    bytes_.push_back(0x2C);
    Put16(x);
    Put16(y);
    Put16(w);
    Put16(h);
    bytes_.push_back(0);
    bytes_.push_back(uint8_t(kMinCodeSize));
    const std::vector<uint8_t> data = Compress(indices);
    for (size_t at = 0; at < data.size(); at += 255) {
        const size_t n = std::min<size_t>(255, data.size() - at);
        bytes_.push_back(uint8_t(n));
        for (size_t k = 0; k < n; ++k) bytes_.push_back(data[at + k]);
    }
    bytes_.push_back(0);
    return true;
}

std::vector<uint8_t> GifWriter::Finish() const {
    std::vector<uint8_t> out = bytes_;
    out.push_back(0x3B);
    return out;
}

bool GifWriter::Save(const std::string& path) const {
    const std::vector<uint8_t> data = Finish();
    const std::string temp = path + ".part";
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) return false;
    const bool written = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    if (std::fclose(f) != 0 || !written) {
        std::remove(temp.c_str());
        return false;
    }
    return std::rename(temp.c_str(), path.c_str()) == 0;
}

}  // namespace fl::introgen

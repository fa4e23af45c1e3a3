// _ZvParamBlock: the one argument of every library export, filled by the host, all other
// bytes zero. The layout below is the 64-bit one: the owner and callback fields are
// pointer-sized and 8-aligned, so four padding bytes follow the product version.
//
//   offset size field
//        0   64 product code (zero-terminated; selects the registry subtree, sent as "pcode")
//       64   68 product version (zero-terminated dotted text, e.g. "1.2.0.3")
//      132    4 padding, zero
//      136    8 owner window (a QWidget* of the host, or 0)
//      144    8 completion callback void(*)(int32_t), called on the worker thread, or 0
//      152  260 update file path (output of GetUpdater)
//      412    4 reserved, zero
//      416      total size
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

typedef void (*ZvCompletionCallback)(int32_t result);

struct _ZvParamBlock {
    char productCode[64];
    char productVersion[68];
    uint32_t padding;
    uintptr_t ownerWindow;
    ZvCompletionCallback callback;
    char updateFilePath[260];
    uint32_t reserved;
};

}  // extern "C"

static_assert(sizeof(void*) == 8, "the documented layout is the 64-bit one");
static_assert(offsetof(_ZvParamBlock, productCode) == 0);
static_assert(offsetof(_ZvParamBlock, productVersion) == 64);
static_assert(offsetof(_ZvParamBlock, ownerWindow) == 136);
static_assert(offsetof(_ZvParamBlock, callback) == 144);
static_assert(offsetof(_ZvParamBlock, updateFilePath) == 152);
static_assert(offsetof(_ZvParamBlock, reserved) == 412);
static_assert(sizeof(_ZvParamBlock) == 416);

namespace fl::portico {

inline constexpr size_t kParamBlockSize = sizeof(_ZvParamBlock);

}  // namespace fl::portico

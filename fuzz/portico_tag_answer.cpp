// Fuzz target: the services' answer format on arbitrary bytes. Every lookup stays inside
// the answer, counts stay within their bound, and a field is always part of its entry.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "portico/InformationStore.h"
#include "portico/TagAnswer.h"

namespace {

bool Inside(std::string_view part, std::string_view whole) {
    return part.empty() || (part.data() >= whole.data() && part.data() + part.size() <= whole.data() + whole.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const fl::portico::TagAnswer answer(text);
    const size_t count = answer.Count("information");
    if (count > fl::portico::TagAnswer::kMaxEntries) __builtin_trap();
    if (!Inside(answer.Value("result", 0), text)) __builtin_trap();
    for (size_t i = 0; i <= count; ++i) {
        const std::string_view entry = fl::portico::TagAnswer::Value(text, "information", i);
        if (!Inside(entry, text)) __builtin_trap();
        for (const char* field : {"no", "sdate", "edate", "type", "comment", "url", "contentsurl"}) {
            const std::string_view value = answer.Field("information", i, field);
            if (!Inside(value, entry) && answer.Usable()) __builtin_trap();
        }
    }
    // The list title and display text of whatever a comment holds.
    const std::string title = fl::portico::ListTitleOfComment(fl::portico::ToDisplayText(text));
    if (title.size() > 4 * text.size() + 4) __builtin_trap();
    return 0;
}

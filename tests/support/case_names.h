#pragma once
// Names for the cases of a parameterised suite, so that ctest's list says
// which case ran instead of printing the parameter's bytes: the case's
// position (which keeps the names unique) and the ASCII letters and digits of
// a text that describes it, every other run of characters one '_'.
#include <cctype>
#include <cstddef>
#include <string>
#include <string_view>

namespace testsupport {

inline std::string caseName(std::size_t index, std::string_view text) {
    std::string name = "c" + std::to_string(index);
    bool gap = true;
    for (const char ch : text) {
        if (name.size() >= 48) break;
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80 && std::isalnum(c)) {
            if (gap) name += '_';
            name += ch;
            gap = false;
        } else {
            gap = true;
        }
    }
    return name;
}

}  // namespace testsupport

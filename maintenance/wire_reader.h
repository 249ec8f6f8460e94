#pragma once
// Reads the stream a reader program wrote (maintenance/workbook_wire.h,
// maintenance/access_wire.h): its magic line, then bytes, little-endian
// integers, IEEE doubles and texts of a 4-byte length. Every read says
// whether the stream held it, so a stream cut short or not ours is told
// apart from a whole one, and nothing is read past its end.
#include <cstdint>
#include <cstring>
#include <string_view>

namespace importing {

class WireReader {
public:
    explicit WireReader(std::string_view s, std::size_t at = 0) : s_(s), at_(at) {}
    bool magic(std::string_view m) {
        if (s_.substr(0, m.size()) != m) return false;
        at_ = m.size();
        return true;
    }
    bool byte(unsigned char& v) {
        if (at_ >= s_.size()) return false;
        v = static_cast<unsigned char>(s_[at_++]);
        return true;
    }
    template <class T>
    bool little(T& v, int bytes) {
        if (s_.size() - at_ < std::size_t(bytes)) return false;
        std::uint64_t x = 0;
        for (int i = 0; i < bytes; ++i) x |= std::uint64_t(static_cast<unsigned char>(s_[at_ + i])) << (8 * i);
        at_ += std::size_t(bytes);
        v = static_cast<T>(x);
        return true;
    }
    bool number(double& v) {
        std::uint64_t bits = 0;
        if (!little(bits, 8)) return false;
        std::memcpy(&v, &bits, sizeof v);
        return true;
    }
    bool text(std::string_view& v) {
        std::uint32_t n = 0;
        if (!little(n, 4) || s_.size() - at_ < n) return false;
        v = s_.substr(at_, n);
        at_ += n;
        return true;
    }
    bool atEnd() const { return at_ == s_.size(); }
    std::size_t at() const { return at_; }

private:
    std::string_view s_;
    std::size_t at_ = 0;
};

}  // namespace importing

#include "charset.h"

#include <iconv.h>

namespace {

// Converts with glibc iconv; bytes that do not convert become '?', so a bad
// byte never truncates or drops the rest of a message.
std::string Convert(const char* to, const char* from, const std::string& in) {
    iconv_t cd = iconv_open(to, from);
    if (cd == (iconv_t)-1) return in;
    std::string out;
    out.resize(in.size() * 4 + 4);
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char* dst = &out[0];
    size_t dstLeft = out.size();
    while (srcLeft > 0) {
        if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == (size_t)-1) {
            if (dstLeft == 0) break;
            *dst++ = '?';
            --dstLeft;
            ++src;
            --srcLeft;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    out.resize(out.size() - dstLeft);
    iconv_close(cd);
    return out;
}

}  // namespace

std::string Cp932ToUtf8(const char* text) { return Cp932ToUtf8(std::string(text ? text : "")); }
std::string Cp932ToUtf8(const std::string& text) { return Convert("UTF-8", "CP932", text); }
std::string Utf8ToCp932(const std::string& text) { return Convert("CP932", "UTF-8", text); }

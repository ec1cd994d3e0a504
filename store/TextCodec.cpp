#include "store/TextCodec.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <chrono>
#include <cmath>
#include <random>

#include "store/SharedState.h"

namespace codec {

namespace {

// Converts in from one encoding to another. A strict conversion fails on the
// first byte that is not a character (out is then empty); a lenient one
// writes U+FFFD for each such byte (and for an unfinished character at the
// end) and goes on with the next byte. Only a lenient conversion into UTF-8
// is asked for.
bool Convert(const char* to, const char* from, std::string_view in, std::string& out, bool lenient = false) {
    out.clear();
    if (in.empty()) return true;
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    std::string result;
    result.resize(in.size() * 4 + 16);
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char* dst = result.data();
    size_t dstLeft = result.size();
    auto grow = [&](size_t atLeast) {
        const size_t used = static_cast<size_t>(dst - result.data());
        result.resize(std::max(result.size() * 2, used + atLeast));
        dst = result.data() + used;
        dstLeft = result.size() - used;
    };
    bool ok = true;
    while (srcLeft > 0) {
        size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        if (r != static_cast<size_t>(-1)) continue;
        if (errno == E2BIG) {
            grow(16);
            continue;
        }
        if (!lenient) {
            ok = false;   // invalid or incomplete sequence
            break;
        }
        // EILSEQ: one byte that starts no character; EINVAL: a character
        // cut short by the end of the text.
        if (dstLeft < kReplacementCharacter.size()) grow(kReplacementCharacter.size());
        std::memcpy(dst, kReplacementCharacter.data(), kReplacementCharacter.size());
        dst += kReplacementCharacter.size();
        dstLeft -= kReplacementCharacter.size();
        if (errno == EINVAL) break;
        ++src;
        --srcLeft;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);   // back to the initial state
    }
    if (ok) {
        // Flush any shift state.
        if (iconv(cd, nullptr, nullptr, &dst, &dstLeft) == static_cast<size_t>(-1) && !lenient) ok = false;
    }
    iconv_close(cd);
    if (!ok) return false;
    result.resize(static_cast<size_t>(dst - result.data()));
    out = std::move(result);
    return true;
}

// Code page 936 has one single byte GB18030 lacks: 0x80, the euro sign,
// which GB18030 writes A2 E3. Rewrites it where a character starts (0x80 is
// also a valid second byte of a two-byte character).
std::string WithEuroSigns(std::string_view bytes) {
    std::string fixed;
    fixed.reserve(bytes.size() + 8);
    for (size_t i = 0; i < bytes.size();) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        size_t len = 1;
        if (b == 0x80) {
            fixed += "\xA2\xE3";
            ++i;
            continue;
        }
        if (b >= 0x81 && b <= 0xFE && i + 1 < bytes.size()) {
            const auto next = static_cast<unsigned char>(bytes[i + 1]);
            len = (next >= 0x30 && next <= 0x39) ? 4 : 2;   // four-byte form: digit second
        }
        fixed.append(bytes.substr(i, std::min(len, bytes.size() - i)));
        i += len;
    }
    return fixed;
}

}  // namespace

bool ToCodePage(std::string_view utf8, std::string& out) { return Convert("GB18030", "UTF-8", utf8, out); }
bool FromCodePage(std::string_view bytes, std::string& out) {
    if (bytes.find('\x80') == std::string_view::npos) return Convert("UTF-8", "GB18030", bytes, out);
    return Convert("UTF-8", "GB18030", WithEuroSigns(bytes), out);
}

std::string ReadCodePage(std::string_view bytes) {
    std::string out;
    if (bytes.find('\x80') == std::string_view::npos)
        Convert("UTF-8", "GB18030", bytes, out, true);
    else
        Convert("UTF-8", "GB18030", WithEuroSigns(bytes), out, true);
    return out;
}

}  // namespace codec

namespace MyFnMdl {

namespace {

// The alphabet is kept in four pieces and joined when a subject is chosen.
constexpr const char* kPieces[4] = {"Kq7ZmT2xWc9", "bRf4LnYa0GvJ", "eP8sHdQ1uiXkC3o", "Nz5ByUg6EtOVhSjwMArFlDpI"};

int IndexOf(std::string_view alphabet, char c) {
    auto p = alphabet.find(c);
    return p == std::string_view::npos ? -1 : static_cast<int>(p);
}

std::mt19937& KeyGenerator() {
    thread_local std::mt19937 gen(static_cast<unsigned>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count() ^ std::random_device{}()));
    return gen;
}

}  // namespace

std::string BuildTextAlphabet() {
    std::string a;
    for (const char* p : kPieces) a += p;
    return a;
}

namespace {

// Walks the scrambled text two characters at a time. Each pair gives one byte
// of the code page text to byte(b); a pair that gives no byte (a character
// outside the alphabet, a value above 255) calls gap() instead. A character
// standing alone at the end counts its missing partner as index 0.
template <class Byte, class Gap>
void WalkScrambled(std::string_view scrambled, std::string_view alphabet, Byte byte, Gap gap) {
    const int L = static_cast<int>(alphabet.size());
    for (size_t j = 0; j < scrambled.size(); j += 2) {
        const int a = IndexOf(alphabet, scrambled[j]);
        const int b = j + 1 < scrambled.size() ? IndexOf(alphabet, scrambled[j + 1]) : 0;
        const int hi = b / 12, k = b % 12;
        const int v = a + hi * L;
        if (a < 0 || b < 0 || v > 255) {
            gap();
            continue;
        }
        byte(static_cast<char>(static_cast<unsigned char>(v ^ k)));
    }
}

}  // namespace

std::string UnscrambleText(std::string_view scrambled, std::string_view alphabet) {
    if (scrambled.empty() || alphabet.empty()) return {};
    std::string bytes;
    bytes.reserve(scrambled.size() / 2 + 1);
    bool whole = true;
    WalkScrambled(scrambled, alphabet, [&](char c) { bytes.push_back(c); }, [&] { whole = false; });
    std::string out;
    if (!whole || !codec::FromCodePage(bytes, out)) return {};
    return out;
}

std::string UnscrambleReadable(std::string_view scrambled, std::string_view alphabet) {
    if (scrambled.empty() || alphabet.empty()) return {};
    std::string out, bytes;
    bytes.reserve(scrambled.size() / 2 + 1);
    // The bytes between two gaps are read on their own, so that a gap never
    // joins the bytes around it into a character that was not there.
    WalkScrambled(
        scrambled, alphabet, [&](char c) { bytes.push_back(c); },
        [&] {
            out += codec::ReadCodePage(bytes);
            out += codec::kReplacementCharacter;
            bytes.clear();
        });
    out += codec::ReadCodePage(bytes);
    return out;
}

std::string ScrambleText(std::string_view plain, std::string_view alphabet) {
    if (plain.empty()) return {};
    const int L = static_cast<int>(alphabet.size());
    if (L < 22) return {};   // the second index r + 12 * (y div L) must fit
    std::string bytes;
    if (!codec::ToCodePage(plain, bytes)) return {};
    std::uniform_int_distribution<int> key(0, 9);
    std::string out;
    out.resize(bytes.size() * 2);
    for (size_t n = 0; n < bytes.size(); ++n) {
        int x = static_cast<unsigned char>(bytes[n]);
        int r = key(KeyGenerator());
        int y = x ^ r;
        int second = r + 12 * (y / L);
        if (second >= L) return {};
        out[2 * n] = alphabet[static_cast<size_t>(y % L)];
        out[2 * n + 1] = alphabet[static_cast<size_t>(second)];
    }
    return out;
}

std::string CorrectAnswerTextFor(std::string_view code) {
    std::string letters;
    for (char c : code) {
        switch (c) {
        case '1': letters = "A"; break;
        case '2': letters += "B"; break;
        case '3': letters += "C"; break;
        case '4': letters += "D"; break;
        case '5': letters += "E"; break;
        default: break;   // anything that is not an option digit adds nothing
        }
    }
    return "  【正确答案：" + letters + "】 ";
}

std::string CorrectAnswerText() {
    auto& s = store::state();
    const size_t pos = s.CurrentPos > 0 ? static_cast<size_t>(s.CurrentPos) : 0;
    return CorrectAnswerTextFor(pos < s.AnswerKey.size() ? s.AnswerKey[pos] : std::string());
}

bool IsRightAnswer(std::string_view answer, std::string_view key) {
    return !answer.empty() && answer == key;
}

}  // namespace MyFnMdl

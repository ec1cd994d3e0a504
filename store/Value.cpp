#include "store/Value.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace store {

namespace {

// Loose reading: leading spaces and tabs are skipped and strtod takes as much as it can. So
// "12abc" gives 12, while "abc", or a text that parses to infinity or NaN, gives 0.
double LeadingNumber(const std::string& s) {
    const char* p = s.c_str();
    while (*p == ' ' || *p == '\t') ++p;
    char* end = nullptr;
    double v = std::strtod(p, &end);
    if (end == p || !std::isfinite(v)) return 0.0;
    return v;
}

// Strict reading: only spaces may follow the number, so " 1.5 " is a number but "12abc", "" and
// "1.5\t" are not. out is written even when false is returned.
bool TextIsNumber(const std::string& s, double& out) {
    const char* p = s.c_str();
    while (*p == ' ') ++p;
    if (!*p) return false;
    char* end = nullptr;
    out = std::strtod(p, &end);
    if (end == p) return false;
    while (*end == ' ') ++end;
    return *end == '\0' && std::isfinite(out);
}

// The number a checked conversion starts from: a number, or a text that is
// a number and nothing else; false for Null, bytes and other texts.
bool CheckedNumber(const Value& v, double& out) {
    if (v.isInt() || v.isReal()) out = v.toDouble();
    else if (!v.isText() || !TextIsNumber(v.toText(), out)) return false;
    return std::isfinite(out);
}

}  // namespace

std::int64_t Value::toInt() const {
    if (isInt()) return std::get<std::int64_t>(v_);
    double d = toDouble();
    if (!std::isfinite(d)) return 0;
    // The cast to int64 would overflow past about ±9.2e18, so such values give 0. Examples: a real
    // 2.5 rounds to 2, and 3.5 rounds to 4.
    if (d >= 9.2e18 || d <= -9.2e18) return 0;
    return static_cast<std::int64_t>(std::nearbyint(d));  // half to even in the default mode
}

double Value::toDouble() const {
    if (isInt()) return static_cast<double>(std::get<std::int64_t>(v_));
    if (isReal()) return std::get<double>(v_);
    if (isText()) return LeadingNumber(std::get<std::string>(v_));
    return 0.0;
}

std::string Value::toText() const {
    if (isText()) return std::get<std::string>(v_);
    if (isInt()) return std::to_string(std::get<std::int64_t>(v_));
    if (isReal()) {
        double d = std::get<double>(v_);
        // A whole real below 1e15 prints without a point, so 36.0 gives "36". Other reals take the
        // shortest round-trip form from to_chars, so 1.5 gives "1.5".
        if (d == std::floor(d) && std::fabs(d) < 1e15) return std::to_string(static_cast<long long>(d));
        char buf[64];
        auto r = std::to_chars(buf, buf + sizeof buf, d);
        return std::string(buf, r.ptr);
    }
    if (isBlob()) {
        const Bytes& b = std::get<Bytes>(v_);
        return std::string(b.begin(), b.end());
    }
    return {};
}

bool Value::toBool() const {
    if (isText()) {
        const std::string& s = std::get<std::string>(v_);
        // A text is true for one of the three spellings of true or for a non-zero leading number.
        // "2x" is true; "yes" and "0.0" are false.
        return s == "true" || s == "True" || s == "TRUE" || LeadingNumber(s) != 0.0;
    }
    return toDouble() != 0.0;
}

const Bytes& Value::blob() const {
    static const Bytes empty;
    if (isBlob()) return std::get<Bytes>(v_);
    return empty;
}

bool Value::toInt16(std::int16_t& out) const {
    std::int32_t v;
    if (!toInt32(v) || v < std::numeric_limits<std::int16_t>::min() ||
        v > std::numeric_limits<std::int16_t>::max())
        return false;
    out = static_cast<std::int16_t>(v);
    return true;
}

bool Value::toInt32(std::int32_t& out) const {
    double d;
    if (!CheckedNumber(*this, d)) return false;
    // Rounding comes before the range check, so 2147483647.4 still fits. A value of 40000 passes
    // here and is then refused by toInt16.
    d = std::nearbyint(d);
    if (d < std::numeric_limits<std::int32_t>::min() || d > std::numeric_limits<std::int32_t>::max())
        return false;
    out = static_cast<std::int32_t>(d);
    return true;
}

bool Value::toFloat(float& out) const {
    double d;
    if (!CheckedNumber(*this, d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(d);
    return true;
}

std::string FormatSingle(float v) {
    // A single holds 7 significant decimal digits: 3.3000002 (three times
    // 1.1 points) reads 3.3, as the learner expects.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(v));
    return buf;
}

}  // namespace store

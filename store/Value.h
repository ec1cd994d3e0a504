#pragma once
// A database value as the program sees it: Null, a whole number, a real number,
// a text (UTF-8) or a byte string. Null is a distinct value everywhere.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace store {

using Bytes = std::vector<std::uint8_t>;

class Value {
public:
    Value() = default;                      // Null
    Value(std::nullptr_t) {}
    Value(int v) : v_(static_cast<std::int64_t>(v)) {}
    Value(std::int64_t v) : v_(v) {}
    Value(double v) : v_(v) {}
    Value(bool v) : v_(static_cast<std::int64_t>(v ? 1 : 0)) {}
    Value(std::string v) : v_(std::move(v)) {}
    Value(const char* v) : v_(std::string(v)) {}
    Value(Bytes v) : v_(std::move(v)) {}

    bool isNull() const { return std::holds_alternative<std::monostate>(v_); }
    bool isInt() const { return std::holds_alternative<std::int64_t>(v_); }
    bool isReal() const { return std::holds_alternative<double>(v_); }
    bool isText() const { return std::holds_alternative<std::string>(v_); }
    bool isBlob() const { return std::holds_alternative<Bytes>(v_); }

    // Conversions never throw. Null gives 0 / 0.0 / "" / false / empty bytes;
    // a real read as a whole number is rounded half to even; a text read as a
    // number is its leading number (0 when there is none).
    std::int64_t toInt() const;
    double toDouble() const;
    std::string toText() const;   // numbers in shortest decimal form ("1.5", "36")
    bool toBool() const;          // non-zero number, or "true"/"1" text
    const Bytes& blob() const;    // empty unless a byte string

    // Checked conversion to a 16-bit count: false when Null, not a number or
    // out of range (the caller then keeps its fallback).
    bool toInt16(std::int16_t& out) const;
    bool toInt32(std::int32_t& out) const;
    bool toFloat(float& out) const;

    bool operator==(const Value& o) const { return v_ == o.v_; }

private:
    std::variant<std::monostate, std::int64_t, double, std::string, Bytes> v_;
};

// Decimal text of a single-precision number with at most 7 significant
// digits, nothing after the point for whole values: 1.5, 36, 100, 3.3.
std::string FormatSingle(float v);

}  // namespace store

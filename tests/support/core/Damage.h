#pragma once
// Damaged data files for the tests: bytes of a real, closed SQLite file
// overwritten in place.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

namespace testing_support {

inline std::string FileBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

enum class Damage {
    Header,  // the 100-byte header: the file is no database at all
    Pages    // everything after the first page: it opens, its tables fall apart
};

inline void Smash(const std::filesystem::path& file, Damage how) {
    const size_t size = FileBytes(file).size();
    ASSERT_GT(size, 4096u) << file;
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    const size_t from = how == Damage::Header ? 0 : 4096;
    const size_t n = how == Damage::Header ? 100 : size - 4096;
    f.seekp(static_cast<std::streamoff>(from));
    f << std::string(n, '\xA5');
}

}  // namespace testing_support

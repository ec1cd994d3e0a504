#pragma once
// Shared by the bank fuzz targets and by tests/tiku/FuzzFindingsTest.cpp: a
// picture reader that needs no files, and the round trip a bank read without
// a problem must survive (written back in both forms, it reads as the same
// bank).
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tools/tiku/BankCsv.h"
#include "tools/tiku/BankText.h"

namespace fuzz_bank {

// A path naming "missing" cannot be read; one ending in .png gives a PNG
// signature and the path; anything else a self-contained HTML page naming the
// path. So each readable path has its own bytes, and the bytes tell the path.
class Pictures {
public:
    tiku::PictureReader Reader() {
        return [this](const std::string& path, store::Bytes& out, std::string& why) {
            if (path.find("missing") != std::string::npos) {
                why = "missing";
                return false;
            }
            std::string bytes = path.size() >= 4 && path.compare(path.size() - 4, 4, ".png") == 0
                                    ? std::string("\x89PNG\r\n\x1a\n", 8) + path
                                    : "<html><body>" + path + "</body></html>";
            out.assign(bytes.begin(), bytes.end());
            paths_[out] = path;
            return true;
        };
    }
    std::string PathOf(const std::optional<store::Bytes>& pic) const {
        if (!pic) return {};
        auto it = paths_.find(*pic);
        return it == paths_.end() ? std::string() : it->second;
    }

private:
    std::map<store::Bytes, std::string> paths_;
};

inline bool SameQuestion(const store::QuestionRow& x, const store::QuestionRow& y) {
    return x.id == y.id && x.tx == y.tx && x.zh == y.zh && x.th == y.th && x.tm == y.tm && x.a == y.a &&
           x.b == y.b && x.c == y.c && x.d == y.d && x.e == y.e && x.da == y.da && x.jx == y.jx &&
           x.zsd == y.zsd && x.pic == y.pic;
}

inline bool SameBank(const tiku::BankText& x, const tiku::BankText& y) {
    const auto& a = x.spec;
    const auto& b = y.spec;
    if (a.subject != b.subject || a.id != b.id || a.tkmc != b.tkmc || a.mccolor != b.mccolor || a.kskm != b.kskm ||
        a.tkjm != b.tkjm || a.tkname != b.tkname || a.tkfs != b.tkfs || a.chapters != b.chapters ||
        a.questions.size() != b.questions.size() || x.examYear != y.examYear)
        return false;
    for (size_t i = 0; i < a.questions.size(); ++i)
        if (!SameQuestion(a.questions[i], b.questions[i])) return false;
    return true;
}

// Writes the bank in both forms and reads each back: no problem, same bank.
// Returns what went wrong with the text written, or "" when nothing did.
inline std::string RoundTripProblem(const tiku::BankText& bank, Pictures& pictures) {
    tiku::BankOut out;
    out.spec = bank.spec;
    out.examYear = bank.examYear;
    for (const auto& q : bank.spec.questions) out.picturePaths.push_back(pictures.PathOf(q.pic));

    const std::string text = tiku::FormatBankText(out);
    std::vector<tiku::Diagnostic> errors;
    auto again = tiku::ParseBank(text, "again.txt", pictures.Reader(), errors);
    if (!errors.empty()) return "text form reads with a problem: " + errors.front().Text() + "\n" + text;
    if (!SameBank(bank, again)) return "text form reads as another bank:\n" + text;

    const std::string csv = tiku::FormatBankCsv(out);
    auto fromCsv = tiku::ParseBankCsv(csv, "again.csv", pictures.Reader(), errors);
    if (!errors.empty()) return "spreadsheet form reads with a problem: " + errors.front().Text() + "\n" + csv;
    if (!SameBank(bank, fromCsv)) return "spreadsheet form reads as another bank:\n" + csv;
    return {};
}

// For the fuzz targets: a problem is a crash, with the written text shown.
inline void CheckRoundTrip(const tiku::BankText& bank, Pictures& pictures) {
    const std::string problem = RoundTripProblem(bank, pictures);
    if (problem.empty()) return;
    std::fwrite(problem.data(), 1, problem.size(), stderr);
    std::fputc('\n', stderr);
    std::abort();
}

}  // namespace fuzz_bank

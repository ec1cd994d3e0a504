#pragma once
// Test doubles of the ports: a prompter that records every message and answers
// from a queue, and a platform that records what it was asked to do.
#include <deque>
#include <string>
#include <vector>

#include "store/Ports.h"

namespace testing_support {

struct ShownMessage {
    std::string text, title;
    store::MsgIcon icon;
    store::MsgButtons buttons;
};

class ScriptedPrompter : public store::Prompter {
public:
    std::vector<ShownMessage> shown;
    std::deque<store::MsgResult> answers;   // empty queue: Ok / Yes by buttons
    store::MsgResult Show(const std::string& text, const std::string& title,
                          store::MsgIcon icon, store::MsgButtons buttons) override {
        shown.push_back({text, title, icon, buttons});
        if (!answers.empty()) {
            auto a = answers.front();
            answers.pop_front();
            return a;
        }
        return buttons == store::MsgButtons::YesNo ? store::MsgResult::Yes : store::MsgResult::Ok;
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> t;
        for (auto& m : shown) t.push_back(m.text);
        return t;
    }
    void clear() { shown.clear(); answers.clear(); }
};

class FakePlatform : public store::Platform {
public:
    std::vector<std::string> waves, urls;
    int calculatorStarts = 0, beeps = 0;
    bool calculatorAvailable = true;
    std::optional<std::string> name = std::string("TESTPC");
    std::tm now{};   // set by the test; default 2026-01-02 03:04:05
    FakePlatform() {
        now.tm_year = 126; now.tm_mon = 0; now.tm_mday = 2;
        now.tm_hour = 3; now.tm_min = 4; now.tm_sec = 5;
    }
    void PlayWave(const std::string& p) override { waves.push_back(p); }
    bool OpenUrl(const std::string& u) override { urls.push_back(u); return true; }
    bool StartCalculator() override { ++calculatorStarts; return calculatorAvailable; }
    void Beep() override { ++beeps; }
    std::optional<std::string> ComputerName() override { return name; }
    std::tm LocalNow() override { return now; }
};

}  // namespace testing_support

#include "store/Ports.h"

namespace store {

namespace {

// Used until the program or a test sets its own: answers every box with its
// first button and does nothing on the platform.
class SilentPrompter : public Prompter {
public:
    MsgResult Show(const std::string&, const std::string&, MsgIcon, MsgButtons b) override {
        return b == MsgButtons::YesNo ? MsgResult::Yes : MsgResult::Ok;
    }
};

class SilentPlatform : public Platform {
public:
    void PlayWave(const std::string&) override {}
    bool OpenUrl(const std::string&) override { return false; }
    bool StartCalculator() override { return false; }
    void Beep() override {}
    std::optional<std::string> ComputerName() override { return std::nullopt; }
    std::tm LocalNow() override {
        std::time_t t = std::time(nullptr);
        std::tm out{};
        localtime_r(&t, &out);
        return out;
    }
};

SilentPrompter gSilentPrompter;
SilentPlatform gSilentPlatform;
Prompter* gPrompter = &gSilentPrompter;
Platform* gPlatform = &gSilentPlatform;

}  // namespace

Prompter& prompter() { return *gPrompter; }
Platform& platform() { return *gPlatform; }
void SetPrompter(Prompter* p) { gPrompter = p ? p : &gSilentPrompter; }
void SetPlatform(Platform* p) { gPlatform = p ? p : &gSilentPlatform; }

}  // namespace store

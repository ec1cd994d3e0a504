#pragma once
// The Qt implementations of the ports.
#include "store/Ports.h"

namespace ui {

class QtPrompter : public store::Prompter {
public:
    store::MsgResult Show(const std::string& text, const std::string& title,
                          store::MsgIcon icon, store::MsgButtons buttons) override;
};

// Calculator: the program named by $KJLX_CALCULATOR, else the first of
// gnome-calculator, kcalc, galculator, xcalc found on PATH.
class QtPlatform : public store::Platform {
public:
    QtPlatform();
    ~QtPlatform() override;
    void PlayWave(const std::string& path) override;
    bool OpenUrl(const std::string& url) override;
    bool StartCalculator() override;
    void Beep() override;
    std::optional<std::string> ComputerName() override;
    std::tm LocalNow() override;

private:
    struct Impl;
    Impl* d_;
};

}  // namespace ui

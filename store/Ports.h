#pragma once
// What the screens ask of the platform. Declared here (no Qt), implemented in
// ui/ with Qt, and by scripted fakes in the tests.
#include <ctime>
#include <optional>
#include <string>

namespace store {

enum class MsgIcon { None, Information, Question, Warning, Critical };
enum class MsgButtons { Ok, OkCancel, YesNo };
enum class MsgResult { Ok, Cancel, Yes, No };

class Prompter {
public:
    virtual ~Prompter() = default;
    // Shows a modal message box and returns the button pressed.
    virtual MsgResult Show(const std::string& text, const std::string& title,
                           MsgIcon icon = MsgIcon::None,
                           MsgButtons buttons = MsgButtons::Ok) = 0;
};

class Platform {
public:
    virtual ~Platform() = default;
    // Plays a wave file asynchronously; a new sound cuts off the previous one.
    // Silent where there is no audio device; never fails.
    virtual void PlayWave(const std::string& path) = 0;
    // Opens a web address (or a local file URL) in the browser.
    virtual bool OpenUrl(const std::string& url) = 0;
    // Starts the system calculator; false when none can be started.
    virtual bool StartCalculator() = 0;
    virtual void Beep() = 0;
    // The computer's network name; nullopt when it cannot be read.
    virtual std::optional<std::string> ComputerName() = 0;
    virtual std::tm LocalNow() = 0;
};

// The process-wide ports. The program sets the Qt ones at start-up; tests set
// fakes. Both must be set before a screen is shown.
Prompter& prompter();
Platform& platform();
void SetPrompter(Prompter* p);
void SetPlatform(Platform* p);

}  // namespace store

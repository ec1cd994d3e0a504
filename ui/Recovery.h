#pragma once
// What a screen does when one of the data files fails to open or read: if the
// file is damaged and the backup folder holds a good copy, the learner may put
// that copy in its place or go on without the file.
#include <filesystem>
#include <string>

namespace ui {

enum class Recovery {
    NotOffered,  // not damaged, or no good copy: nothing shown, report as before
    Declined,    // the learner read the failure and goes on without the file
                 // (or the restore failed, which was said)
    Restored     // the copy is in place: open the file again
};

// `failure` is the message the screen would show (a StoreError's text with the
// screen's words before it); `without` says what going on without the file
// means on this screen, as a clause ("以标准设置继续"). Closes the program's own
// connection to the file before a restore.
Recovery OfferRestore(const std::filesystem::path& file, const std::string& failure, const std::string& without);

}  // namespace ui

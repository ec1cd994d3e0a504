/*
 * Runs the daily backup from a zero-delay timer and keeps its note in one file-level string that
 * the start board reads.
 */
#include "shell/DailyBackup.h"

#include <QTimer>

#include "store/Backup.h"
#include "store/MainMdl.h"
#include "store/Ports.h"

namespace shell {

namespace {
std::string gNote;
}

void ScheduleDailyBackup() { QTimer::singleShot(0, [] { MakeDailyBackupNow(); }); }

void MakeDailyBackupNow() {
    const auto result = store::backup::MakeDailyBackup(MainMdl::DataDir(), store::platform().LocalNow());
    gNote = result.Note();
}

const std::string& BackupNote() { return gNote; }
// Replaces whatever the last backup left.
void SetBackupNote(std::string note) { gNote = std::move(note); }

}  // namespace shell

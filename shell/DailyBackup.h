#pragma once
// The start-up backup of the two data files (store/Backup.h): at most once a
// day, into the data folder's backup/. A failure never stops the program; it
// leaves one calm line for the start board instead of a message to dismiss.
#include <string>

namespace shell {

// Makes today's copies as soon as the event loop runs, so the splash screen
// is on screen first.
void ScheduleDailyBackup();
// Makes today's copies now and keeps the note (tests call it directly).
void MakeDailyBackupNow();
// Why today's backup did not complete, or "" when it did (or was not due).
const std::string& BackupNote();
void SetBackupNote(std::string note);

}  // namespace shell

#pragma once
// Where the program finds its files.
//
// A portable program (the build folder, a copied folder) keeps everything
// beside the executable: data/ with the data files, help/ with the help pages.
// An installed program (bin/kjlx next to share/kjlx/) keeps the data files in
// the learner's own folder, filled on the first start from share/kjlx/data, and
// reads the help pages from share/kjlx/help. So two learners on one machine each
// keep their own statistics and history.
#include <QString>
#include <filesystem>

namespace ui::datafolder {

// The folder of the installed, read-only files (share/kjlx) as seen from the
// folder of the executable.
std::filesystem::path ShareDir(const std::filesystem::path& programDir);

// True when programDir/data is a folder this process may write to.
bool IsPortable(const std::filesystem::path& programDir);

// The data folder: programDir/data when portable, else userDir (the
// learner's QStandardPaths::AppDataLocation).
std::filesystem::path Choose(const std::filesystem::path& programDir, const std::filesystem::path& userDir);

// What the learner's folder is filled from: share/kjlx/data of an installed
// program, else data/ beside the program (a portable copy on a medium the
// program cannot write to).
std::filesystem::path SourceData(const std::filesystem::path& programDir);

// The folder holding help/, where relative paths of links.ini start: the
// program folder when it has help/, else ShareDir when that has it, else the
// program folder.
std::filesystem::path HelpBase(const std::filesystem::path& programDir);

// Creates dataDir when missing and copies into it every file of source it
// lacks (files only; names starting with a dot are left out). A file already
// there is never overwritten: a learner's statistics and history stay. The
// copies are writable by the learner even when the source is read-only.
// Returns "" on success, else a Chinese sentence for a message box (also
// when source has no files and dataDir holds none yet).
QString Fill(const std::filesystem::path& dataDir, const std::filesystem::path& source);

}  // namespace ui::datafolder

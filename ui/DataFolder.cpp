/*
 * Works out, from the executable's folder, where the program keeps its writable data, where it
 * copies that data from, and where its help pages live. ShareDir resolves the installed share
 * folder from the build-time relative path. IsPortable and Choose pick programDir/data or the user
 * folder. SourceData and HelpBase pick a source for the copy and a base for help. Fill then copies
 * into the chosen folder each file it lacks.
 */
#include "ui/DataFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifndef KJLX_SHARE_FROM_BIN
// Resolved against programDir, so /usr/bin gives /usr/share/kjlx once cleaned.
#define KJLX_SHARE_FROM_BIN "../share/kjlx"
#endif

namespace ui::datafolder {

namespace {

QString Q(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

}  // namespace

std::filesystem::path ShareDir(const std::filesystem::path& programDir) {
    // cleanPath folds "..", e.g. /opt/k/bin/../share/kjlx becomes /opt/k/share/kjlx; whether it
    // exists is not checked.
    return std::filesystem::path(QDir::cleanPath(Q(programDir / KJLX_SHARE_FROM_BIN)).toStdString());
}

bool IsPortable(const std::filesystem::path& programDir) {
    const QFileInfo data(Q(programDir / "data"));
    // A data folder on a read-only medium is not portable, so the data goes to userDir.
    return data.isDir() && data.isWritable();
}

std::filesystem::path Choose(const std::filesystem::path& programDir, const std::filesystem::path& userDir) {
    return IsPortable(programDir) ? programDir / "data" : userDir;
}

std::filesystem::path SourceData(const std::filesystem::path& programDir) {
    const auto installed = ShareDir(programDir) / "data";
    // Installed data wins over programDir/data, whereas HelpBase below prefers the program folder.
    return QFileInfo(Q(installed)).isDir() ? installed : programDir / "data";
}

std::filesystem::path HelpBase(const std::filesystem::path& programDir) {
    if (QFileInfo(Q(programDir / "help")).isDir()) return programDir;
    const auto share = ShareDir(programDir);
    if (QFileInfo(Q(share / "help")).isDir()) return share;
    return programDir;
}

QString Fill(const std::filesystem::path& dataDir, const std::filesystem::path& source) {
    const QString target = Q(dataDir);
    if (!QDir().mkpath(target))
        return QStringLiteral("无法建立数据文件夹 %1。").arg(QDir::toNativeSeparators(target));
    const QDir from(Q(source));
    const QFileInfoList files = from.entryInfoList(QDir::Files | QDir::Readable, QDir::Name);
    const QDir to(target);
    // Fails only when neither side has files: with an empty source but a filled target, this
    // returns success.
    if (files.isEmpty() && to.isEmpty(QDir::Files))
        return QStringLiteral("找不到程序自带的数据（%1），无法准备数据文件夹。")
            .arg(QDir::toNativeSeparators(from.path()));
    for (const QFileInfo& f : files) {
        if (f.fileName().startsWith(QLatin1Char('.'))) continue;
        const QString dest = to.filePath(f.fileName());
        if (QFileInfo::exists(dest)) continue;
        // Copy under a temporary name, then rename: a start that is cut short
        // never leaves half a file under the real name.
        const QString part = dest + QStringLiteral(".part");
        // Clears a .part file left by an earlier cut-short start, so the copy starts from nothing.
        QFile::remove(part);
        // Owner read and write are added because the copy may keep a read-only source's
        // permissions.
        if (!QFile::copy(f.filePath(), part) ||
            !QFile::setPermissions(part, QFile::permissions(part) | QFile::ReadOwner | QFile::WriteOwner) ||
            !QFile::rename(part, dest)) {
            QFile::remove(part);
            return QStringLiteral("无法把 %1 复制到数据文件夹 %2。")
                .arg(f.fileName(), QDir::toNativeSeparators(target));
        }
    }
    return {};
}

}  // namespace ui::datafolder

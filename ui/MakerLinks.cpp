#include "ui/MakerLinks.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QString>
#include <QUrl>

#include "store/MainMdl.h"
#include "store/SharedState.h"
#include "ui/DataFolder.h"

namespace ui {

namespace {

QString FromPath(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

// A web address (http, https) or a file URL stays as it is; a path becomes a
// file URL. Any other scheme (mailto:, javascript:, smb:, a handler of some
// other program) gives "" : the link then opens its help page instead.
std::string AsUrl(const QString& value, const QDir& programDir) {
    const QUrl url(value);
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
        scheme == QLatin1String("file"))
        return url.isValid() ? url.toString(QUrl::FullyEncoded).toStdString() : std::string();
    if (scheme.size() > 1) return {};   // one letter: a drive, "C:\..."
    QString path = value;
    if (QFileInfo(path).isRelative()) path = programDir.absoluteFilePath(path);
    return QUrl::fromLocalFile(QDir::cleanPath(path)).toString(QUrl::FullyEncoded).toStdString();
}

}  // namespace

MakerLinks LoadMakerLinks() {
    return LoadMakerLinks(MainMdl::DataDir() / "links.ini", datafolder::HelpBase(store::state().ProgramDir));
}

MakerLinks LoadMakerLinks(const std::filesystem::path& programDir) {
    return LoadMakerLinks(programDir / "data" / "links.ini", programDir);
}

MakerLinks LoadMakerLinks(const std::filesystem::path& linksFile, const std::filesystem::path& baseDir) {
    const QDir dir(FromPath(baseDir));
    const QString ini = FromPath(linksFile);
    QSettings file(ini, QSettings::IniFormat);
    auto read = [&](const char* key, const char* fallback) {
        std::string url;
        if (QFileInfo::exists(ini)) {
            // An address with a comma reads as a list: join it again.
            const QString v =
                file.value(QStringLiteral("links/") + QLatin1String(key)).toStringList().join(QLatin1Char(',')).trimmed();
            if (!v.isEmpty()) url = AsUrl(v, dir);
        }
        return url.empty() ? AsUrl(QStringLiteral("help/") + QLatin1String(fallback), dir) : url;
    };
    MakerLinks l;
    l.update = read("update", "updates.html");
    l.contact = read("contact", "contact.html");
    l.blog = read("blog", "about.html");
    l.shop = read("shop", "about.html");
    return l;
}

}  // namespace ui

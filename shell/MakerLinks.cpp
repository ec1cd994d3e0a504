/*
 * Builds the four maker-link addresses, reading each from the [links] group of data/links.ini in
 * the program folder and falling back to a page under help/ when the file or key is missing or
 * blank. Every value passes through AsUrl, so callers get a fully encoded URL string whether the
 * setting was a web address or a path.
 */
#include "shell/MakerLinks.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QString>
#include <QUrl>

#include "store/SharedState.h"

namespace shell {

namespace {

QString FromPath(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

// A web address stays as it is; a path becomes a file URL.
std::string AsUrl(const QString& value, const QDir& programDir) {
    // Only these four schemes count as addresses; a value such as "C:/x.html" parses with scheme
    // "c" and is treated as a path instead.
    const QUrl url(value);
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
        scheme == QLatin1String("file") || scheme == QLatin1String("mailto"))
        return url.toString(QUrl::FullyEncoded).toStdString();
    QString path = value;
    // A relative path is taken from the program folder: "help/about.html" becomes
    // programDir/help/about.html, and cleanPath then drops "." and ".." segments.
    if (QFileInfo(path).isRelative()) path = programDir.absoluteFilePath(path);
    return QUrl::fromLocalFile(QDir::cleanPath(path)).toString(QUrl::FullyEncoded).toStdString();
}

}  // namespace

// Reads the program folder from the shared state, so ProgramDir must be set before this overload
// is called.
MakerLinks LoadMakerLinks() { return LoadMakerLinks(store::state().ProgramDir); }

MakerLinks LoadMakerLinks(const std::filesystem::path& programDir) {
    const QDir dir(FromPath(programDir));
    const QString ini = FromPath(programDir / "data" / "links.ini");
    QSettings file(ini, QSettings::IniFormat);
    // The blog and shop links share one fallback page.
    auto read = [&](const char* key, const char* fallback) {
        QString v;
        if (QFileInfo::exists(ini)) v = file.value(QStringLiteral("links/") + QLatin1String(key)).toString().trimmed();
        if (v.isEmpty()) v = QStringLiteral("help/") + QLatin1String(fallback);
        return AsUrl(v, dir);
    };
    MakerLinks l;
    l.update = read("update", "updates.html");
    l.contact = read("contact", "contact.html");
    l.blog = read("blog", "about.html");
    l.shop = read("shop", "about.html");
    return l;
}

}  // namespace shell

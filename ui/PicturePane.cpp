/*
 * Recognises content by its first bytes and shows it on one of two stacked pages: a scroll area
 * holding a label for still or GIF images, or a browser that loads no resources for HTML.
 * setContent stops and releases the previous movie and buffer before showing the next content. It
 * records the kind and shows or hides the pane to match. Copy and cut keys are caught both by an
 * event filter on the pane and its children and by keyPressEvent, and each one raises a message
 * through store::prompter.
 */
#include "ui/PicturePane.h"

#include <QBuffer>
#include <QEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMovie>
#include <QPixmap>
#include <QScrollArea>
#include <QStackedLayout>
#include <QStringDecoder>
#include <QTextBrowser>
#include <QUrl>
#include <QVariant>

#include "store/Ports.h"
#include "store/SharedState.h"
#include "store/TextCodec.h"

namespace ui {

namespace {

// A text browser that never fetches anything: every image, style sheet or
// other resource a page names (local file, remote address, data: URL) comes
// back as an empty byte string, so the page shows without it. A valid but
// empty answer also keeps the document from trying the file system itself.
class SealedBrowser : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;
    QVariant loadResource(int, const QUrl&) override { return QVariant(QByteArray()); }
};

bool StartsWith(const QByteArray& b, const char* magic, int n) {
    // The size check comes first, so short arrays are never read past their end.
    return b.size() >= n && std::equal(magic, magic + n, b.constData());
}

bool IsUtf8(const QByteArray& b) {
    // Decodes the whole buffer at once; any invalid sequence sets hasError. Pure ASCII passes, so
    // only text with sequences invalid in UTF-8 reaches the code page.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(b);
    return !decoder.hasError();
}

// The page's text: UTF-16 or UTF-8 by their byte order mark, UTF-8 when the
// bytes are valid UTF-8, else the Chinese code page (GB18030, read as CP936).
QString DecodePage(const QByteArray& bytes) {
    if (StartsWith(bytes, "\xEF\xBB\xBF", 3)) return QString::fromUtf8(bytes.mid(3));
    if (StartsWith(bytes, "\xFF\xFE", 2))
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2),
                                  (bytes.size() - 2) / 2);
    if (StartsWith(bytes, "\xFE\xFF", 2)) {
        QByteArray swapped = bytes.mid(2);
        // A big-endian page has each byte pair swapped before it is read as UTF-16.
        for (int i = 0; i + 1 < swapped.size(); i += 2) std::swap(swapped[i], swapped[i + 1]);
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(swapped.constData()),
                                  swapped.size() / 2);
    }
    if (IsUtf8(bytes)) return QString::fromUtf8(bytes);
    std::string utf8;
    if (codec::FromCodePage(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), utf8))
        return QString::fromStdString(utf8);
    // Latin-1 maps every byte, so undecodable text still shows something.
    return QString::fromLatin1(bytes);
}

// The start of the page as ASCII lower case, for the HTML test (UTF-16 pages
// are narrowed by dropping the zero bytes).
QByteArray PageHead(const QByteArray& bytes) {
    // Only the first 4096 bytes are examined.
    QByteArray head = bytes.left(4096);
    if (StartsWith(head, "\xFF\xFE", 2) || StartsWith(head, "\xFE\xFF", 2)) {
        QByteArray narrow;
        // Dropping zero bytes narrows ASCII text of either byte order, e.g. "<\0h\0" becomes "<h".
        for (int i = 2; i < head.size(); ++i)
            if (head[i] != '\0') narrow.append(head[i]);
        head = narrow;
    } else if (StartsWith(head, "\xEF\xBB\xBF", 3)) {
        head = head.mid(3);
    }
    return head.toLower();
}

// The tag at a word's end: "<p" matches "<p>" and "<p class=...>", not "<path".
bool HasTag(const QByteArray& head, const char* tag) {
    const QByteArray t(tag);
    // Every occurrence is tried, so "<path … <p>" still matches on the second one.
    for (qsizetype at = head.indexOf(t); at >= 0; at = head.indexOf(t, at + 1)) {
        const qsizetype next = at + t.size();
        // A tag cut off at the end of the head counts as a match.
        if (next >= head.size()) return true;
        const char c = head[next];
        if (c == '>' || c == '/' || c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f') return true;
    }
    return false;
}

bool IsCopyKey(const QKeyEvent* k) {
    if (k->matches(QKeySequence::Copy)) return true;
    // Ctrl+C and Ctrl+Insert count as copy, whatever the platform's own copy sequence is.
    return (k->modifiers() & Qt::ControlModifier) && (k->key() == Qt::Key_C || k->key() == Qt::Key_Insert);
}

bool IsCutKey(const QKeyEvent* k) {
    if (k->matches(QKeySequence::Cut)) return true;
    if ((k->modifiers() & Qt::ShiftModifier) && k->key() == Qt::Key_Delete) return true;
    return (k->modifiers() & Qt::ControlModifier) && k->key() == Qt::Key_X;
}

}  // namespace

PicturePane::PicturePane(QWidget* parent) : QWidget(parent) {
    stack_ = new QStackedLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("PicturePaneImageArea"));
    scroll->setBackgroundRole(QPalette::Base);
    // The label keeps the picture's size, so a large picture scrolls.
    scroll->setWidgetResizable(false);
    image_ = new QLabel;
    image_->setObjectName(QStringLiteral("PicturePaneImage"));
    image_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    image_->setMargin(8);
    image_->setTextInteractionFlags(Qt::NoTextInteraction);
    scroll->setWidget(image_);
    stack_->addWidget(scroll);

    html_ = new SealedBrowser(this);
    html_->setObjectName(QStringLiteral("PicturePaneHtml"));
    // Links are not followed, either inside the browser or outside it.
    html_->setOpenLinks(false);
    html_->setOpenExternalLinks(false);
    html_->setReadOnly(true);
    html_->setUndoRedoEnabled(false);
    // No selection: nothing can leave the pane through the X selection or by
    // dragging; the keyboard's copy and cut are refused below.
    html_->setTextInteractionFlags(Qt::NoTextInteraction);
    html_->setFocusPolicy(Qt::StrongFocus);
    stack_->addWidget(html_);

    for (QWidget* w : std::initializer_list<QWidget*>{this, scroll, scroll->viewport(), image_, html_,
                                                       html_->viewport()})
        w->setContextMenuPolicy(Qt::NoContextMenu);
    // Filters go on the browser, its viewport, the scroll area and the pane, because key events go
    // to whichever of them has focus.
    html_->installEventFilter(this);
    html_->viewport()->installEventFilter(this);
    scroll->installEventFilter(this);
    installEventFilter(this);
    setFocusPolicy(Qt::StrongFocus);
    // Stays hidden until setContent finds something to show.
    hide();
}

PicturePane::~PicturePane() {
    if (movie_) movie_->stop();
}

PicturePane::Kind PicturePane::Sniff(const QByteArray& bytes) {
    // Empty bytes count as an empty page, so the pane is shown blank rather than hidden.
    if (bytes.isEmpty()) return Kind::Html;   // an empty page
    if (StartsWith(bytes, "\x89PNG\r\n\x1a\n", 8)) return Kind::Image;
    if (StartsWith(bytes, "\xFF\xD8\xFF", 3)) return Kind::Image;
    if (StartsWith(bytes, "GIF87a", 6) || StartsWith(bytes, "GIF89a", 6)) return Kind::Animation;
    // Requires 26 bytes, so a short text starting with "BM" is not taken for a bitmap.
    if (StartsWith(bytes, "BM", 2) && bytes.size() >= 26) return Kind::Image;

    const QByteArray head = PageHead(bytes);
    int i = 0;
    while (i < head.size() && (head[i] == ' ' || head[i] == '\t' || head[i] == '\r' || head[i] == '\n' ||
                               head[i] == '\f'))
        ++i;
    // The first non-blank character must be '<': text that only mentions "<p" further in gives
    // None.
    if (i >= head.size() || head[i] != '<') return Kind::None;
    for (const char* tag : {"<html", "<body", "<table", "<p", "<div", "<!doctype"})
        if (HasTag(head, tag)) return Kind::Html;
    return Kind::None;
}

PicturePane::Kind PicturePane::setContent(const QByteArray& bytes) {
    if (movie_) {
        movie_->stop();
        movie_->deleteLater();
        movie_ = nullptr;
    }
    if (movieData_) {
        movieData_->deleteLater();
        movieData_ = nullptr;
    }
    image_->clear();
    html_->clear();

    Kind kind = Sniff(bytes);
    switch (kind) {
    case Kind::Image: {
        QImage img;
        // A header that matched but does not decode gives None, which hides the pane.
        if (!img.loadFromData(bytes)) {
            kind = Kind::None;
            break;
        }
        image_->setPixmap(QPixmap::fromImage(img));
        image_->adjustSize();
        stack_->setCurrentIndex(0);
        break;
    }
    case Kind::Animation: {
        movieData_ = new QBuffer(this);
        movieData_->setData(bytes);
        movieData_->open(QIODevice::ReadOnly);
        // The movie reads from the buffer; both have the pane as parent, and setContent removes
        // them together.
        movie_ = new QMovie(movieData_, "gif", this);
        if (!movie_->isValid()) {
            movie_->deleteLater();
            movie_ = nullptr;
            kind = Kind::None;
            break;
        }
        movie_->setCacheMode(QMovie::CacheAll);
        image_->setMovie(movie_);
        movie_->start();
        // Moves to the first frame so currentPixmap has a size; the extra 16 covers the label's
        // margin of 8 on each side.
        movie_->jumpToFrame(0);
        image_->resize(movie_->currentPixmap().size() + QSize(16, 16));
        stack_->setCurrentIndex(0);
        break;
    }
    case Kind::Html:
        html_->setHtml(DecodePage(bytes));
        // Opens the page at its top.
        html_->moveCursor(QTextCursor::Start);
        stack_->setCurrentIndex(1);
        break;
    case Kind::None: break;
    }
    kind_ = kind;
    setVisible(kind != Kind::None);
    return kind;
}

void PicturePane::refuse(bool cut) {
    store::prompter().Show(cut ? "禁止剪切" : "禁止复制", store::state().ProgramTitle,
                           store::MsgIcon::None, store::MsgButtons::Ok);
}

bool PicturePane::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::ShortcutOverride || e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // A key that matches both is treated as copy.
        const bool copy = IsCopyKey(k), cut = !copy && IsCutKey(k);
        if (copy || cut) {
            if (e->type() == QEvent::ShortcutOverride) {
                // Claim the key so that it arrives as a key press, refused there.
                e->accept();
                return true;
            }
            // Returning true keeps the widget's own copy or cut handling from running.
            refuse(cut);
            return true;
        }
    }
    // Context menu events are dropped here as well as by each widget's NoContextMenu policy.
    if (e->type() == QEvent::ContextMenu) return true;
    return QWidget::eventFilter(o, e);
}

void PicturePane::keyPressEvent(QKeyEvent* e) {
    // Catches copy and cut keys that reach the pane itself rather than a filtered child.
    if (IsCopyKey(e)) return refuse(false);
    if (IsCutKey(e)) return refuse(true);
    QWidget::keyPressEvent(e);
}

}  // namespace ui

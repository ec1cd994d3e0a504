#pragma once
// Shows a question's stored picture by looking at its bytes, never at a file
// name: PNG, JPEG, BMP and GIF images (GIF animated) and HTML (rendered as rich
// text without scripts, links or loading of any remote or local resource).
// Anything else leaves the pane hidden. The pane has no context menu; copy and
// cut are refused with the messages "禁止复制" and "禁止剪切".
#include <QByteArray>
#include <QWidget>

class QLabel;
class QTextBrowser;
class QMovie;
class QBuffer;
class QStackedLayout;

namespace ui {

class PicturePane : public QWidget {
    Q_OBJECT
public:
    enum class Kind { None, Image, Animation, Html };
    explicit PicturePane(QWidget* parent = nullptr);
    ~PicturePane() override;

    // Shows the bytes and makes the pane visible, or hides it when the bytes
    // are of no kind it shows. Returns the kind shown. An empty byte string
    // shows an empty pane (an empty page: Kind::Html).
    Kind setContent(const QByteArray& bytes);
    Kind kind() const { return kind_; }
    static Kind Sniff(const QByteArray& bytes);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void refuse(bool cut);
    Kind kind_ = Kind::None;
    QStackedLayout* stack_;
    QLabel* image_;
    QTextBrowser* html_;
    QMovie* movie_ = nullptr;
    QBuffer* movieData_ = nullptr;
};

}  // namespace ui

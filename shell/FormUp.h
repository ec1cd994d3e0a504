#pragma once
// The question editor, opened from the practice screens on the question they
// show: the options, the answer, the chapter number and the explanation can
// be corrected (the stem is shown, not changed). "保存后返回" writes the row
// and shows the edited question on the practice screen; "不保存返回" goes back
// as it was. CaseMode names the practice screen to return to.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <array>

#include "runs/QuestionEdit.h"
#include "ui/ScreenHost.h"

class FormUp : public ui::Screen {
    Q_OBJECT
public:
    FormUp();

    void Command6_Click();        // 保存后返回
    void Command9_Click();        // 不保存返回
    void CollectEditorAnswer();   // Label6 from the ticked boxes

    QLabel* Label1 = nullptr;     // position
    QPlainTextEdit* Text2 = nullptr;   // stem (read only)
    std::array<QRadioButton*, 5> Option1{};
    std::array<QCheckBox*, 5> Check1{};
    std::array<QPlainTextEdit*, 5> OptionText{};   // Text4..Text8
    QLabel* Label6 = nullptr;     // answer code
    QLineEdit* Text3 = nullptr;   // chapter
    QLabel* Label5 = nullptr;     // chapter.type.paper
    QLabel* Label7 = nullptr;     // type
    QPlainTextEdit* Text1 = nullptr;   // explanation
    QPushButton* Command6 = nullptr;
    QPushButton* Command9 = nullptr;
    QPushButton* Command1 = nullptr;   // 新增 (disabled)
    QPushButton* Command3 = nullptr;   // 百度一下解析 (disabled)

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    // Closed any other way than by the two buttons: back without saving.
    bool unload() override;

private:
    // Fills the editor from the current row of RunRecords (at load).
    void LoadQuestionEditor();
    AnFmUP::EditedQuestion edited() const;
    void backToPractice(bool redisplay);
    AnFmUP::EditedQuestion loaded_;
    bool leaving_ = false;
};

#pragma once
// The colour screen ("自定义颜色"), opened from the practice screens: one
// sample per screen colour, the system colour dialog on a click, the two
// built-in palettes, "保存" (shared state and settings record) and "返回"
// (the practice screen that opened it, repainted from the shared colours).
#include <QColor>
#include <QPushButton>
#include <functional>
#include <optional>

#include "store/Settings.h"
#include "ui/Controls.h"
#include "ui/ScreenHost.h"

class Form2 : public ui::Screen {
    Q_OBJECT
public:
    Form2();

    void Sample_Click(const QString& name);   // "Label1".."Label12" or "Form2" (the background)
    void Command1_Click();   // 默认1黑底
    void Command4_Click();   // 默认2白底
    void Command2_Click();   // 保存
    void Command3_Click();   // 返回

    // The colours the samples show now, in settings-column order.
    store::ScreenColours samples() const;

    // The colour dialog (title "颜色"); nullopt when cancelled. Tests replace it.
    static std::function<std::optional<QColor>(const QColor& initial, QWidget* parent)>& PickColour();

    ui::ClickLabel* Label1 = nullptr;   // A、末选背景颜色 (TBcolor)
    ui::ClickLabel* Label2 = nullptr;   // B、答对背景颜色 (DDcolor)
    ui::ClickLabel* Label3 = nullptr;   // C、答错背景颜色 (DCcolor)
    ui::ClickLabel* Label4 = nullptr;   // D、选中背景颜色 (YXcolor)
    ui::ClickLabel* Label5 = nullptr;   // 1、题目背景颜色 (TMcolor)
    ui::ClickLabel* Label6 = nullptr;   // 底色-> (FMcolor)
    ui::ClickLabel* Label7 = nullptr;   // A、选项文字颜色 (ColorXz)
    ui::ClickLabel* Label8 = nullptr;   // 1、题目文字颜色 (ColorTz)
    ui::ClickLabel* Label9 = nullptr;   // 解析 文字颜色 (ColorJz)
    ui::ClickLabel* Label11 = nullptr;  // 提示文字颜色 (ColorDz)
    ui::ClickLabel* Label12 = nullptr;  // 首正率 文字颜色 (ColorSz)
    QPushButton* Command1 = nullptr;
    QPushButton* Command4 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
    // Closed any other way than by "返回": back to the practice screen all the same.
    bool unload() override;

private:
    void paintSamples(const store::ScreenColours& c);
    store::ScreenColours colours_{};
    bool leaving_ = false;
};

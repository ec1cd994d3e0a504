#pragma once
// Every picture, icon and mouse pointer of the screens, drawn by the program
// itself with QPainter. The motif of the program is the abacus over the open
// account book, in ledger green and gold. Sizes are in pixels; the screens
// pass the size of the control that shows the picture.
#include <QCursor>
#include <QPixmap>
#include <QSize>

namespace ui::pictures {

// The splash screen's whole surface (Welcome.Image1).
QPixmap Splash(QSize size);
// The splash screen's way in (Welcome.Image2): a small "进入" plate.
QPixmap EnterPlate(QSize size);
// The start board's background and its decorative picture (Mainbd.Image1).
QPixmap StartBoardBackground(QSize size);
QPixmap StartBoardEmblem(QSize size);
// Backgrounds of the subject choice and the bank choice.
QPixmap SubjectChoiceBackground(QSize size);
QPixmap BankChoiceBackground(QSize size);
// The small "back" picture at the lower right of the choice screens and pickers.
QPixmap BackArrow(QSize size);
// The calculator picture of the answering screens.
QPixmap Calculator(QSize size);
// The abacus-and-book emblem alone (small decorations).
QPixmap Emblem(QSize size);
// The program's icon: the emblem on a ledger-green tile with a gold rim
// (window icon, the desktop icon of an installed program).
QPixmap AppIcon(QSize size);

// The pointing hand over clickable captions, and the small pointer of the
// start board's link labels.
QCursor HandCursor();
QCursor LinkPointer();

}  // namespace ui::pictures

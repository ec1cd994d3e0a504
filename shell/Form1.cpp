#include "shell/Form1.h"

#include <QHeaderView>
#include <vector>

#include "store/MainMdl.h"
#include "store/Ports.h"
#include "store/SharedState.h"
#include "ui/Flow.h"
#include "ui/Geometry.h"

namespace {

struct ColumnLook {
    double widthTwips;
    Qt::Alignment align;
};

// By position: 练习方式, 交卷时间, 考试科目, 章节号, 成绩, 订正, 题量, 已答, 用时.
// The widths share the list's width so that a full date and time, a chapter
// label and a score fit; 用时 (h:mm:ss) needs little room.
const ColumnLook kColumns[] = {
    {900, Qt::AlignLeft},   {2250, Qt::AlignLeft},  {1800, Qt::AlignLeft},
    {1450, Qt::AlignRight}, {1000, Qt::AlignRight}, {700, Qt::AlignRight},
    {600, Qt::AlignRight},  {600, Qt::AlignRight},  {1000, Qt::AlignHCenter},
};

// A value as the list shows it: Null empty, numbers in shortest form
// (scores are single precision), text as stored.
QString Cell(const store::Value& v) {
    if (v.isNull()) return QString();
    if (v.isReal()) return QString::fromStdString(store::FormatSingle(static_cast<float>(v.toDouble())));
    if (v.isBlob()) return QString();
    return QString::fromStdString(v.toText());
}

}  // namespace

Form1::Form1() : ui::Screen(nullptr) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("查看成绩"));
    // Fixed single border, no control box, no minimise or maximise button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    ui::SetClientSizeTwips(this, 10770, 7320);
    ui::SetBackColour(this, 0x00C0FFC0);

    lstv = new QTreeWidget(this);
    lstv->setObjectName(QStringLiteral("lstv"));
    ui::PlaceTwips(lstv, 150, 120, 10455, 6015);
    lstv->setRootIsDecorated(false);
    lstv->setItemsExpandable(false);
    lstv->setUniformRowHeights(true);
    lstv->setSortingEnabled(false);
    lstv->setAllColumnsShowFocus(true);
    lstv->setSelectionMode(QAbstractItemView::SingleSelection);
    lstv->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstv->header()->setStretchLastSection(false);
    lstv->header()->setSectionsMovable(false);
    lstv->setFont(ui::SongFont(9));
    lstv->setStyleSheet(QStringLiteral("QTreeView::item { padding: 2px 1px; }"));

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    ui::PlaceTwips(Label1, 150, 6360, 5280, 615);
    Label1->setFont(ui::SongFont(18, true));
    Label1->setAlignment(Qt::AlignCenter);
    ui::SetForeColour(Label1, 0x00C00000);
    ui::MakeTransparent(Label1);

    Command3 = new QPushButton(QStringLiteral("成绩图表"), this);
    Command3->setObjectName(QStringLiteral("Command3"));
    ui::PlaceTwips(Command3, 5580, 6420, 1455, 495);
    Command1 = new QPushButton(QStringLiteral("刷新"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    ui::PlaceTwips(Command1, 7320, 6420, 1455, 495);
    Command2 = new QPushButton(QStringLiteral("退出"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    ui::PlaceTwips(Command2, 9060, 6420, 1455, 495);
    for (QPushButton* b : {Command3, Command1, Command2}) b->setFont(ui::SongFont(10.5));
    connect(Command1, &QPushButton::clicked, this, &Form1::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form1::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &Form1::Command3_Click);

    // Load
    if (!loadList()) {
        abandonLoad();
        return;
    }
    ui::CentreOnScreen(this);
}

bool Form1::loadList() {
    auto& s = store::state();
    Label1->setText(QString::fromStdString(s.ProgramTitle));

    QStringList headers;
    std::vector<QStringList> rows;
    try {
        // A connection another screen holds open (the colour screen keeps one
        // while it is shown) is used and left open, never replaced under it.
        const bool own = !s.ScoreDb;
        if (own) MainMdl::OpenScoreDb();
        struct Closer {
            bool own;
            ~Closer() {
                if (own) MainMdl::CloseScoreDb();
            }
        } closer{own};
        store::Stmt st = s.ScoreDb->Prepare("select * from score order by  交卷时间 desc ");
        const int n = st.ColumnCount();
        for (int c = 0; c < n; ++c) headers << QString::fromStdString(st.ColumnName(c));
        while (st.Step()) {
            QStringList row;
            for (int c = 0; c < n; ++c) row << Cell(st.Column(c));
            rows.push_back(std::move(row));
        }
    } catch (const store::StoreError& e) {
        store::prompter().Show(e.what(), s.ProgramTitle, store::MsgIcon::Warning, store::MsgButtons::Ok);
        return false;
    }

    // Rows and headers both go before the new ones come in.
    lstv->clear();
    lstv->setColumnCount(0);
    lstv->setColumnCount(static_cast<int>(headers.size()));
    lstv->setHeaderLabels(headers);
    const int looks = static_cast<int>(std::size(kColumns));
    for (int c = 0; c < headers.size() && c < looks; ++c) {
        lstv->setColumnWidth(c, ui::TwipsToPx(kColumns[c].widthTwips));
        lstv->headerItem()->setTextAlignment(c, kColumns[c].align | Qt::AlignVCenter);
    }
    QList<QTreeWidgetItem*> items;
    for (const QStringList& row : rows) {
        auto* item = new QTreeWidgetItem(row);
        for (int c = 0; c < row.size(); ++c) {
            if (c < looks) item->setTextAlignment(c, kColumns[c].align | Qt::AlignVCenter);
            item->setToolTip(c, row[c]);   // the whole value where a narrow column cuts it
        }
        items << item;
    }
    lstv->addTopLevelItems(items);
    return true;
}

void Form1::Command1_Click() { loadList(); }

void Form1::Command2_Click() {
    ui::flow::Close(ui::ScreenName::ScoreCharts);
    ui::ScreenHost::instance().close<Form1>();
}

// The charts read the files afresh each time they open.
void Form1::Command3_Click() {
    ui::flow::Close(ui::ScreenName::ScoreCharts);
    ui::flow::Show(ui::ScreenName::ScoreCharts);
}

// The control tree of the main window, as designed: bounds in design pixels, captions, items,
// initial values and states.
#include "Unit1.h"

#include "CGauge.h"
#include "DesignControls.h"
#include "DesignFonts.h"
#include "DockLayout.h"
#include "GridLook.h"
#include "ImageView.h"
#include "RadioGroup.h"
#include "ResultsGrid.h"
#include "SplitterBar.h"
#include "SubpopulationChart.h"

#include "results/NameTable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionButton>

#include <functional>
#include <utility>

namespace tess {

using namespace design;

namespace {
// Runs an action after each move or resize of the watched control.
class GeometryFollower : public QObject {
public:
    GeometryFollower(QObject *watched, std::function<void()> onChange) : QObject(watched), action(std::move(onChange))
    {
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
            action();
        return false;
    }

private:
    std::function<void()> action;
};
} // namespace

void TForm1::buildImageSide()
{
    Panel1 = panel(QStringLiteral("Panel1"), this, QRect(693, 0, 402, 916));
    auto *side = new DockLayout(Panel1, 1);

    Panel2 = panel(QStringLiteral("Panel2"), Panel1, QRect(1, 1, 400, 80));
    auto *strip = new DockLayout(Panel2, 1);
    const QFont small = radioGroupFont();
    RadioGroup2 = new RadioGroup(QStringLiteral("Now count ..."), allNames(&ChannelNaming::shown), Panel2);
    RadioGroup2->setObjectName(QStringLiteral("RadioGroup2"));
    RadioGroup2->setFont(small);
    RadioGroup2->setItemIndex(0);
    RadioGroup3 = new RadioGroup(QStringLiteral("Detect color if ..."), allNames(&ModeNaming::shown), Panel2);
    RadioGroup3->setObjectName(QStringLiteral("RadioGroup3"));
    RadioGroup3->setFont(small);
    RadioGroup3->setItemIndex(0);
    GroupBox3 = new QGroupBox(QStringLiteral("Sub-population fraction is given by ..."), Panel2);
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    strip->add(RadioGroup2, Align::Left, QRect(1, 1, 80, 78));
    strip->add(RadioGroup3, Align::Left, QRect(81, 1, 96, 78));
    strip->add(GroupBox3, Align::Fill, QRect(177, 1, 222, 78));
    CheckBox2 = checkBox(QStringLiteral("CheckBox2"), QStringLiteral("Red +"), GroupBox3, QRect(30, 24, 67, 17));
    CheckBox4 = checkBox(QStringLiteral("CheckBox4"), QStringLiteral("Green +"), GroupBox3, QRect(93, 24, 76, 17));
    CheckBox6 = checkBox(QStringLiteral("CheckBox6"), QStringLiteral("Blue"), GroupBox3, QRect(167, 24, 50, 17));
    Label17 = label(QStringLiteral("Label17"), QStringLiteral("S=") + QString(29, QLatin1Char('_')), GroupBox3,
                    QRect(6, 31, 220, 16));
    // The fraction bar is a drawing between the two rows of boxes: clicks go through it to the boxes,
    // and it is set a pixel smaller where the face's underscores would run past the group's edge.
    Label17->setAttribute(Qt::WA_TransparentForMouseEvents);
    shrinkToFit(Label17, Label17->text(), 222 - 6);
    CheckBox3 = checkBox(QStringLiteral("CheckBox3"), QStringLiteral("Red +"), GroupBox3, QRect(30, 53, 57, 17));
    CheckBox5 = checkBox(QStringLiteral("CheckBox5"), QStringLiteral("Green +"), GroupBox3, QRect(93, 53, 76, 17));
    CheckBox7 = checkBox(QStringLiteral("CheckBox7"), QStringLiteral("Blue"), GroupBox3, QRect(167, 53, 50, 17));

    // Later siblings are drawn over earlier ones: Image3, CGauge1, Image1, Image2, Label1, Image4.
    const auto view = [this](const QString &name) {
        auto *image = new ImageView(Panel1);
        image->setObjectName(name);
        return image;
    };
    Image3 = view(QStringLiteral("Image3"));
    Image3->setGeometry(1, 466, 400, 400);
    Image3->hide();
    CGauge1 = new CGauge(Panel1);
    CGauge1->setObjectName(QStringLiteral("CGauge1"));
    Image1 = view(QStringLiteral("Image1"));
    Image2 = view(QStringLiteral("Image2"));
    Image2->setToolTip(
        QStringLiteral("Click an object to leave it out of the mean cell size, Shift+click it to remove it "
                       "from the count; double-click to recount."));
    // What a press on an object did stays written over the view until the next press or analysis;
    // clicks go through it to the objects.
    image2Note = new QLabel(Image2);
    image2Note->setObjectName(QStringLiteral("Image2Note"));
    image2Note->setWordWrap(true);
    image2Note->setAutoFillBackground(true);
    image2Note->setBackgroundRole(QPalette::ToolTipBase);
    image2Note->setForegroundRole(QPalette::ToolTipText);
    image2Note->setMargin(3);
    image2Note->setAttribute(Qt::WA_TransparentForMouseEvents);
    image2Note->hide();
    Label1 = label(QStringLiteral("Label1"), QStringLiteral("Drag and drop image(s) here"), Panel1,
                   QRect(113, 448, 167, 16));
    Label1->setAlignment(Qt::AlignCenter);
    Image4 = view(QStringLiteral("Image4"));
    Image4->setGeometry(1, 66, 400, 400);
    Image4->hide();

    Panel4 = panel(QStringLiteral("Panel4"), Panel1, QRect(1, 866, 400, 49));
    auto *threshold = new DockLayout(Panel4, 1);
    TrackBar1 = trackBar(QStringLiteral("TrackBar1"), 30, Panel4, QRect(1, 1, 398, 31));
    TrackBar1->setTickPosition(QSlider::TicksAbove);
    Label2 =
        label(QStringLiteral("Label2"), QStringLiteral("Adjust sensitivity threshold"), Panel4, QRect(1, 32, 398, 16));
    Label2->setAlignment(Qt::AlignCenter);
    threshold->add(Label2, Align::Bottom, QRect(1, 32, 398, 16));
    threshold->add(TrackBar1, Align::Fill, QRect(1, 1, 398, 31));
    Edit9 = echoEdit(QStringLiteral("Edit9"), QStringLiteral("30"), Panel4, QRect(345, 27, 56, 24));

    side->add(Panel2, Align::Top, QRect(1, 1, 400, 80));
    side->add(CGauge1, Align::Top, QRect(1, 81, 400, 16));
    side->add(Panel4, Align::Bottom, QRect(1, 866, 400, 49));
    side->add(Image2, Align::Bottom, QRect(1, 466, 400, 400));
    side->add(Image1, Align::Fill, QRect(1, 97, 400, 369));
}

void TForm1::buildResultsSide()
{
    Panel3 = panel(QStringLiteral("Panel3"), this, QRect(0, 0, 690, 916));
    auto *side = new DockLayout(Panel3, 1);

    Chart1 = new SubpopulationChart(dialogs(), Panel3);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    Label14 = label(QStringLiteral("Label14"), QStringLiteral("Red"), Chart1, QRect(54, 191, 0, 0));
    Label9 = label(QStringLiteral("Label9"), QStringLiteral("Green"), Chart1, QRect(232, 191, 0, 0));
    Label16 = label(QStringLiteral("Label16"), QStringLiteral("Blue"), Chart1, QRect(405, 191, 0, 0));
    Label15 = label(QStringLiteral("Label15"), QStringLiteral("Sub-populations"), Chart1, QRect(551, 191, 0, 0));
    CheckListBox1 = new QListWidget(Chart1);
    CheckListBox1->setObjectName(QStringLiteral("CheckListBox1"));
    CheckListBox1->setGeometry(562, 106, 81, 71);
    for (const char *item : {"Red", "Green", "Blue", "Fraction"}) {
        auto *entry = new QListWidgetItem(QString::fromLatin1(item), CheckListBox1);
        entry->setFlags(entry->flags() | Qt::ItemIsUserCheckable);
        entry->setCheckState(Qt::Unchecked);
    }

    // The grid panel keeps its own bounds; the statistics area, made after it, lies over its lower part.
    Panel7 = panel(QStringLiteral("Panel7"), Panel3, QRect(1, 208, 688, 687));
    auto *grids = new DockLayout(Panel7, 1);
    Panel8 = panel(QStringLiteral("Panel8"), Panel7, QRect(1, 1, 686, 22));
    auto *headers = new DockLayout(Panel8, 1);
    // The grids, each over its table of the results document: the header rows above their tables.
    const struct {
        ResultsGrid *TForm1::*member;
        const char *name;
        ResultTable table;
        bool header;
        QColor background;
        QRect bounds;
    } gridDesign[] = {
        {&TForm1::StringGrid2, "StringGrid2", RedTable, true, Qt::white, QRect(1, 1, 170, 20)},
        {&TForm1::StringGrid5, "StringGrid5", GreenTable, true, ButtonFace, QRect(171, 1, 170, 20)},
        {&TForm1::StringGrid6, "StringGrid6", BlueTable, true, ButtonFace, QRect(341, 1, 170, 20)},
        {&TForm1::StringGrid8, "StringGrid8", FractionTable, true, ButtonFace, QRect(511, 1, 174, 20)},
        {&TForm1::StringGrid4, "StringGrid4", RedTable, false, Qt::red, QRect(1, 23, 170, 663)},
        {&TForm1::StringGrid3, "StringGrid3", GreenTable, false, Qt::green, QRect(171, 23, 170, 663)},
        {&TForm1::StringGrid7, "StringGrid7", BlueTable, false, Qt::cyan, QRect(341, 23, 170, 663)},
        {&TForm1::StringGrid1, "StringGrid1", FractionTable, false, Light3D, QRect(511, 23, 176, 663)},
    };
    for (const auto &d : gridDesign) {
        auto *model = new ResultsGridModel(Document, d.table, d.header);
        ResultsGrid *g = design::grid(QString::fromLatin1(d.name), model, dialogs(), d.background,
                                      d.header ? Panel8 : Panel7, d.bounds);
        this->*d.member = g;
        gridOf[d.header ? 1 : 0][size_t(d.table)] = g;
        // Typing into a cell of the red and green tables and the red header replaces its text.
        g->setEditTriggers(model->takesTyping() ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                                      QAbstractItemView::AnyKeyPressed
                                                : QAbstractItemView::NoEditTriggers);
        if (d.header) {
            g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            g->setEnabled(d.table == RedTable);
            headers->add(g, d.table == FractionTable ? Align::Fill : Align::Left, g->geometry());
        }
    }
    for (size_t k = 0; k < ResultTableCount; ++k)
        new GridLook(gridOf[0][k], gridOf[1][k], gridOf[0][k]->width());
    grids->add(Panel8, Align::Top, Panel8->geometry());
    for (size_t k = 0; k < ResultTableCount; ++k)
        grids->add(gridOf[0][k], k == FractionTable ? Align::Fill : Align::Left, gridOf[0][k]->geometry());

    ScrollBox1 = new QScrollArea(Panel3);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    ScrollBox1->setLineWidth(2);
    ScrollBox1->setWidgetResizable(true);
    Panel6 = panel(QStringLiteral("Panel6"), nullptr, QRect(0, 0, 684, 306));
    // The commands keep their column: a results side narrower than the design scrolls to it
    // instead of cutting it off, so the splitter can give the image side room on a small screen.
    Panel6->setMinimumSize(684, 306);
    ScrollBox1->setWidget(Panel6);
    auto *commandSide = new DockLayout(Panel6, 1);
    Panel5 = panel(QStringLiteral("Panel5"), Panel6, QRect(1, 1, 474, 304));
    commandSide->add(Panel5, Align::Left, Panel5->geometry());
    buildStatistics(Panel5);
    buildCommands(Panel6);

    side->add(Chart1, Align::Top, QRect(1, 1, 688, 208));
    side->add(ScrollBox1, Align::Bottom, QRect(1, 605, 688, 310));
    // The grid panel follows the statistics area wherever the layout puts it.
    ScrollBox1->installEventFilter(new GeometryFollower(ScrollBox1, [this] { placeGridPanel(); }));
    Panel3->installEventFilter(new GeometryFollower(Panel3, [this] { placeGridPanel(); }));
}

void TForm1::buildStatistics(QWidget *parent)
{
    auto *stack = new DockLayout(parent, 1);
    struct Box {
        QGroupBox *&box;
        const char *name;
        const char *caption;
        const char *word;
        int height;
        int firstLabelLeft;
        QLabel *&first, *&second, *&third;
        const char *labelNames[3];
        QLineEdit *&total, *&count, *&mean, *&effective;
        const char *editNames[4];
    };
    // clang-format off
    const Box boxes[] = {
        {GroupBox2, "GroupBox2", "Red channel statistics", "RED", 103, 30, Label7, Label8, Label3,
         {"Label7", "Label8", "Label3"}, Edit5, Edit6, Edit7, Edit8, {"Edit5", "Edit6", "Edit7", "Edit8"}},
        {GroupBox1, "GroupBox1", "Green channel statistics", "GREEN", 100, 10, Label4, Label5, Label6,
         {"Label4", "Label5", "Label6"}, Edit1, Edit2, Edit3, Edit4, {"Edit1", "Edit2", "Edit3", "Edit4"}},
        {GroupBox4, "GroupBox4", "Blue channel statistics", "BLUE", 103, 30, Label18, Label19, Label20,
         {"Label18", "Label19", "Label20"}, Edit12, Edit13, Edit14, Edit15,
         {"Edit12", "Edit13", "Edit14", "Edit15"}},
    };
    // clang-format on
    int top = 1;
    for (const Box &b : boxes) {
        b.box = new QGroupBox(QString::fromLatin1(b.caption), parent);
        b.box->setObjectName(QString::fromLatin1(b.name));
        const QString total =
            QStringLiteral("Total pixels above the threshold in the \"%1\" channel").arg(QString::fromLatin1(b.word));
        b.first = label(QString::fromLatin1(b.labelNames[0]), total, b.box, QRect(b.firstLabelLeft, 20, 0, 0));
        b.second = label(QString::fromLatin1(b.labelNames[1]),
                         QString(20, QLatin1Char(' ')) + QStringLiteral("cells within the given range of average size"),
                         b.box, QRect(20, 49, 0, 0));
        b.third = label(QString::fromLatin1(b.labelNames[2]),
                        QStringLiteral("The image contains effectively") + QString(25, QLatin1Char(' ')) +
                            QStringLiteral("cells"),
                        b.box, QRect(166, 79, 0, 0));
        // The effective-cells edit sits in the run of blanks: "cells" must come out behind it, where
        // the design face (275 pixels for the words and the blanks) puts it.
        keepDesignAdvance(b.third, b.third->text(), int(b.third->text().lastIndexOf(QLatin1Char(' '))) + 1, 275);
        b.third->adjustSize();
        b.total = edit(QString::fromLatin1(b.editNames[0]), b.box, QRect(354, 10, 80, 24));
        b.count = edit(QString::fromLatin1(b.editNames[1]), b.box, QRect(10, 39, 63, 24));
        b.mean = edit(QString::fromLatin1(b.editNames[2]), b.box, QRect(354, 39, 80, 24));
        b.effective = edit(QString::fromLatin1(b.editNames[3]), b.box, QRect(354, 69, 80, 24));
        stack->add(b.box, Align::Top, QRect(1, top, 472, b.height));
        top += b.height;
    }
}

void TForm1::buildCommands(QWidget *parent)
{
    ComboBox1 = new QComboBox(parent);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setGeometry(482, 0, 51, 24);
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->addItems(
        {QStringLiteral("1x"), QStringLiteral("3x"), QStringLiteral("5x"), QStringLiteral("7x"), QStringLiteral("9x")});
    ComboBox1->setCurrentIndex(2);
    Label13 =
        label(QStringLiteral("Label13"), QStringLiteral("iterations of cell selection"), parent, QRect(535, 0, 0, 0));
    Button1 =
        button(QStringLiteral("Button1"), QStringLiteral("Re-analyze current image"), parent, QRect(482, 22, 201, 35));
    Label10 = label(QStringLiteral("Label10"), QStringLiteral("Effective range of single cell sizes"), parent,
                    QRect(480, 56, 0, 0));
    Label11 = label(QStringLiteral("Label11"), QStringLiteral("Min"), parent, QRect(476, 91, 0, 0));
    Edit10 = echoEdit(QStringLiteral("Edit10"), QString(), parent, QRect(502, 80, 46, 24));
    TrackBar2 = trackBar(QStringLiteral("TrackBar2"), 0, parent, QRect(548, 78, 135, 34));
    Label12 = label(QStringLiteral("Label12"), QStringLiteral("Max"), parent, QRect(476, 118, 0, 0));
    Edit11 = echoEdit(QStringLiteral("Edit11"), QString(), parent, QRect(502, 113, 46, 24));
    TrackBar3 = trackBar(QStringLiteral("TrackBar3"), 255, parent, QRect(546, 110, 144, 40));
    Button3 =
        button(QStringLiteral("Button3"), QStringLiteral("Re-apply cell range"), parent, QRect(482, 148, 199, 30));
    CheckBox1 = checkBox(QStringLiteral("CheckBox1"), QStringLiteral("Fix current effective cell sizes"), parent,
                         QRect(480, 184, 199, 21));
    Button2 = button(QStringLiteral("Button2"), QStringLiteral("> > > Export results to Excel > > >"), parent,
                     QRect(476, 273, 208, 31));
    // Its caption fills the whole button in the design face; the button's frame takes a few pixels.
    QStyleOptionButton option;
    option.initFrom(Button2);
    option.text = Button2->text();
    shrinkToFit(Button2, Button2->text(),
                Button2->style()->subElementRect(QStyle::SE_PushButtonContents, &option, Button2).width());
}

} // namespace tess

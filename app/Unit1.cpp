#include "Unit1.h"

#include "AnalysisControls.h"

#include "base/FileName.h"

#include "CGauge.h"
#include "CommandInput.h"
#include "CommandQueue.h"
#include "DesignControls.h"
#include "DesignFonts.h"
#include "DesktopDialogs.h"
#include "DockLayout.h"
#include "DropChannels.h"
#include "ErrorBox.h"
#include "ImageView.h"
#include "RadioGroup.h"
#include "ResultsGrid.h"
#include "SplitterBar.h"

#include "results/RecoveryFile.h"

#include "analysis/RasterImages.h"
#include "analysis/SizeScale.h"

#include <QChartView>
#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QSlider>

#include <algorithm>

namespace tess {

namespace {
// The local files of a drop, in the order the file manager lists them.
QStringList droppedFiles(const QMimeData *data)
{
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    // A name that is not UTF-8 comes percent-encoded byte by byte ("caf%E9.png"): its path is taken
    // by those bytes, which toLocalFile would replace.
    for (const QUrl &url : data->urls())
        if (url.isLocalFile())
            paths << (url.host().isEmpty()
                          ? fileNameFromBytes(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()))
                          : url.toLocalFile());
    return paths;
}
} // namespace

TForm1::TForm1(Dialogs *dialogs, QWidget *parent)
    : QWidget(parent, Qt::Window), desktopDialogs(dialogs ? nullptr : std::make_unique<DesktopDialogs>(this)),
      userDialogs(dialogs ? dialogs : desktopDialogs.get()), commands(new CommandQueue(this))
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral(
        "Tessarine -- Semi-automatic processing of fluorescent microscopic images focused on biofilm research issues"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFont(windowFont());
    resize(1095, 916);

    buildResultsSide();
    buildImageSide();
    formLayout = new DockLayout(this, 0);
    Splitter1 = new SplitterBar(Panel3, formLayout, 130, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    formLayout->add(Panel3, Align::Left, QRect(0, 0, 690, 916));
    formLayout->add(Splitter1, Align::Left, QRect(690, 0, 3, 916));
    formLayout->add(Panel1, Align::Fill, QRect(693, 0, 402, 916));

    settingsControls = std::make_unique<AnalysisControls>(AnalysisControls::Controls{
        RadioGroup3, RadioGroup2, TrackBar1, ComboBox1, CheckBox1, TrackBar2, TrackBar3, {Edit7, Edit3, Edit14}});
    buildSizeView();
    buildSliceSelector();
    buildStructureView();
    refuseChildDrops();
    connectHandlers();
    installResultsTools();
    dropChannels = new DropChannels(RadioGroup2);
    installReanalysisActions();
    installDocumentActions();
    FormCreate();
}

TForm1::~TForm1() = default;

// Files dropped anywhere on the window come to the window itself: no child takes a drop.
void TForm1::refuseChildDrops()
{
    for (QWidget *child : findChildren<QWidget *>())
        child->setAcceptDrops(false);
    setAcceptDrops(true);
}

void TForm1::connectHandlers()
{
    connect(Splitter1, &SplitterBar::moved, this, guard(this, &TForm1::Splitter1Moved));
    connect(Image1, &ImageView::clicked, this, guard(this, &TForm1::Image1Click));
    connect(Image4, &ImageView::clicked, this, guard(this, &TForm1::Image4Click));
    connect(TrackBar1, &QSlider::valueChanged, this, guard(this, &TForm1::TrackBar1Change));
    connect(TrackBar2, &QSlider::valueChanged, this, guard(this, &TForm1::TrackBar2Change));
    connect(TrackBar3, &QSlider::valueChanged, this, guard(this, &TForm1::TrackBar3Change));
    connect(CheckBox1, &QCheckBox::toggled, this, guard(this, &TForm1::CheckBox1Click));
    connect(Button1, &QPushButton::clicked, this, guard(this, &TForm1::Button1Click));
    connect(Button3, &QPushButton::clicked, this, guard(this, &TForm1::Button3Click));
    connect(Image2, &ImageView::pressed, this, guard(this, &TForm1::Image2MouseDown));
    connect(Image2, &ImageView::doubleClicked, this, guard(this, &TForm1::Image2DblClick));
    connectResultsHandlers();
}

QRect TForm1::designBounds(const QWidget *control) const
{
    if (const DockLayout *layout = DockLayout::of(control->parentWidget()))
        return layout->bounds(control);
    return control->geometry();
}

void TForm1::FormCreate()
{
    // The header rows read "1" to "7" as the results document starts.
    for (int i = 0; i < 4; ++i)
        CheckListBox1->item(i)->setCheckState(Qt::Checked);
    Image2->setPicture(Labels.shownPicture(State.LabelSizes, LargestViewPicture));
    Image3->setPicture(labelImage(Labels.kept(), LargestViewPicture));
}

void TForm1::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    runGuarded(dialogs(), [this] { FormResize(); });
}

void TForm1::FormResize()
{
    const int h = height();
    DockLayout::of(Panel1)->setHeight(Image2, (h - 116) / 2);
    const int w = designBounds(Image2).width();
    if (w > 173)
        Label1->move((w - 173) / 2, Label1->y());
    Edit9->move(designBounds(Panel1).width() - 57, Edit9->y());
}

void TForm1::Splitter1Moved()
{
    const int w = designBounds(Image2).width();
    if (w > 173)
        Label1->move((w - 173) / 2, Label1->y());
    Edit9->move(designBounds(Panel1).width() - 57, Edit9->y());
    const int panelWidth = designBounds(Panel3).width();
    CheckListBox1->move(panelWidth - 124, CheckListBox1->y());
    placeGridPanel();
    // The table names under the chart keep their place over their tables as the tables move.
    const struct {
        QLabel *name;
        QWidget *table;
        int designX, designTableX;
    } names[] = {{Label14, StringGrid4, 54, 1},
                 {Label9, StringGrid3, 232, 171},
                 {Label16, StringGrid7, 405, 341},
                 {Label15, StringGrid1, 551, 511}};
    for (const auto &n : names)
        n.name->move(n.designX + designBounds(n.table).x() - n.designTableX, n.name->y());
}

int TForm1::resultsWidth() const
{
    return designBounds(Panel3).width();
}

void TForm1::setResultsWidth(int width)
{
    Splitter1->dragTo(width);
    Splitter1Moved();
}

void TForm1::placeGridPanel()
{
    // The grid panel spans the results side, so that a wider side gives all four tables wider columns
    // and a narrower one keeps the fraction table and the scroll bars within it; it ends where the
    // statistics area begins, so that a grid scrolls every one of its rows into sight (the keyboard's
    // current cell included) instead of running beneath that area.
    const int top = Panel7->y();
    Panel7->setGeometry(Panel7->x(), top, std::max(0, Panel3->width() - 2), std::max(0, ScrollBox1->y() - top));
    // The red, green and blue grids take a quarter of the side each and the fraction grids the rest.
    // They follow the side as it changes, while the splitter is dragged too: grids of the width before
    // the drag would run past a narrower side and hide the fraction table and the scroll bars.
    const int q = designBounds(Panel3).width() / 4 - 2;
    for (int k = RedTable; k < FractionTable; ++k)
        for (bool header : {false, true})
            DockLayout::of(grid(ResultTable(k), header)->parentWidget())->setWidth(grid(ResultTable(k), header), q);
}

void TForm1::Image1Click()
{
    Image4->setGeometry(Image1->geometry());
    Image4->show();
    Image4->setTransparent(false);
}

void TForm1::Image4Click()
{
    Image4->hide();
    Image4->setTransparent(true);
}

void TForm1::TrackBar1Change()
{
    design::showNumber(Edit9, QString::number(TrackBar1->value()));
    if (takenThreshold && TrackBar1->value() != takenThreshold->first)
        takenThreshold.reset();
}

void TForm1::dragEnterEvent(QDragEnterEvent *event)
{
    if (!droppedFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TForm1::dragMoveEvent(QDragMoveEvent *event)
{
    if (!droppedFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent *event)
{
    const QStringList paths = droppedFiles(event->mimeData());
    if (paths.isEmpty())
        return;
    // The file manager is let go at once; the batch runs from the window's own event queue, after
    // any command that runs now.
    event->acceptProposedAction();
    commands->post([this, paths] { openFiles(paths); });
}

} // namespace tess

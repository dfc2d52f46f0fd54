#pragma once

#include "analysis/AnalyseImage.h"
#include "analysis/AnalysisState.h"
#include "analysis/ComputeChannelStatistics.h"
#include "analysis/LabelViews.h"
#include "analysis/Rasters.h"
#include "analysis/SuggestCellRange.h"
#include "analysis/WorkingBitmaps.h"

#include "Dialogs.h"
#include "EngineWorker.h"
#include "ProvenanceRecorder.h"

#include "results/ResultsDocument.h"
#include "results/ResultsFile.h"
#include "results/ResultsTables.h"

#include <QPoint>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollArea;
class QSlider;

namespace tess {

class AnalysisControls;
class CGauge;
class CommandQueue;
class DockLayout;
class DropChannels;
class ImageView;
class RecoveryFile;
class ResultsGrid;
class RadioGroup;
class SizeDistributionView;
class SliceSelector;
class SplitterBar;
class StructureView;
class SubpopulationChart;

// The one main window. Every control is a private member under its design name, which is also its
// object name (tests find the controls by it); the handlers keep the names of the events they serve. Handlers throw tess::Error; the
// connections run them inside the window's error boundary (runGuarded), so tests may call them
// directly and see the exception. The window asks and tells the user through its dialogs: the
// desktop's boxes unless it is given others, as tests do.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(Dialogs *dialogs = nullptr, QWidget *parent = nullptr);
    ~TForm1() override;

    Dialogs &dialogs() const { return *userDialogs; }

    // Handlers.
    void FormCreate();
    void FormResize();
    void Splitter1Moved();
    void Image1Click();
    void Image4Click();
    // The commands that analyse pictures run the engine on its own thread and go on from the event
    // queue when it is done: they return at once, while the command runs on (CommandInput::active()).
    QCoro::Task<> WMDropFiles(QStringList paths);
    void TrackBar1Change();
    void TrackBar2Change();
    void TrackBar3Change();
    void CheckBox1Click();
    void Button1Click();
    void Button3Click();
    void Image2MouseDown(QPoint position, Qt::KeyboardModifiers shift = Qt::NoModifier);
    void Image2DblClick();
    void StringGrid2Click();
    void StringGrid3Click();
    void StringGrid4Click();
    void StringGrid7Click();
    void CheckBox2Click();
    void Button2Click();

    // Re-analyses values of the channel tables from their records' files with the settings now in
    // force, each into its own cell, as one undo step: every value (reanalyseAll) or those in the
    // given columns of one table. Values whose files are gone or changed since are kept and marked
    // in their records, and values edited by hand are kept; a notice names them.
    void reanalyseAll();
    void reanalyseColumns(ResultTable table, std::vector<int> columns);

    // The n, mean, SD and SEM of a column of a table, for its header cell's tooltip.
    QString columnSummaryText(ResultTable table, int column) const;

    // The red header row copied into the green, blue and fraction header grids: on a click in the
    // red header grid and before an export (an edit of it is copied when it is committed).
    void propagateHeaders();
    // Writes the tables into a new workbook and returns its path: the export of Button2Click
    // without handing the workbook to the desktop.
    QString exportResults();

    // The results document's commands (undo and redo are the history's own actions): save (under the
    // name it was saved or opened under, or a name the user chooses), save under a new name, and open.
    void saveResults();
    void saveResultsAs();
    void openResults();
    // Opens a results file into the window: tables, headers, formula, records and the analysis
    // settings. The replaced results are one undo step away. Throws tess::Error (the window keeps
    // its results) for a file that is damaged or of a newer format.
    void openResultsFile(const QString &path);
    // Files handed to the window by the command line, a file manager's "Open with" or a drop: a
    // results file (*.tessarine) is opened as results, the pictures are analysed as one drop after
    // it. Only one results file can be open: the others are named in a notice and left alone.
    void openFiles(const QStringList &paths);
    QCoro::Task<> openFilesCommand(QStringList paths);
    // The analysis settings of the window's controls, as a results file keeps them, and back.
    SavedAnalysisSettings savedSettings() const;
    void applySavedSettings(const SavedAnalysisSettings &settings);

    // From now on the results are copied into a recovery file in folder after every change; a normal
    // close removes it. Throws tess::Error naming the cause when the folder cannot take the copy now;
    // it is tried again at every change, and a failure is told once until a copy is written.
    void startRecovery(const QString &folder);
    // Offers the newest results that a window left in folder without closing normally; restores them
    // when the user agrees. Either way that copy is removed afterwards.
    void offerRecovery(const QString &folder);
    // The folder of the recovery files: "recovery" in the application's data folder.
    static QString recoveryFolder();

    // The short record of a results cell for the pointer resting on it: how the analysis obtained its
    // value, or that it was edited by hand; for a fraction, which checked term was empty if it is
    // one-sided; empty for a cell that tells nothing.
    QString cellProvenanceText(const ResultsGrid *grid, int column, int row) const;

    // The grid of a table's values (header false) or of its header row, by ResultTable.
    ResultsGrid *grid(ResultTable table, bool header = false) const { return gridOf[header ? 1 : 0][size_t(table)]; }
    // The width of the results side, which the splitter sets, and a new one as if the splitter were
    // dragged there.
    int resultsWidth() const;
    void setResultsWidth(int width);

    // The logical bounds of an aligned control, which may have a negative extent that Qt cannot hold.
    QRect designBounds(const QWidget *control) const;

    // The shared analysis state of the run and the label rasters behind Image2 (shown) and Image3 (kept),
    // as the last command left them (the shown raster is made when first asked for).
    const AnalysisState &state() const { return State; }
    LabelViews &labels() { return Labels; }

    // The results: tables, headers, formula and the records of the values, with their undo history.
    // The grids and the chart show it.
    ResultsDocument Document;

    // The handlers of the size distribution view: the suggestions taken with one click, sizes typed in pixels.
    void UseSuggestedRangeClick();
    void UseSuggestedThresholdClick();
    void MinSizeTyped(const QString &text);
    void MaxSizeTyped(const QString &text);
    // A slice or frame chosen on the stack on show, analysed at once.
    void SliceChosen();
    // The biofilm structure of the stacks of a drop, measured over their slices instead of counting
    // cells (the stack question's "Biofilm structure of the stack"): a row per stack and channel in
    // the document's structure table, as one undo step, with the detection settings of a count, the
    // channels the drop counts and the frame and channel mapping answered for the drop. The structure
    // window shows the table, and the thickness maps and layer areas of the last stack. Stacks that
    // cannot be measured are told together at the end; the others keep their rows.
    QCoro::Task<> measureStructure(QStringList paths);
    void PixelSizeTyped(const QString &text);
    // The facts of a picture as analysed here: with the typed pixel size, where there is one.
    PictureFacts calibrated(PictureFacts facts) const;
    // The single-cell range the last command's objects suggest, and whether the range in use takes
    // clumps for cells (the warning, empty when it does not).
    const CellRangeSuggestion &sizeSuggestion() const { return lastSuggestion; }
    QString clumpWarning() const { return lastClumpWarning; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    // Asks before values that were never exported are lost with the window.
    void closeEvent(QCloseEvent *event) override;

private:
    // The shared analysis state of the run and the label rasters behind Image2 (shown) and Image3 (kept).
    AnalysisState State;
    LabelViews Labels;

    // Makes the record of each analysis value written into the tables.
    ProvenanceRecorder Provenance;
    // Which channels a drop counts: the one chosen under "Now count ...", or every ticked one.
    DropChannels *dropChannels = nullptr;

    // The image side.
    QFrame *Panel1;          // holds the whole image side
    QFrame *Panel2;          // the strip of choices above the pictures
    RadioGroup *RadioGroup2; // "Now count ...": the channel an analysis counts (RED, GREEN, BLUE)
    RadioGroup *RadioGroup3; // "Detect color if ...": the detection mode
    QGroupBox *GroupBox3;    // "Sub-population fraction is given by ...": the fraction's formula
    // The fraction's terms: numerator Red (2), Green (4), Blue (6); denominator Red (3), Green (5), Blue (7).
    QCheckBox *CheckBox2, *CheckBox3, *CheckBox4, *CheckBox5, *CheckBox6, *CheckBox7;
    QLabel *Label17;    // the fraction bar drawn between the two rows of terms
    CGauge *CGauge1;    // progress of the stage that runs, and of a batch
    ImageView *Image1;  // the thresholded picture (undetected pixels black); a click shows Image4 over it
    ImageView *Image2;  // the labelled cells of the range; a click leaves one out, a double click recounts
    ImageView *Image3;  // hidden: the labels before the size range, kept for "Re-apply cell range"
    ImageView *Image4;  // the picture as loaded, over Image1 until clicked away
    QLabel *Label1;     // "Drag and drop image(s) here"
    QFrame *Panel4;     // holds the threshold slider and its caption
    QSlider *TrackBar1; // the detection threshold T, 0 to 255
    QLabel *Label2;     // "Adjust sensitivity threshold"
    QLineEdit *Edit9;   // shows the threshold of TrackBar1

    SplitterBar *Splitter1; // between the results side and the image side

    // The results side.
    QFrame *Panel3;                               // holds the whole results side
    SubpopulationChart *Chart1;                   // the channels' values and the fraction over the header's X values
    QLabel *Label14, *Label9, *Label16, *Label15; // the chart's legend: Red, Green, Blue, Sub-populations
    QListWidget *CheckListBox1;                   // the tables the chart shows: Red, Green, Blue, Fraction
    QFrame *Panel7;                               // holds the grids
    QFrame *Panel8;                               // holds the header grids
    // Values: red StringGrid4, green StringGrid3, blue StringGrid7, fraction StringGrid1. Header rows:
    // red StringGrid2 (the one that is typed into), green StringGrid5, blue StringGrid6, fraction StringGrid8.
    ResultsGrid *StringGrid1, *StringGrid2, *StringGrid3, *StringGrid4;
    ResultsGrid *StringGrid5, *StringGrid6, *StringGrid7, *StringGrid8;
    QScrollArea *ScrollBox1;                      // scrolls the statistics and commands on a narrow results side
    QFrame *Panel6;                               // holds the statistics and the commands
    QFrame *Panel5;                               // holds the three channel statistics boxes
    QGroupBox *GroupBox1, *GroupBox2, *GroupBox4; // "Green", "Red", "Blue channel statistics"
    // Each channel's pixel total, cells in the range, their mean size (typed in the fixed-size mode)
    // and effective number of cells: green Edit1 to Edit4, red Edit5 to Edit8, blue Edit12 to Edit15.
    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5, *Edit6, *Edit7, *Edit8;
    QLineEdit *Edit12, *Edit13, *Edit14, *Edit15;
    // The captions of those edits: green Label4 to Label6, red Label7, Label8, Label3, blue Label18 to Label20.
    QLabel *Label3, *Label4, *Label5, *Label6, *Label7, *Label8, *Label18, *Label19, *Label20;
    QComboBox *ComboBox1;                // the passes of cell selection, "1x" to "9x"
    QLabel *Label13;                     // "iterations of cell selection"
    QPushButton *Button1;                // "Re-analyze current image"
    QLabel *Label10, *Label11, *Label12; // "Effective range of single cell sizes", "Min", "Max"
    QLineEdit *Edit10, *Edit11;          // the smallest and largest single-cell size of the sliders, in pixels
    QSlider *TrackBar2, *TrackBar3;      // the lower and upper bound of the single-cell size range
    QPushButton *Button3;                // "Re-apply cell range": counts the last image again with the new range
    QCheckBox *CheckBox1;                // "Fix current effective cell sizes": the mean size is read, not counted
    QPushButton *Button2;                // "> > > Export results to Excel > > >"

    // The size distribution view, opened by a small button in the label view's corner, which also
    // says when the range in use takes clumps for single cells.
    SizeDistributionView *SizeView;
    QPushButton *SizeButton;
    // The slice and frame of the stack on show, over the picture.
    SliceSelector *sliceSelector;
    void buildSliceSelector();
    StructureView *structureView = nullptr;
    void buildStructureView();
    // The pixel size typed in the size view, which stands for the one the files declare; none: theirs.
    std::optional<double> givenPixelSizeUm;

    void buildImageSide();
    void buildResultsSide();
    void buildStatistics(QWidget *parent);
    void buildCommands(QWidget *parent);
    void connectHandlers();
    void connectResultsHandlers();
    void runListClick();
    void refuseChildDrops();
    void installResultsTools();

    // The controls of one channel's statistics: total, count, mean size, effective cells, results grid.
    struct ChannelControls {
        QLineEdit *total, *count, *mean, *effective;
        ResultsGrid *grid;
    };
    ChannelControls channelControls(Channel channel) const;
    QChar decimalSeparator() const;
    // The channel chosen under "Now count ..." (none when no item is).
    std::optional<Channel> chosenChannel() const;
    AnalysisSettings readSettings(std::optional<Channel> channel) const;
    // The row below the current cell of the grid the position comes from where a drop of fileCount
    // files starts writing into the tables of the channels; none when the user cancels the drop
    // rather than write over filled cells.
    std::optional<int> askDropTarget(int fileCount, const std::vector<std::optional<Channel>> &channels,
                                     std::optional<Channel> positionChannel) const;
    // The cell of a channel's table where an analysis writes: its grid's current cell moved down by
    // rowOffset.
    TableCell writeCell(Channel channel, int rowOffset) const;
    // A channel an analysis of a file counts, and the cells of its table that get the value (none for
    // no channel).
    struct ChannelTarget {
        std::optional<Channel> channel;
        std::vector<TableCell> cells;
    };
    // The cell of the channel's grid that a command writing the image at fileOnShow uses: the selected
    // cell, unless it holds another image's value and the user chooses the image's own cell; none when
    // the user cancels the command.
    std::optional<TableCell> askRecountTarget(const QString &fileOnShow) const;
    // The gauge for the engine's thread: its progress posted to the window's thread at most once a frame.
    Progress engineProgress();
    // Runs work on the engine with copies of the size sliders, put back on the sliders after it, also
    // when it fails.
    QCoro::Task<> runWithSliders(std::function<void(SizeSlider &lower, SizeSlider &upper)> work);
    // Analyses one file for each target channel in turn (the picture decoded once) into the views,
    // the channel's edits and its table's cells; false when a cell lies below the table's last row
    // and was not written.
    QCoro::Task<bool> analyseFile(WorkingBitmaps &bitmaps, QString path, std::vector<ChannelTarget> targets);
    // One picture of a command that works through files: the file, how its stack is read, and the
    // channels it is counted for with the cells their values go to.
    struct BatchFile {
        QString path;
        StackChoice choice;
        std::vector<ChannelTarget> targets;
    };
    // What such a command has to tell when it ends, also by an error.
    struct BatchOutcome {
        QStringList unwritten;       // names of the files with a value below a table's last row
        QStringList pictureWarnings; // of the pictures analysed: told after the command, the results stand
        int at = 0;                  // the file analysed when an error ended the batch
        int stopped = -1;            // the first file not analysed after Escape, or -1
        bool closing = false;        // stopped as the window was closed
    };
    // Analyses count files in turn, as one command: prepare(k) gives file k just before it is analysed
    // (none: it is passed over), analysed(k), when given, follows its analysis. Escape stops the batch
    // between files; an error ends it, with outcome telling how far it came.
    QCoro::Task<> analyseBatch(int count, std::function<std::optional<BatchFile>(int k)> prepare,
                               std::function<void(int k)> analysed, BatchOutcome &outcome);
    bool showStatistics(const ChannelStatistics &statistics, const std::vector<TableCell> &cells);
    // Tells the files of the command that had no effective count (none is written for them), once
    // the command ends, and forgets them.
    void tellUncounted();
    // Fits the grid panel between the chart and the statistics area.
    void placeGridPanel();
    // "Re-analyze current image" of the file at path and "Re-apply cell range" once the cell they
    // write is settled.
    QCoro::Task<> reanalyseImage(TableCell target, QString path);
    // Another slice of the stack on show (at path), back to the slice before when it cannot be read.
    QCoro::Task<> reanalyseSlice(TableCell target, StackChoice before, QString path);
    QCoro::Task<> reapplyCellRange(TableCell target);
    // The double click's recount into the cell it settled.
    QCoro::Task<> recount(TableCell target);
    QCoro::Task<> reanalyseValues(std::vector<TableCell> cells, QString stepName);
    void installReanalysisActions();
    void showLabels();
    void installDocumentActions();
    void showFormula();
    void writeRecovery();

    std::array<std::array<ResultsGrid *, ResultTableCount>, 2> gridOf{};
    // The controls of the analysis settings, read and set through this one mapping.
    std::unique_ptr<AnalysisControls> settingsControls;
    // The file the results were last saved to or opened from.
    QString resultsPath;
    std::unique_ptr<RecoveryFile> recovery;
    QString recoveryFolderPath; // empty until the recovery starts
    bool recoveryFailureTold = false;

    void buildSizeView();
    // After every command: the suggestion and warning for its objects, then the view.
    void sizesChanged();
    // The view for the sliders as they stand.
    void updateSizeView();

    CellRangeSuggestion lastSuggestion;
    QString lastClumpWarning;
    std::optional<CountInterval> lastInterval; // of the effective count shown last
    // The threshold taken from the suggestion for the image on show, and the suggestion's method:
    // analyses of that image at that threshold record the method, not "given".
    std::optional<std::pair<int, QString>> takenThreshold;
    // How the stack on show is read: as the user answered for the drop, or chose on the picture, or
    // as its record says when a value is re-analysed.
    StackChoice stackChoice;
    QString thresholdFor; // channel and mode of the last analysis, for its suggested threshold
    // Says on the label view what the last press on it did, until the next press or analysis.
    void showImage2Note(const QString &text);

    std::unique_ptr<Dialogs> desktopDialogs;
    Dialogs *userDialogs;
    // Drops and clicks on the series list wait here while a command runs.
    CommandQueue *commands;
    // Where the analyses run. Of the members it goes first, and waits for the analysis running before
    // the state that analysis works in goes.
    EngineWorker engine;
    DockLayout *formLayout;
    // The explanation over Image2, and what the last press on Image2 did, for its hint after the recount.
    QLabel *image2Note;
    QString image2Hint;
    bool markedSinceRecount = false;
    // "name: why" for each file of the running command that had no effective count.
    QStringList uncounted;
    // The second press of a double click follows it; with Shift held it must not undo the first.
    bool doubleClickPress = false;
    bool listClickPending = false; // a click on the series list waits in the event queue
};

} // namespace tess

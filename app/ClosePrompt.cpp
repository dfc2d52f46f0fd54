#include "ClosePrompt.h"

#include <QMessageBox>
#include <QPushButton>

#include <utility>

namespace tess {

namespace {
CloseQuestion &currentQuestion()
{
    static CloseQuestion question;
    return question;
}
} // namespace

CloseQuestion setCloseQuestion(CloseQuestion question)
{
    return std::exchange(currentQuestion(), std::move(question));
}

CloseChoice askToExportBeforeClosing(QWidget *parent)
{
    if (currentQuestion())
        return currentQuestion()();
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Tessarine"),
                    QStringLiteral("The results tables hold values that have not been exported."),
                    QMessageBox::NoButton, parent);
    box.setInformativeText(QStringLiteral("Export them to a workbook before closing?"));
    QPushButton *exportButton = box.addButton(QStringLiteral("Export now"), QMessageBox::AcceptRole);
    QPushButton *discardButton = box.addButton(QStringLiteral("Close without exporting"), QMessageBox::DestructiveRole);
    QPushButton *cancelButton = box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(exportButton);
    box.setEscapeButton(cancelButton);
    box.exec();
    if (box.clickedButton() == exportButton)
        return CloseChoice::Export;
    if (box.clickedButton() == discardButton)
        return CloseChoice::CloseWithoutExporting;
    return CloseChoice::Cancel;
}

} // namespace tess

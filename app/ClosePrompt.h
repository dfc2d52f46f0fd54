#pragma once

#include <functional>

class QWidget;

namespace tess {

// The answer to the question asked when the window closes with values never exported.
enum class CloseChoice { Export, CloseWithoutExporting, Cancel };

// Asks, in the desktop's usual box, whether to export the results before the window closes.
CloseChoice askToExportBeforeClosing(QWidget *parent);

// Replaces the box by a function, for tests; an empty function restores the box. Returns the one it
// replaces.
using CloseQuestion = std::function<CloseChoice()>;
CloseQuestion setCloseQuestion(CloseQuestion question);

} // namespace tess

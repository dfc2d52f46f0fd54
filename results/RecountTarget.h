#pragma once

#include "results/CellProvenance.h"
#include "results/ResultsTables.h"

#include <QString>

#include <optional>

namespace tess {

// Where "Re-analyze current image", "Re-apply cell range" and the recount may write the value of the
// image on show. They write at the selected cell of the channel's table; after a drop of several
// files that cell still holds the first file's value while the last image is on show, and writing
// there would put one image's count in another's place without a word.
struct RecountTarget {
    TableCell selected;
    // The file the selected cell's record names, when that is not the image on show; empty when the
    // selected cell may be written without asking (empty, typed by hand, or the same image's value).
    QString otherFile;
    // The image on show, as an absolute path.
    QString onShow;
    // The image's own cell in that table: a cell whose record names it (in the selected column first,
    // then in table order), or else the row below the last filled one of the selected column; none
    // when that column is filled to its last row.
    std::optional<TableCell> ownCell;
    bool ownCellIsNew = false; // the own cell is the one below the last filled row
};

// The target for the image at fileOnShow (compared as an absolute path, as records keep it).
RecountTarget recountTarget(const ResultsTables &tables, const ProvenanceStore &records, const TableCell &selected,
                            const QString &fileOnShow);

} // namespace tess

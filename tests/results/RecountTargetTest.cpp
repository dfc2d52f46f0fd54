#include "results/RecountTarget.h"

#include "ResultsTestText.h"

#include <gtest/gtest.h>

namespace tess {
namespace {

using test::s;

// The red table: a.png in rows 0 and 1 of column 0 and in row 2 of column 1, b.png in column 2, c.png
// in column 0 row 4 and column 1 row 0; row 6 of column 0 typed by hand.
struct Fixture {
    ResultsTables tables;
    ProvenanceStore records;
    Fixture()
    {
        const auto put = [&](int column, int row, const char *file) {
            CellProvenance p;
            p.filePath = s(file);
            p.tableText = s("1.000");
            records.record({RedTable, column, row}, p);
            tables.values[RedTable].setText(column, row, p.tableText);
        };
        put(0, 0, "/i/a.png");
        put(0, 1, "/i/a.png");
        put(2, 3, "/i/b.png");
        put(1, 0, "/i/c.png");
        put(0, 4, "/i/c.png");
        put(1, 2, "/i/a.png");
        tables.values[RedTable].setText(0, 6, s("7"));
    }
};

TEST(RecountTarget, TheImagesOwnCellComesFromItsRecordOrBelowTheColumn)
{
    const std::optional<TableCell> none;
    const struct {
        const char *name;
        TableCell selected;
        const char *onShow;
        const char *otherFile;
        std::optional<TableCell> ownCell;
        bool ownCellIsNew;
    } cases[] = {
        {"the same image", {RedTable, 0, 1}, "/i/a.png", "", none, false},
        {"an empty cell", {RedTable, 0, 9}, "/i/b.png", "", none, false},
        {"a typed cell", {RedTable, 0, 6}, "/i/b.png", "", none, false},
        {"nothing on show", {RedTable, 0, 0}, "", "", none, false},
        {"own cell in the same column first",
         {RedTable, 0, 0},
         "/i/c.png",
         "/i/a.png",
         TableCell{RedTable, 0, 4},
         false},
        // c.png's cell in column 0 comes first in table order; the selected column's own cell wins.
        {"own cell in the selected column before an earlier one",
         {RedTable, 1, 2},
         "/i/c.png",
         "/i/a.png",
         TableCell{RedTable, 1, 0},
         false},
        {"own cell in another column", {RedTable, 0, 0}, "/i/b.png", "/i/a.png", TableCell{RedTable, 2, 3}, false},
        {"no own cell: below the last filled row",
         {RedTable, 0, 0},
         "/i/d.png",
         "/i/a.png",
         TableCell{RedTable, 0, 7},
         true},
    };
    const Fixture f;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const RecountTarget target = recountTarget(f.tables, f.records, c.selected, s(c.onShow));
        EXPECT_EQ(target.selected, c.selected);
        EXPECT_EQ(target.otherFile, s(c.otherFile));
        EXPECT_EQ(target.ownCell, c.ownCell);
        EXPECT_EQ(target.ownCellIsNew, c.ownCellIsNew);
    }

    // A full column leaves no own cell.
    Fixture full;
    for (int r = 0; r < ResultRowCount; ++r)
        if (full.tables.values[RedTable].text(0, r).isEmpty())
            full.tables.values[RedTable].setText(0, r, s("1"));
    EXPECT_EQ(recountTarget(full.tables, full.records, {RedTable, 0, 0}, s("/i/d.png")).ownCell, none);
}

} // namespace
} // namespace tess

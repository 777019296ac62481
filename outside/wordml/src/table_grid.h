#pragma once
// The column grid of a table whose rows need not line up. Every cell edge of every row
// becomes a grid line, so each cell spans whole grid columns and no row is bent to fit
// another's edges.

#include <vector>

namespace wordml {

struct CTableGrid {
  std::vector<long> columns;            // widths, twips
  std::vector<std::vector<int>> spans;  // grid columns each cell spans, per row
  std::vector<int> after;               // grid columns left free after a shorter row
  std::vector<long> afterWidth;         // their width, twips
  long width = 0;                       // of the widest row, twips
};

// One cell of a row: its width and, for cells merged from several, the widths of the cells it
// was merged from, whose edges stay grid lines. Twips.
struct CGridCell {
  long width = 0;
  std::vector<long> parts;
};

// From the cells of each row. Cells narrower than a twip still span one column.
CTableGrid LayoutTableGrid(const std::vector<std::vector<CGridCell>>& rows);

}  // namespace wordml

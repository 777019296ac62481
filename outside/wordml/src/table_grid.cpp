#include "table_grid.h"

#include <algorithm>
#include <set>

namespace wordml {

CTableGrid LayoutTableGrid(const std::vector<std::vector<long>>& cellWidths)
{
  // Edges are placed by their running sum, so rounding never drifts along a row.
  std::vector<std::vector<long>> edges;
  std::set<long> lines{0};
  for (const auto& row : cellWidths) {
    std::vector<long> rowEdges{0};
    for (long width : row) {
      const long edge = rowEdges.back() + std::max(width, 1L);
      rowEdges.push_back(edge);
      lines.insert(edge);
    }
    edges.push_back(std::move(rowEdges));
  }
  const std::vector<long> grid(lines.begin(), lines.end());

  CTableGrid layout;
  layout.width = grid.back();
  for (std::size_t i = 1; i < grid.size(); ++i)
    layout.columns.push_back(grid[i] - grid[i - 1]);
  const auto index = [&](long edge) {
    return static_cast<int>(std::lower_bound(grid.begin(), grid.end(), edge) - grid.begin());
  };
  for (const auto& rowEdges : edges) {
    std::vector<int> spans;
    for (std::size_t i = 1; i < rowEdges.size(); ++i)
      spans.push_back(index(rowEdges[i]) - index(rowEdges[i - 1]));
    layout.spans.push_back(std::move(spans));
    layout.after.push_back(static_cast<int>(grid.size() - 1) - index(rowEdges.back()));
    layout.afterWidth.push_back(layout.width - rowEdges.back());
  }
  return layout;
}

}  // namespace wordml

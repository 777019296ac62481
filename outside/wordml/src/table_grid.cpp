/*
 * Lays out one column grid for rows with differing cell edges: a first pass collects every edge, a
 * second measures each row against the sorted result.
 */
#include "table_grid.h"

#include <algorithm>
#include <set>

namespace wordml {

CTableGrid LayoutTableGrid(const std::vector<std::vector<CGridCell>>& rows)
{
  std::vector<std::vector<long>> edges;
  // The set sorts the edges and merges equal ones. Starting with 0 keeps grid.back() valid when
  // there are no rows.
  std::set<long> lines{0};
  for (const auto& row : rows) {
    std::vector<long> rowEdges{0};
    for (const auto& cell : row) {
      const long start = rowEdges.back();
      // At least one twip, so edges strictly increase and no span is 0.
      const long edge = start + std::max(cell.width, 1L);
      // The edges of merged cells stay, so a merged cell spans the columns it covered.
      long inner = start;
      for (std::size_t i = 0; i + 1 < cell.parts.size(); ++i) {
        inner += cell.parts[i];
        if (inner > start && inner < edge)
          lines.insert(inner);
      }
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

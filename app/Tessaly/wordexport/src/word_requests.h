#pragma once
// Word requests whose refusal the exporter turns into an error.

#include <memory>
#include <stdexcept>
#include <string>

#include "wordexport/word_application.h"

namespace wordexport {

// Plain text is black on white; headers are on light grey.
constexpr WordColor kPlainTextColor = WordRgb(0, 0, 0);
constexpr WordColor kPlainBackground = WordRgb(255, 255, 255);
constexpr WordColor kHeaderBackground = WordRgb(217, 217, 217);

inline std::shared_ptr<IWordCell> GetCell(IWordTable& table, int row, int column)
{
  auto cell = table.GetCell(row, column);
  if (!cell)
    throw std::runtime_error("Word gives no cell (" + std::to_string(row) + ", " + std::to_string(column) + ")");
  return cell;
}

}  // namespace wordexport

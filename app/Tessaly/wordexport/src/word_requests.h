#pragma once
// Word requests whose refusal the exporter turns into an error.

#include <memory>
#include <stdexcept>
#include <string>

#include "wordexport/word_application.h"

namespace wordexport {

inline std::shared_ptr<IWordCell> GetCell(IWordTable& table, int row, int column)
{
  auto cell = table.GetCell(row, column);
  if (!cell)
    throw std::runtime_error("Word gives no cell (" + std::to_string(row) + ", " + std::to_string(column) + ")");
  return cell;
}

}  // namespace wordexport

#include "libribbon/controls_identifier_manager.h"

namespace libribbon {

int ReservedIdOfKind(int kind)
{
  // Kinds 7 and 8 are the standard undo and redo commands.
  static constexpr int kReserved[] = {55500, 55501, 55502, 55503, 55504, 55505, 55506, 57643, 57644, 55507};
  if (kind < 0 || kind >= static_cast<int>(std::size(kReserved)))
    throw std::runtime_error("those control type not supported");
  return kReserved[kind];
}

}  // namespace libribbon

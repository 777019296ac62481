/*
 * Gives two hive variables paths inside folder_, which must therefore be constructed before them.
 */
#include "testsupport/scratch_hives.h"

namespace testsupport {

ScratchHives::ScratchHives()
    : user_("TESSALY_USER_HIVE", (folder_.path() / "user.db").c_str()),
      machine_("TESSALY_MACHINE_HIVE", (folder_.path() / "machine.db").c_str())
{
}

}  // namespace testsupport

/*
 * Gives the path of a quiz XML fixture, which a macro sets at compile time, and its contents.
 */
#include "testsupport/quiz_fixtures.h"

#include "testsupport/scratch_folder.h"

namespace testsupport {

std::filesystem::path EveryKindQuizXmlPath() { return TESSALY_EVERY_KIND_QUIZ_XML; }

std::string ReadEveryKindQuizXml() { return ScratchFolder::read(EveryKindQuizXmlPath()); }

}  // namespace testsupport

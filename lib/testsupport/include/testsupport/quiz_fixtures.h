#pragma once
// Quiz documents shared by the tests of several libraries, so that the loader, the Word export
// and the publisher read the same files the quiz binding is tested with, never copies of them.

#include <filesystem>
#include <string>

namespace testsupport {

// The quiz binding's "quiz.xml" with every slide kind and each of its optional members, with
// assets and settings that the slides and texts refer to. It is valid against the quiz schema
// and loads into the quiz model; some slide media name ids that are deliberately not among the
// assets (a slide then loads without that medium).
std::filesystem::path EveryKindQuizXmlPath();

// Its bytes; throws std::runtime_error when it cannot be read.
std::string ReadEveryKindQuizXml();

}  // namespace testsupport

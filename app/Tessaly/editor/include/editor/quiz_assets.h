#pragma once
// The assets of a quiz's XML text ("quiz.xml"), read and renamed over its DOM, so that an
// imported quiz's slides can be pointed at other files without any other change to its text.

#include <string>
#include <vector>

#include <mainframe/quiz_clipboard.h>

// Identifier to source file name of every asset of the quiz's "assets" that has a source.
// Empty for a text that is no XML.
mainframe::ResourceMap ReadQuizAssetSources(const std::wstring& quizXml);

// Every identifier that an element of the quiz text carries ("id").
std::vector<std::wstring> ReadQuizIds(const std::wstring& quizXml);

// The text with each asset that the map names (old identifier to new identifier and file)
// renamed, and every reference to it ("imageId", "soundId", "videoId", "equationId",
// "flashId" on any element) following it. The text as it came when the map changes nothing.
// Throws std::runtime_error for a text that is no XML.
std::wstring RenameQuizAssets(const std::wstring& quizXml, const mainframe::RenamingMap& renaming);

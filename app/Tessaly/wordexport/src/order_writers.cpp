#include <stdexcept>

#include "wordexport/word_exporter.h"

void CWordExporter::WriteSequence(bool, const libquizdom::ISequenceQuestion&, wordexport::IWordTable&)
{
  throw std::logic_error("not written yet");
}

void CWordExporter::WriteRanking(bool, const libquizdom::IRankingQuestion&, wordexport::IWordTable&)
{
  throw std::logic_error("not written yet");
}

void CWordExporter::WriteMatching(bool, const libquizdom::IMatchingQuestion&, wordexport::IWordTable&)
{
  throw std::logic_error("not written yet");
}

void CWordExporter::WriteMatchingSurvey(bool, const libquizdom::IMatchingSurveyQuestion&, wordexport::IWordTable&)
{
  throw std::logic_error("not written yet");
}

void CWordExporter::WriteLikertScale(bool, const libquizdom::ILikertScaleQuestion&, wordexport::IWordTable&)
{
  throw std::logic_error("not written yet");
}

void CWordExporter::WriteHotspots(bool, const libquizdom::IHotspotQuestion&, wordexport::IWordTable&)
{
  throw std::logic_error("not written yet");
}

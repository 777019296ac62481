// The AS2 and AS3 movie generation runs of the publishing quiz.

#include <stdexcept>

#include "quiz_impl.h"

namespace libLumbrel {

namespace {

[[noreturn]] void NotBuiltYet() { throw std::logic_error("not built yet"); }

}  // namespace

void CQuiz::Impl::RunAs2Generation(const std::wstring&, const ICompressionSettings&, const ICustomBuildStepListeners*,
                                   IQuizResourceConversionListener*, bool)
{
  NotBuiltYet();
}

void CQuiz::Impl::RunAs3Generation(const std::wstring&, const IAS3GenerationSettings&, const ICompressionSettings&,
                                   const ICustomBuildStepListeners*, IQuizResourceConversionListener*, bool)
{
  NotBuiltYet();
}

void CQuiz::Impl::GenerateAs2Resources(const ICompressionSettings&, const std::shared_ptr<kmtutils::temporary_folder>&,
                                       const std::wstring&, IQuizResourceConversionListener*)
{
  NotBuiltYet();
}

void CQuiz::Impl::GenerateAs3Movie(const IAS3GenerationSettings&, const ICompressionSettings&,
                                   const std::shared_ptr<kmtutils::temporary_folder>&, const std::wstring&,
                                   IQuizResourceConversionListener*)
{
  NotBuiltYet();
}

std::shared_ptr<kmtutils::temporary_folder> CQuiz::Impl::CreateGenerationFolder() { NotBuiltYet(); }

void CQuiz::Impl::CheckXmlLoaded() const { NotBuiltYet(); }

void CQuiz::Impl::ConfigureMediaEncoder(libmediaconv::IMediaEncoder&, const ICompressionSettings&) { NotBuiltYet(); }

void CQuiz::Impl::SetupAs3Movie(libswfdom::CMovieObject&, const IAS3GenerationSettings&) { NotBuiltYet(); }

void CQuiz::Impl::WriteSwfFile(libswfdom::CMovieObject&, const std::wstring&, const std::wstring&) { NotBuiltYet(); }

std::wstring CQuiz::Impl::GetReportTemplatePath(const std::wstring&) { NotBuiltYet(); }

void CQuiz::Impl::OnEncoderProgress(double) { NotBuiltYet(); }

void CQuiz::Impl::OnCompilerProgress(double) { NotBuiltYet(); }

}  // namespace libLumbrel

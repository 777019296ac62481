// The publishing interfaces compile on their own, and the unused second entry of the
// correct-feedback setter does what the real one does.
#include "libLumbrel/publishing_interfaces.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using libLumbrel::IAssetSerializer;

// Records which setter received which text.
class CRecordingSerializer : public IAssetSerializer {
public:
  // In call order; the first part is a tag chosen by the setter, the second the text it received.
  std::vector<std::pair<std::string, std::wstring>> calls;

  // There is no quiz to return a reference to, so a call ends in an exception.
  const quizxml::quiz& GetPlayerQuiz() const override { throw std::logic_error("not used"); }
  std::wstring GetReportTemplatePath() const override { return {}; }
  void SerializeFlashAsset(const libquizdom::IFlashAsset&, const std::wstring&, const std::wstring&) override {}
  void SerializeEquationAsset(const libquizdom::IEquationAsset&, const std::wstring&, const std::wstring&) override {}
  void SerializeVideoAsset(const libquizdom::IVideoAsset&, const std::wstring&, const std::wstring&) override {}
  void SerializeFontAsset(const libquizdom::IFontAsset&, const std::wstring&, const std::wstring&, const std::wstring&,
                          const std::vector<std::wstring>&) override
  {
  }
  void SerializeSoundAsset(const libquizdom::ISoundAsset&, const std::wstring&, const std::wstring&) override {}
  void SerializeImageAsset(const libquizdom::IImageAsset&, const std::wstring&, const std::wstring&) override {}
  void SerializeFontResource(const kmtutils::htmlparser::IFontResource&, const std::wstring&, bool, bool,
                             const std::vector<std::wstring>&) override
  {
  }
  void SetDirectionHtml(std::uint32_t, const std::wstring& html) override { calls.emplace_back("direction", html); }
  void SetDescriptionHtml(std::uint32_t, const std::wstring& html) override { calls.emplace_back("description", html); }
  void SetCorrectFeedbackHtml(std::uint32_t index, const std::wstring& html) override
  {
    // The tag carries the index, so index 3 becomes "correct3"; the other setters drop theirs.
    // That lets the test see that the index arrived as well as the text.
    calls.emplace_back("correct" + std::to_string(index), html);
  }
  void SetPartialFeedbackHtml(std::uint32_t, const std::wstring& html) override { calls.emplace_back("partial", html); }
  void SetIncorrectFeedbackHtml(std::uint32_t, const std::wstring& html) override
  {
    calls.emplace_back("incorrect", html);
  }
  void SetAnswerFeedbackHtml(std::uint32_t, const std::wstring& html) override { calls.emplace_back("answer", html); }
};

// CRecordingSerializer does not define the second entry, so the call runs the interface's own
// version, which has to reach the overridden setter with both arguments unchanged.
TEST(PublishingInterfaces, SecondCorrectFeedbackEntryForwardsToTheSetter)
{
  CRecordingSerializer serializer;
  IAssetSerializer& api = serializer;
  api.SetCorrectFeedbackHtmlSecondEntry(3, L"<p>ok</p>");
  // An ASSERT, because the lines below index calls[0]. Exactly one entry also rules out a second
  // forward or a detour through another recording setter.
  ASSERT_EQ(serializer.calls.size(), 1u);
  EXPECT_EQ(serializer.calls[0].first, "correct3");
  EXPECT_EQ(serializer.calls[0].second, L"<p>ok</p>");
}

}  // namespace

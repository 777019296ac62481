/*
 * Checks the publishing settings for compression: which values the setters accept, the text names
 * of the image types, and saving and loading through an XML file and through the registry. Values
 * is a plain copy of the five settings, and Read and Set carry it from and to the settings object
 * so that a test can compare all five at once. The table tests fill the object with values other
 * than the defaults before loading, so a setting that the source lacks must be reset, not left
 * alone. Failures are matched by their message.
 */
#include "libLumbrel/settings.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>

#include "kmtutils/reg_key.h"
#include "libLumbrel/errors.h"
#include "testsupport/scratch_folder.h"
#include "xmldoc/xml_document.h"

namespace {

using namespace libLumbrel;
using testsupport::ScratchFolder;

std::wstring WideOf(const std::filesystem::path& path) { return path.wstring(); }

// The tables fill this by position, so the field order must not change: {128, 75, 2, 600, 24} is
// audio bitrate, JPEG quality, image type, video quality, frame rate.
struct Values {
  int audioBitrate;
  int jpegQuality;
  int imageType;
  int videoQuality;
  int frameRate;
  bool operator==(const Values&) const = default;
};

Values Read(const ICompressionSettings& c)
{
  return {c.GetAudioBitrate(), c.GetJpegQuality(), c.GetImageCompressionType(), c.GetVideoQuality(), c.GetFrameRate()};
}

// Goes through the checking setters, so only valid values can be set up this way.
void Set(ICompressionSettings& c, const Values& v)
{
  c.SetAudioBitrate(v.audioBitrate);
  c.SetJpegQuality(v.jpegQuality);
  c.SetImageCompressionType(v.imageType);
  c.SetVideoQuality(v.videoQuality);
  c.SetFrameRate(v.frameRate);
}

const Values kDefaults{96, 90, kImageCompressionSmart, 600, 24};
// Differs from the defaults in each of the five fields; a field that shared its value could hide a
// load that skipped it.
const Values kOthers{320, 0, kImageCompressionPng, 1200, 30};

// Runs `action` and returns the text of what it threw of type E, or nothing.
template <class E, class F>
std::optional<std::string> Thrown(F action)
{
  // Only E and types derived from it are turned into text; another exception leaves the function
  // and fails the test that called it.
  try {
    action();
  } catch (const E& error) {
    return std::string(error.what());
  }
  return std::nullopt;
}

TEST(CompressionSettings, SettersCheckTheirValues)
{
  CCompressionSettings settings;
  EXPECT_EQ(Read(settings), kDefaults);
  for (int bitrate : {32, 48, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}) {
    settings.SetAudioBitrate(bitrate);
    EXPECT_EQ(settings.GetAudioBitrate(), bitrate);
  }
  // The refused values must leave the setting untouched, which is why it still reads 320, the last
  // one accepted above.
  for (int bitrate : {0, 31, 100, 321, -96}) {
    EXPECT_EQ(Thrown<std::invalid_argument>([&] { settings.SetAudioBitrate(bitrate); }), "Invalid bitrate") << bitrate;
    EXPECT_EQ(settings.GetAudioBitrate(), 320);
  }
  for (int quality : {0, 100}) EXPECT_NO_THROW(settings.SetJpegQuality(quality));
  for (int quality : {101, -1})
    EXPECT_EQ(Thrown<std::out_of_range>([&] { settings.SetJpegQuality(quality); }),
              "Jpeg compression quality is out of range");
  // 3 and -1 lie just outside the accepted types 0 to 2.
  for (int type : {3, -1})
    EXPECT_EQ(Thrown<std::invalid_argument>([&] { settings.SetImageCompressionType(type); }),
              "Invalid image compression type");
  EXPECT_EQ(settings.GetJpegQuality(), 100);
  EXPECT_EQ(settings.GetImageCompressionType(), kImageCompressionSmart);
}

TEST(CompressionSettings, ImageCompressionTypeText)
{
  const std::pair<const wchar_t*, int> table[] = {{L"png", 0}, {L"jpeg", 1}, {L"smart", 2}};
  for (const auto& [text, type] : table) {
    EXPECT_EQ(ParseImageCompressionType(text), type);
    EXPECT_EQ(ImageCompressionTypeToString(type), text);
  }
  // The names match exactly: other letter case, a leading space, the short form jpg and an empty
  // text are all refused.
  for (const wchar_t* text : {L"JPEG", L"Png", L"", L"jpg", L" smart"})
    EXPECT_EQ(Thrown<std::invalid_argument>([&] { ParseImageCompressionType(text); }), "Invalid image compression value")
        << text;
  EXPECT_EQ(Thrown<std::invalid_argument>([] { ImageCompressionTypeToString(3); }), "Invalid image compression type");
}

TEST(Settings, FileRoundTrips)
{
  ScratchFolder scratch;
  const auto path = WideOf(scratch.path() / "settings.xml");
  libLumbrel::CSettings settings;
  Set(settings.GetCompression(), kOthers);
  settings.SaveToFile(path);
  const std::string text = ScratchFolder::read(scratch.path() / "settings.xml");
  // Pins the attribute order, the image type written by name and a quality of 0 written out like
  // other numbers. It is a search within the file, so the text around the element is left open.
  EXPECT_NE(text.find("<compressionSettings audioBitrate=\"320\" imageCompressionType=\"png\" jpegQuality=\"0\" "
                      "videoQuality=\"1200\" frameRate=\"30\""),
            std::string::npos)
      << text;
  libLumbrel::CSettings loaded;
  loaded.LoadFromFile(path);
  EXPECT_EQ(Read(loaded.GetCompression()), kOthers);
}

TEST(Settings, FileContentsAreChecked)
{
  // The result is either the settings after a successful load or the message of the expected
  // error.
  struct Case {
    const char* text;
    std::variant<Values, std::string> result;
  };
  // Missing elements and attributes read as defaults, and so does a number that cannot be parsed,
  // as videoQuality x gives 600. Hexadecimal is understood: 0x80 is 128. A number that parses but
  // is not allowed, such as bitrate 100, fails the load, as does an unknown image type.
  const Case cases[] = {
      {"<settings/>", kDefaults},
      {"<settings><other/></settings>", kDefaults},
      {"<settings><compressionSettings/></settings>", kDefaults},
      {"<settings><compressionSettings audioBitrate=\"0x80\" jpegQuality=\"75\" videoQuality=\"x\"/></settings>",
       Values{128, 75, 2, 600, 24}},
      {"<settings><compressionSettings imageCompressionType=\"jpeg\" frameRate=\"12\"/></settings>",
       Values{96, 90, 1, 600, 12}},
      {"<settings><compressionSettings audioBitrate=\"100\"/></settings>", std::string("Invalid bitrate")},
      {"<settings><compressionSettings imageCompressionType=\"JPEG\"/></settings>",
       std::string("Invalid image compression value")},
      {"<settings><compressionSettings jpegQuality=\"101\"/></settings>",
       std::string("Jpeg compression quality is out of range")},
      {"<Settings/>", std::string("Invalid Settings file format")},
      {"not xml", std::string("Cannot load file")},
  };
  for (const auto& c : cases) {
    ScratchFolder scratch;
    const auto path = scratch.write("s.xml", c.text);
    libLumbrel::CSettings settings;
    Set(settings.GetCompression(), kOthers);
    std::optional<std::string> error;
    try {
      settings.LoadFromFile(WideOf(path));
    } catch (const std::exception& e) {
      error = e.what();
    }
    if (const auto* values = std::get_if<Values>(&c.result)) {
      // The message is built only when the check fails, and then error holds a text, so reading
      // *error is valid here.
      EXPECT_FALSE(error) << c.text << ": " << *error;
      EXPECT_EQ(Read(settings.GetCompression()), *values) << c.text;
    } else {
      EXPECT_EQ(error, std::get<std::string>(c.result)) << c.text;
    }
  }
  libLumbrel::CSettings settings;
  EXPECT_THROW(settings.LoadFromFile(L"/nonexistent/settings.xml"), CIOError);
  ScratchFolder scratch;
  // The table compares messages only; these two checks pin the exception types for a file that
  // cannot be opened and for a wrong root element.
  EXPECT_THROW(settings.LoadFromFile(WideOf(scratch.write("r.xml", "<Settings/>"))), CXmlParsingError);
}

const wchar_t kKey[] = L"Software\\Torvane\\Test\\Publish";

TEST(Settings, RegistryRoundTrips)
{
  libLumbrel::CSettings settings;
  Set(settings.GetCompression(), kOthers);
  settings.SaveToRegistry(kmtutils::HKEY_CURRENT_USER, kKey);
  kmtutils::reg_key key;
  // The values live in a Compression subkey of the given key. An assertion is used because the
  // reads below need the key to be open.
  ASSERT_EQ(key.Open(kmtutils::HKEY_CURRENT_USER, std::wstring(kKey) + L"\\Compression", kmtutils::KEY_READ), 0);
  EXPECT_EQ(key.GetDwordValue(L"AudioBitrate", 0), 320u);
  EXPECT_EQ(key.GetStringValue(L"ImageCompressionType", L""), L"png");
  EXPECT_EQ(key.GetDwordValue(L"FrameRate", 0), 30u);
  libLumbrel::CSettings loaded;
  loaded.LoadFromRegistry(kmtutils::HKEY_CURRENT_USER, kKey);
  EXPECT_EQ(Read(loaded.GetCompression()), kOthers);
}

// What the registry holds, value by value (nothing: the value is missing), and what it reads as.
TEST(Settings, RegistryValuesMapToTheirDefaults)
{
  using Stored = std::variant<std::monostate, kmtutils::DWORD, std::wstring>;
  struct Case {
    const wchar_t* name;
    Stored stored;
    std::variant<Values, std::string> result;
  };
  // A stored 0 stands for the default of audio bitrate, video quality and frame rate. For JPEG
  // quality 0 is a real value, so 101, one above the range, takes that role and 102 is the first
  // error above it. A number stored as text is accepted too: the string 64 gives bitrate 64.
  const Case cases[] = {
      {L"AudioBitrate", std::monostate{}, kDefaults},
      {L"AudioBitrate", kmtutils::DWORD{0}, kDefaults},
      {L"AudioBitrate", kmtutils::DWORD{128}, Values{128, 90, 2, 600, 24}},
      {L"AudioBitrate", std::wstring(L"64"), Values{64, 90, 2, 600, 24}},
      {L"AudioBitrate", kmtutils::DWORD{100}, std::string("Invalid bitrate")},
      {L"JpegQuality", std::monostate{}, kDefaults},
      {L"JpegQuality", kmtutils::DWORD{101}, kDefaults},
      {L"JpegQuality", kmtutils::DWORD{0}, Values{96, 0, 2, 600, 24}},
      {L"JpegQuality", kmtutils::DWORD{102}, std::string("Jpeg compression quality is out of range")},
      {L"ImageCompressionType", std::monostate{}, kDefaults},
      {L"ImageCompressionType", std::wstring(L""), kDefaults},
      {L"ImageCompressionType", std::wstring(L"png"), Values{96, 90, 0, 600, 24}},
      {L"ImageCompressionType", std::wstring(L"Smart"), std::string("Invalid image compression value")},
      {L"VideoQuality", kmtutils::DWORD{0}, kDefaults},
      {L"VideoQuality", kmtutils::DWORD{900}, Values{96, 90, 2, 900, 24}},
      {L"FrameRate", kmtutils::DWORD{0}, kDefaults},
      {L"FrameRate", kmtutils::DWORD{15}, Values{96, 90, 2, 600, 15}},
  };
  for (const auto& c : cases) {
    kmtutils::reg_key root;
    root.Open(kmtutils::HKEY_CURRENT_USER, L"Software\\Torvane", kmtutils::KEY_ALL_ACCESS);
    // kKey lies below Test, so this removes what the round trip or the row before stored.
    // Otherwise a row meant to have a missing value would find an old one.
    root.RecurseDeleteKey(L"Test");
    kmtutils::reg_key key;
    // The subkey is created even for rows that store nothing, since loading fails when the key
    // itself is absent.
    ASSERT_EQ(key.Create(kmtutils::HKEY_CURRENT_USER, std::wstring(kKey) + L"\\Compression",
                         kmtutils::KEY_READ | kmtutils::KEY_WRITE),
              0);
    if (const auto* number = std::get_if<kmtutils::DWORD>(&c.stored)) key.SetDwordValue(*number, c.name);
    if (const auto* text = std::get_if<std::wstring>(&c.stored)) key.SetStringValue(*text, c.name);

    libLumbrel::CSettings settings;
    Set(settings.GetCompression(), kOthers);
    std::optional<std::string> error;
    try {
      settings.LoadFromRegistry(kmtutils::HKEY_CURRENT_USER, kKey);
    } catch (const CRegistryException& e) {
      // The prefix keeps a registry failure from passing as one of the expected messages.
      error = std::string("registry: ") + e.what();
    } catch (const std::exception& e) {
      error = e.what();
    }
    if (const auto* values = std::get_if<Values>(&c.result)) {
      EXPECT_FALSE(error) << c.name;
      EXPECT_EQ(Read(settings.GetCompression()), *values) << c.name;
    } else {
      EXPECT_EQ(error, std::get<std::string>(c.result)) << c.name;
    }
  }
}

// Two different keys can be absent, each with its own message: the one named by the caller, and
// the Compression subkey below it, which Bare does not have.
TEST(Settings, MissingRegistryKeysFail)
{
  libLumbrel::CSettings settings;
  EXPECT_EQ(Thrown<CRegistryException>([&] { settings.LoadFromRegistry(kmtutils::HKEY_CURRENT_USER, L"Software\\None"); }),
            "Unable to open registry key");
  kmtutils::reg_key key;
  ASSERT_EQ(key.Create(kmtutils::HKEY_CURRENT_USER, L"Software\\Bare", kmtutils::KEY_READ | kmtutils::KEY_WRITE), 0);
  EXPECT_EQ(Thrown<CRegistryException>([&] { settings.LoadFromRegistry(kmtutils::HKEY_CURRENT_USER, L"Software\\Bare"); }),
            "Cannot open registry key");
}

}  // namespace

/*
 * Pins the exact output of the form, percent, hex, URL and multipart helpers and the texts of
 * online errors. Nearly all checks compare against literals, so a change of letter case, field
 * order or line break shows up as a failure. The multipart test replaces the random source to make
 * its boundary predictable.
 */
#include <gtest/gtest.h>

#include <kmtutils/random.h>
#include <libpxonline/online_exception.h>
#include <libpxonline/post_data.h>
#include <libpxonline/text_encoding.h>

namespace {

using namespace libpxonline;

TEST(CPostData, FieldsInCodeUnitOrderEachOnce)
{
  CPostData form;
  EXPECT_EQ(form.Encode(), "");
  form.SetField(L"b", L"2");
  form.SetField(L"A", L"1");
  form.SetField(L"a", L"x");
  form.SetField(L"a", L"3");  // replaces
  // A field with an empty value is still sent, as "e=".
  form.SetField(L"e", L"");
  EXPECT_EQ(form.Encode(), "A=1&a=3&b=2&e=");
  const std::string encoded = form.Encode();
  EXPECT_EQ(form.GetBody(), std::vector<char>(encoded.begin(), encoded.end()));
  // U+1F600 sorts before U+FF5E by UTF-16 code units (its lead surrogate is D83D), after it
  // by code points.
  CPostData wide;
  // Where wchar_t has 32 bits, a plain wstring comparison would put U+FF5E first, so this pair
  // catches a form that sorts with it.
  wide.SetField(L"\U0001F600", L"");
  wide.SetField(L"\uFF5E", L"");
  EXPECT_EQ(wide.Encode(), "%f0%9f%98%80=&%ef%bd%9e=");
}

TEST(PercentEncode, KeepsOnlyLettersDigitsAndLineBreaks)
{
  struct Case {
    std::wstring text;
    std::string encoded;
  };
  // The accented letter becomes two escapes because encoding works on its UTF-8 bytes, c3 a9. The
  // NUL is built with a count, since a literal converted to a string would end at it.
  const Case cases[] = {
      {L" \t&=\u00e9\r\n", "%20%09%26%3d%c3%a9\r\n"},
      {L"AZaz09", "AZaz09"},
      {L"-_.~+/%", "%2d%5f%2e%7e%2b%2f%25"},
      {std::wstring(1, L'\0') + L"\x7f", "%00%7f"},
      {L"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(UrlEncodeUtf8(c.text), c.encoded);
  // These bytes are not valid UTF-8; PercentEncode takes them one by one and needs no decoding.
  EXPECT_EQ(PercentEncode(std::string("\xff\x80", 2)), "%ff%80");
}

TEST(TextEncoding, Utf8RoundTripAndHex)
{
  // One character for each UTF-8 length, from one byte to four.
  const std::wstring text = L"a\u00e9\u4e2d\U0001F600";
  EXPECT_EQ(WideToUtf8(text), "a\xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80");
  EXPECT_EQ(Utf8ToWide(WideToUtf8(text)), text);
  EXPECT_EQ(WideToUtf8(L""), "");
  // A malformed byte decodes to the replacement character instead of failing.
  EXPECT_EQ(Utf8ToWide("\xff"), L"\xFFFD");
  EXPECT_EQ(ByteToHex(0x0a), "0a");
  EXPECT_EQ(ByteToHex(0xff), "ff");
  EXPECT_EQ(UInt32ToHex(0x00ab01ffu), "00ab01ff");
  EXPECT_EQ(Sha1Hex("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
  EXPECT_EQ(RemoveLineBreaks(L"a\r\nb\nc\r"), L"abc");
}

TEST(UrlParts, HostAndPathOfHttpsUrls)
{
  struct Case {
    std::wstring url;
    std::wstring host;
    std::wstring path;
  };
  // For anything but https the host is empty and the path "/", the same path as for an https URL
  // without one.
  const Case cases[] = {
      {L"https://H/a/b?x=1", L"H", L"/a/b?x=1"},
      {L"https://H", L"H", L"/"},
      {L"https://H:8443/x", L"H:8443", L"/x"},
      {L"http://H/a/b?x=1", L"", L"/"},
      {L"ftp://H/x", L"", L"/"},
      {L"H/x", L"", L"/"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetHostFromUrl(c.url), c.host) << c.url;
    EXPECT_EQ(GetPathFromUrl(c.url), c.path) << c.url;
  }
  std::wstring host;
  std::wstring path;
  ASSERT_TRUE(SplitUrl(L"https://up.example.test:444/store/x%20y?id=7", host, path));
  // Unlike GetHostFromUrl, SplitUrl leaves out the port, and it decodes %20 in the path.
  EXPECT_EQ(host, L"up.example.test");
  EXPECT_EQ(path, L"/store/x y?id=7");
  EXPECT_FALSE(SplitUrl(L"http://up.example.test/store", host, path));
}

TEST(Multipart, EnvelopeIsByteExactForAPinnedRandomSource)
{
  // Each draw now yields 0x12345678, so the 40-digit boundary is those eight digits five times.
  // MakeBoundary and BuildMultipartBody agree below only because of this.
  kmtutils::ScopedRandomSource random([] { return 0x12345678u; });
  const std::string boundary = "1234567812345678123456781234567812345678";
  EXPECT_EQ(MakeBoundary(), boundary);
  std::string header;
  std::string preamble;
  std::string epilogue;
  BuildMultipartBody(header, preamble, epilogue);
  EXPECT_EQ(header, "Content-Type: multipart/form-data; boundary=" + boundary);
  // The blank line ends the part's headers; the file's bytes belong between preamble and epilogue.
  EXPECT_EQ(preamble, "--" + boundary +
                          "\r\nContent-Disposition: form-data; name=\"name\"; filename=\"fileName.zip\"\r\n"
                          "Content-Type: application/x-zip-compressed\r\n\r\n");
  // The leading line break belongs to the delimiter, not to the file, and the trailing "--" marks
  // the last part.
  EXPECT_EQ(epilogue, "\r\n--" + boundary + "--\r\n");
  EXPECT_EQ(GetFormContentType(), L"Content-Type: application/x-www-form-urlencoded");
}

TEST(OnlineException, StageTextsAndErrorTexts)
{
  const wchar_t* const texts[] = {L"create thread",           L"create internet session",
                                  L"create internet connection", L"create request to server",
                                  L"send request to server",  L"process response from server",
                                  L"receive data from server", L"send data to server"};
  for (int stage = 0; stage < 8; ++stage) EXPECT_EQ(GetOnlineStageText(stage), texts[stage]);
  // Stages run from 0 to 7; the values just outside on both sides must not index the table.
  EXPECT_EQ(GetOnlineStageText(8), L"unknown");
  EXPECT_EQ(GetOnlineStageText(-1), L"unknown");
  // A code without a known text yields the number alone.
  EXPECT_EQ(GetWinInetErrorText(12029), L"12029");
  EXPECT_EQ(GetWinInetErrorText(7), L"7: Couldn't connect to server");
  const COnlineException error(4, L"text");
  const COnlineException copy = error;
  EXPECT_EQ(copy.GetStage(), 4);
  EXPECT_EQ(copy.GetText(), L"text");
}

}  // namespace

/*
 * Follows a service answer from raw bytes to the listener call it causes. CXmlParser turns the
 * bytes into a kind number and keeps the values for its getters; CProgressManager::Dispatch takes
 * both and calls the matching listener method. The first test feeds a table of well-formed,
 * incomplete and oversized answers to the parser alone. The second sends one answer of each kind
 * through both classes and reads the calls back from a CallLog.
 */
#include <gtest/gtest.h>

#include <libpxonline/pyxtal_online.h>
#include <libpxonline/xml_parser.h>

#include <string>
#include <vector>

namespace {

using namespace libpxonline;

std::vector<char> Bytes(const std::string& text)
{
  // Copies the characters without a terminating null, so the parser sees exactly the bytes of the
  // text and an empty text becomes an empty vector.
  return std::vector<char>(text.begin(), text.end());
}

std::string Answer(const std::string& inner, const std::string& root = "QuorlendService")
{
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + root + ">" + inner + "</" + root + ">";
}

// A logout answer padded to exactly `size` bytes with an ignored second child.
std::string PaddedAnswer(std::size_t size)
{
  // The frame without padding is 104 bytes long, so a size of 102400 gets 102296 letters. A size
  // below the frame's length must not be passed, because the unsigned subtraction would wrap round
  // to a huge count.
  const std::string empty = Answer("<LogoutSuccessful/><Pad></Pad>");
  return Answer("<LogoutSuccessful/><Pad>" + std::string(size - empty.size(), 'p') + "</Pad>");
}

TEST(CXmlParser, AnswersGiveTheirKindAndValues)
{
  struct Case {
    const char* name;
    std::string answer;
    // 0 stands for an answer that was not recognised or lacks a required part; 1 is a service
    // error, 2 login, 3 topics, 4 logout, 5 a registered presentation, 6 a finished upload, 7
    // player data and 8 a failed upload.
    std::int32_t kind;
    // The getter fixes the order, not the document: the "error" case sends Message before Code and
    // still expects the code first.
    std::vector<std::wstring> values;  // the values of that kind, in the order of the table
    // Compared in every case, because a result of 0 does not imply an empty list: topics followed
    // by a stray Item give 0 but keep both topics read before it.
    std::vector<CTopic> topics;
  };
  // The first child of the root decides the kind, so a registration followed by an Error is still
  // 5. Only the exact text "0" counts as a successful upload; "00" is a failure, reported as it
  // was sent. The "cut short" answer ends inside the opening root tag, since the XML declaration
  // and its line break take 39 of the 50 bytes.
  const Case cases[] = {
      {"login", Answer("<LoginSuccessful><LoginKey>k-42</LoginKey></LoginSuccessful>"), 2, {L"k-42"}, {}},
      {"error", Answer("<Error><Message>Bad password</Message><Code>17</Code></Error>"), 1,
       {L"17", L"Bad password"}, {}},
      {"two-line message arrives joined", Answer("<Error><Code>3</Code><Message>first line\r\nsecond line</Message></Error>"),
       1, {L"3", L"first linesecond line"}, {}},
      {"logout", Answer("<LogoutSuccessful/>"), 4, {}, {}},
      {"registered",
       Answer("<PresentationRegistered><ResourceId>99</ResourceId><Location>https://up.test/s</Location>"
              "<AccessKey>ak</AccessKey><Extra/></PresentationRegistered>"),
       5, {L"https://up.test/s", L"ak", L"99"}, {}},
      {"registered, then an error", Answer("<PresentationRegistered><Location>l</Location><AccessKey>a</AccessKey>"
                                           "<ResourceId>r</ResourceId></PresentationRegistered>"
                                           "<Error><Code>1</Code><Message>m</Message></Error>"),
       5, {L"l", L"a", L"r"}, {}},
      {"upload succeeded", Answer("<UploadResponse><ErrorCode>0</ErrorCode></UploadResponse>"), 6, {}, {}},
      {"upload failed with two zeros", Answer("<UploadResponse><ErrorCode>00</ErrorCode></UploadResponse>"), 8,
       {L"00"}, {}},
      {"upload failed", Answer("<UploadResponse><ErrorCode>12</ErrorCode></UploadResponse>"), 8, {L"12"}, {}},
      {"player", Answer("<Player><Location>https://p.test/p.zip</Location><Version>6.1</Version><Name>P</Name></Player>"),
       7, {L"P", L"6.1", L"https://p.test/p.zip"}, {}},
      {"topics", Answer("<Topics><Topic><Name>Maths</Name><Id>1</Id></Topic><Topic><Id>2</Id><Name>Art \u00e9</Name>"
                        "</Topic></Topics>"),
       3, {}, {{L"1", L"Maths"}, {L"2", L"Art \u00e9"}}},
      {"topics without children", Answer("<Topics/>"), 3, {}, {}},
      {"topics, then an item", Answer("<Topics><Topic><Id>1</Id><Name>a</Name></Topic><Topic><Id>2</Id><Name>b</Name>"
                                      "</Topic><Item/></Topics>"),
       0, {}, {{L"1", L"a"}, {L"2", L"b"}}},
      {"topic without a name", Answer("<Topics><Topic><Id>1</Id></Topic></Topics>"), 0, {}, {}},
      {"missing access key", Answer("<PresentationRegistered><Location>l</Location><ResourceId>r</ResourceId>"
                                    "</PresentationRegistered>"),
       0, {}, {}},
      {"missing login key", Answer("<LoginSuccessful/>"), 0, {}, {}},
      {"error without message", Answer("<Error><Code>1</Code></Error>"), 0, {}, {}},
      {"upload without code", Answer("<UploadResponse/>"), 0, {}, {}},
      {"player without version", Answer("<Player><Name>P</Name><Location>l</Location></Player>"), 0, {}, {}},
      {"root differs in case", Answer("<LogoutSuccessful/>", "quorlendService"), 0, {}, {}},
      {"other root", Answer("<LogoutSuccessful/>", "TorvaneOnlineService"), 0, {}, {}},
      {"root without children", Answer(""), 0, {}, {}},
      {"unknown answer", Answer("<Welcome/>"), 0, {}, {}},
      {"child names are case-sensitive", Answer("<loginSuccessful><LoginKey>k</LoginKey></loginSuccessful>"), 0, {}, {}},
      {"not XML", "QuorlendService", 0, {}, {}},
      {"cut short", Answer("<LogoutSuccessful/>").substr(0, 50), 0, {}, {}},
      {"empty", "", 0, {}, {}},
      {"document type", "<!DOCTYPE QuorlendService [<!ENTITY e \"x\">]><QuorlendService><LogoutSuccessful/></QuorlendService>",
       0, {}, {}},
      {"102400 bytes", PaddedAnswer(kMaxServiceAnswerSize), 4, {}, {}},
      {"102401 bytes", PaddedAnswer(kMaxServiceAnswerSize + 1), 0, {}, {}},
  };
  for (const Case& c : cases) {
    // A new parser for each case keeps topics and values of one answer from showing up in the
    // next.
    CXmlParser parser;
    const std::int32_t kind = parser.Parse(Bytes(c.answer));
    EXPECT_EQ(kind, c.kind) << c.name;
    EXPECT_EQ(parser.GetTopics(), c.topics) << c.name;
    std::vector<std::wstring> values;
    // Chooses the getter by the kind the parser returned. Kinds 0, 3, 4 and 6 read nothing here
    // and leave the list empty, as their table rows expect; topics were compared above.
    switch (kind) {
    case 1: values = parser.GetError(); break;
    case 2: values = {parser.GetLoginKey()}; break;
    case 5: values = parser.GetRegistration(); break;
    case 7: values = parser.GetPlayer(); break;
    case 8: values = {parser.GetUploadErrorCode()}; break;
    default: break;
    }
    EXPECT_EQ(values, c.values) << c.name;
  }
  // Guards the helper itself: if the padding were off by a byte, the two size cases would no
  // longer sit on either side of the limit.
  EXPECT_EQ(PaddedAnswer(kMaxServiceAnswerSize).size(), kMaxServiceAnswerSize);
}

// Records every listener call as one line of text.
class CallLog : public IPyxtalOnlineListener {
public:
  void OnError(std::int32_t stage, const std::wstring& text) override
  {
    Add(L"OnError " + std::to_wstring(stage) + L" " + text);
  }
  void OnServiceError(const std::wstring& code, const std::wstring& message) override
  {
    Add(L"OnServiceError " + code + L" " + message);
  }
  void OnUploadFailed(const std::wstring& errorCode) override { Add(L"OnUploadFailed " + errorCode); }
  void OnLoginSuccessful(const std::wstring& loginKey) override { Add(L"OnLoginSuccessful " + loginKey); }
  void OnTopics(const std::vector<CTopic>& topics) override
  {
    std::wstring line = L"OnTopics";
    // The first part of a topic is its id and the second its name, so id 1 with name a is logged
    // as "1=a".
    for (const CTopic& topic : topics) line += L" " + topic.first + L"=" + topic.second;
    Add(line);
  }
  void OnLogoutSuccessful() override { Add(L"OnLogoutSuccessful"); }
  void OnPresentationRegistered(const std::wstring& location, const std::wstring& accessKey,
                                const std::wstring& resourceId) override
  {
    Add(L"OnPresentationRegistered " + location + L" " + accessKey + L" " + resourceId);
  }
  void OnUploadComplete() override { Add(L"OnUploadComplete"); }
  void OnPlayerInfo(const std::wstring& name, const std::wstring& version, const std::wstring& location) override
  {
    Add(L"OnPlayerInfo " + name + L" " + version + L" " + location);
  }
  void OnDownloadComplete() override { Add(L"OnDownloadComplete"); }
  void OnRequestStarted() override { Add(L"OnRequestStarted"); }
  // std::to_wstring writes six decimals, so 0.5 would be logged as "0.500000".
  void OnReceiveProgress(float fraction) override { Add(L"OnReceiveProgress " + std::to_wstring(fraction)); }
  void OnSendProgress(float fraction) override { Add(L"OnSendProgress " + std::to_wstring(fraction)); }

  std::vector<std::wstring> lines;

private:
  void Add(const std::wstring& line) { lines.push_back(line); }
};

TEST(CProgressManager, EachKindReachesItsListenerCall)
{
  struct Case {
    std::string answer;
    std::wstring call;
  };
  // Values within an answer differ from each other, so a call that swapped two arguments, such as
  // location and access key, would log a different line.
  const Case cases[] = {
      {"garbage", L"OnError 5 parser result unknown"},
      {Answer("<Error><Code>17</Code><Message>Bad</Message></Error>"), L"OnServiceError 17 Bad"},
      {Answer("<LoginSuccessful><LoginKey>k</LoginKey></LoginSuccessful>"), L"OnLoginSuccessful k"},
      {Answer("<Topics><Topic><Id>1</Id><Name>a</Name></Topic></Topics>"), L"OnTopics 1=a"},
      {Answer("<LogoutSuccessful/>"), L"OnLogoutSuccessful"},
      {Answer("<PresentationRegistered><Location>l</Location><AccessKey>a</AccessKey><ResourceId>r</ResourceId>"
              "</PresentationRegistered>"),
       L"OnPresentationRegistered l a r"},
      {Answer("<UploadResponse><ErrorCode>0</ErrorCode></UploadResponse>"), L"OnUploadComplete"},
      {Answer("<Player><Name>n</Name><Version>v</Version><Location>l</Location></Player>"), L"OnPlayerInfo n v l"},
      {Answer("<UploadResponse><ErrorCode>9</ErrorCode></UploadResponse>"), L"OnUploadFailed 9"},
  };
  for (const Case& c : cases) {
    // Declared before the manager, which is given its address, so the log is destroyed after it.
    CallLog log;
    CProgressManager manager(&log);
    CXmlParser parser;
    // Parse returns just the kind; the values stay in the parser, which is why Dispatch needs
    // both.
    manager.Dispatch(parser.Parse(Bytes(c.answer)), parser);
    // Comparing the whole list also catches a second, unwanted call.
    EXPECT_EQ(log.lines, std::vector<std::wstring>{c.call}) << c.answer;
  }
  CallLog log;
  CProgressManager manager(&log);
  // 9 lies outside the kinds the parser tests expect. It is reported at stage 5 like kind 0, but
  // with a different text, so the two can be told apart.
  manager.Dispatch(9, CXmlParser());
  EXPECT_EQ(log.lines, std::vector<std::wstring>{L"OnError 5 unknown parser result"});
  manager.Disable();
  // Kind 4 would otherwise log OnLogoutSuccessful, and the progress call below would add its own
  // line; the count staying at 1 shows that both routes are shut.
  manager.Dispatch(4, CXmlParser());
  manager.OnSendProgress(0.5f);
  EXPECT_EQ(log.lines.size(), 1u) << "nothing reaches the listener once disabled";
}

}  // namespace

/*
 * Tests the XML in which calls and return values pass between host and movie, in both directions.
 * Values are built, written by BuildInvokeRequest or BuildReturnValue, read back by
 * CFlashRequestParser and compared through Describe, which also tells integers from doubles.
 * Requests may contain line feeds between their tags, which the player drops on the way, while
 * return values must contain none. Further tables fix the exact text, the number syntax, the
 * tolerance for odd requests and the kind of error for faulty ones, and the last test covers the
 * typed access to a call's arguments.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <stdexcept>

#include <testsupport/locale_guard.h>
#include <xmldoc/xml_exception.h>

#include "flash_value_describe.h"
#include "libflashplayer/flash_xml.h"

namespace {

using namespace libflashplayer;
using libflashplayer_test::Describe;
using CParseError = CFlashRequestParser::CParseError;
using Value = boost::shared_ptr<IFlashType>;

// Does to a request what CFlashPlayer::CallFunction does before handing it to the movie, so the
// tests here need no player.
std::wstring WithoutLineFeeds(std::wstring text)
{
  std::erase(text, L'\n');
  return text;
}

// Every character a string can hold that XML makes special, line breaks of both kinds, a tab
// and a character beyond U+FFFF.
const std::wstring kAwkward = L"<&>\"' \t\r\n|\n|\r|\U0001F600";

Value Awkward() { return Value(new CStringType(kAwkward)); }

// One value of every kind, nested, with null inside the array and the object.
Value EveryKind()
{
  boost::shared_ptr<CArrayType> inner(new CArrayType);
  inner->Add(Value(new CNullValue));
  inner->Add(Value(new CNumericType(-3)));
  boost::shared_ptr<CObjectType> object(new CObjectType);
  object->Set(L"b", Value(new CNullValue));
  // A key is written as an attribute, where quotes and line breaks need escaping as well, so the
  // difficult characters appear in a key and not just in string contents.
  object->Set(L"a\nkey \"&<", inner);
  object->Set(L"", Value(new CUndefinedValue));
  boost::shared_ptr<CArrayType> array(new CArrayType);
  array->Add(Value(new CUndefinedValue));
  array->Add(Value(new CBooleanType(true)));
  array->Add(Value(new CBooleanType(false)));
  array->Add(Value(new CNumericType(42)));
  array->Add(Value(new CNumericType(2.5)));
  array->Add(Value(new CNullValue));
  array->Add(Awkward());
  // An empty string and one of blanks alone are easily lost by an XML reader that trims or skips
  // such text; both have to come back as they were.
  array->Add(Value(new CStringType(L"")));
  array->Add(Value(new CStringType(L" \t ")));
  array->Add(Value(new CArrayType));
  array->Add(object);
  return array;
}

// Host to movie: the request loses the LFs between its tags in CallFunction; the movie reads
// back every argument, line breaks in strings included.
TEST(FlashXml, RequestsRoundTripEveryKindOnceTheirLineFeedsAreGone)
{
  CExternalInterfaceCall call(L"f");
  call.AddArgument(EveryKind());
  call.AddString(kAwkward);
  call.AddString(L"plain");
  call.AddNull();
  // Any line feed that the writer left raw inside a string or key would be lost here and show up
  // as a difference below. Only those written as references survive.
  const std::wstring text = WithoutLineFeeds(BuildInvokeRequest(call));
  const auto back = CFlashRequestParser::ParseRequest(text);
  EXPECT_EQ(back->GetFunctionName(), L"f");
  ASSERT_EQ(back->GetArgumentCount(), 4u);
  EXPECT_EQ(Describe(back->GetArgument(0)), Describe(*EveryKind()));
  EXPECT_EQ(back->GetStringArgument(1), kAwkward);
  EXPECT_EQ(back->GetStringArgument(2), L"plain");
  EXPECT_TRUE(back->IsNullArgument(3));
}

// Movie from host: a return value has no CR or LF left, and reads back the same.
TEST(FlashXml, ReturnValuesRoundTripEveryKindWithoutLineBreaks)
{
  // The doubles include the whole number 5.0, which must come back as a double and not as the
  // integer 5, and the largest negative double, whose text has more than 300 digits.
  const Value values[] = {EveryKind(),
                          Awkward(),
                          Value(new CNumericType(5.0)),
                          Value(new CNumericType(1e300)),
                          Value(new CNumericType(-1.7976931348623157e308)),
                          Value(new CNumericType(-7)),
                          Value(new CNullValue),
                          Value(new CUndefinedValue),
                          Value(new CBooleanType(false)),
                          Value(new CObjectType)};
  for (const Value& value : values) {
    SCOPED_TRACE(testing::PrintToString(Describe(*value)));
    const std::wstring text = BuildReturnValue(*value);
    EXPECT_EQ(text.find_first_of(L"\r\n"), std::wstring::npos) << testing::PrintToString(text);
    // Both sides are described because values have no comparison of their own here. The text
    // covers kind, nesting, key order and whether a number is an integer.
    EXPECT_EQ(Describe(*CFlashRequestParser::ParseReturnValue(text)), Describe(*value));
  }
}

TEST(FlashXml, WritesTheExactWireText)
{
  const CExternalInterfaceCall empty(L"f");
  // The raw text of a request, with the line feeds between its tags still in place. The longer
  // comparison below strips them first.
  EXPECT_EQ(BuildInvokeRequest(empty), L"<invoke name=\"f\" returntype=\"xml\">\n<arguments/>\n</invoke>");

  // Quotes in the name must become &quot; because the name is an attribute. In the string that
  // follows, quotes and the tab stay as they are, while CR and LF turn into &#13; and &#10;.
  CExternalInterfaceCall call(L"Load \"Quiz\"");
  call.AddString(L"a<&>\"'\t\r\nb");
  call.AddInteger(7);
  call.AddNumber(2.5);
  call.AddBoolean(true);
  call.AddBoolean(false);
  call.AddNull();
  call.AddUndefined();
  boost::shared_ptr<IArrayType> array(new CArrayType);
  array->Add(Value(new CNumericType(1)));
  array->Add(Value(new CNullValue));
  call.AddArgument(array);
  boost::shared_ptr<IObjectType> object(new CObjectType);
  object->Set(L"k", Value(new CStringType(L"v")));
  // Set after k, but written before it: the order follows the keys, and the empty key sorts first.
  object->Set(L"", Value(new CNullValue));
  call.AddArgument(object);
  EXPECT_EQ(WithoutLineFeeds(BuildInvokeRequest(call)),
            L"<invoke name=\"Load &quot;Quiz&quot;\" returntype=\"xml\"><arguments>"
            L"<string>a&lt;&amp;&gt;\"'\t&#13;&#10;b</string><number>7</number><number>2.5000000</number>"
            L"<true/><false/><null/><undefined/>"
            L"<array><property id=\"0\"><number>1</number></property><property id=\"1\"><null/></property></array>"
            L"<object><property id=\"\"><null/></property><property id=\"k\"><string>v</string></property></object>"
            L"</arguments></invoke>");

  EXPECT_EQ(BuildReturnValue(*array), L"<array><property id=\"0\"><number>1</number></property>"
                                      L"<property id=\"1\"><null/></property></array>");
  // Unlike a request, a return value is compared without any stripping, since its writer must put
  // no line feeds between the tags.
  EXPECT_EQ(BuildReturnValue(CStringType(L"a\r\nb")), L"<string>a&#13;&#10;b</string>");
  EXPECT_EQ(BuildReturnValue(CStringType(L"")), L"<string/>");
  EXPECT_EQ(BuildReturnValue(CBooleanType(true)), L"<true/>");
  EXPECT_EQ(BuildReturnValue(CNumericType(5.0)), L"<number>5.0000000</number>");
}

// The number rule, the same for arguments, nested values and return values.
void CheckNumberTexts()
{
  struct Case {
    std::wstring text;
    std::wstring read;  // Describe of the value; empty when CParseError is expected
  };
  // A point in the text selects a double, so "1.5e3" is 1500, whereas "1e5" is taken as an integer
  // and fails at the e. The prefixes 0x, 0X and # read hexadecimal: 0x1A is 1 * 16 + 10 = 26. An
  // integer out of range stops at the nearest 32-bit limit, so 99999999999 gives 2147483647. An
  // empty element counts as 0, but a prefix without digits is an error.
  const Case cases[] = {
      {L"5", L"int 5"},
      {L"-5", L"int -5"},
      {L"5.0", L"double 5.0000000"},
      {L"0.25", L"double 0.2500000"},
      {L"1.5e3", L"double 1500.0000000"},
      {L"0x1A", L"int 26"},
      {L"0X1a", L"int 26"},
      {L"#ff", L"int 255"},
      {L"", L"int 0"},
      {L"99999999999", L"int 2147483647"},
      {L"-99999999999", L"int -2147483648"},
      {L"0xFFFFFFFFF", L"int 2147483647"},
      {L"1e5", L""},
      {L"5px", L""},
      {L"5,5", L""},
      {L"5.0.1", L""},
      {L"0x", L""},
      {L"#", L""},
      {L".", L""},
      {L"abc", L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    // The empty case uses the short form <number/>. The same element then goes through three
    // routes, as an argument, as a return value and inside an array, which must agree.
    const std::wstring element = c.text.empty() ? L"<number/>" : L"<number>" + c.text + L"</number>";
    const std::wstring request = L"<invoke name=\"n\"><arguments>" + element + L"</arguments></invoke>";
    const std::wstring nested = L"<array><property id=\"0\">" + element + L"</property></array>";
    if (c.read.empty()) {
      EXPECT_THROW(CFlashRequestParser::ParseRequest(request), CParseError);
      EXPECT_THROW(CFlashRequestParser::ParseReturnValue(element), CParseError);
      EXPECT_THROW(CFlashRequestParser::ParseReturnValue(nested), CParseError);
    } else {
      EXPECT_EQ(Describe(CFlashRequestParser::ParseRequest(request)->GetArgument(0)), c.read);
      EXPECT_EQ(Describe(*CFlashRequestParser::ParseReturnValue(element)), c.read);
      EXPECT_EQ(Describe(*CFlashRequestParser::ParseReturnValue(nested)), L"[" + c.read + L"]");
    }
  }
  // Written back in the same locale.
  EXPECT_EQ(BuildReturnValue(*CFlashRequestParser::ParseReturnValue(L"<number>5.0</number>")),
            L"<number>5.0000000</number>");
}

// The parameter chooses the numeric locale: false runs under the one already in force, true under
// one with a decimal comma.
class FlashXmlNumbers : public testing::TestWithParam<bool> {};

TEST_P(FlashXmlNumbers, ReadAndWriteTheSameWhateverTheNumericLocale)
{
  if (!GetParam()) {
    CheckNumberTexts();
    return;
  }
  // The guard stays in scope while the table is checked, so the whole of CheckNumberTexts runs
  // under the comma locale.
  testsupport::LocaleGuard guard(LC_NUMERIC, TESSALY_COMMA_LOCALES);
  // If none of the listed locales could be set, the test fails here; otherwise it would pass
  // without having tried a comma at all.
  ASSERT_TRUE(guard.active());
  // Confirms that the C library really uses the comma now. Number code relying on the locale would
  // then stop at the point in "5.0" or accept "5,5", and the table catches both.
  ASSERT_STREQ(std::localeconv()->decimal_point, ",");
  CheckNumberTexts();
}

INSTANTIATE_TEST_SUITE_P(Locales, FlashXmlNumbers, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                           // Both branches must be std::string, because they become the name
                           // suffix of the generated test.
                           return info.param ? std::string("CommaDecimal") : std::string("C");
                         });

// Requests as a movie may send them, and what the host makes of each.
TEST(FlashXml, ParseRequestTable)
{
  struct Case {
    const char* what;
    std::wstring text;
    std::wstring name;       // expected function name
    std::wstring arguments;  // Describe of each argument, joined by "; "
  };
  // Only the first arguments element counts. A raw CR LF inside a string arrives as a single LF,
  // because XML normalises line ends while reading; a CR has to be sent as a reference to survive.
  // In an object a property without an id gets the empty key, and of two equal keys the later one
  // wins, so k ends as 2. An empty name is accepted by the parser as long as the attribute is
  // there.
  const Case cases[] = {
      {"no arguments element", L"<invoke name=\"f\" returntype=\"xml\"/>", L"f", L""},
      {"empty arguments", L"<invoke name=\"f\"><arguments/></invoke>", L"f", L""},
      {"other children and attributes ignored",
       L"<invoke x=\"1\" name=\"g\"><other><number>1</number></other><arguments><true/></arguments>"
       L"<arguments><false/></arguments></invoke>",
       L"g", L"bool 'true'"},
      {"white space between tags, kept inside strings",
       L"<invoke name=\"f\">\n  <arguments>\n    <string> </string>\n    <string>\r\n</string>\n    <string/>\n"
       L"  </arguments>\n</invoke>",
       L"f", L"string ' '; string '\n'; string ''"},
      {"array ids ignored, position decides",
       L"<invoke name=\"f\"><arguments><array><property id=\"7\"><number>1</number></property>"
       L"<anything><string>x</string></anything></array></arguments></invoke>",
       L"f", L"[int 1, string 'x']"},
      {"object without id and a repeated key",
       L"<invoke name=\"f\"><arguments><object><property><null/></property><property id=\"k\"><number>1</number>"
       L"</property><property id=\"k\"><number>2</number></property></object></arguments></invoke>",
       L"f", L"{: null '', k: int 2}"},
      {"empty name", L"<invoke name=\"\"><arguments><undefined/></arguments></invoke>", L"", L"undefined 'undefined'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto call = CFlashRequestParser::ParseRequest(c.text);
    EXPECT_EQ(call->GetFunctionName(), c.name);
    std::wstring arguments;
    // The separator is placed before each argument but the first, so a call without arguments
    // gives an empty text.
    for (std::size_t i = 0; i < call->GetArgumentCount(); ++i)
      arguments += (i ? L"; " : L"") + Describe(call->GetArgument(i));
    EXPECT_EQ(arguments, c.arguments);
  }
}

TEST(FlashXml, FaultyTextsRaiseTheirErrors)
{
  struct Case {
    const char* what;
    std::wstring text;
    bool request;  // ParseRequest, else ParseReturnValue
    enum { kParse, kOutOfRange } error;
  };
  // Two kinds of failure are kept apart. Wrong XML, a wrong root, a name that is not given or an
  // unknown element raises CParseError. A property with no child element raises std::out_of_range,
  // and text alone does not count as a child, as the case with "text" shows. Element names are
  // case-sensitive, and an invoke is no valid return value.
  const Case cases[] = {
      {"not XML", L"<invoke name=\"f\">", true, Case::kParse},
      {"empty request", L"", true, Case::kParse},
      {"root other than invoke", L"<call name=\"f\"><arguments/></call>", true, Case::kParse},
      {"invoke in upper case", L"<Invoke name=\"f\"/>", true, Case::kParse},
      {"no name", L"<invoke returntype=\"xml\"><arguments/></invoke>", true, Case::kParse},
      {"unknown argument element", L"<invoke name=\"f\"><arguments><int>1</int></arguments></invoke>", true,
       Case::kParse},
      {"unknown nested element",
       L"<invoke name=\"f\"><arguments><array><property><date/></property></array></arguments></invoke>", true,
       Case::kParse},
      {"property without a child", L"<invoke name=\"f\"><arguments><object><property id=\"a\"/></object></arguments></invoke>",
       true, Case::kOutOfRange},
      {"array property without a child", L"<array><property id=\"0\">text</property></array>", false,
       Case::kOutOfRange},
      {"empty return value, as a failed call gives", L"", false, Case::kParse},
      {"invoke as a return value", L"<invoke name=\"f\"/>", false, Case::kParse},
      {"unknown return value", L"<value/>", false, Case::kParse},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Lets one expression serve both entry points, so the choice of the expected exception type
    // below stays separate from the choice of the parser.
    const auto parse = [&c] {
      if (c.request)
        CFlashRequestParser::ParseRequest(c.text);
      else
        CFlashRequestParser::ParseReturnValue(c.text);
    };
    if (c.error == Case::kParse)
      EXPECT_THROW(parse(), CParseError);
    else
      EXPECT_THROW(parse(), std::out_of_range);
  }
  // A document the XML wrapper refuses keeps its own error.
  EXPECT_THROW(CFlashRequestParser::ParseRequest(L"<!DOCTYPE invoke [<!ENTITY e \"x\">]><invoke name=\"&e;\"/>"),
               xmldoc::CXmlException);
}

TEST(FlashCall, TypedAccessorsCheckTheTypeAndTheIndex)
{
  // The order of these arguments fixes the indices used in the rest of the test: 0 string, 1
  // integer, 2 double, 3 boolean, 4 object, 5 array, 6 null, 7 integer.
  CExternalInterfaceCall call(L"f");
  call.AddString(L"text");
  call.AddInteger(-1);
  call.AddNumber(2.75);
  call.AddBoolean(true);
  call.AddArgument(boost::shared_ptr<IObjectType>(new CObjectType));
  call.AddArgument(boost::shared_ptr<IArrayType>(new CArrayType));
  call.AddNull();
  call.AddInt(3);
  ASSERT_EQ(call.GetArgumentCount(), 8u);
  EXPECT_EQ(call.GetStringArgument(0), L"text");
  EXPECT_EQ(call.GetIntArgument(1), -1);
  // The same argument read as unsigned wraps around: -1 becomes 2^32 - 1 = 4294967295.
  EXPECT_EQ(call.GetUIntArgument(1), 4294967295u);
  EXPECT_EQ(call.GetDoubleArgument(2), 2.75);
  // An integer accessor accepts a double and truncates it, so 2.75 reads as 2. The type check asks
  // for a number, not for an integer.
  EXPECT_EQ(call.GetIntArgument(2), 2);
  EXPECT_TRUE(call.GetBooleanArgument(3));
  EXPECT_EQ(call.GetObjectArgument(4).GetCount(), 0u);
  EXPECT_EQ(call.GetArrayArgument(5).GetCount(), 0u);
  EXPECT_TRUE(call.IsNullArgument(6));
  EXPECT_FALSE(call.IsNullArgument(0));
  EXPECT_EQ(Describe(call.ArgumentAt(7)), L"int 3");

  struct Case {
    const char* what;
    std::function<void()> access;
    const char* message;
  };
  // Each access uses a valid index and a wrong type, so the message must name the type that was
  // asked for and not the one found.
  const Case cases[] = {
      {"string of a number", [&] { call.GetStringArgument(1); }, "argument is not string type"},
      {"int of a string", [&] { call.GetIntArgument(0); }, "argument is not numeric type"},
      {"uint of a boolean", [&] { call.GetUIntArgument(3); }, "argument is not numeric type"},
      {"double of null", [&] { call.GetDoubleArgument(6); }, "argument is not numeric type"},
      {"boolean of a number", [&] { call.GetBooleanArgument(1); }, "argument is not boolean type"},
      {"object of an array", [&] { call.GetObjectArgument(5); }, "argument is not object type"},
      {"array of an object", [&] { call.GetArrayArgument(4); }, "argument is not array type"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      c.access();
      ADD_FAILURE() << "no error";
    } catch (const std::logic_error& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  // At the count every accessor raises std::out_of_range before looking at the type.
  const std::function<void()> atCount[] = {
      [&] { call.GetArgument(8); },       [&] { call.ArgumentAt(8); },        [&] { call.IsNullArgument(8); },
      [&] { call.GetDoubleArgument(8); }, [&] { call.GetIntArgument(8); },    [&] { call.GetUIntArgument(8); },
      [&] { call.GetBooleanArgument(8); }, [&] { call.GetStringArgument(8); }, [&] { call.GetObjectArgument(8); },
      [&] { call.GetArrayArgument(8); },
  };
  for (const auto& access : atCount)
    EXPECT_THROW(access(), std::out_of_range);
  // After clearing, even index 0 is out of range.
  call.ClearArguments();
  EXPECT_EQ(call.GetArgumentCount(), 0u);
  EXPECT_THROW(call.GetArgument(0), std::out_of_range);
}

}  // namespace

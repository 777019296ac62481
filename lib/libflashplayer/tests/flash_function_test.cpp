/*
 * Checks which names CFlashFunction accepts and how it turns CFlashArgument values into a request.
 * No request is compared as XML here: a built text goes back through
 * CFlashRequestParser::ParseRequest and its arguments are written out by Describe, so a test
 * passes when what was written reads back as the intended value. A bad name must raise
 * std::invalid_argument from the constructor, an unknown type tag std::logic_error from
 * BuildRequest.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "flash_value_describe.h"
#include "libflashplayer/flash_function.h"
#include "libflashplayer/flash_xml.h"

namespace {

using namespace libflashplayer;
using libflashplayer_test::Describe;

TEST(FlashFunction, ValidatesTheNameWithOneMessagePerFault)
{
  struct Case {
    std::wstring name;
    const char* message;  // null: accepted
  };
  // "1-a" breaks two rules at once, the leading digit and the hyphen. The digit message is the one
  // expected, which pins the order of the checks.
  const Case cases[] = {
      {L"", "function name should not be empty"},
      {L"1a", "Function name should not start with digit"},
      {L"1-a", "Function name should not start with digit"},
      {L"a-b", "invalid characters in function name"},
      {L"a b", "invalid characters in function name"},
      {L"caf\u00E9", "invalid characters in function name"},
      {L"_a1", nullptr},
      {L"LoadI18n", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.name));
    if (!c.message) {
      // Reading the name back from a built request shows that an accepted name also survives
      // writing and parsing.
      EXPECT_EQ(CFlashRequestParser::ParseRequest(CFlashFunction(c.name).BuildRequest())->GetFunctionName(), c.name);
      continue;
    }
    try {
      CFlashFunction function(c.name);
      ADD_FAILURE() << "accepted";
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

std::wstring Arguments(const std::wstring& request)
{
  const auto call = CFlashRequestParser::ParseRequest(request);
  std::wstring text;
  for (std::size_t i = 0; i < call->GetArgumentCount(); ++i)
    text += (i ? L"; " : L"") + Describe(call->GetArgument(i));
  return text;
}

TEST(FlashFunction, BuildsEveryTagIntoItsValue)
{
  CFlashArgument integer;
  integer.type = CFlashArgument::kInteger;
  integer.integerValue = -4;
  CFlashArgument real;
  real.type = CFlashArgument::kDouble;
  real.doubleValue = 0.5;
  CFlashArgument null;
  null.type = CFlashArgument::kNull;
  // Left as constructed: the default tag has to build into undefined, not null.
  const CFlashArgument undefined;
  const CFlashArgument array(std::vector<CFlashArgument>{integer, CFlashArgument(std::wstring(L"s")), null});
  // The keys are given as b, a but expected as a, b, because the parsed object walks its keys in
  // sorted order.
  const CFlashArgument object(std::map<std::wstring, CFlashArgument>{{L"b", CFlashArgument(true)}, {L"a", array}});
  const CFlashFunction function(L"f");

  EXPECT_EQ(Arguments(function.BuildRequest()), L"");
  EXPECT_EQ(Arguments(function.BuildRequest(undefined)), L"undefined 'undefined'");
  EXPECT_EQ(Arguments(function.BuildRequest(integer, real)), L"int -4; double 0.5000000");
  EXPECT_EQ(Arguments(function.BuildRequest(CFlashArgument(std::wstring(L"a\nb")), CFlashArgument(false), null)),
            L"string 'a\nb'; bool 'false'; null ''");
  EXPECT_EQ(Arguments(function.BuildRequest(array, object, integer, real)),
            L"[int -4, string 's', null '']; {a: [int -4, string 's', null ''], b: bool 'true'}; int -4; "
            L"double 0.5000000");
  EXPECT_EQ(Arguments(function.BuildRequest(null, null, null, null, undefined)),
            L"null ''; null ''; null ''; null ''; undefined 'undefined'");

  // A copy is deep: changing the original afterwards leaves it alone.
  CFlashArgument copy = array;
  copy.arrayValue[0].integerValue = 9;
  EXPECT_EQ(Arguments(function.BuildRequest(array)), L"[int -4, string 's', null '']");
  EXPECT_EQ(Arguments(function.BuildRequest(copy)), L"[int 9, string 's', null '']");
}

TEST(FlashFunction, UnknownTagsRaiseAlsoWhenNested)
{
  CFlashArgument unknown;
  unknown.type = 9;
  const CFlashArgument nested(std::vector<CFlashArgument>{CFlashArgument(true), unknown});
  const CFlashFunction function(L"f");
  // The cast gives both list elements the same pointer type. &unknown points to a non-const object
  // and &nested to a const one, so without it the list's type could not be deduced.
  for (const CFlashArgument* argument : {static_cast<const CFlashArgument*>(&unknown), &nested}) {
    try {
      function.BuildRequest(*argument);
      ADD_FAILURE() << "built";
    } catch (const std::logic_error& e) {
      EXPECT_STREQ(e.what(), "Unknown argument type");
    }
  }
  // A tag below the known range must be refused just like 9, which lies above it.
  unknown.type = -1;
  EXPECT_THROW(function.BuildRequest(unknown), std::logic_error);
}

}  // namespace

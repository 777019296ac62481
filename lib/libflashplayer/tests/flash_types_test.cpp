/*
 * Pins down the value types that travel between host and movie: the text each one gives, the
 * conversions it allows and the errors it raises otherwise. Values are held by shared pointers, so
 * arrays and CFlashType copies share their contents instead of duplicating them, and tests compare
 * addresses to prove it. Objects add a fixed key order that does not depend on insertion or on the
 * platform's wide character size.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>

#include "libflashplayer/flash_types.h"

namespace {

using namespace libflashplayer;

using Value = boost::shared_ptr<IFlashType>;

// The C++ type of the parameter picks the CNumericType constructor, and with it the kind of
// number: Integer(7) writes "7", Double(7.0) writes "7.0000000".
Value Integer(std::int32_t value) { return Value(new CNumericType(value)); }
Value Double(double value) { return Value(new CNumericType(value)); }
Value String(const std::wstring& value) { return Value(new CStringType(value)); }

// What the host reads of a number: its text, as it goes to the movie, and the conversions.
TEST(FlashNumber, TextAndConversionsFollowHowTheNumberWasMade)
{
  struct Case {
    const char* what;
    Value number;
    std::wstring text;
    std::int32_t toInt;
    std::uint32_t toUInt;
    bool toBool;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Conversions go through a 64-bit integer whose low 32 bits are kept. 1099511627781 is 2^40 + 5,
  // so 5 remains; -2.5 truncates to -2, which as unsigned is 2^32 - 2 = 4294967294. ToBool looks
  // at the number itself and not at its truncated form: 0.123456789 gives 0 as an integer but true
  // as a bool.
  const Case cases[] = {
      {"integer 7", Integer(7), L"7", 7, 7u, true},
      {"double 7.0", Double(7.0), L"7.0000000", 7, 7u, true},
      {"double 2.5", Double(2.5), L"2.5000000", 2, 2u, true},
      {"double -2.5 truncates toward zero", Double(-2.5), L"-2.5000000", -2, 4294967294u, true},
      {"integer -1", Integer(-1), L"-1", -1, 4294967295u, true},
      {"integer minimum", Integer(INT32_MIN), L"-2147483648", INT32_MIN, 2147483648u, true},
      {"2^40 + 5 keeps its low 32 bits", Double(1099511627781.0), L"1099511627781.0000000", 5, 5u, true},
      {"2^31 wraps to the minimum", Double(2147483648.0), L"2147483648.0000000", INT32_MIN, 2147483648u, true},
      {"seven digits round", Double(0.123456789), L"0.1234568", 0, 0u, true},
      {"NaN is true", Double(nan), L"nan", 0, 0u, true},
      {"infinity has no 64-bit value", Double(inf), L"inf", 0, 0u, true},
      {"-0.0 is false", Double(-0.0), L"-0.0000000", 0, 0u, false},
      {"integer 0 is false", Integer(0), L"0", 0, 0u, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.number->GetTypeName(), L"number");
    EXPECT_EQ(c.number->ToString(), c.text);
    EXPECT_EQ(c.number->AsString(), c.text);
    EXPECT_EQ(c.number->ToInt(), c.toInt);
    EXPECT_EQ(c.number->ToUInt(), c.toUInt);
    EXPECT_EQ(c.number->ToBool(), c.toBool);
  }
  EXPECT_EQ(Double(2.5)->ToDouble(), 2.5);
  // The largest numbers keep all their digits rather than turning into an empty text.
  for (const double large : {1e192, -1.7976931348623157e308}) {
    // 1e192 takes 193 digits before the point, then the point and seven decimals, 201 characters
    // in all. Reading the text back must give exactly the same double.
    const std::wstring text = Double(large)->ToString();
    EXPECT_GT(text.size(), 190u);
    EXPECT_EQ(text.substr(text.size() - 8), L".0000000");
    EXPECT_EQ(std::stod(text), large);
  }
  // GetValue gives a double for either kind, so an integer can be read without asking how it was
  // made.
  EXPECT_EQ(dynamic_cast<const INumericType&>(*Integer(7)).GetValue(), 7.0);
}

// Every type names itself with its fixed text and offers only its own conversions.
TEST(FlashValues, NamesTextsAndConversionsByType)
{
  boost::shared_ptr<CArrayType> array(new CArrayType);
  boost::shared_ptr<CObjectType> object(new CObjectType);
  struct Case {
    Value value;
    std::wstring name;
    std::wstring text;  // empty for the containers, whose ToString raises
    bool hasBool;
  };
  const Case cases[] = {
      {Value(new CUndefinedValue), L"undefined", L"undefined", false},
      {Value(new CBooleanType(true)), L"bool", L"true", true},
      {Value(new CBooleanType(false)), L"bool", L"false", true},
      {Value(new CNullValue), L"null", L"", false},
      {String(L"12"), L"string", L"12", false},
      {array, L"array", L"", false},
      {object, L"object", L"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.name));
    EXPECT_EQ(c.value->GetTypeName(), c.name);
    // The containers are told apart by name, since an empty expected text is also the correct text
    // of null.
    if (c.name == L"array" || c.name == L"object") {
      try {
        c.value->ToString();
        ADD_FAILURE() << "ToString of a container gave a text";
      } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "not implemented");
      }
    } else {
      EXPECT_EQ(c.value->ToString(), c.text);
    }
    // These must throw for the string "12" as well: a string is never parsed into a number here.
    EXPECT_THROW(c.value->ToDouble(), CTypeCastError);
    EXPECT_THROW(c.value->ToInt(), CTypeCastError);
    EXPECT_THROW(c.value->ToUInt(), CTypeCastError);
    EXPECT_THROW(c.value->ToInt64(), CTypeCastError);
    // Only the booleans convert to bool. Undefined, null, strings and containers throw instead of
    // counting as false.
    if (c.hasBool)
      EXPECT_EQ(c.value->ToBool(), c.text == L"true");
    else
      EXPECT_THROW(c.value->ToBool(), CTypeCastError);
  }
  // Numbers offer everything but the seventh conversion.
  EXPECT_THROW(Integer(1)->ToInt64(), CTypeCastError);
}

TEST(FlashArray, KeepsOrderAndSharesItsElements)
{
  CArrayType array;
  // The same pointer is added twice and compared by address below, which shows that the array
  // neither copies its elements nor drops duplicates.
  const Value shared = String(L"x");
  array.Add(Integer(1));
  array.Add(shared);
  array.Add(shared);
  ASSERT_EQ(array.GetCount(), 3u);
  EXPECT_EQ(array.GetAt(0)->ToString(), L"1");
  EXPECT_EQ(array.GetAt(1).get(), shared.get());
  // Reaches the const overload of GetAt, which must check its range in the same way.
  const CArrayType& constant = array;
  EXPECT_EQ(constant.GetAt(2).get(), shared.get());
  EXPECT_THROW(array.GetAt(3), std::out_of_range);
  EXPECT_THROW(constant.GetAt(3), std::out_of_range);
  array.Clear();
  EXPECT_EQ(array.GetCount(), 0u);
}

// Lists the keys of an object in its own order. GetAt of an object takes a position and gives a
// key, whereas GetAt of an array gives the value.
std::vector<std::wstring> Keys(const IObjectType& object)
{
  std::vector<std::wstring> keys;
  for (std::size_t i = 0; i < object.GetCount(); ++i)
    keys.push_back(object.GetAt(i));
  return keys;
}

// Keys come out by UTF-16 code units, whatever order they were set in: upper case before
// lower case, and a character beyond U+FFFF (a surrogate pair, from U+D800) before U+FF5E.
TEST(FlashObject, KeysIterateByUtf16CodeUnits)
{
  struct Case {
    const char* what;
    std::vector<std::wstring> set;
    std::vector<std::wstring> iterated;
  };
  // U+1F600 is stored in UTF-16 as D83D DE00, and D83D is less than FF5E, so the emoji comes
  // first. A comparison by code point, as plain std::wstring does where wchar_t has 32 bits, would
  // put it last. The empty key is allowed and sorts before all others.
  const Case cases[] = {
      {"ASCII", {L"b", L"a", L"B"}, {L"B", L"a", L"b"}},
      {"wide tilde and emoji", {L"\uFF5E", L"\U0001F600"}, {L"\U0001F600", L"\uFF5E"}},
      {"prefix first", {L"ab", L"a", L""}, {L"", L"a", L"ab"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CObjectType object;
    // Each key is stored with its own text as the value, so the lookups below show that ordering
    // did not mix up the pairs.
    for (const std::wstring& key : c.set)
      object.Set(key, String(key));
    EXPECT_EQ(Keys(object), c.iterated);
    for (const std::wstring& key : c.set)
      EXPECT_EQ(object.Get(key)->ToString(), key);
  }
}

TEST(FlashObject, SetReplacesAndGetOfAMissingKeyRaises)
{
  CObjectType object;
  object.Set(L"k", Integer(1));
  object.Set(L"a", Integer(2));
  EXPECT_EQ(object.GetAt(1), L"k");  // the walk is remembered; a new key must reset it
  object.Set(L"b", Integer(3));
  EXPECT_EQ(object.GetAt(1), L"b");
  EXPECT_EQ(object.GetAt(2), L"k");
  // Setting an existing key replaces its value and leaves the count at 3.
  object.Set(L"k", Integer(9));
  EXPECT_EQ(object.GetCount(), 3u);
  EXPECT_EQ(object.Get(L"k")->ToInt(), 9);
  EXPECT_EQ(object.GetAt(0), L"a");
  EXPECT_THROW(object.GetAt(3), std::out_of_range);
  try {
    // Keys are case-sensitive: k exists, K does not.
    object.Get(L"K");
    ADD_FAILURE() << "a missing key gave a value";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "no value with the same key");
  }
  // The failed lookup must not have inserted the key, as operator[] of a std::map would.
  EXPECT_EQ(object.GetCount(), 3u);
}

TEST(FlashType, HoldsNullByDefaultAndSharesOnCopy)
{
  const CFlashType empty;
  EXPECT_EQ(empty.GetValue().GetTypeName(), L"null");
  EXPECT_EQ(empty.ToString(), L"");
  EXPECT_EQ(CFlashType(true).GetValue().GetTypeName(), L"bool");
  EXPECT_EQ(CFlashType(false).ToString(), L"false");
  // An empty pointer is replaced by a null value, so GetValue has something to refer to even then.
  EXPECT_EQ(CFlashType(Value()).GetValue().GetTypeName(), L"null");
  const CFlashType number(Integer(5));
  const CFlashType copy = number;
  // Equal addresses mean that both wrappers hold the same value object and not two equal ones.
  EXPECT_EQ(&copy.GetValue(), &number.GetValue());
  EXPECT_EQ(copy.ToString(), L"5");
}

}  // namespace

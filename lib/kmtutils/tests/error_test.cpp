#include "kmtutils/error.h"

#include <gtest/gtest.h>

namespace {

TEST(Error, CarriesWideMessageAndUtf8What)
{
  try {
    kmtutils::ThrowError(L"Could not open file: /tmp/\u00E9");
    FAIL() << "no exception";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "Could not open file: /tmp/\xC3\xA9");
    const auto& err = dynamic_cast<const kmtutils::error&>(e);
    EXPECT_EQ(err.message(), L"Could not open file: /tmp/\u00E9");
    // Every error raised by the library carries the raising function's own position.
    EXPECT_NE(err.source_file().find("kmtutils/error.h"), std::string::npos);
    EXPECT_GT(err.line(), 0);
  }
}

}  // namespace

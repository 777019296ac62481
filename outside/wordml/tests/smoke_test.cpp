/*
 * Checks that the library links and can add a document.
 */
#include <gtest/gtest.h>
#include "wordml/wordml.h"
TEST(Smoke, Builds) { auto app = wordml::CreateApplication(); ASSERT_TRUE(app->AddDocument()); }

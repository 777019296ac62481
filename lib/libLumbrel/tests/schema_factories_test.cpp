/*
 * Checks the factories that keep schema texts by version: registering a namespace and text,
 * looking a version up with -1 for the latest, and writing a schema to a file. Each factory is one
 * object for the whole process, so what a test registers is still there for the tests after it.
 * The order of the tests therefore matters; the skin factory, for example, has to be asked before
 * the embedded schemas are registered.
 */
#include "libLumbrel/schema_factories.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <thread>
#include <vector>

#include "kmtutils/resources.h"
#include "libLumbrel/skin_descriptor.h"
#include "quizxml/properties_document.h"
#include "quizxml/quiz_document.h"
#include "testsupport/scratch_folder.h"

namespace {

using namespace libLumbrel;
using testsupport::ScratchFolder;

std::wstring WidePath(const std::filesystem::path& path) { return path.wstring(); }

// The factories live as long as the process: these tests start from an empty quiz factory
// (the first test of the file) and register the embedded schemas as version 1 only.
TEST(SchemaFactories, VersionsAndTheLatest)
{
  auto* factory = CQuizXMLSchemaFactoryImpl::Instance();
  EXPECT_THROW(factory->GetSchema(-1), std::invalid_argument);
  factory->Register(1, L"urn:one", "one");
  EXPECT_EQ(factory->GetSchema(-1)->GetText(), "one");
  EXPECT_EQ(factory->GetSchema(1)->GetNamespace(), L"urn:one");
  try {
    factory->GetSchema(2);
    ADD_FAILURE();
  } catch (const std::invalid_argument& error) {
    EXPECT_STREQ(error.what(), "no schema found for the specified schema version");
  }
  // Version 3 goes in before 2, so the latest is the highest number and not the last one
  // registered. Registering 3 again replaces its text.
  factory->Register(3, L"urn:three", "three");
  factory->Register(2, L"urn:two", "two");
  EXPECT_EQ(factory->GetLatestVersion(), 3);
  factory->Register(3, L"urn:three", "three again");
  EXPECT_EQ(factory->GetSchema(-1)->GetText(), "three again");
  EXPECT_EQ(factory->GetSchema(2)->GetText(), "two");
  // Each request makes a schema object of its own.
  EXPECT_NE(factory->GetSchema(2), factory->GetSchema(2));
}

// The latest version is answered as 1 although no schema stands behind it, so the lookup for -1
// still throws.
TEST(SchemaFactories, TheSkinFactoryAnswersVersionOneBeforeAnyRegistration)
{
  EXPECT_EQ(CSkinXMLSchemaFactoryImpl::Instance()->GetLatestVersion(), 1);
  EXPECT_THROW(CSkinXMLSchemaFactoryImpl::Instance()->GetSchema(-1), std::invalid_argument);
}

TEST(SchemaFactories, TheEmbeddedSchemasAreRegistered)
{
  RegisterEmbeddedSchemas();
  // Asks for version 1 by number: the first test left versions 2 and 3 in this factory, and -1
  // would return one of those. The skin factory below holds version 1 alone, so -1 is enough
  // there.
  const auto quiz = CQuizXMLSchemaFactoryImpl::Instance()->GetSchema(1);
  EXPECT_EQ(quiz->GetNamespace(), quizxml::kQuizNamespace);
  EXPECT_TRUE(quiz->GetText() == kmtutils::LoadRcdataString(static_cast<int>(quizxml::kQuizSchemaResourceId)));
  EXPECT_NE(quiz->GetText().find("targetNamespace=\"http://www.torvane.com/lumbrel/quiz/1\""), std::string::npos);
  const auto properties = CPropertiesXMLSchemaFactoryImpl::Instance()->GetSchema(1);
  EXPECT_EQ(properties->GetNamespace(), propsxml::kPropertiesNamespace);
  EXPECT_NE(properties->GetText().find("targetNamespace=\"http://www.torvane.com/lumbrel/props\""), std::string::npos);
  const auto skin = CSkinXMLSchemaFactoryImpl::Instance()->GetSchema(-1);
  EXPECT_EQ(skin->GetNamespace(), skindescr::kSkinNamespace);
  EXPECT_NE(skin->GetText().find("targetNamespace=\"http://www.torvane.com/lumbrel/skin\""), std::string::npos);
}

TEST(SchemaFactories, SchemasWriteTheirTextToFiles)
{
  ScratchFolder scratch;
  auto* factory = CPropertiesXMLSchemaFactoryImpl::Instance();
  factory->Register(1, L"urn:p", "<schema/>");
  factory->Register(2, L"urn:p", "");
  // The old content is longer than the schema, so leftover characters would show if the file were
  // not cut. The empty schema must likewise leave an empty file.
  const auto path = scratch.write("properties.xsd", "an older, longer text");
  factory->GetSchema(1)->WriteToFile(WidePath(path));
  EXPECT_EQ(ScratchFolder::read(path), "<schema/>");
  factory->GetSchema(2)->WriteToFile(WidePath(path));
  EXPECT_EQ(ScratchFolder::read(path), "");
  try {
    factory->GetSchema(1)->WriteToFile(WidePath(scratch.path() / "missing" / "properties.xsd"));
    ADD_FAILURE();
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "Cannot create schema file");
  }
}

TEST(SchemaFactories, OneInstanceForEveryThread)
{
  // Each thread writes a slot of its own, so no lock is needed; the slots are read only after the
  // joins.
  std::vector<const void*> seen(8);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < seen.size(); ++i)
    threads.emplace_back([&seen, i] { seen[i] = CSkinXMLSchemaFactoryImpl::Instance(); });
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(std::set<const void*>(seen.begin(), seen.end()).size(), 1u);
}

}  // namespace

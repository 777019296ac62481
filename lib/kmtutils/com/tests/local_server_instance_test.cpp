/*
 * Checks which activation contexts each mode asks for, and that activation of a registered server
 * works. The first test replaces the activator with one that plays back scripted answers and
 * records the context flags, so no server is started. The second registers the test server program
 * in scratch hives and goes through the default activator.
 */
#include <gtest/gtest.h>

#include <localserver/activation.h>
#include <localserver/registration.h>

#include "kmtutils/com.h"
#include "server/test_server_ids.h"
#include "testsupport/scratch_hives.h"

namespace {

using namespace kmtutils;

constexpr CLSID kClass = win32::MakeGuid("{0A0B0C0D-0001-0002-0003-000000000001}");
constexpr IID kInterface = win32::MakeGuid("{0A0B0C0D-0001-0002-0003-000000000002}");

TEST(CreateLocalServerInstanceTest, AsksForTheBitnessOfItsModeAndRetriesOnlyAnInvalidArgument)
{
  struct Row {
    unsigned mode;
    std::vector<HRESULT> answers;  // of the activator's calls in turn
    HRESULT expected;
    std::vector<DWORD> contexts;  // the calls made
  };
  // 0x4 asks for a local server, 0x40000 adds the 32-bit flag and 0x80000 the 64-bit one. In the
  // fourth row mode 1 asks with 0x40004, gets E_INVALIDARG and asks again with plain 0x4, whose
  // answer is final. Modes 2 and 3 have no second try, so the E_INVALIDARG of mode 3 comes
  // straight back.
  const Row rows[] = {
      {4, {}, win32::E_FAIL, {}},
      {0, {win32::S_OK}, win32::S_OK, {0x40004}},
      {1, {win32::S_OK}, win32::S_OK, {0x40004}},
      {1, {win32::E_INVALIDARG, win32::S_OK}, win32::S_OK, {0x40004, 0x4}},
      {0, {win32::E_INVALIDARG, win32::E_INVALIDARG}, win32::E_INVALIDARG, {0x40004, 0x4}},
      {1, {win32::E_INVALIDARG, win32::REGDB_E_CLASSNOTREG}, win32::REGDB_E_CLASSNOTREG, {0x40004, 0x4}},
      {1, {win32::REGDB_E_CLASSNOTREG}, win32::REGDB_E_CLASSNOTREG, {0x40004}},
      {1, {win32::CO_E_SERVER_EXEC_FAILURE}, win32::CO_E_SERVER_EXEC_FAILURE, {0x40004}},
      {2, {win32::S_OK}, win32::S_OK, {0x80004}},
      {3, {win32::E_INVALIDARG}, win32::E_INVALIDARG, {0x80004}},
      {2, {win32::E_NOINTERFACE}, win32::E_NOINTERFACE, {0x80004}},
  };
  for (const Row& row : rows) {
    std::vector<DWORD> contexts;
    ScopedActivator activator([&](const CLSID& clsid, DWORD clsctx, const IID& iid, ObjectPtr&) {
      EXPECT_EQ(clsid, kClass);
      EXPECT_EQ(iid, kInterface);
      // A call beyond the scripted answers gets E_UNEXPECTED, so an unwanted retry fails the
      // checks without reading past the vector.
      const HRESULT answer = contexts.size() < row.answers.size() ? row.answers[contexts.size()] : win32::E_UNEXPECTED;
      contexts.push_back(clsctx);
      return answer;
    });
    ObjectPtr object;
    EXPECT_EQ(CreateLocalServerInstance(kClass, kInterface, &object, row.mode), row.expected) << row.mode;
    EXPECT_EQ(contexts, row.contexts) << row.mode;
  }
}

TEST(CreateLocalServerInstanceTest, CreatesRegisteredServersThroughTheStore)
{
  testsupport::ScratchHives hives;
  const std::string program = TESSALY_TEST_SERVER;
  ASSERT_EQ(localserver::RegisterLocalServerClass({test_server::kTestObject, L"Test Object", L"TestServer.Object.1",
                                                   L"TestServer.Object"},
                                                  std::wstring(program.begin(), program.end())),
            0);
  ObjectPtr object;
  ASSERT_EQ(CreateLocalServerInstance(test_server::kTestObject, test_server::kITest, &object, 1), win32::S_OK);
  ASSERT_TRUE(object);
  const auto answer = object->Invoke("Echo", {std::wstring(L"hello")});
  EXPECT_EQ(std::get<std::wstring>(answer.value), L"hello");
  ObjectPtr other;
  // The class is registered but does not offer this interface, a different failure from the
  // unregistered class below.
  EXPECT_EQ(CreateLocalServerInstance(test_server::kTestObject, test_server::kIEventSource, &other, 1),
            win32::E_NOINTERFACE);
  EXPECT_EQ(CreateLocalServerInstance(kClass, kInterface, &other, 1), win32::REGDB_E_CLASSNOTREG);
  EXPECT_EQ(CreateLocalServerInstance(test_server::kTestObject, test_server::kITest, nullptr, 1), win32::E_POINTER);
  // None of the failed creations may leave an object behind.
  EXPECT_FALSE(other);
}

}  // namespace

/*
 * Checks how an XML answer of the service is read into tvonline objects and how a storage listing
 * becomes a resource list. Read turns a document into one short line of text, which ReaderTable
 * compares with the rows of ReaderCases. The first rows of that table also go through xmllint, so
 * their position matters. The storage tests get their listing from Storage and pass it to
 * MakeResourceList, where creation times are converted. Failures therefore come from two stages:
 * xml_schema::exception while reading and libtvonline::CException while converting.
 */
#include <gtest/gtest.h>

#include <libtvonline/exception.h>
#include <libtvonline/service_answer.h>
#include <libtvonline/storage_answer.h>
#include <testsupport/run_program.h>
#include <xsd/cxx/tree/type-factory-map.hxx>
#include <xsd/cxx/xml/qualified-name.hxx>
#include <testsupport/scratch_folder.h>

#include <string>
#include <vector>

#include "answer_text.h"

namespace {

using libtvonline::ReadTorvaneOnlineService;
using tvonline_test::Answer;
using tvonline_test::kResource;
using tvonline_test::Narrow;

// Keeps three states apart: an absent attribute gives "-", true gives "1" and false gives "0". The
// optional is tested before it is dereferenced, as an absent one holds no value.
std::string Flag(const tvonline::CT_Permissions::read_optional& flag) { return !flag ? "-" : *flag ? "1" : "0"; }

// Every member the reader filled, in schema order; "fails" when the read throws.
std::string Read(const std::string& document)
{
  // Declared outside the try so that the members can be printed after it; only the reading itself
  // is guarded.
  std::unique_ptr<tvonline::CT_TvoService> answer;
  try {
    answer = ReadTorvaneOnlineService(document);
  } catch (const xml_schema::exception&) {
    // Only the XML runtime's exceptions count as a refused document. Any other exception leaves
    // Read and fails the test, so it cannot pass for an expected "fails".
    return "fails";
  }
  std::string out;
  // Puts a blank between parts but none before the first, so a document with a single member gives
  // just "upload".
  auto add = [&out](const std::string& part) { out += (out.empty() ? "" : " ") + part; };
  // The checks from here on run in a fixed order, whatever order the elements had in the document.
  // That is why the row with reversed children still expects the login first and the subscription
  // last.
  if (answer->loginSuccessful()) add("login(" + Narrow(answer->loginSuccessful()->loginKey()) + ")");
  if (answer->storage()) {
    std::string resources;
    for (const tvonline::CT_Resource& r : answer->storage()->resource()) {
      resources += (resources.empty() ? "" : "; ") + Narrow(r.title()) + "|" + std::to_string(r.id()) + "|" +
                   Narrow(r.type()) + "|" + Narrow(r.url()) + "|" + Narrow(r.creationTime());
      // The last field appears only when the element is there. An empty permissions element gives
      // "t|1|q|u|c|--", while a resource without one ends at "t|1|q|u|c".
      if (r.permissions()) resources += "|" + Flag(r.permissions()->read()) + Flag(r.permissions()->write());
    }
    // Added even when there are no resources, so an empty listing reads "storage[]" and differs
    // from an answer without a listing.
    add("storage[" + resources + "]");
  }
  if (const auto& p = answer->presentationRegistered())
    add("presentation(" + Narrow(p->location()) + "|" + std::to_string(p->presentationId()) + "|" + Narrow(p->url()) +
        ")");
  if (const auto& q = answer->quizRegistered())
    add("quiz(" + Narrow(q->location()) + "|" + std::to_string(q->resourceId()) + "|" + Narrow(q->url()) + ")");
  if (const auto& e = answer->error()) add("error(" + std::to_string(e->code()) + "|" + Narrow(e->message()) + ")");
  if (answer->uploadComplete()) add("upload");
  if (const auto& s = answer->updateAccountSubscription()) add("subscription(" + Narrow(s->url()) + ")");
  // A document that was accepted but held no known child must not look like a refused one, hence
  // "nothing" beside "fails".
  return out.empty() ? "nothing" : out;
}

// One row of the reader table: the label printed on a mismatch, the document and the line Read
// must give for it.
struct ReaderCase {
  const char* what;
  std::string document;
  const char* expected;
};

// Shared by ReaderTable and the schema test. The latter takes rows 0 to 5 by index, so a row put
// among them has to be valid by the schema as well; other rows belong further down.
const std::vector<ReaderCase>& ReaderCases()
{
  // Built once, on the first call, and handed out by reference. The number rows mark the limits of
  // the ids: 4294967295 is the largest 32-bit value and is read, 4294967296 fails, and " +0012\n"
  // gives 12. One bad id or missing url fails the whole document, even when a good resource
  // precedes it.
  static const std::vector<ReaderCase> cases = {
      // Schema order; these also pass xmllint against the written schema.
      {"a login", Answer("<loginSuccessful><loginKey>k-1</loginKey></loginSuccessful>"), "login(k-1)"},
      {"a presentation", Answer("<presentationRegistered><location>https://up/p</location>"
                                "<presentationId>12</presentationId><url>https://h/p/12</url>"
                                "</presentationRegistered>"),
       "presentation(https://up/p|12|https://h/p/12)"},
      {"a quiz", Answer("<quizRegistered><location>https://up/q</location><resourceId>4294967295</resourceId>"
                        "<url>https://h/q</url></quizRegistered>"),
       "quiz(https://up/q|4294967295|https://h/q)"},
      {"an error", Answer("<error><code>3</code><message>Wrong password</message></error>"),
       "error(3|Wrong password)"},
      {"an upload", Answer("<uploadComplete/>"), "upload"},
      {"a subscription", Answer("<updateAccountSubscription><url>https://h/s</url></updateAccountSubscription>"),
       "subscription(https://h/s)"},
      {"a listing",
       Answer("<storage><resource id='1' title=' A  title ' type='quiz' url=' https://h/1 '"
              " creationTime='2001-09-09T01:46:40Z'><permissions write='false' read='true'/></resource>"
              "<resource id='1' title='' type='' url='' creationTime='x'/></storage>"),
       "storage[ A  title |1|quiz| https://h/1 |2001-09-09T01:46:40Z|10; |1|||x]"},
      {"an empty listing", Answer("<storage/>"), "storage[]"},
      {"the type named as declared", Answer("<loginSuccessful xsi:type='o:CT_LoginSuccessfull'>"
                                            "<loginKey xsi:type='xsd:string' xmlns:xsd='http://www.w3.org/2001/"
                                            "XMLSchema'>k</loginKey></loginSuccessful>"),
       "login(k)"},
      // Tolerant reading.
      {"children reversed",
       Answer("<updateAccountSubscription><url>s</url></updateAccountSubscription><uploadComplete/>"
              "<error><message>m</message><code>9</code></error>"
              "<quizRegistered><url>u</url><resourceId>2</resourceId><location>l</location></quizRegistered>"
              "<presentationRegistered><url>u</url><presentationId>1</presentationId><location>l</location>"
              "</presentationRegistered>"
              "<storage><resource creationTime='1970-01-01T00:00:01Z' url='u' type='t' title='T' id='5'>"
              "<permissions read='1'/></resource></storage>"
              "<loginSuccessful><loginKey>k</loginKey></loginSuccessful>"),
       "login(k) storage[T|5|t|u|1970-01-01T00:00:01Z|1-] presentation(l|1|u) quiz(l|2|u) error(9|m) upload "
       "subscription(s)"},
      {"unknown children everywhere are skipped",
       Answer("<news/><loginSuccessful><hint>h</hint><loginKey>k</loginKey><o:extra/></loginSuccessful>"
              "<storage><folder id='1'/>" + std::string(kResource) + "<total>1</total></storage>"),
       "login(k) storage[Quiz|7|quiz|https://h/q/7|2001-09-09T01:46:40Z]"},
      {"a member's name in no namespace is skipped",
       Answer("<loginSuccessful><loginKey xmlns=''>k</loginKey></loginSuccessful>"), "fails"},
      {"a root child's name in another namespace is skipped",
       Answer("<error xmlns='urn:other'><code>1</code></error><uploadComplete/>"), "upload"},
      {"of two storage elements the first counts",
       Answer("<storage>" + std::string(kResource) + "</storage><storage/>"),
       "storage[Quiz|7|quiz|https://h/q/7|2001-09-09T01:46:40Z]"},
      {"of two keys the first counts",
       Answer("<loginSuccessful><loginKey>first</loginKey><loginKey>second</loginKey></loginSuccessful>"),
       "login(first)"},
      {"read TRUE is false, 1 is true", Answer("<storage><resource id='1' title='t' type='q' url='u' "
                                               "creationTime='c'><permissions read='TRUE' write='1'/></resource>"
                                               "</storage>"),
       "storage[t|1|q|u|c|01]"},
      {"permissions without attributes", Answer("<storage><resource id='1' title='t' type='q' url='u' "
                                                "creationTime='c'><permissions/></resource></storage>"),
       "storage[t|1|q|u|c|--]"},
      {"unknown attributes are skipped", Answer("<storage><resource id='1' title='t' type='q' url='u' "
                                                "creationTime='c' size='9' o:id='3'/></storage>"),
       "storage[t|1|q|u|c]"},
      {"a root without known children", Answer("<news/><o:weather>fine</o:weather>"), "nothing"},
      {"numbers with blanks and a plus sign",
       Answer("<quizRegistered><location>l</location><resourceId> +0012\n</resourceId><url>u</url></quizRegistered>"
              "<storage><resource id=' 4294967295 ' title='t' type='q' url='u' creationTime='c'/></storage>"),
       "storage[t|4294967295|q|u|c] quiz(l|12|u)"},
      // Failures of the whole document.
      {"an id that is no number", Answer("<storage>" + std::string(kResource) +
                                         "<resource id='seven' title='t' type='q' url='u' creationTime='c'/></storage>"),
       "fails"},
      {"a negative id", Answer("<quizRegistered><location>l</location><resourceId>-1</resourceId><url>u</url>"
                               "</quizRegistered>"),
       "fails"},
      {"an id beyond 32 bits", Answer("<presentationRegistered><location>l</location><presentationId>4294967296"
                                      "</presentationId><url>u</url></presentationRegistered>"),
       "fails"},
      {"an id with a tail", Answer("<quizRegistered><location>l</location><resourceId>12abc</resourceId><url>u</url>"
                                   "</quizRegistered>"),
       "fails"},
      {"an empty error code", Answer("<error><code></code><message>m</message></error>"), "fails"},
      {"a resource without url", Answer("<storage>" + std::string(kResource) +
                                        "<resource id='8' title='t' type='q' creationTime='c'/></storage>"),
       "fails"},
      {"a resource without id", Answer("<storage><resource title='t' type='q' url='u' creationTime='c'/></storage>"),
       "fails"},
      {"an error without message", Answer("<error><code>3</code></error>"), "fails"},
      {"an unregistered xsi:type", Answer("<loginSuccessful xsi:type='o:CT_Session'><loginKey>k</loginKey>"
                                          "</loginSuccessful>"),
       "fails"},
      {"an xsi:type of an unrelated type", Answer("<loginSuccessful xsi:type='o:CT_Error'><loginKey>k</loginKey>"
                                                  "</loginSuccessful>"),
       "fails"},
      {"the root in another namespace",
       "<TorvaneOnlineService xmlns='urn:other'><uploadComplete/></TorvaneOnlineService>", "fails"},
      {"the root in no namespace", "<TorvaneOnlineService><uploadComplete/></TorvaneOnlineService>", "fails"},
      {"another root", std::string("<Answer xmlns='") + tvonline_test::kNs + "'><uploadComplete/></Answer>", "fails"},
      {"a DOCTYPE", "<!DOCTYPE TorvaneOnlineService [<!ENTITY k 'x'>]>" + Answer("<uploadComplete/>"), "fails"},
      {"text that is not XML", "<TorvaneOnlineService", "fails"},
      {"no text", "", "fails"},
  };
  return cases;
}

TEST(ServiceAnswer, ReaderTable)
{
  // EXPECT_EQ lets the loop go on after a mismatch, so one run reports each wrong row by its
  // label.
  for (const ReaderCase& c : ReaderCases()) EXPECT_EQ(Read(c.document), c.expected) << c.what;
}

// Guards against a table that tests the reader with documents the schema itself would refuse.
TEST(ServiceAnswer, AnswersInSchemaOrderAreValidByTheWrittenSchema)
{
  testsupport::ScratchFolder folder;
  // All files go to a single xmllint run, which returns zero only if each of them validates. The
  // options keep it from printing the documents and from fetching anything over the network.
  std::vector<std::string> argv = {"/usr/bin/xmllint", "--noout", "--nonet", "--schema", TVONLINE_SCHEMA};
  // The first cases are written in schema order with values of the schema's types.
  const std::vector<ReaderCase>& cases = ReaderCases();
  // Six rows, login to subscription, become 0.xml to 5.xml. The listing row that follows them is
  // left out: it has 'x' as a creation time.
  for (std::size_t i = 0; i < 6; ++i) argv.push_back(folder.write(std::to_string(i) + ".xml", cases[i].document));
  // Stands in for the table's listing row, with real creation times. The second resource adds an
  // empty title, a time with a zone offset and the permissions in reverse attribute order.
  argv.push_back(folder.write(
      "listing.xml",
      Answer("<storage>" + std::string(kResource) +
             "<resource id='8' title='' type='presentation' url='https://h/p/8' creationTime='2001-09-09T03:46:40+02:00'>"
             "<permissions write='false' read='true'/></resource></storage>")));
  EXPECT_EQ(testsupport::RunProgram(argv), 0);

  // The reading rules reach beyond the schema: a reversed answer is not valid, yet read.
  const std::string reversed =
      folder.write("reversed.xml", Answer("<error><message>m</message><code>9</code></error>")).string();
  // The options are those of the run above, which must return zero, so a failure here points at
  // the document: message stands before code.
  EXPECT_NE(testsupport::RunProgram({"/usr/bin/xmllint", "--noout", "--nonet", "--schema", TVONLINE_SCHEMA, reversed}),
            0);
  // Reads the very file xmllint refused, so both judge the same bytes. The code is printed first
  // again because Read sets the order.
  EXPECT_EQ(Read(testsupport::ScratchFolder::read(reversed)), "error(9|m)");
}

// An xsi:type in a document is resolved through the runtime's factory map. A type missing there
// would make an answer that names it fail, as the CT_Session row of the table shows.
TEST(ServiceAnswer, EveryNamedTypeIsRegisteredForXsiType)
{
  // The map is shared by the whole process and keyed by character type, so wchar_t has to match
  // the one the model is built with.
  const auto& factories = xsd::cxx::tree::type_factory_map_instance<0, wchar_t>();
  // The names must be spelled as in the schema, including the double l at the end of
  // CT_LoginSuccessfull, which a table row also uses.
  for (const wchar_t* name :
       {L"CT_StorageElement", L"CT_Resource", L"ST_ResourceType", L"CT_Permissions", L"CT_TvoService",
        L"CT_LoginSuccessfull", L"CT_UpdateAccountSubscription", L"CT_PresentationRegistered", L"CT_QuizRegistered",
        L"CT_Error", L"CT_ErrorCode", L"CT_Id", L"CT_UploadComplete", L"CT_Storage"}) {
    // The key is the name together with the service's namespace; the bare name would not identify
    // the type.
    EXPECT_NE(factories.find(xsd::cxx::xml::qualified_name<wchar_t>(name, libtvonline::kServiceNamespace)), nullptr)
        << Narrow(name);
  }
}

// Wraps the resources in a storage element, so callers may dereference storage() without a check.
// The caller owns the answer and has to keep it while it uses the listing. A document the reader
// refuses throws from here.
std::unique_ptr<tvonline::CT_TvoService> Storage(const std::string& resources)
{
  return ReadTorvaneOnlineService(Answer("<storage>" + resources + "</storage>"));
}

// Follows a listing through both stages, reader and MakeResourceList, and compares the text
// Describe makes of the list.
TEST(StorageModel, ResourcesFromTheListingInDocumentOrder)
{
  struct Case {
    const char* what;
    const char* resources;
    const char* expected;
  };
  // The expected fields are title, id, type, url, seconds since 1970, read and write, with "-" for
  // an absent permission. 20:46:40 at -05:00 is 01:46:40 UTC on the next day, which is 1000000000.
  // The id 4000000000 would not fit a signed 32-bit number, and the title holds a character beyond
  // 16 bits.
  const Case cases[] = {
      {"none", "", "[]"},
      {"values and the creation time in seconds",
       "<resource id='4000000000' title='Über \xF0\x9D\x84\x9E' type='quiz' url='https://h/q' "
       "creationTime='2001-09-08T20:46:40-05:00'/>",
       "[Über \xF0\x9D\x84\x9E|4000000000|quiz|https://h/q|1000000000|-|-]"},
      {"only a write permission",
       "<resource id='1' title='t' type='q' url='u' creationTime='1970-01-01T00:00:00Z'><permissions write='true'/>"
       "</resource>",
       "[t|1|q|u|0|-|1]"},
      {"both permissions",
       "<resource id='1' title='t' type='q' url='u' creationTime='1970-01-01T00:00:00Z'>"
       "<permissions read='false' write='1'/></resource>",
       "[t|1|q|u|0|0|1]"},
      {"the same id twice stays twice",
       "<resource id='2' title='first' type='q' url='u' creationTime='1970-01-01T00:00:00Z'/>"
       "<resource id='2' title='second' type='q' url='u' creationTime='1970-01-01T00:00:01Z'/>",
       "[first|2|q|u|0|-|-; second|2|q|u|1|-|-]"},
  };
  for (const Case& c : cases) {
    // Held in a variable because the next line works on a reference into it.
    const auto answer = Storage(c.resources);
    const libtvonline::ResourceListPtr list = libtvonline::MakeResourceList(*answer->storage());
    // Stops the test here on a null list, since the next line dereferences it.
    ASSERT_TRUE(list) << c.what;
    EXPECT_EQ(tvonline_test::Describe(*list), c.expected) << c.what;
  }
}

// The reader takes creationTime as plain text, so these documents are read without complaint and
// the error arises only in MakeResourceList.
TEST(StorageModel, ACreationTimeThatDoesNotConvertFailsTheListing)
{
  // In turn: a fraction of a second, no time zone, and one second before 1970, which would be -1.
  for (const char* time : {"2001-09-09T01:46:40.500Z", "2001-09-09T01:46:40", "1969-12-31T23:59:59Z"}) {
    // The good resource in front shows that one bad time fails the whole listing rather than
    // dropping a single entry.
    const auto answer = Storage(std::string(kResource) + "<resource id='9' title='t' type='q' url='u' creationTime='" +
                                time + "'/>");
    try {
      // The result is of no interest; reaching the next line means that nothing was thrown.
      libtvonline::MakeResourceList(*answer->storage());
      ADD_FAILURE() << time;
    } catch (const libtvonline::CException& e) {
      // The text is compared exactly, so a different failure of the same exception type does not
      // pass.
      EXPECT_STREQ(e.what(), "parse dateTime xml type") << time;
    }
  }
}

// Callers can use the permissions object without a null check: absence is expressed by its two
// optional values, not by a null pointer.
TEST(StorageModel, PermissionsAreNeverMissing)
{
  // An empty optional, as a resource without a permissions element has.
  const tvonline::CT_StorageElement::permissions_optional none;
  const auto permissions = libtvonline::MakePermissions(none);
  // The object itself must exist before its values can be asked for.
  ASSERT_TRUE(permissions);
  EXPECT_FALSE(permissions->GetRead().has_value());
  EXPECT_FALSE(permissions->GetWrite().has_value());
  // A resource made without permissions still hands out an object with both values absent.
  const libtvonline::CResource resource(L"t", 1, nullptr, L"u", L"q", 0);
  ASSERT_NE(resource.GetPermissions(), nullptr);
  EXPECT_FALSE(resource.GetPermissions()->GetRead().has_value());
}

TEST(LibtvonlineException, KeepsItsTextAsUtf8)
{
  // The text goes in as wide characters and comes out of what() as UTF-8: U+00E9 takes the two
  // bytes C3 A9 and U+1D11E the four bytes F0 9D 84 9E.
  const libtvonline::CException error(L"caf\u00e9 \U0001D11E");
  // The copy is what gets checked, so the text has to survive copying, as it must when an
  // exception is caught by value.
  const libtvonline::CException copy = error;
  EXPECT_STREQ(copy.what(), "caf\xC3\xA9 \xF0\x9D\x84\x9E");
}

}  // namespace

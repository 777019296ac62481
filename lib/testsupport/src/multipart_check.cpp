/*
 * Checks a multipart body with Python's email parser: exactly one part must carry the given file
 * name, and its decoded content must equal the file's bytes.
 */
#include "testsupport/multipart_check.h"

#include "testsupport/run_program.h"
#include "testsupport/scratch_folder.h"

namespace testsupport {

bool MultipartHoldsFile(const std::string& content_type, const std::string& body,
                        const std::filesystem::path& file, const std::string& part_file_name, std::string* output)
{
  // The Content-Type goes in front of the body because the parser takes the boundary from it. On a
  // mismatch the script prints the number of matching parts; print returns None, so `or 1` makes
  // the exit status 1.
  const char* check =
      "import email, email.policy, sys\n"
      "head = b'Content-Type: ' + sys.argv[1].encode() + b'\\r\\n\\r\\n'\n"
      "message = email.message_from_bytes(head + open(sys.argv[3], 'rb').read(), policy=email.policy.default)\n"
      "want = open(sys.argv[2], 'rb').read()\n"
      "parts = [p for p in message.iter_parts() if p.get_filename() == sys.argv[4]]\n"
      "sys.exit(0 if len(parts) == 1 and parts[0].get_content() == want else print(len(parts), 'parts') or 1)\n";
  ScratchFolder folder;
  const std::string recorded = folder.write("body.bin", body).string();
  return RunProgram({"/usr/bin/python3", "-c", check, content_type, file.string(), recorded, part_file_name}, output) ==
         0;
}

}  // namespace testsupport

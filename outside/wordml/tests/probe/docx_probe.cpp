/*
 * Runs outside programs on behalf of the tests and turns their output into values that can be
 * compared. Probe starts a Python script and parses the JSON it prints, and ExpectXpaths builds on
 * it to check many queries in one run. The other path is visual: ConvertWithLibreOffice writes a
 * PDF, RenderPage rasterises a page of it, and ReadPnm loads the pixels into a CPage.
 */
#include "docx_probe.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "testsupport/run_program.h"

namespace wordml_tests {

void ExpectXpaths(const std::string& docx, const std::vector<CXpathCase>& cases)
{
  std::vector<std::string> arguments = {"xpath", docx};
  for (const auto& c : cases)
    arguments.push_back(c.xpath);
  const nlohmann::json results = Probe(arguments);
  // Stops before indexing when the probe failed, since null has size 0. ASSERT leaves only this
  // function; the calling test goes on.
  ASSERT_EQ(results.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(results[i].get<std::vector<std::string>>(), cases[i].expected) << cases[i].what;
}

nlohmann::json Probe(const std::vector<std::string>& arguments)
{
  std::vector<std::string> argv = {"/usr/bin/python3", WORDML_DOCX_PROBE};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::string output;
  if (testsupport::RunProgram(argv, &output) != 0)
    return nullptr;
  // With exceptions switched off, unreadable output gives a discarded value instead of ending the
  // test with a throw.
  return nlohmann::json::parse(output, nullptr, false);
}

int ConvertWithLibreOffice(const testsupport::ScratchFolder& folder, const char* format,
                           const std::vector<std::string>& documents)
{
  // The profile inside the scratch folder keeps parallel runs from contending for LibreOffice's
  // profile lock, and timeout ends a hung run after 100 seconds.
  std::vector<std::string> argv = {"timeout", "100", "soffice",
                                   "-env:UserInstallation=file://" + (folder.path() / "profile").string(),
                                   "--headless", "--norestore", "--convert-to", format,
                                   "--outdir", folder.path().string()};
  for (const auto& document : documents)
    argv.push_back((folder.path() / document).string());
  return testsupport::RunProgram(argv);
}

bool CPage::Near(int x, int y, const int (&rgb)[3], int tolerance) const
{
  for (int c = 0; c < 3; ++c)
    if (std::abs(At(x, y, c) - rgb[c]) > tolerance)
      return false;
  return true;
}

namespace {

bool ReadPnm(const std::string& bytes, CPage& page)
{
  std::istringstream in(bytes);
  std::string magic;
  int maximum = 0;
  in >> magic >> page.width >> page.height >> maximum;
  // A maximum of 255 means one byte per sample, which the size check below relies on.
  if ((magic != "P5" && magic != "P6") || page.width <= 0 || page.height <= 0 || maximum != 255)
    return false;
  page.channels = magic == "P5" ? 1 : 3;
  // Exactly one whitespace character separates header and pixels; left in place, it would shift
  // every sample by one.
  in.get();
  page.pixels.assign(std::istreambuf_iterator<char>(in), {});
  return page.pixels.size() ==
         static_cast<std::size_t>(page.width) * static_cast<std::size_t>(page.height) * page.channels;
}

}  // namespace

bool RenderPage(const std::filesystem::path& pdf, bool gray, CPage& page, int dpi, int number)
{
  // With -singlefile, pdftoppm adds only the extension, so page 1 of shapes.pdf becomes
  // shapes-page1.ppm, or .pgm in gray.
  const auto prefix = pdf.parent_path() / (pdf.stem().string() + "-page" + std::to_string(number));
  const std::string n = std::to_string(number);
  std::vector<std::string> argv = {"pdftoppm", "-r", std::to_string(dpi), "-f", n, "-l", n, "-singlefile"};
  if (gray)
    argv.push_back("-gray");
  argv.push_back(pdf.string());
  argv.push_back(prefix.string());
  if (testsupport::RunProgram(argv) != 0)
    return false;
  return ReadPnm(testsupport::ScratchFolder::read(prefix.string() + (gray ? ".pgm" : ".ppm")), page);
}

}  // namespace wordml_tests

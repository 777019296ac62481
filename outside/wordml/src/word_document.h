#pragma once
// Word's application and document objects over the document model.

#include <memory>
#include <string>

#include "document_model.h"

namespace wordml {

class CBody;

class CWordDocument : public wordexport::IWordDocument {
public:
  explicit CWordDocument(std::shared_ptr<const bool> running);

  void SetLeftMargin(float points) override { Margin(left_, points); }
  void SetRightMargin(float points) override { Margin(right_, points); }
  void SetTopMargin(float points) override { Margin(top_, points); }
  void SetBottomMargin(float points) override { Margin(bottom_, points); }
  float GetPageWidth() const override;
  std::shared_ptr<wordexport::IWordStory> GetBody() override;
  std::shared_ptr<wordexport::IWordParagraph> GetFooter() override { return footer_; }
  std::shared_ptr<wordexport::IWordShape> AddShape(int type, float left, float top, float width, float height,
                                                   const std::shared_ptr<wordexport::IWordParagraph>& anchor) override;
  std::shared_ptr<wordexport::IWordFreeformBuilder> BuildFreeform(float x, float y) override;
  void Save(const std::wstring& path) override;

  // The width between the margins, points.
  float TextWidth() const;
  // The zipped package as Save writes it.
  std::string Package() const;

private:
  static void Margin(float& margin, float points);

  std::shared_ptr<const bool> running_;
  // Word's blank document: A4, margins of one inch.
  float left_ = 72, right_ = 72, top_ = 72, bottom_ = 72;
  std::shared_ptr<CBody> body_;
  std::shared_ptr<CParagraph> footer_;
};

// The file name a save writes: the path, with ".docx" added unless it ends so.
std::wstring DocumentFileName(const std::wstring& path);

}  // namespace wordml

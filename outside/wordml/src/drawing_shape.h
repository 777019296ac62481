#pragma once
// Drawing shapes anchored at a paragraph: DrawingML shapes (wps:wsp) in a wp:anchor, in front
// of the text, not wrapped, laid out inside the table cell that holds the paragraph.

#include <memory>
#include <utility>
#include <vector>

#include "document_model.h"

namespace wordml {

class CDrawingShape : public CInline, public wordexport::IWordShape {
public:
  // A preset shape: wordexport::kShapeRectangle or kShapeOval.
  CDrawingShape(int type, float left, float top, float width, float height);
  // A freeform through the points, in its own units; its place and size are their bounding box.
  explicit CDrawingShape(std::vector<std::pair<double, double>> outline);

  void SetLeft(float points) override;
  void SetTop(float points) override;
  void SetWidth(float points) override;
  void SetHeight(float points) override;
  void SetFillColor(wordexport::WordColor color) override;
  void SetFillTransparency(float transparency) override;
  void SetLineColor(wordexport::WordColor color) override;
  void SetLineWeight(float points) override;

  void Write(xmldoc::CXmlNode& paragraph, CWriteContext& context) const override;
  std::wstring GetText() const override { return {}; }

private:
  void WriteGeometry(xmldoc::CXmlNode& shapeProperties) const;

  int type_;
  std::vector<std::pair<double, double>> outline_;  // freeforms only
  float left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  wordexport::WordColor fill_ = wordexport::WordRgb(255, 255, 255);
  float transparency_ = 0;
  wordexport::WordColor line_ = wordexport::WordRgb(0, 0, 0);
  float lineWeight_ = 0.75f;
};

class CFreeformBuilder : public wordexport::IWordFreeformBuilder {
public:
  CFreeformBuilder(double x, double y) { points_.emplace_back(x, y); }
  void AddLineTo(float x, float y) override;
  std::shared_ptr<wordexport::IWordShape> ConvertToShape(
      const std::shared_ptr<wordexport::IWordParagraph>& anchor) override;

private:
  std::vector<std::pair<double, double>> points_;
};

// The stand-in's own paragraph behind the interface; throws std::invalid_argument for any other.
CParagraph& AnchorParagraph(const std::shared_ptr<wordexport::IWordParagraph>& anchor);

}  // namespace wordml

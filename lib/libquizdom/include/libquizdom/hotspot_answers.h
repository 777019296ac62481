#pragma once
// The areas of a hotspot question, in the pixel space of the question's picture. Each area
// is a box (x, y, width, height as the quiz XML gives them); a free-form area adds its outline
// as the points text of the quiz XML, which the model keeps as written and ReadFreeformOutline
// reads.

#include <optional>
#include <string>
#include <vector>

#include "libquizdom/answer_lists.h"

namespace libquizdom {

class IHotspotAnswer {
public:
  virtual ~IHotspotAnswer() = default;
  virtual double GetX() const = 0;
  virtual void SetX(double x) = 0;
  virtual double GetY() const = 0;
  virtual void SetY(double y) = 0;
  virtual double GetWidth() const = 0;
  virtual void SetWidth(double width) = 0;
  virtual double GetHeight() const = 0;
  virtual void SetHeight(double height) = 0;
};

class IHotspotAnswerRectangle : public IHotspotAnswer {};
class IHotspotAnswerOval : public IHotspotAnswer {};

class IHotspotAnswerEx : public IHotspotAnswer {
public:
  virtual std::wstring GetPoints() const = 0;
  virtual void SetPoints(const std::wstring& points) = 0;
};

class IHotspotAnswerFreeform : public IHotspotAnswerEx {};

struct CHotspotPoint {
  double x, y;
};

// A free-form area's outline from its points text: coordinates in x, y order, each a finite
// number, apart by commas, semicolons or white space in any mix ("0,0;50,0", "0,0 50,0",
// "0,0; 50,0;"). Empty when the text holds no point, or anything that is not a coordinate, or
// an x without its y: such an outline cannot be drawn as written.
std::optional<std::vector<CHotspotPoint>> ReadFreeformOutline(const std::wstring& points);

class IHotspotAnswers : public IAnswersCollection<IHotspotAnswer> {
public:
  // The picture the areas lie on.
  virtual bool HasImage() const = 0;
  // std::logic_error "image asset doesn't exist".
  virtual const IImageAsset& GetImage() const = 0;
  // std::invalid_argument "null pointer is passed to CHotspotAnswers::SetImage".
  virtual void SetImage(const IImageAsset* image) = 0;
  virtual void RemoveImage() = 0;
  // std::logic_error "image width isn't set" before the first SetImageWidth.
  virtual double GetImageWidth() const = 0;
  virtual void SetImageWidth(double width) = 0;
  virtual IHotspotAnswerRectangle& AddRectangle(double x, double y, double width, double height) = 0;
  virtual IHotspotAnswerOval& AddOval(double x, double y, double width, double height) = 0;
  virtual IHotspotAnswerFreeform& AddFreeform(double x, double y, double width, double height,
                                              const std::wstring& points) = 0;
};

// --- Implementations

template <typename I>
class CHotspotAnswerImpl : public I {
public:
  CHotspotAnswerImpl(double x, double y, double width, double height) : x_(x), y_(y), width_(width), height_(height)
  {
  }
  double GetX() const override { return x_; }
  void SetX(double x) override { x_ = x; }
  double GetY() const override { return y_; }
  void SetY(double y) override { y_ = y; }
  double GetWidth() const override { return width_; }
  void SetWidth(double width) override { width_ = width; }
  double GetHeight() const override { return height_; }
  void SetHeight(double height) override { height_ = height; }

private:
  double x_;
  double y_;
  double width_;
  double height_;
};

class CHotspotAnswerFreeform : public CHotspotAnswerImpl<IHotspotAnswerFreeform> {
public:
  CHotspotAnswerFreeform(double x, double y, double width, double height, const std::wstring& points)
      : CHotspotAnswerImpl(x, y, width, height), points_(points)
  {
  }
  std::wstring GetPoints() const override { return points_; }
  void SetPoints(const std::wstring& points) override { points_ = points; }

private:
  std::wstring points_;
};

class CHotspotAnswers : public CAnswersCollectionImpl<IHotspotAnswers, IHotspotAnswer, IHotspotAnswer> {
public:
  bool HasImage() const override { return image_.Has(); }
  const IImageAsset& GetImage() const override { return image_.Get("image asset doesn't exist"); }
  void SetImage(const IImageAsset* image) override
  {
    image_.Set(image, "null pointer is passed to CHotspotAnswers::SetImage");
  }
  void RemoveImage() override { image_.Remove(); }
  double GetImageWidth() const override { return image_width_.Get("image width isn't set"); }
  void SetImageWidth(double width) override { image_width_.Set(width); }
  IHotspotAnswerRectangle& AddRectangle(double x, double y, double width, double height) override
  {
    return AddNew<CHotspotAnswerImpl<IHotspotAnswerRectangle>>(x, y, width, height);
  }
  IHotspotAnswerOval& AddOval(double x, double y, double width, double height) override
  {
    return AddNew<CHotspotAnswerImpl<IHotspotAnswerOval>>(x, y, width, height);
  }
  IHotspotAnswerFreeform& AddFreeform(double x, double y, double width, double height,
                                      const std::wstring& points) override
  {
    return AddNew<CHotspotAnswerFreeform>(x, y, width, height, points);
  }

private:
  COptionalReference<const IImageAsset> image_;
  COptionalValue<double> image_width_;
};

}  // namespace libquizdom

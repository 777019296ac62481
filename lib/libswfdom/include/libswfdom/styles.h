#pragma once
// Fill and line styles that styled primitives refer to by id.

#include <boost/noncopyable.hpp>
#include <string>

#include "libswfdom/graphic_objects.h"

namespace libswfdom {

class CStyleObject : public CASExportType, private boost::noncopyable {
public:
  // Draws a "style" id from the movie's generator.
  explicit CStyleObject(CMovieObject* movie);
  ~CStyleObject() override = default;
  virtual void Accept(CSwfDomVisitor& visitor) = 0;

  const std::wstring& GetId() const { return id_; }
  CMovieObject* GetMovie() const { return movie_; }

private:
  std::wstring id_;
  CMovieObject* movie_;
};

class CSolidFillStyle : public CStyleObject {
public:
  // `color` in the COLORREF layout.
  CSolidFillStyle(CMovieObject* movie, int color, unsigned char alpha);
  void Accept(CSwfDomVisitor& visitor) override;
  int GetColor() const { return color_; }
  unsigned char GetAlpha() const { return alpha_; }

private:
  int color_;
  unsigned char alpha_;
};

class CLineStyle : public CStyleObject {
public:
  CLineStyle(CMovieObject* movie, int color, unsigned char alpha, float width);
  void Accept(CSwfDomVisitor& visitor) override;
  int GetColor() const { return color_; }
  unsigned char GetAlpha() const { return alpha_; }
  float GetWidth() const { return width_; }

private:
  int color_;
  unsigned char alpha_;
  float width_;
};

}  // namespace libswfdom

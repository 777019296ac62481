#pragma once
// How the publish dialog's page controllers report to the publish controller. Each page
// controller keeps the listener with its page index, the cookie: 0 General, 1 Compression,
// 2 LMS.

namespace publish {

class IPublishControllerListener {
public:
  virtual ~IPublishControllerListener() = default;
  // After every setting a page changed.
  virtual void OnSettingChanged() = 0;
  // After the destination changed, so that the dialog's destination caption follows.
  virtual void OnDestinationChanged() = 0;
  // Just before a validation message, so that the dialog shows that page first.
  virtual void ShowPage(int page) = 0;
};

}  // namespace publish

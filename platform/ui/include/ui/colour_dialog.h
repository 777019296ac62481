#pragma once
// The desktop's colour chooser. The 16 custom colours are kept for the run, shared by every
// chooser, all white at the start.

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "ui/installed.h"
#include "ui/owner_window.h"

namespace ui {

// Colours are 0x00BBGGRR.
using CustomColours = std::array<std::uint32_t, 16>;

class IColourDialog {
public:
  virtual ~IColourDialog() = default;
  // A modal chooser over owner starting on the colour; the user may change the custom
  // colours. The chosen colour, or nothing when cancelled.
  virtual std::optional<std::uint32_t> ChooseColour(HWND owner, std::uint32_t initial, CustomColours& custom) = 0;
};

IColourDialog* Install(IColourDialog* dialog);
IColourDialog* GetColourDialog();

// The run's custom colours.
CustomColours& GetCustomColours();
// Through the installed chooser with the run's custom colours; nothing without one.
std::optional<std::uint32_t> ChooseColour(HWND owner, std::uint32_t initial);

struct ColourDialogCall {
  HWND owner = nullptr;
  std::uint32_t initial = 0;
  CustomColours custom{};
};

// Answers from a queue and records each request; once the answers run out it cancels.
class CFakeColourDialog : public IColourDialog {
public:
  // Nothing is a cancel. A custom colour set here is stored in slot 0 as the user would.
  void QueueAnswer(std::optional<std::uint32_t> answer) { answers_.push_back(answer); }
  std::optional<std::uint32_t> ChooseColour(HWND owner, std::uint32_t initial, CustomColours& custom) override
  {
    calls_.push_back({owner, initial, custom});
    if (answers_.empty()) return std::nullopt;
    const auto answer = answers_.front();
    answers_.pop_front();
    if (answer) custom[0] = *answer;
    return answer;
  }
  const std::vector<ColourDialogCall>& Calls() const { return calls_; }

private:
  std::deque<std::optional<std::uint32_t>> answers_;
  std::vector<ColourDialogCall> calls_;
};

}  // namespace ui

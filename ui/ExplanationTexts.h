#pragma once
// The texts of the window's controls and tab pages, by objectName, and why
// each control that can be disabled is; applied by Explanations.cpp. Not part
// of the window's interface.

#include <QString>

#include <span>

class QWidget;

namespace explain {

// Why a control is disabled and how to enable it, read from the window as it
// is when the control's state changes.
using DisabledWhy = QString (*)(const QWidget &Window);

// ToolTip null: the control gets its accessible name here, and no tooltip.
// Spoken: the accessible name of a control that shows no caption and has no
// label for it; the others are named by what they show.
struct Explanation {
  const char *Name;
  const char *ToolTip;
  const char *WhatsThis = nullptr;
  DisabledWhy Why = nullptr;
  const char *Spoken = nullptr;
};

struct TabExplanation {
  const char *Page;
  const char *ToolTip;
};

[[nodiscard]] std::span<const Explanation> ControlExplanations() noexcept;
[[nodiscard]] std::span<const TabExplanation> TabExplanations() noexcept;

}  // namespace explain

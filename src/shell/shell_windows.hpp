// The open windows by label, for the plugins that answer about them. Used
// on the window's thread only.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>
#include <string_view>
#include <vector>

#include "manifest/app_context.hpp"

namespace mirthwick {

struct ShellWindow {
  std::string label;
  GtkWindow* window;
  WebKitWebView* view;
  const WindowConfig* config;
};

class ShellWindows {
 public:
  void add(ShellWindow window) { windows_.push_back(std::move(window)); }
  void remove(std::string_view label) {
    std::erase_if(windows_, [&](const ShellWindow& w) { return w.label == label; });
  }
  const ShellWindow* find(std::string_view label) const {
    for (const auto& w : windows_) {
      if (w.label == label) return &w;
    }
    return nullptr;
  }
  const std::vector<ShellWindow>& all() const { return windows_; }

 private:
  std::vector<ShellWindow> windows_;
};

}  // namespace mirthwick
